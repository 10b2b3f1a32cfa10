/*
 * Passes the arguments, program name and run function to programMain and returns its result.
 */
#include "common/program/program_main.h"
#include "transactions/transactions.h"

int main(int argc, char** argv) {
  return drav::programMain(
      argc, argv,
      {"DRAVTMU3", "transactions: enter, edit, delete, automatic and late charges, posting"},
      drav::transactions::run);
}
