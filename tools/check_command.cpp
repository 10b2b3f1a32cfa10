// dravctl check: every file of an installation read whole and judged.
#include "common/data/data_check.h"
#include "tools/command_line.h"
#include "tools/installation_access.h"

namespace drav::ctl {
namespace {

Outcome runCheck(const Arguments& arguments, Context& context) {
  InstallationFolder folder;
  if (Outcome entered = folder.enter(arguments.words.empty() ? "." : arguments.words[0]);
      !entered.ok())
    return entered;
  PosixFileSystem disk;
  const CheckResult result = checkInstallation(disk);
  if (arguments.has("json")) {
    context.out << checkResultJson(result);
  } else {
    for (const Finding& finding : result.findings) context.out << describeFinding(finding) << "\n";
    context.out << describeSummary(result) << "\n";
  }
  // Findings are a result, not an error: the exit status says it, stderr stays quiet.
  return result.clean() ? Outcome::done() : Outcome::failed("");
}

}  // namespace

Command checkCommand() {
  return {"check",
          "check [--json] [FOLDER]",
          "read every file of an installation whole and list what is wrong",
          "One line per finding (FILE: record N: field: what is wrong), then a summary line.\n"
          "Exit status 0 when the files are sound, 1 when there are findings.",
          {{"--json", 0, false, "print the result as one JSON object"}},
          0,
          1,
          false,
          runCheck};
}

}  // namespace drav::ctl
