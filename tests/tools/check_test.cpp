// dravctl check: the demo is clean; each kind of damage gives its finding line; any bytes at all
// give findings, never a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "common/data/record_codec.h"
#include "common/data/snapshots.h"
#include "tests/support/harness.h"
#include "tests/tools/dravctl_fixture.h"
#include "tools/dravctl.h"
#include "tools/installation.h"

namespace drav::ctl {
namespace {

// Damages files of the demo and reads what the check says of them. The tests take out.str() as the
// output of the latest run alone.
class Check : public DemoTest {
 protected:
  // Changes the bytes of a file in place.
  void damage(const std::string& path, const std::function<void(std::string&)>& change) {
    // `change` gets the whole content and may overwrite, lengthen, shorten or clear it; the result
    // replaces the file.
    std::string bytes = test::fileBytes(path);
    change(bytes);
    test::FixtureBuilder(fs).raw(path, bytes);
  }
};

TEST_F(Check, TheDemoIsClean) {
  EXPECT_EQ(run({"check"}), 0) << out.str();
  // The 51 records are 1 system record, 6 accounts, 8 transactions, 13 transaction categories and
  // 23 summary categories, so a change to the demo's contents changes this line.
  EXPECT_EQ(out.str(), "checked 5 files, 51 records: no findings\n");
  EXPECT_EQ(run({"check", "--json"}), 0);
  EXPECT_NE(out.str().find("{\"clean\": true, \"records\": 51, \"files\": [\"DRAV.SYS\", "),
            std::string::npos)
      << out.str();
}

// Offsets in the cases are whole records times the length plus the field's place, all from 0,
// while the messages count records from 1: 2 * A + 160 is byte 764, which is byte 160 of record 3.
constexpr int A = 302, T = 117;  // record lengths of accounts and transactions

TEST_F(Check, EachDamageGivesItsFinding) {
  // Each case damages one file of an otherwise sound demo, and `finding` is a part of the output,
  // not the whole. One damage may cause further findings, or show up in another file: clearing
  // TRANS.CAT is seen through the categories that DEMO.TRN names. The torn account file is 6 * 302
  // + 10 = 1822 bytes, so its partial record is number 7.
  const struct {
    const char* file;
    std::function<void(std::string&)> change;
    const char* finding;
  } cases[] = {
      {"DATA/CUSTOMER.MAS", [](std::string& b) { b += "ten bytes."; },
       "DATA/CUSTOMER.MAS: record 7: torn last record: 10 of 302 bytes (the file is 1822 bytes)"},
      {"DATA/CUSTOMER.MAS",
       [](std::string& b) { std::swap_ranges(b.begin(), b.begin() + A, b.begin() + A); },
       "DATA/CUSTOMER.MAS: record 2: account ID: \"ADAMS\" comes before \"BAKER\" of the record "
       "before: the file is not sorted"},
      {"DATA/CUSTOMER.MAS", [](std::string& b) { b.replace(A, 12, b.substr(0, 12)); },
       "DATA/CUSTOMER.MAS: record 2: account ID: \"ADAMS\" repeats the record before"},
      {"DATA/CUSTOMER.MAS", [](std::string& b) { b.replace(A, 12, "ba ker      "); },
       "DATA/CUSTOMER.MAS: record 2: account ID: \"ba ker      \" holds blanks or lower-case"},
      {"DATA/CUSTOMER.MAS", [](std::string& b) { b[224] = 'X'; },
       "DATA/CUSTOMER.MAS: record 1: status: \"X\" is not \"A\" or \"I\""},
      {"DATA/CUSTOMER.MAS", [](std::string& b) { b[2 * A + 160] = 'y'; },
       "DATA/CUSTOMER.MAS: record 3: tax exempt: \"y\" is not \"Y\", \"N\" or \" \""},
      {"DATA/CUSTOMER.MAS", [](std::string& b) { putDouble(b, 2 * A + 169, std::nan("")); },
       "DATA/CUSTOMER.MAS: record 3: present balance: nan is no number"},
      {"DATA/CUSTOMER.MAS", [](std::string& b) { putDouble(b, 2 * A + 216, -0.01); },
       "DATA/CUSTOMER.MAS: record 3: monthly finance charge: -0.01 is below 0"},
      {"DATA/CUSTOMER.MAS", [](std::string& b) { b[12 + 3] = '\x07'; },
       "DATA/CUSTOMER.MAS: record 1: name: \"Ada\\x07s Building Supply"},
      {"DATA/DEMO.TRN", [](std::string& b) { b.replace(0, 12, "ZZZ         "); },
       "DATA/DEMO.TRN: record 1: account ID: \"ZZZ\" is not on file"},
      {"DATA/DEMO.TRN", [](std::string& b) { putSingle(b, T + 110, 99); },
       "DATA/DEMO.TRN: record 2: transaction category: 99 is not a whole number from 0 to 13 "
       "(13 categories are on file)"},
      {"DATA/DEMO.TRN", [](std::string& b) { putSingle(b, 98, 24); },
       "DATA/DEMO.TRN: record 1: summary category: 24 is not a whole number from 1 to 23"},
      {"DATA/DEMO.TRN", [](std::string& b) { b[2 * T + 114] = 'x'; },
       "DATA/DEMO.TRN: record 3: posted flag: \"x\" is not \"0\" or \"1\""},
      {"DATA/DEMO.TRN", [](std::string& b) { b.replace(12, 6, "960231"); },
       "DATA/DEMO.TRN: record 1: transaction date: \"960231  \" is no day of the calendar"},
      {"DATA/DEMO.TRN", [](std::string& b) { b.replace(T + 12, 8, "July 4  "); },
       "DATA/DEMO.TRN: record 2: transaction date: \"July 4  \" is not a date"},
      {"DATA/DEMO.TRN", [](std::string& b) { putInt16(b, 3 * T + 20, 9); },
       "DATA/DEMO.TRN: record 4: record number: 9 is not the record's place"},
      {"DATA/DEMO.TRN", [](std::string& b) { b.resize(b.size() - 1); },
       "DATA/DEMO.TRN: record 8: torn last record: 116 of 117 bytes"},
      {"DATA/TRANS.CAT", [](std::string& b) { b.replace(52, 3, "30 "); },
       "DATA/TRANS.CAT: record 1: summary category number: \"30 \": 30 is not a whole number "
       "from 1 to 23"},
      {"DATA/TRANS.CAT", [](std::string& b) { b.replace(12 * 201 + 40, 12, "GONE        "); },
       "DATA/TRANS.CAT: record 13: automatic billing account ID: \"GONE\" is not on file"},
      {"DATA/TRANS.CAT", [](std::string& b) { b.clear(); },
       "DATA/DEMO.TRN: record 1: transaction category: 2 is not a whole number from 0 to 0"},
      {"DATA/SUMMARY.CAT", [](std::string& b) { b.resize(22 * 29); },
       "DATA/SUMMARY.CAT: 22 records; the file holds exactly 23"},
      {"DATA/SUMMARY.CAT", [](std::string& b) { b[28] = '?'; },
       "DATA/SUMMARY.CAT: record 1: summary update flag: \"?\" is not \"U\" or \"N\""},
      {"DRAV.SYS", [](std::string& b) { b[172] = 'Q'; },
       "DRAV.SYS: record 1: display mode: \"Q\" is not \"C\" or \"M\""},
      {"DRAV.SYS", [](std::string& b) { putDouble(b, 183, 2); },
       "DRAV.SYS: record 1: sales tax rate: 2 is outside 0 to 1"},
      {"DRAV.SYS", [](std::string& b) { putDouble(b, 175, 12.5); },
       "DRAV.SYS: record 1: last statement number: 12.5 is not a whole number from 0 to 999999"},
      {"DRAV.SYS", [](std::string& b) { b[174] = '7'; },
       "DRAV.SYS: record 1: statement form code: \"7\" is neither a letter A-Z nor blank"},
      {"DRAV.SYS", [](std::string& b) { b.resize(100); },
       "DRAV.SYS: record 1: length 100 is shorter than the 386-byte system record"},
      {"DRAV.CFG", [](std::string& b) { b = "snapshots=lots\r\n"; },
       "DRAV.CFG: record 1: snapshots: \"lots\" is not a number from 0 to 999"},
      {"DATA/DRAV.SUM", [](std::string& b) { b = std::string(100, '\0'); },
       "DATA/DRAV.SUM: length 100 is not the 184 bytes of 23 totals"},
  };
  const auto pristine = temp.path() / "pristine";
  std::filesystem::create_directory(pristine);
  // Copying a folder without options takes the files directly in it, not its subfolders. The copy
  // lies outside DATA, so it survives the removal of DATA after each case.
  std::filesystem::copy(temp.path() / "DATA", pristine / "DATA");
  std::filesystem::copy_file(temp.path() / "DRAV.SYS", pristine / "DRAV.SYS");
  for (const auto& c : cases) {
    damage(c.file, c.change);
    // Findings give exit status 1, whatever their number or kind.
    EXPECT_EQ(run({"check"}), 1) << c.finding;
    EXPECT_NE(out.str().find(std::string(c.finding)), std::string::npos) << c.finding << "\nin\n"
                                                                         << out.str();
    EXPECT_NE(out.str().find(": no findings"), 0u);
    // Back to the demo for the next case.
    std::filesystem::remove_all("DATA");
    // DATA is removed before this copy because copying onto existing files without options is an
    // error, and because a file that a case added, such as DRAV.SUM, would otherwise stay for the
    // next one.
    std::filesystem::copy(pristine / "DATA", "DATA");
    // DRAV.SYS was not removed, so here the copy has to be told to overwrite.
    std::filesystem::copy_file(pristine / "DRAV.SYS", "DRAV.SYS",
                               std::filesystem::copy_options::overwrite_existing);
    // A case writes DRAV.CFG and no copy of it is kept, so it is deleted instead of put back;
    // where it is absent, remove does nothing.
    std::filesystem::remove("DRAV.CFG");
  }
}

// An account ID is judged as the account search keys it: zero bytes read as blanks, blanks
// before and after it are no fault, blanks inside it and lower-case letters (code page 437's too)
// are. Transactions find an ID that fills all 12 bytes, and one stored with zero bytes.
TEST_F(Check, AnAccountIdIsJudgedAsTheSearchKeysIt) {
  const std::string holds = "DATA/CUSTOMER.MAS: record 2: account ID: ";
  const struct {
    const char* name;
    // Values with zero bytes are built with an explicit length, since a std::string made from a
    // plain literal would end at the first zero.
    std::string stored;      // record 2's 12 bytes (BAKER in the demo), blank-padded
    std::string referenced;  // what records 3 and 4 of DEMO.TRN name instead of BAKER, the same
    const char* finding;     // "" for none of record 2's ID and none "not on file"
  } cases[] = {
      {"zero bytes after it", std::string("BAKER\0\0\0\0\0\0\0", 12), "BAKER", ""},
      {"zero bytes before it", std::string("\0\0BAKER\0\0\0\0\0", 12), "BAKER", ""},
      {"blanks before it", "   BAKER", "BAKER", ""},
      {"twelve characters", "BAKERBAKERBA", "BAKERBAKERBA", ""},
      {"capital of code page 437", "BAKE\x9AR", "BAKE\x9AR", ""},
      {"a blank inside", "BAK ER", "BAKER",
       "\"BAK ER      \" holds blanks or lower-case letters"},
      {"a zero byte inside", std::string("BAK\0ER", 6), "BAKER",
       "\"BAK ER      \" holds blanks or lower-case letters"},
      {"a blank before the last byte", "BAKERBAKER B", "BAKERBAKERB",
       "\"BAKERBAKER B\" holds blanks or lower-case letters"},
      {"lower case", "BAKEr", "BAKEr",
       "\"BAKEr       \" holds blanks or lower-case letters"},
      {"lower case of code page 437", "BAKE\x81R", "BAKE\x81R",
       "\"BAKE\\x81R      \" holds blanks or lower-case letters"},
      // A blank ID is out of order too: "" comes before every ID.
      {"blank", "", "BAKER",
       "is blank\nDATA/CUSTOMER.MAS: record 2: account ID: \"\" comes before \"ADAMS\" of the "
       "record before: the file is not sorted"},
  };
  // Both files are kept whole, because each case overwrites an account and the transactions that
  // name it.
  const std::string accounts = test::fileBytes("DATA/CUSTOMER.MAS");
  const std::string transactions = test::fileBytes("DATA/DEMO.TRN");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fills the value up to the 12 bytes of the field, so the replacements below keep the file's
    // length and every later offset. "BAK\0ER" becomes its 6 bytes and 6 blanks; the blank ID
    // becomes 12 blanks.
    const auto twelve = [](std::string id) {
      id.resize(12, ' ');
      return id;
    };
    damage("DATA/CUSTOMER.MAS", [&](std::string& b) { b.replace(A, 12, twelve(c.stored)); });
    damage("DATA/DEMO.TRN", [&](std::string& b) {
      // Records 3 and 4 start at 2 * 117 = 234 and 3 * 117 = 351, and the account ID is their
      // first field. Both must follow the renamed account, or they would be reported as not on
      // file.
      b.replace(2 * T, 12, twelve(c.referenced));
      b.replace(3 * T, 12, twelve(c.referenced));
    });
    // The exit status is not looked at: the lines on control characters, which are set aside
    // below, could decide it where the ID itself is in order.
    run({"check"});
    const std::string found = out.str();
    // Record 2's ID lines but those of control characters (a zero byte is one, a rule of the
    // text apart from the ID's own).
    std::string idLines;
    std::istringstream lines(found);
    // getline drops the line end, so it is added back for the comparison with the expected text.
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with(holds) && !line.ends_with("holds control characters"))
        idLines += line + "\n";
    // An ID without fault has to pass two tests: no line about record 2's ID, and no transaction
    // whose account is missing. The second shows that the lookup reads zero bytes and leading
    // blanks as the check does.
    if (*c.finding == '\0') {
      EXPECT_EQ(idLines, "");
      EXPECT_EQ(found.find("is not on file"), std::string::npos) << found;
    } else {
      // `holds` goes before the first expected line only. The blank ID gives two lines, so its
      // `finding` carries the beginning of the second one itself.
      EXPECT_EQ(idLines, holds + c.finding + "\n") << found;
    }
    test::FixtureBuilder(fs).raw("DATA/CUSTOMER.MAS", accounts);
    test::FixtureBuilder(fs).raw("DATA/DEMO.TRN", transactions);
  }
}

TEST_F(Check, WhatTheAccountFormTakesIsAWarningAndTheFilesStaySound) {
  // The payment date is a text of 8 on the account form, and its rate takes six digits before
  // the point: such values are told, but the exit status says the files are sound.
  const struct {
    // Each change touches one field, so exactly one warning is expected. The dates are at byte 193
    // of records 1 and 2, the finance charge at byte 216 of record 3; there 1.5 only warns, while
    // a charge below 0 is a finding.
    std::function<void(std::string&)> change;
    const char* finding;
  } cases[] = {
      {[](std::string& b) { b.replace(193, 8, "13/45/96"); },
       "DATA/CUSTOMER.MAS: record 1: payment date: warning: \"13/45/96\" is no day of the "
       "calendar"},
      {[](std::string& b) { b.replace(A + 193, 8, "PAID    "); },
       "DATA/CUSTOMER.MAS: record 2: payment date: warning: \"PAID    \" is not a date"},
      {[](std::string& b) { putDouble(b, 2 * A + 216, 1.5); },
       "DATA/CUSTOMER.MAS: record 3: monthly finance charge: warning: 1.5 is above 1"},
  };
  const std::string pristine = test::fileBytes("DATA/CUSTOMER.MAS");
  for (const auto& c : cases) {
    damage("DATA/CUSTOMER.MAS", c.change);
    // A warning alone keeps the exit status at 0 and the summary at "no findings".
    EXPECT_EQ(run({"check"}), 0) << c.finding;
    EXPECT_NE(out.str().find(c.finding), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("records: no findings, 1 warning\n"), std::string::npos)
        << out.str();
    EXPECT_EQ(run({"check", "--json"}), 0);
    // In JSON, too, warnings leave "clean" true; the entry's severity is what tells them from
    // errors.
    EXPECT_NE(out.str().find("{\"clean\": true"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"severity\": \"warning\""), std::string::npos) << out.str();
    test::FixtureBuilder(fs).raw("DATA/CUSTOMER.MAS", pristine);
  }
  // With a finding beside it, the warning is not counted among the findings.
  damage("DATA/CUSTOMER.MAS", [](std::string& b) {
    // Both changes are in record 1: the date gives the warning, the status byte the finding. The
    // finding alone accounts for exit status 1, and the summary counts the two apart.
    b.replace(193, 8, "PAID    ");
    b[224] = 'X';
  });
  EXPECT_EQ(run({"check"}), 1);
  EXPECT_NE(out.str().find("records: 1 finding in 1 file, 1 warning\n"), std::string::npos)
      << out.str();
}

TEST_F(Check, WhatTheProgramsReadAsAnotherValueIsAWarning) {
  // Any date order but "A" is read as day first, and a category's automatic billing day outside
  // 0 to 27 is read as day 1: the files are sound, and a snapshot of them is not marked unsound.
  const struct {
    const char* file;
    // The category case sets its two bytes to 28 and 0, which is 28 when read low byte first: one
    // past the last day that is taken as written.
    std::function<void(std::string&)> change;
    // The category's text stops after "warning: ", so the wording that follows may change without
    // failing the test.
    const char* finding;
  } cases[] = {
      {"DRAV.SYS", [](std::string& b) { b[191] = 'D'; },
       "DRAV.SYS: record 1: date order: warning: \"D\" is read as day first"},
      {"DATA/TRANS.CAT", [](std::string& b) { b[77] = 28; b[78] = 0; },
       "DATA/TRANS.CAT: record 1: automatic billing day: warning: "},
  };
  for (const auto& c : cases) {
    // The cases damage different files, so each keeps and puts back its own.
    const std::string pristine = test::fileBytes(c.file);
    damage(c.file, c.change);
    EXPECT_EQ(run({"check"}), 0) << c.finding << "\n" << out.str();
    EXPECT_NE(out.str().find(c.finding), std::string::npos) << out.str();
    test::FixtureBuilder(fs).raw(c.file, pristine);
  }
}

TEST_F(Check, ADamagedCopyListsEveryFaultAndASummary) {
  // Two faults in one file and one in another make the summary's "3 findings in 2 files" tell
  // findings and files apart.
  damage("DATA/CUSTOMER.MAS", [](std::string& b) {
    b[224] = 'X';
    b += "torn";
  });
  damage("DATA/DEMO.TRN", [](std::string& b) { b.replace(0, 12, "NOBODY      "); });
  EXPECT_EQ(run({"check"}), 1);
  // The whole output is compared, which also fixes the order: the torn tail, though it is record
  // 7, is told before the fault in record 1. The tail makes the file 6 * 302 + 4 = 1816 bytes and
  // is not counted as a record, so the total stays 51.
  EXPECT_EQ(
      out.str(),
      "DATA/CUSTOMER.MAS: record 7: torn last record: 4 of 302 bytes (the file is 1816 bytes)\n"
      "DATA/CUSTOMER.MAS: record 1: status: \"X\" is not \"A\" or \"I\"\n"
      "DATA/DEMO.TRN: record 1: account ID: \"NOBODY\" is not on file\n"
      "checked 5 files, 51 records: 3 findings in 2 files\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(run({"check", "--json"}), 1);
  // The quotation marks around the ID must arrive escaped, or the line would not be valid JSON.
  EXPECT_NE(out.str().find("{\"file\": \"DATA/DEMO.TRN\", \"record\": 1, \"field\": \"account "
                           "ID\", \"problem\": \"\\\"NOBODY\\\" is not on file\", \"severity\": "
                           "\"error\", \"action\": null}"),
            std::string::npos)
      << out.str();
}

TEST_F(Check, RandomBytesGiveFindingsNeverACrash) {
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(7);
  // Files are not put back between rounds, so each round checks one more file of random bytes
  // beside those already spoiled. DRAV.SYS comes last, which keeps the installation's system
  // record sound until then.
  for (const char* file : {"DATA/CUSTOMER.MAS", "DATA/DEMO.TRN", "DATA/TRANS.CAT",
                           "DATA/SUMMARY.CAT", "DATA/DRAV.SUM", "DRAV.CFG", "DRAV.SYS"}) {
    // Lengths run from 5000 to 7999 bytes, enough for at least 16 whole account records.
    std::string bytes(5000 + random() % 3000, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    test::FixtureBuilder(fs).raw(file, bytes);
    EXPECT_EQ(run({"check"}), 1) << file;
    if (std::string(file) == "DATA/CUSTOMER.MAS") {
      // So many faults exceed what is listed for a file, and the output must say that some were
      // left out.
      EXPECT_NE(out.str().find("more findings not listed"), std::string::npos);
    }
  }
  // Without DRAV.SYS the folder does not count as an installation: the spoiled files still in DATA
  // are not read, which gives 1 file and 0 records.
  std::filesystem::remove("DRAV.SYS");
  EXPECT_EQ(run({"check"}), 1);
  EXPECT_EQ(out.str(),
            "DRAV.SYS: missing: this is no installation folder\n"
            "checked 1 files, 0 records: 1 finding in 1 file\n");
  // A folder that does not exist is told on stderr, also with exit status 1.
  EXPECT_EQ(run({"check", "nowhere"}), 1);
  EXPECT_NE(err.str().find("no folder nowhere"), std::string::npos);
}

}  // namespace
}  // namespace drav::ctl

namespace drav::ctl {
namespace {

class Repair : public DemoTest {};

// A torn CUSTOMER.MAS and a torn transaction file are cut back to their whole records through
// the file engine, after a snapshot of the files as they were; the check then finds them whole.
TEST_F(Repair, CutsTheTornTailsAfterASnapshot) {
  const std::string accounts = test::fileBytes("DATA/CUSTOMER.MAS");
  const std::string transactions = test::fileBytes("DATA/DEMO.TRN");
  // The numbers below rest on the demo holding whole records only, so the test stops here if it
  // does not.
  ASSERT_EQ(accounts.size() % 302, 0u);
  // Taking 151 bytes off 6 records leaves 5 whole ones and half of the sixth. The half cannot be
  // completed, so the repair has to drop that record and leave 5 * 302 = 1510 bytes.
  const std::string tornAccounts = accounts.substr(0, accounts.size() - 151);
  // Here the tear is 40 bytes too many, so cutting it off has to give back the original file
  // exactly.
  const std::string tornTransactions = transactions + std::string(40, 'x');
  test::FixtureBuilder(fs).raw("DATA/CUSTOMER.MAS", tornAccounts);
  test::FixtureBuilder(fs).raw("DATA/DEMO.TRN", tornTransactions);

  EXPECT_EQ(run({"check"}), 1);
  EXPECT_NE(out.str().find("DATA/CUSTOMER.MAS: record " + std::to_string(accounts.size() / 302) +
                           ": torn last record: 151 of 302 bytes"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(test::fileBytes("DATA/CUSTOMER.MAS"), tornAccounts);  // without --repair, untouched

  // The status is left out of the test: the cut drops the last account, and other findings may
  // remain.
  run({"check", "--repair"});
  const std::string said = out.str();
  EXPECT_NE(said.find("repair: cut the torn last record (151 of 302 bytes) off DATA/CUSTOMER.MAS"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("repair: cut the torn last record (40 of 117 bytes) off DATA/DEMO.TRN"),
            std::string::npos);
  // The check reports a tear with a colon after "record", the repair's own lines with a bracket.
  // So this finds only findings, and shows that the files were checked after the cut.
  EXPECT_EQ(said.find("torn last record:"), std::string::npos) << said;
  EXPECT_EQ(test::fileBytes("DATA/CUSTOMER.MAS"), accounts.substr(0, accounts.size() - 302));
  EXPECT_EQ(test::fileBytes("DATA/DEMO.TRN"), transactions);

  // The snapshot holds the files as they were, torn tails and all.
  const std::vector<SnapshotInfo> snapshots = listSnapshots(fs, "DATA/");
  // The entry is read by index next, so the test must stop if there is none. A single one also
  // shows that both cuts share one snapshot.
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0].run, "repair");
  std::vector<SnapshotFile> kept;
  std::string problem;
  ASSERT_TRUE(readSnapshot(fs, "DATA/", snapshots[0].id, kept, problem)) << problem;
  for (const SnapshotFile& file : kept) {
    if (file.name == "CUSTOMER.MAS") {
      // The torn bytes in the snapshot prove that it was taken before the cut, and that the
      // cut-off piece can still be got back from it.
      EXPECT_EQ(file.bytes, tornAccounts);
    }
    if (file.name == "DEMO.TRN") {
      EXPECT_EQ(file.bytes, tornTransactions);
    }
  }
}

TEST_F(Repair, SoundFilesAreLeftAloneWithoutASnapshot) {
  const std::string accounts = test::fileBytes("DATA/CUSTOMER.MAS");
  // With nothing to cut, --repair gives the status of a plain check, writes no file and makes no
  // snapshot.
  EXPECT_EQ(run({"check", "--repair"}), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("repair: no torn record files"), std::string::npos);
  EXPECT_EQ(test::fileBytes("DATA/CUSTOMER.MAS"), accounts);
  EXPECT_TRUE(listSnapshots(fs, "DATA/").empty());
}

// With --json, stdout stays one JSON object: the repair is told on stderr.
TEST_F(Repair, WithJsonTellsTheRepairOnStderr) {
  const std::string accounts = test::fileBytes("DATA/CUSTOMER.MAS");
  // A single extra byte is the smallest tear: the file is cut back by that byte to what it was.
  test::FixtureBuilder(fs).raw("DATA/CUSTOMER.MAS", accounts + "x");
  run({"check", "--repair", "--json"});
  // A repair line printed to stdout ahead of the object would show here as another first
  // character.
  EXPECT_EQ(out.str().front(), '{');
  EXPECT_NE(err.str().find("repair: cut the torn last record (1 of 302 bytes)"), std::string::npos);
  EXPECT_EQ(test::fileBytes("DATA/CUSTOMER.MAS"), accounts);
}

}  // namespace
}  // namespace drav::ctl
