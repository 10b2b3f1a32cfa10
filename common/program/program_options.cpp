/*
 * Turns the arguments into a decision: an empty result lets the program start, while a number is
 * the exit status its caller returns at once.
 */
#include "common/program/program_options.h"

#include <string_view>

#ifndef DRAV_VERSION
// Used only when the build defines no version; it must stay a string literal, since
// packageVersion() returns it as a const char*.
#define DRAV_VERSION "0"
#endif

namespace drav {

const char* packageVersion() {
  return DRAV_VERSION;
}

std::optional<int> answerCommandLine(int argc, char** argv, const ProgramIdentity& identity,
                                     std::ostream& out, std::ostream& err) {
  if (argc < 2) return std::nullopt;
  const std::string_view name = identity.name;
  const std::string_view argument = argv[1];
  // The count matters too: `--help x` has argc 3 and falls through to the refusal, status 2.
  if (argc == 2 && (argument == "--help" || argument == "-h")) {
    out << "Usage: " << name << " [--help | --version]\n\n"
        << name << ": " << identity.purpose << ".\n"
        << "Start it in an installation folder (the folder that holds DRAV.SYS; 'dravctl init'\n"
           "makes one). It takes no other arguments: everything is done from its menus.\n"
           "See man "
        << name << " and man dravctl.\n";
    return 0;
  }
  if (argc == 2 && argument == "--version") {
    out << name << " (DRAV accounts receivable) " << packageVersion() << "\n";
    return 0;
  }
  // argv[2] is read only when argc is at least 3.
  err << name << ": unknown argument '" << (argc == 2 ? argument : std::string_view(argv[2]))
      << "'; the program takes none but --help and --version\n";
  return 2;
}

}  // namespace drav
