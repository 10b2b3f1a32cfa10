/*
 * Passes the menu's run function to the shared programMain for execution.
 */
#include "common/program/program_main.h"
#include "launcher/launcher.h"

int main(int argc, char** argv) {
  return drav::programMain(argc, argv, {"DRAV", "the main menu that starts the programs"},
                           drav::launcher::run);
}
