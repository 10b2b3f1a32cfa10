#pragma once
// The work of dravctl init, show and set: create an installation folder, show its settings,
// change fields of its system file.
#include <ostream>
#include <string>
#include <vector>

#include "common/data/outcome.h"
#include "common/platform/clock.h"
#include "common/platform/file_system.h"

namespace drav::ctl {

struct CreateRequest {
  std::string folder = ".";
  bool demo = false;
  bool force = false;                    // overwrite the files of an existing installation
  std::vector<std::string> assignments;  // FIELD=VALUE, applied after the defaults in order
  Date today;                            // the date of the demo transactions
  std::string shownFolder;               // how the messages name the folder ("" as `folder`)
};

// Writes the data files first and DRAV.SYS last, each whole or not at all, so an interrupted
// run never leaves a system file pointing at missing data. Reports what it wrote to `out`.
Outcome createInstallation(FileSystem& fs, const CreateRequest& request, std::ostream& out);

// Prints every settable field of FOLDER/DRAV.SYS, one a line.
Outcome showInstallation(FileSystem& fs, const std::string& folder, std::ostream& out);

// Changes the named fields of FOLDER/DRAV.SYS in place; every other byte stays as it was.
// Nothing is written unless every assignment is valid.
Outcome setFields(FileSystem& fs, const std::string& folder,
                  const std::vector<std::string>& assignments, std::ostream& out);

// FOLDER joined with a name ("." and "" mean the current folder).
std::string inFolder(const std::string& folder, const std::string& name);

}  // namespace drav::ctl
