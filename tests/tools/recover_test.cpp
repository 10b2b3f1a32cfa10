// dravctl and the journal of a run cut short: the readers put it right first when the
// installation is free and read nothing while a run is unfinished; check reports a journal that
// waits or cannot be used; recover undoes a sound one and sets an untrusted one aside after a
// snapshot. Every journal here is left by a real run killed part way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "common/data/account_file.h"
#include "common/data/journal.h"
#include "common/data/local_settings.h"
#include "common/data/snapshots.h"
#include "common/platform/installation_lock.h"
#include "tests/support/harness.h"
#include "tests/support/kill_points.h"
#include "tests/tools/dravctl_fixture.h"
#include "tests/tools/json_value.h"
#include "tools/recover_command.h"

namespace drav::ctl {
namespace {

namespace fsys = std::filesystem;

const std::string kKept = std::string(kJournalFileName) + kKeptJournalSuffix;

// A run over the demo files: every account's name changed in place, the transactions replaced.
void posting(FileSystem& fs) {
  WorkUnit unit(fs, "posting");
  auto accounts = fs.open("DATA/CUSTOMER.MAS", OpenMode::ReadWrite);
  const std::int64_t size = accounts->size();
  for (std::int64_t at = 0; at + kAccountRecordLength <= size; at += kAccountRecordLength) {
    const std::string name = "CHANGED BY THE RUN";
    accounts->writeAt(at + 12, std::span<const char>(name.data(), name.size()));
  }
  accounts.reset();
  replaceFile(fs, "DATA/DEMO.TRN", std::string(3 * 117, '1'));
  unit.commit();
}

// Another process that holds the installation in the current folder until it ends.
class OtherProgram {
 public:
  OtherProgram() {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const bool taken = takeInstallationLock("", "DRAVTMU3").state == LockState::Taken;
      if (::write(ready[1], taken ? "T" : "F", 1) != 1) ::_exit(2);
      ::pause();
      ::_exit(0);
    }
    char answer = 0;
    taken_ = ::read(ready[0], &answer, 1) == 1 && answer == 'T';
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~OtherProgram() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  bool taken() const { return taken_; }

 private:
  pid_t pid_ = 0;
  bool taken_ = false;
};

class Journals : public DravctlTest {
 protected:
  // The demo, with a snapshot taken before the run.
  void setUpDemo() {
    makeDemo();
    ASSERT_TRUE(takeSnapshot(fs, clock, "DATA/", "posting").taken);
  }
  // The folder as a kill late in the run leaves it: the journal there, the files half changed.
  void leaveJournal() {
    if (killPoint == 0) {
      test::KillPointTrial counting([this] { setUpDemo(); }, posting);
      const int points = counting.countPoints();
      ASSERT_GT(points, 4);
      before = counting.before;
      for (int back = 1; back < points && killPoint == 0; ++back) {
        test::emptyFolder();
        setUpDemo();
        ASSERT_TRUE(test::killRunAt(posting, points - back));
        test::FolderState files = state();
        files.erase(kJournalFileName);
        // The latest kill that leaves files half changed and a run to undo (not one committed).
        PosixFileSystem posix;
        if (test::fileExists(kJournalFileName) && files != before &&
            recoverFromJournal(posix).outcome == Recovery::RolledBack)
          killPoint = points - back;
      }
      ASSERT_GT(killPoint, 0) << "no kill left a journal over half-changed files";
    }
    test::emptyFolder();
    setUpDemo();
    ASSERT_TRUE(test::killRunAt(posting, killPoint));
    ASSERT_TRUE(test::fileExists(kJournalFileName));
  }
  // A journal left by a kill, then damaged in its middle: no start may trust it.
  void leaveDamagedJournal() {
    leaveJournal();
    std::string bytes = test::fileBytes(kJournalFileName);
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 8; ++i) bytes[i] ^= 0x5a;
    test::FixtureBuilder(fs).raw(kJournalFileName, bytes);
  }
  test::JsonValue json() {
    test::JsonValue value;
    std::string problem;
    EXPECT_TRUE(test::JsonReader::read(out.str(), value, problem)) << problem << "\n" << out.str();
    return value;
  }
  // The files of the installation (the locks left out).
  static test::FolderState state() {
    test::FolderState files = test::folderState();
    files.erase("DATA/DRAV.LCK");
    return files;
  }
  bool has(const std::ostringstream& stream, const std::string& text) {
    return stream.str().find(text) != std::string::npos;
  }

  int killPoint = 0;
  test::FolderState before;  // the files before the run
};

TEST_F(Journals, WhileAnotherProgramHoldsTheInstallationAnOpenRunIsReadByNobody) {
  leaveJournal();
  const test::FolderState killed = state();
  OtherProgram other;
  ASSERT_TRUE(other.taken());
  // check reports it, judging no half-changed file.
  EXPECT_EQ(run({"check"}), 1);
  EXPECT_TRUE(has(out, "DRAV.JNL: warning: a run is unfinished (posting): DRAVTMU3")) << out.str();
  EXPECT_TRUE(has(out, "the files were not checked")) << out.str();
  EXPECT_EQ(run({"check", "--json"}), 1);
  const test::JsonValue checked = json();
  EXPECT_FALSE(checked["clean"].boolean);
  ASSERT_EQ(checked["findings"].items.size(), 1u);
  EXPECT_EQ(checked["findings"].items[0]["severity"].text, "warning");
  EXPECT_EQ(checked["findings"].items[0]["file"].text, "DRAV.JNL");
  EXPECT_EQ(checked["files"].items.size(), 0u);
  // The other readers refuse with the reason and print nothing.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", "csv", "accounts"}, {"export", "journal"},
        {"export", "csv", "aged", "--json"}, {"show"}, {"snapshots"}}) {
    EXPECT_EQ(run(args), 1) << args[0] << " " << args[1];
    EXPECT_TRUE(has(err, "a run is unfinished in . (posting): DRAVTMU3")) << err.str();
    EXPECT_TRUE(has(err, "nothing was read")) << err.str();
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_EQ(run({"recover"}), 1);
  EXPECT_TRUE(has(err, "is in use by DRAVTMU3")) << err.str();
  EXPECT_TRUE(state() == killed);
}

TEST_F(Journals, CheckPutsRightARunCutShortWhenTheInstallationIsFree) {
  leaveJournal();
  EXPECT_EQ(run({"check", "--json"}), 0) << out.str();
  EXPECT_TRUE(has(err, "A run that was cut short (posting) has been undone.")) << err.str();
  EXPECT_EQ(json()["undone"].text, "posting");
  EXPECT_TRUE(json()["clean"].boolean);
  EXPECT_TRUE(state() == before);
}

// Every export of a run cut short equals the export after the recovery the next start makes.
TEST_F(Journals, ExportsPutRightARunCutShortFirstAndExportTheWholeState) {
  const std::vector<std::string> kinds[] = {
      {"export", "csv", "accounts"},   {"export", "csv", "categories"},
      {"export", "csv", "summary"},    {"export", "csv", "transactions", "DEMO.TRN"},
      {"export", "csv", "aged"},       {"export", "csv", "aged", "--json"},
      {"export", "journal"},
  };
  for (const auto& kind : kinds) {
    leaveJournal();
    PosixFileSystem posix;
    ASSERT_EQ(recoverFromJournal(posix).outcome, Recovery::RolledBack);
    ASSERT_EQ(run(kind), 0) << err.str();
    const std::string expected = out.str();
    ASSERT_EQ(err.str(), "");

    leaveJournal();
    EXPECT_EQ(run(kind), 0) << kind[2] << ": " << err.str();
    EXPECT_EQ(out.str(), expected) << kind[2];
    EXPECT_EQ(err.str(), "A run that was cut short (posting) has been undone.\n") << kind[2];
    EXPECT_FALSE(test::fileExists(kJournalFileName));
    EXPECT_TRUE(state() == before) << kind[2];
  }
}

TEST_F(Journals, AJournalThatCannotBeUsedIsAnErrorAndReadersWarnOfIt) {
  leaveDamagedJournal();
  EXPECT_EQ(run({"check"}), 1);
  EXPECT_TRUE(has(out, "DRAV.JNL.BAD: the journal of a run cut short (posting) cannot be used: "))
      << out.str();
  EXPECT_TRUE(has(out, "the files may be half-changed")) << out.str();
  EXPECT_TRUE(has(out, "what to do: dravctl recover")) << out.str();
  EXPECT_TRUE(test::fileExists(kKept));
  EXPECT_FALSE(test::fileExists(kJournalFileName));
  EXPECT_EQ(run({"check", "--json"}), 1);
  const test::JsonValue checked = json();
  ASSERT_FALSE(checked["findings"].items.empty());
  const test::JsonValue& finding = checked["findings"].items[0];
  EXPECT_EQ(finding["file"].text, "DRAV.JNL.BAD");
  EXPECT_EQ(finding["severity"].text, "error");
  EXPECT_EQ(finding["action"].text.rfind("dravctl recover", 0), 0u) << finding["action"].text;
  EXPECT_FALSE(checked["files"].items.empty()) << "the files are judged as they are";

  // A reader reads, after a warning; a writer refuses.
  EXPECT_EQ(run({"export", "csv", "accounts"}), 0) << err.str();
  EXPECT_EQ(err.str().rfind("warning: the journal DRAV.JNL.BAD of a run cut short (posting)", 0), 0u)
      << err.str();
  EXPECT_TRUE(has(err, "the files may be half-changed")) << err.str();
  EXPECT_TRUE(has(out, "id,name,"));
  EXPECT_EQ(run({"set", "noun=client"}), 1);
  EXPECT_TRUE(has(err, "see dravctl check and dravctl recover")) << err.str();
}

TEST_F(Journals, RecoverUndoesARunCutShortOrSaysThereIsNothingToDo) {
  makeDemo();
  EXPECT_EQ(run({"recover"}), 0) << err.str();
  EXPECT_EQ(out.str(), "Nothing to recover in .: no journal waits.\n");
  test::emptyFolder();

  leaveJournal();
  EXPECT_EQ(run({"recover", "--json"}), 0) << err.str();
  const test::JsonValue done = json();
  EXPECT_EQ(done["undone"].text, "posting");
  EXPECT_FALSE(done["nothing_to_do"].boolean);
  EXPECT_EQ(done["set_aside"].items.size(), 0u);
  EXPECT_TRUE(state() == before);
  EXPECT_EQ(run({"recover"}), 0);
  EXPECT_TRUE(has(out, "Nothing to recover"));
}

TEST_F(Journals, RecoverSetsAnUntrustedJournalAsideAfterASnapshot) {
  const struct {
    const char* what;
    bool checkedFirst;  // kept aside as DRAV.JNL.BAD by a check, or still DRAV.JNL
  } cases[] = {{"damaged DRAV.JNL", false}, {"kept DRAV.JNL.BAD", true}};
  for (const auto& c : cases) {
    leaveDamagedJournal();
    if (c.checkedFirst) {
      ASSERT_EQ(run({"check"}), 1);
    }
    const test::FolderState left = state();
    const std::string older = listSnapshots(fs, "DATA/").back().id;
    const std::string journal = c.checkedFirst ? kKept : kJournalFileName;
    const std::string bytes = test::fileBytes(journal);

    EXPECT_EQ(run({"recover"}), 0) << c.what << ": " << err.str();
    const std::vector<SnapshotInfo> snapshots = listSnapshots(fs, "DATA/");
    ASSERT_EQ(snapshots.size(), 2u) << c.what;
    const std::string taken = snapshots.back().id;
    EXPECT_EQ(snapshots.back().run, "recover");
    const std::string movedTo = "DATA/SNAPSHOTS/" + taken + "/" + kKept;
    EXPECT_TRUE(has(out, "Snapshot " + taken + " keeps the files as they stand")) << out.str();
    EXPECT_TRUE(has(out, "set aside as " + movedTo)) << out.str();
    EXPECT_TRUE(has(out, "Next: dravctl check")) << out.str();
    EXPECT_TRUE(has(out, "dravctl restore " + older)) << out.str();
    EXPECT_EQ(test::fileBytes(movedTo), bytes);
    EXPECT_FALSE(test::fileExists(kJournalFileName));
    EXPECT_FALSE(test::fileExists(kKept));
    // The files stay as the run left them, and may be changed again.
    test::FolderState now = state();
    test::FolderState expected = left;
    expected.erase(journal);
    expected.erase(kJournalFileName);
    EXPECT_TRUE(now == expected) << c.what;
    EXPECT_EQ(run({"set", "noun=client"}), 0) << err.str();
  }
}

TEST_F(Journals, RecoverChangesNothingWhenNoSnapshotCanBeTaken) {
  const struct {
    const char* what;
    std::function<void(PosixFileSystem&)> prevent;
    const char* says;
  } cases[] = {
      {"snapshots turned off",
       [](PosixFileSystem& disk) { test::FixtureBuilder(disk).raw("DRAV.CFG", "snapshots=0\r\n"); },
       "none is kept while snapshots=0"},
      {"no snapshot folder can be made",
       [](PosixFileSystem& disk) {
         fsys::remove_all("DATA/SNAPSHOTS");
         test::FixtureBuilder(disk).raw("DATA/SNAPSHOTS", "a file in its way");
       },
       "no snapshot could be made"},
  };
  for (const auto& c : cases) {
    leaveDamagedJournal();
    ASSERT_EQ(run({"check"}), 1);
    c.prevent(fs);
    const test::FolderState left = state();
    EXPECT_EQ(run({"recover", "--json"}), 1) << c.what;
    EXPECT_TRUE(has(err, c.says)) << c.what << ": " << err.str();
    EXPECT_TRUE(has(err, "nothing was changed")) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(state() == left) << c.what;
    EXPECT_TRUE(test::fileExists(kKept));
  }
}

TEST(JournalAside, NeverOverAnotherFile) {
  test::TempFolder temp;
  PosixFileSystem fs;
  EXPECT_EQ(journalAsideName("", "DRAV.JNL.BAD", "20261225-093012"), "DRAV.JNL.20261225-093012");
  test::FixtureBuilder(fs).raw("DRAV.JNL.20261225-093012", "an earlier one");
  EXPECT_EQ(journalAsideName("", "DRAV.JNL.BAD", "20261225-093012"),
            "DRAV.JNL.20261225-093012-2");
  fsys::create_directories("SNAP");
  EXPECT_EQ(journalAsideName("SNAP", "DRAV.JNL.BAD", "x"), "SNAP/DRAV.JNL.BAD");
  test::FixtureBuilder(fs).raw("SNAP/DRAV.JNL.BAD", "taken");
  EXPECT_EQ(journalAsideName("SNAP", "DRAV.JNL.BAD", "x"), "SNAP/DRAV.JNL.BAD-2");
}

}  // namespace
}  // namespace drav::ctl
