#pragma once
// Starts another program of the package by replacing this process with it.
#include <string>
#include <vector>

#include "common/platform/program_starter.h"
#include "common/platform/terminal.h"

namespace drav {

class ExecStarter : public ProgramStarter {
 public:
  // `terminal` is the one the programs share; it is handed on untouched.
  explicit ExecStarter(Terminal& /*terminal*/) {}

  // Looks for an executable file `name` beside the running program, then in each folder of PATH.
  // The terminal is handed on as it is (raw), never given back to the shell in between.
  bool start(const std::string& name) override;

  // Where `name` would be started from, in the order tried.
  static std::vector<std::string> candidates(const std::string& name);
};

}  // namespace drav
