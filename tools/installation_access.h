#pragma once
// How a dravctl subcommand reaches an installation: it works in the installation folder (the
// journal and the data path are relative to it, as for the programs), and a writing subcommand
// holds the installation lock and puts a run cut short right before it changes anything.
#include <string>

#include "common/data/journaled_file_system.h"
#include "common/data/outcome.h"
#include "common/data/system_file.h"
#include "common/platform/file_system.h"
#include "common/platform/real/system_clock.h"
#include "tools/command_line.h"

namespace drav::ctl {

// The current folder for the life of the object; the one before is put back on leaving.
class InstallationFolder {
 public:
  InstallationFolder() = default;
  ~InstallationFolder();
  InstallationFolder(const InstallationFolder&) = delete;
  InstallationFolder& operator=(const InstallationFolder&) = delete;

  // Changes into `folder` ("" or "." is the current folder); `create` makes it first.
  Outcome enter(const std::string& folder, bool create = false);
  const std::string& shown() const { return shown_; }  // as named on the command line
  // A name in the folder as the operator should read it: "shop/DRAV.SYS".
  std::string show(const std::string& name) const;

 private:
  std::string previous_;
  std::string shown_ = ".";
};

// The data files of an installation: its settings and the files the engine writes through.
struct Installation {
  PosixFileSystem disk;
  JournaledFileSystem engine{disk};
  SystemClock clock;  // names the snapshots
  Settings settings;
};

// Loads DRAV.SYS of the current folder; a missing or short file fails with a clear message.
Outcome loadInstallation(Installation& installation, const InstallationFolder& folder);

// Takes the installation lock for dravctl and puts right a run cut short (reported on `out`).
// Fails, changing nothing, when another program holds the installation.
Outcome takeForWriting(const InstallationFolder& folder, std::ostream& out);

}  // namespace drav::ctl
