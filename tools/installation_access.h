#pragma once
// How a dravctl subcommand reaches an installation: it works in the installation folder (the
// journal and the data path are relative to it, as for the programs), and a writing subcommand
// holds the installation lock and puts a run cut short right before it changes anything.
#include <string>

#include "common/data/journal.h"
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

// Takes the installation lock for dravctl and puts right a run cut short (reported on `err`).
// Fails, changing nothing, when another program holds the installation.
Outcome takeForWriting(const InstallationFolder& folder, std::ostream& err);

// What a reading command found on taking the installation in the current folder. A reader takes
// the installation as a writer does when it is free, so that a run cut short is put right before
// anything is read and no run begins while it reads; when another program holds it, it reads
// alongside unless a unit of work is open.
struct ReadAccess {
  RecoveryResult recovered;  // a run cut short, put right (or refused) on taking it
  JournalFinding journal;    // what is left: none, one refused, or one that could not be put right
  bool alongside = false;    // another program holds the installation (or its data folder)
  std::string holder;        // who, when alongside
  std::string notTaken;      // why the installation could not be locked ("" when it could)
  // A journal waits that this reader could not put right: nothing of the files may be read.
  bool unfinished() const { return journal.state == JournalState::Waiting || openByHolder; }
  bool openByHolder = false;  // a journal lies in the folder of a program at work
};

// Takes the installation in the current folder for reading (nothing is taken where there is no
// installation nor journal).
ReadAccess startReading();

// Why nothing is read while a run is unfinished.
std::string unfinishedProblem(const ReadAccess& access, const InstallationFolder& folder);
// The warning a reader gives before it reads files a refused journal may have left half-changed.
std::string refusedJournalWarning(const JournalFinding& journal, const InstallationFolder& folder);

// startReading for the readers that print data: a run put right is reported on `err`, a refused
// journal warned about there; an unfinished run fails, nothing read.
Outcome takeForReading(const InstallationFolder& folder, std::ostream& err,
                       ReadAccess* access = nullptr);

// After reading alongside another program: fails when a unit of work has begun meanwhile, so
// that what was read is not passed on half-done.
Outcome readWhole(const ReadAccess& access, const InstallationFolder& folder);

// The installation of -C (or the current folder), entered, taken for reading and loaded: the
// way in of every command that only reads.
Outcome openForReading(const Arguments& arguments, InstallationFolder& folder,
                       Installation& installation, ReadAccess& access, Context& context);

// The installation of -C (or the current folder), entered, loaded and taken for writing: the
// way in of the history's writing commands.
Outcome openForWriting(const Arguments& arguments, InstallationFolder& folder,
                       Installation& installation, Context& context);

}  // namespace drav::ctl
