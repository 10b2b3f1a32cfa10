/*
 * Passes the command line and the receivables run function to programMain and returns its result.
 */
#include "common/program/program_main.h"
#include "receivables/receivables.h"

int main(int argc, char** argv) {
  return drav::programMain(
      argc, argv,
      {"DRAVARM3",
       "receivables: billing and statements, end of period and year, the receivables report"},
      drav::receivables::run);
}
