// dravctl's command line: commands, help and version, options, exit statuses and messages, the
// installation lock of the writing commands.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "common/data/local_settings.h"
#include "common/data/system_fields.h"
#include "common/data/system_file.h"
#include "common/platform/installation_lock.h"
#include "tests/support/harness.h"
#include "tests/tools/dravctl_fixture.h"
#include "tests/tools/json_value.h"
#include "tools/dravctl.h"
#include "tools/installation.h"

namespace drav::ctl {
namespace {

// Runs dravctl command lines and pins what a user or a script sees: the exit status that run
// returns, the text it leaves in out and err, and the files on disk. Relative paths in the command
// lines and in the file helpers meet in the temporary folder, so a test can prepare a file, run a
// command on it and read the result back. Each run starts with fresh out and err, so a check
// speaks only of the run just before it. Within a test the runs build on each other: an early init
// makes the installation that later commands read, change or refuse.
class CommandLine : public DravctlTest {};

// Help is accepted as an option before or after the command and as a command of its own. "show
// --help nowhere" must still answer with 0, so help wins before the folder is looked at.
TEST_F(CommandLine, HelpAndVersionAnswerWithoutTouchingAnyFolder) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--help"}, "Usage: dravctl [-C FOLDER] COMMAND"},
      {{"-h"}, "Usage: dravctl [-C FOLDER] COMMAND"},
      {{"help"}, "  init "},
      {{"help", "init"}, "Usage: dravctl init [--demo]"},
      {{"init", "--help"}, "  -f, --force"},
      {{"set", "-h"}, "  printer "},
      {{"show", "--help", "nowhere"}, "Usage: dravctl show [--json] [FOLDER]"},
      {{"--version"}, "dravctl (DRAV accounts receivable) "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), 0) << c.says;
    EXPECT_NE(out.str().find(c.says), std::string::npos) << c.says << "\n" << out.str();
    EXPECT_EQ(err.str(), "");
  }
  // The help of init and set lists every system file field.
  ASSERT_EQ(run({"help", "set"}), 0);
  // The blanks on both sides of the name make the match a whole word: a field whose name merely
  // begins another field's name is not taken as listed because of the longer one.
  for (const SystemField& field : systemFields())
    EXPECT_NE(out.str().find("  " + std::string(field.name) + " "), std::string::npos)
        << field.name;
  // Checked once after all the runs above, since none of them may leave even an empty folder
  // behind.
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

// Values are checked as part of the command line: "customers" has 9 characters for a field of 8,
// so init ends with 2, the same status as for an unknown option, rather than with 1.
TEST_F(CommandLine, WrongCommandLinesExitWithTwoAndMakeNothing) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "no command given"},
      {{"help", "please"}, "no command 'please'"},
      {{"export-all"}, "no command 'export-all'"},
      {{"shop"}, "no command 'shop'"},
      {{"version"}, "no command 'version'"},
      {{"--colour"}, "unknown option --colour"},
      {{"init", "--colour=M"}, "unknown option --colour"},
      {{"init", "--tax-rate"}, "--tax-rate needs a value"},
      {{"init", "--demo=yes"}, "--demo takes no value"},
      {{"init", "-x"}, "unknown option -x"},
      {{"init", "one", "two"}, "too many words for init: 'two'"},
      {{"init", "--tax-rate=high", "x"}, "tax-rate: \"high\" is not a number"},
      {{"init", "--noun=customers", "x"}, "noun: \"customers\" is 9 characters; the field holds 8"},
      {{"init", "--snapshots=many", "x"}, "snapshots: \"many\" is not a number"},
      {{"show", "a", "b"}, "too many words for show"},
      {{"show", "--demo"}, "unknown option --demo for show"},
      {{"set"}, "set needs more"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), 2) << c.says;
    // The program's name goes before the message, and nothing may reach stdout, so a script that
    // reads the output gets no stray text.
    EXPECT_NE(err.str().find("dravctl: "), std::string::npos);
    EXPECT_NE(err.str().find(c.says), std::string::npos) << c.says << "\n" << err.str();
    EXPECT_EQ(out.str(), "");
  }
  // Only regular files count here; a folder on its own does not fail the test.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.path()))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

TEST_F(CommandLine, InitShowAndSetAnInstallation) {
  // Gives one value as the next word and one after "=", so both spellings of an option with a
  // value are covered. The 5% is stored as a fraction, which show prints below as 0.05 (5%).
  EXPECT_EQ(run({"init", "--demo", "shop", "--company-name", "ACME", "--tax-rate=5%"}), 0)
      << err.str();
  EXPECT_NE(out.str().find("wrote shop/DRAV.SYS"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("wrote shop/DATA/DEMO.TRN"), std::string::npos) << out.str();
  EXPECT_EQ(run({"show", "shop"}), 0);
  EXPECT_NE(out.str().find("\"ACME\""), std::string::npos);
  EXPECT_NE(out.str().find("0.05 (5%)"), std::string::npos);
  EXPECT_NE(out.str().find("  printer                 \"LPT1\" (appended to the file LPT1)"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("  snapshots               12"), std::string::npos);
  // One set command feeds two files: noun and currency go to DRAV.SYS, printer and snapshots to
  // DRAV.CFG. The assignments may be plain words or options, and "shop", which has no "=", is the
  // folder.
  EXPECT_EQ(run({"set", "shop", "noun=client", "--currency=DM", "printer=pdf:a4", "snapshots=3"}),
            0)
      << err.str();
  const SystemRecord record = decodeSystemRecord(test::fileBytes("shop/DRAV.SYS"));
  // Text fields keep their full width in the record: "client" is 6 characters, so two blanks fill
  // it up to 8, while "DM" fills its field of 2 exactly.
  EXPECT_EQ(record.accountNoun, "client  ");
  EXPECT_EQ(record.currency, "DM");
  // Comparing the whole file shows that just the settings given are written, one to a line, each
  // line ended by CR LF.
  EXPECT_EQ(test::fileBytes("shop/DRAV.CFG"), "printer=pdf:a4\r\nsnapshots=3\r\n");
  // An init over an existing installation needs --force; without it the command fails, as
  // FailuresExitWithOne shows.
  EXPECT_EQ(run({"init", "--force", "--demo", "shop"}), 0) << err.str();
  // An installation in the current folder.
  EXPECT_EQ(run({"init"}), 0) << err.str();
  EXPECT_EQ(test::fileBytes("DRAV.SYS").size(), 386u);
  EXPECT_FALSE(test::fileExists("DRAV.JNL"));
}

TEST_F(CommandLine, RefusedSettingsWriteNothing) {
  // A valid installation has to be there first, or set would fail with 1 for the missing system
  // file before it could refuse a value with 2.
  ASSERT_EQ(run({"init"}), 0);
  const std::string before = test::fileBytes("DRAV.SYS");
  // Two cases put a good currency=DM in front of a bad assignment. They pass only if set checks
  // the whole line before it writes; writing assignment by assignment would leave DM in DRAV.SYS.
  // The value 1000 lies just above the highest number of snapshots, 999.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"set", "bogus=1"}, "unknown field \"bogus\""},
      {{"set", "currency=EUR"}, "currency: \"EUR\" is 3 characters; the field holds 2"},
      {{"set", "minimum-rate=ten"}, "minimum-rate: \"ten\" is not a number"},
      {{"set", "currency=DM", "tax-rate="}, "tax-rate: \"\" is not a number"},
      {{"set", "currency=DM", "printer=command:"}, "command: needs a program"},
      {{"set", "printer=command:lp \"office"}, "a quote is left open"},
      {{"set", "printer=pdf:legal"}, "names no paper"},
      {{"set", "snapshots=1000"}, "not a number from 0 to 999"},
      {{"set", ".", "elsewhere", "noun=x"}, "more than one folder given"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), 2) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
  EXPECT_EQ(test::fileBytes("DRAV.SYS"), before);
  // init makes no DRAV.CFG by itself, so its absence shows that the refused local settings did not
  // create one either.
  EXPECT_FALSE(test::fileExists("DRAV.CFG"));
}

// A relative mail-password-file is the installation's, wherever dravctl is started; the advice
// names the file from where the operator stands.
TEST_F(CommandLine, APasswordFileIsLookedForInTheInstallationFolder) {
  ASSERT_EQ(run({"init", "shop"}), 0) << err.str();
  // The two files differ only in their mode: 0600 gives access to the owner alone, 0644 lets
  // everybody read.
  for (const auto& [name, mode] : {std::pair{"shop/own.pw", 0600}, std::pair{"shop/open.pw", 0644}}) {
    ASSERT_TRUE(replaceFile(fs, name, "hunter2\n"));
    // chmod sets the exact mode, whatever the file was created with; the umask has no effect on
    // it.
    ASSERT_EQ(::chmod(name, static_cast<mode_t>(mode)), 0);
  }
  // Started from the folder above, yet own.pw is found as shop/own.pw.
  EXPECT_EQ(run({"set", "shop", "mail-password-file=own.pw"}), 0) << err.str();
  // With -C shop the setting is still read relative to the installation, but the chmod advice must
  // say shop/open.pw, because that is the path that works from where the command was started.
  EXPECT_EQ(run({"-C", "shop", "set", "mail-password-file=open.pw"}), 2);
  EXPECT_NE(err.str().find("may be read by others than its owner (mode 0644); it must be yours "
                           "alone: chmod 600 shop/open.pw"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(run({"set", "shop", "mail-password-file=shop/own.pw"}), 2);  // not shop/shop/own.pw
  // The name is kept as typed, relative to the installation, and the two refused commands after it
  // have not replaced it.
  EXPECT_NE(test::fileBytes("shop/DRAV.CFG").find("mail-password-file=own.pw\r\n"),
            std::string::npos);
  // The settings hold the name of the password file, not what is in it.
  EXPECT_EQ(test::fileBytes("shop/DRAV.CFG").find("hunter2"), std::string::npos);
}

// These command lines are well formed and fail on what is found on disk, hence 1 instead of 2. The
// two set cases tell a missing folder from a folder that has no system file.
TEST_F(CommandLine, FailuresExitWithOne) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"show", "nowhere"}, "no system file nowhere/DRAV.SYS"},
      {{"set", "nowhere", "currency=$"}, "no folder nowhere"},
      {{"set", ".", "currency=$"}, "no system file DRAV.SYS (make one with dravctl init)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), 1) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    // The pointer to the help belongs to wrong command lines; it would mislead when the words were
    // right and the folder was not.
    EXPECT_EQ(err.str().find("Try 'dravctl"), std::string::npos);
  }
  // The first init succeeds so that the second meets an installation already there and, without
  // --force, refuses it.
  ASSERT_EQ(run({"init", "shop"}), 0);
  EXPECT_EQ(run({"init", "shop"}), 1);
  EXPECT_NE(err.str().find("already there"), std::string::npos);
}

TEST_F(CommandLine, DoubleDashEndsTheOptions) {
  // Without the "--", the word -odd would be read as options, as -x is in the wrong command lines
  // above.
  EXPECT_EQ(run({"init", "--", "-odd"}), 0) << err.str();
  EXPECT_TRUE(test::fileExists("-odd/DRAV.SYS"));
}

// The commands run inside the test's own process, so a folder changed and not restored would shift
// the relative paths of whatever runs next.
TEST_F(CommandLine, TheCurrentFolderIsTheSameAfterEveryCommand) {
  const auto here = std::filesystem::current_path();
  for (const std::vector<std::string>& args : {std::vector<std::string>{"init", "a"},
                                               {"set", "a", "noun=x"},
                                               {"show", "a"},
                                               {"set", "missing", "noun=x"},
                                               {"init", "a"}}) {
    // The status is ignored on purpose: the last two commands fail, one on a missing folder and
    // one on an installation already made, and the folder must be the same after a failure too.
    run(args);
    EXPECT_EQ(std::filesystem::current_path(), here) << args[0];
  }
}

// Every command finds its installation by -C or --folder, before the command or after it, the
// same as by its FOLDER word.
TEST_F(CommandLine, EveryCommandTakesTheFolderBeforeOrAfterIt) {
  ASSERT_EQ(run({"-C", "demo", "init", "--demo"}), 0) << err.str();
  ASSERT_EQ(run({"init", "--folder", "other", "--demo"}), 0) << err.str();
  EXPECT_TRUE(test::fileExists("demo/DATA/DEMO.TRN"));
  EXPECT_TRUE(test::fileExists("other/DRAV.SYS"));
  // A table with a heading line and no rows: the import succeeds with nothing to do, so it can be
  // repeated without changing the accounts that the other cases read.
  test::FixtureBuilder(fs).raw(
      "header.csv",
      "id,name,address1,address2,city,state,zip,telephone,tax_exempt,charges,present_balance,"
      "past_due,ytd,payment_date,check_no,last_payment,monthly_finance_charge,status,contact,"
      "payments,reference\r\n");
  // A small print file for the pdf command. It lies in the folder where the test runs, not in
  // demo, as do header.csv and statement.pdf: file words are not moved by -C.
  test::FixtureBuilder(fs).raw("LPT1", "Statement\r\n\f");
  ASSERT_EQ(run({"-C", "demo", "snapshot"}), 0) << err.str();
  // The id of a snapshot is known only once it is made, so it is read from the JSON list for use
  // in the cases below.
  ASSERT_EQ(run({"snapshots", "--json", "-C", "demo"}), 0) << err.str();
  test::JsonValue listed;
  std::string problem;
  ASSERT_TRUE(test::JsonReader::read(out.str(), listed, problem)) << problem << out.str();
  ASSERT_EQ(listed["snapshots"].items.size(), 1u);
  const std::string id = listed["snapshots"].items[0]["id"].text;

  // The cases share one installation and run in this order, each of them eight times, so a case
  // must be repeatable and must leave demo fit for the next. The snapshot taken above has to stay
  // listed and restorable throughout.
  const struct {
    std::vector<std::string> args;  // without the folder
    std::string says;               // on stdout, the same wherever the folder was given
  } cases[] = {
      {{"show"}, "System file demo/DRAV.SYS:"},
      {{"set", "noun=client"}, "noun = \"client\""},
      {{"check"}, "no findings"},
      {{"export", "csv", "accounts"}, "id,name,"},
      {{"export", "csv", "aged", "--json"}, "\"as_of\": \"1996-07-04\""},
      {{"export", "journal"}, "balance"},
      {{"import", "accounts", "header.csv"}, "nothing was imported"},
      {{"snapshots"}, id},
      {{"restore", id}, "restored " + id},
      {{"recover"}, "Nothing to recover in demo"},
      {{"pdf", "LPT1", "-o", "statement.pdf"}, "wrote statement.pdf"},
  };
  for (const auto& c : cases) {
    // The four spellings of the same folder: short and long option, each with its value apart or
    // joined.
    std::vector<std::vector<std::string>> forms = {{"-C", "demo"}, {"--folder", "demo"},
                                                   {"-Cdemo"}, {"--folder=demo"}};
    for (std::size_t f = 0; f < forms.size(); ++f) {
      // Builds both placements of the form: for show with -C demo these are "-C demo show" and
      // "show -C demo".
      std::vector<std::string> before = forms[f], after = c.args;
      before.insert(before.end(), c.args.begin(), c.args.end());
      after.insert(after.end(), forms[f].begin(), forms[f].end());
      for (const auto& args : {before, after}) {
        // args[1] exists even for the shortest line, "-Cdemo show", which has two words.
        EXPECT_EQ(run(args), 0) << args[0] << " " << args[1] << "\n" << err.str();
        EXPECT_NE(out.str().find(c.says), std::string::npos)
            << c.args[0] << " " << f << "\n" << out.str();
      }
    }
  }
  // The folder's word and -C may both be given when they name the same folder.
  EXPECT_EQ(run({"-C", "demo", "show", "./demo/"}), 0) << err.str();
  EXPECT_EQ(run({"check", "demo", "-C", "demo"}), 0) << err.str();
}

TEST_F(CommandLine, TwoFoldersAreAWrongCommandLine) {
  ASSERT_EQ(run({"init", "a"}), 0);
  ASSERT_EQ(run({"init", "b"}), 0);
  // Both folders exist, so only the conflict can be the cause. It may come from an option and a
  // folder word or from -C given twice. Where a command takes other words first, as restore does
  // its id and import its file, the folder word is the one after them. The id and x.csv name
  // nothing real, so the conflict must be found before either is looked up.
  const std::vector<std::string> cases[] = {
      {"-C", "a", "show", "b"},      {"show", "b", "--folder", "a"}, {"-C", "a", "-C", "b", "check"},
      {"-C", "a", "check", "-C", "b"}, {"set", "-C", "a", "b", "noun=x"},
      {"-C", "a", "restore", "ID", "b"}, {"import", "accounts", "x.csv", "b", "-C", "a"},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(run(args), 2) << args[2];
    EXPECT_NE(err.str().find("two folders given"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
  // A folder option with nothing after it, or with an empty value, is refused rather than taken as
  // the current folder.
  for (const auto& args : {std::vector<std::string>{"-C"}, {"show", "-C"}, {"--folder="}}) {
    EXPECT_EQ(run(args), 2) << args.size();
    EXPECT_NE(err.str().find("needs"), std::string::npos) << err.str();
  }
}

// The words searched depend on the place: commands for a first word or after help, and options for
// a word with dashes. An option mistyped before the command is reported without "for show", since
// no command has been read yet.
TEST_F(CommandLine, AMistypedCommandOrOptionGetsTheCloseOneSuggested) {
  const struct {
    std::vector<std::string> args;
    const char* says;  // "" when nothing is close enough to be suggested
  } cases[] = {
      {{"exprot"}, "no command 'exprot'; did you mean 'export'?"},
      {{"snapshtos"}, "did you mean 'snapshots'?"},
      {{"recvoer"}, "did you mean 'recover'?"},
      {{"help", "exprot"}, "did you mean 'export'?"},
      {{"show", "--jsn"}, "unknown option --jsn for show; did you mean --json?"},
      {{"check", "--josn"}, "did you mean --json?"},
      {{"export", "csv", "aged", "--outptu=x"}, "did you mean --output?"},
      {{"show", "--foldr", "x"}, "did you mean --folder?"},
      {{"--foldr", "x", "show"}, "unknown option --foldr; did you mean --folder?"},
      {{"--verison"}, "did you mean --version?"},
      {{"init", "--compnay-name=X"}, "did you mean --company-name?"},
      {{"xyzzy"}, ""},
      {{"show", "--colour"}, ""},
      {{"shop"}, "did you mean 'show'?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), 2) << c.args[0];
    // An empty text turns the check round: xyzzy and --colour are too far from any known word, so
    // no suggestion may appear, while shop is one letter from show and gets one.
    if (*c.says == 0)
      EXPECT_EQ(err.str().find("did you mean"), std::string::npos) << err.str();
    else
      EXPECT_NE(err.str().find(c.says), std::string::npos) << c.says << "\n" << err.str();
    EXPECT_EQ(out.str(), "");
  }
}

// Scripts read --json: one object that a strict reader takes, the keys the manual names, money
// with two decimals, the files' code page 437 texts as UTF-8.
TEST_F(CommandLine, JsonOutputIsOneObjectOfTheDocumentedKeys) {
  ASSERT_EQ(run({"init", "--demo", "demo", "--minimum-amount=10", "--tax-rate=6.25%"}), 0);
  // "Café" as the files store it, in code page 437 (é is 0x82).
  std::string record = test::fileBytes("demo/DRAV.SYS");
  // The name is put into the bytes of the file directly, so the test controls the stored code page
  // 437 byte and does not depend on how a command line would be converted.
  const SystemField& name = *findField("company-name");
  std::string cafe = "Caf\x82";
  // Padded with blanks to the full field width, so that the replacement is as long as what it
  // replaces and the fields behind it keep their offsets.
  cafe.resize(static_cast<std::size_t>(fieldWidth(name)), ' ');
  record.replace(static_cast<std::size_t>(fieldOffset(name)), cafe.size(), cafe);
  test::FixtureBuilder(fs).raw("demo/DRAV.SYS", record);
  ASSERT_EQ(run({"-C", "demo", "snapshot"}), 0);

  // Runs a command and returns its output parsed, after the checks common to all JSON output:
  // status 0, nothing on stderr, one object, a newline at the end. It uses EXPECT throughout
  // because a fatal ASSERT returns without a value and so cannot stand in a function that returns
  // one.
  auto parsed = [&](const std::vector<std::string>& args) {
    test::JsonValue value;
    std::string problem;
    EXPECT_EQ(run(args), 0) << args[0] << " " << err.str();
    EXPECT_EQ(err.str(), "") << args[0];
    EXPECT_TRUE(test::JsonReader::read(out.str(), value, problem))
        << args[0] << ": " << problem << "\n" << out.str();
    EXPECT_EQ(out.str().back(), '\n');
    EXPECT_EQ(value.kind, test::JsonValue::Kind::Object) << args[0];
    return value;
  };
  const test::JsonValue show = parsed({"-C", "demo", "show", "--json"});
  // The stored byte 0x82 comes out as the two UTF-8 bytes C3 A9, and the blanks that fill the
  // field are gone.
  EXPECT_EQ(show["settings"]["company-name"].text, "Caf\xC3\xA9");
  EXPECT_EQ(show["settings"]["tax-rate"].text, "0.0625");
  // Amounts get two decimals even when given without: 10 becomes 10.00. A rate keeps the digits it
  // needs, so 6.25% is 0.0625.
  EXPECT_EQ(show["settings"]["minimum-amount"].text, "10.00");
  EXPECT_EQ(show["settings"]["display-mode"].kind, test::JsonValue::Kind::String);
  EXPECT_EQ(show["settings"]["last-statement-number"].kind, test::JsonValue::Kind::Number);
  // Compared with the field table instead of a fixed number, so a field added there but left out
  // of the JSON fails here.
  EXPECT_EQ(show["settings"].members.size(), systemFields().size());
  EXPECT_EQ(show["local_settings"]["printer"].text, "LPT1");
  EXPECT_EQ(show["local_settings"]["snapshots"].text, "12");
  EXPECT_EQ(show["local_settings"]["printer-time-limit"].kind, test::JsonValue::Kind::Number);
  EXPECT_EQ(show["local_settings"].members.size(), localSettings().size());
  EXPECT_EQ(show["system_file"].text, "demo/DRAV.SYS");
  EXPECT_EQ(show["data_path"].text, "DATA/");

  const test::JsonValue snapshots = parsed({"snapshots", "demo", "--json"});
  ASSERT_EQ(snapshots["snapshots"].items.size(), 1u);
  for (const char* key : {"id", "when", "run", "bytes", "files"})
    EXPECT_TRUE(snapshots["snapshots"].items[0].has(key)) << key;
  EXPECT_EQ(snapshots["snapshots"].items[0]["run"].text, "dravctl snapshot");
  EXPECT_EQ(snapshots["snapshots"].items[0]["files"].kind, test::JsonValue::Kind::Number);

  const test::JsonValue check = parsed({"check", "--json", "-C", "demo"});
  EXPECT_TRUE(check["clean"].boolean);
  EXPECT_EQ(check["findings"].items.size(), 0u);
  EXPECT_EQ(check["undone"].kind, test::JsonValue::Kind::Null);

  const test::JsonValue aged = parsed({"export", "csv", "aged", "--json", "-C", "demo"});
  EXPECT_EQ(aged["as_of"].text, "1996-07-04");
  // Stops the test when the list is empty, because the next line takes its first element.
  ASSERT_FALSE(aged["accounts"].items.empty());
  const test::JsonValue& first = aged["accounts"].items[0];
  for (const char* key : {"id", "name", "status", "total", "current", "days_1_30", "days_31_60",
                          "days_61_90", "days_over_90", "undated"})
    EXPECT_TRUE(first.has(key)) << key;
  EXPECT_EQ(first["total"].kind, test::JsonValue::Kind::Number);
  // Counts from the decimal point to the end of the number as written: in "10.00" the length is 5
  // and the point is at 2, which leaves 3, the point and two digits.
  EXPECT_EQ(first["total"].text.size() - first["total"].text.find('.'), 3u) << first["total"].text;

  const test::JsonValue recover = parsed({"recover", "--json", "demo"});
  EXPECT_TRUE(recover["nothing_to_do"].boolean);
  EXPECT_EQ(recover["set_aside"].items.size(), 0u);

  // Only aged has a JSON form among the exports.
  EXPECT_EQ(run({"export", "csv", "accounts", "--json", "-C", "demo"}), 2);
  EXPECT_NE(err.str().find("--json is for export csv aged"), std::string::npos) << err.str();
}

// Data on stdout, messages on stderr, and the exit statuses of the manual: 0 done, 1 failed (for
// check: findings), 2 wrong command line.
TEST_F(CommandLine, MessagesGoToStderrAndDataToStdout) {
  ASSERT_EQ(run({"init", "--demo"}), 0);
  // With -o the table goes into the file, so stdout stays empty.
  ASSERT_EQ(run({"export", "csv", "accounts", "-o", "a.csv"}), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(run({"export", "csv", "transactions", "NOSUCH"}), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("dravctl: "), std::string::npos);
  // The bill file does not exist, yet the status is 2: options that exclude each other are refused
  // before the input is opened.
  EXPECT_EQ(run({"pdf", "missing.BLL", "--split", "x", "-o", "y.pdf"}), 2);
  EXPECT_NE(err.str().find("--split and --output do not go together"), std::string::npos);
  // Four bytes in place of the customer file are too few for a whole record, which check reports
  // as a torn last record.
  test::FixtureBuilder(fs).raw("DATA/CUSTOMER.MAS", "torn");
  EXPECT_EQ(run({"check"}), 1);
  EXPECT_EQ(err.str(), "");  // findings are data
  EXPECT_NE(out.str().find("torn last record"), std::string::npos);
}

// Another process holds the installation: the writing commands refuse and change nothing.
TEST_F(CommandLine, WritingCommandsRefuseAnInstallationInUse) {
  // Made without dravctl: this process would keep the lock of an installation it made.
  CreateRequest request;
  request.folder = "shop";
  // Calls the library function directly, with out taking its messages, and leaves the lock free
  // for the child process.
  ASSERT_TRUE(createInstallation(fs, request, out).ok());
  const std::string before = test::fileBytes("shop/DRAV.SYS");
  // The pipe tells the parent when the lock is held. Without it the commands could run before the
  // child has taken the lock, and the outcome would depend on timing.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const std::string folder = (temp.path() / "shop").string();
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // The name given with the lock is the one that the refusal must show to the operator.
    takeInstallationLock(folder, "DRAVTMU3");
    char done = 1;
    if (::write(ready[1], &done, 1) != 1) _exit(1);
    ::pause();
    // _exit ends the child at once. A normal exit or a return would run the test program's own
    // clean-up a second time in the copy of the process.
    _exit(0);
  }
  char done = 0;
  // Blocks until the child has written its byte, which it does only after the call that takes the
  // lock.
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  // --force lets init replace an installation, but it does not override the lock of a running
  // program.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set", "shop", "noun=client"}, {"init", "--force", "shop"}}) {
    EXPECT_EQ(run(args), 1) << args[0];
    EXPECT_NE(err.str().find("is in use by DRAVTMU3"), std::string::npos) << err.str();
  }
  EXPECT_EQ(run({"show", "shop"}), 0);  // a reader works alongside
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // Read after both refused commands, to show that each gave up before it wrote to the system
  // file.
  EXPECT_EQ(test::fileBytes("shop/DRAV.SYS"), before);
}

}  // namespace
}  // namespace drav::ctl
