/*
 * Starts account maintenance by passing its name, description and run function to programMain.
 */
#include "common/program/program_main.h"
#include "maintenance/maintenance.h"

int main(int argc, char** argv) {
  return drav::programMain(
      argc, argv,
      {"DRAVCMU3", "account maintenance: add, view, change, activate and sort accounts"},
      drav::maintenance::run);
}
