/*
 * Passes the command line, the program's name, its description and the utility's run function to
 * programMain.
 */
#include "common/program/program_main.h"
#include "utility/utility.h"

int main(int argc, char** argv) {
  return drav::programMain(
      argc, argv,
      {"DRAVUMU3",
       "the utility: system settings, charge codes and recurring charges, summary "
       "categories"},
      drav::utility::run);
}
