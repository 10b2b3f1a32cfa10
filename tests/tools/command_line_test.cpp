// drav-setup's command line: commands, options, exit statuses and messages.
#include <gtest/gtest.h>

#include <sstream>

#include "common/data/system_file.h"
#include "tests/support/harness.h"
#include "tools/setup.h"
#include "common/data/system_fields.h"

namespace drav::setup {
namespace {

class CommandLine : public ::testing::Test {
 protected:
  int run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return runSetup(args, out, err, fs, {1996, 7, 4});
  }

  test::TempFolder temp;
  PosixFileSystem fs;
  std::ostringstream out, err;
};

TEST_F(CommandLine, HelpNamesEveryCommandAndField) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"show", "--help"}, {"set", "-h"}}) {
    EXPECT_EQ(run(args), 0);
    EXPECT_NE(out.str().find("Usage: drav-setup"), std::string::npos);
    for (const SystemField& field : systemFields())
      EXPECT_NE(out.str().find("  " + std::string(field.name) + " "), std::string::npos)
          << field.name;
    EXPECT_EQ(err.str(), "");
  }
  EXPECT_FALSE(test::fileExists("DRAV.SYS"));
}

TEST_F(CommandLine, CreatesShowsAndSets) {
  EXPECT_EQ(run({"--demo", "shop", "--company-name", "ACME", "--tax-rate=5%"}), 0) << err.str();
  EXPECT_NE(out.str().find("wrote shop/DRAV.SYS"), std::string::npos) << out.str();
  EXPECT_EQ(run({"show", "shop"}), 0);
  EXPECT_NE(out.str().find("\"ACME\""), std::string::npos);
  EXPECT_NE(out.str().find("0.05 (5%)"), std::string::npos);
  EXPECT_EQ(run({"set", "shop", "noun=client", "--currency=DM"}), 0) << err.str();
  const SystemRecord record = decodeSystemRecord(test::fileBytes("shop/DRAV.SYS"));
  EXPECT_EQ(record.accountNoun, "client  ");
  EXPECT_EQ(record.currency, "DM");
  EXPECT_EQ(run({"create", "--force", "--demo", "shop"}), 0) << err.str();
}

TEST_F(CommandLine, WrongCommandLinesExitWithTwoAndSayWhy) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--colour=M"}, "unknown option --colour=M"},
      {{"--tax-rate"}, "--tax-rate needs a value"},
      {{"one", "two"}, "more than one folder given: one, two"},
      {{"--tax-rate=high"}, "tax-rate: \"high\" is not a number"},
      {{"--noun=customers"}, "noun: \"customers\" is 9 characters; the field holds 8"},
      {{"show", "a", "b"}, "more than one folder"},
      {{"show", "--demo"}, "unknown option --demo"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), 2) << c.says;
    EXPECT_NE(err.str().find("drav-setup: "), std::string::npos);
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Try 'drav-setup --help'."), std::string::npos);
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_FALSE(test::fileExists("DRAV.SYS"));
}

TEST_F(CommandLine, SetRefusesUnknownFieldsWideValuesAndBadRates) {
  ASSERT_EQ(run({}), 0);  // an installation in the current folder
  const std::string before = test::fileBytes("DRAV.SYS");
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"set", "bogus=1"}, "unknown field \"bogus\""},
      {{"set", "currency=EUR"}, "currency: \"EUR\" is 3 characters; the field holds 2"},
      {{"set", "minimum-rate=ten"}, "minimum-rate: \"ten\" is not a number"},
      {{"set", "tax-rate="}, "tax-rate: \"\" is not a number"},
      {{"set"}, "set needs at least one FIELD=VALUE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), 2) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
  EXPECT_EQ(test::fileBytes("DRAV.SYS"), before);
}

TEST_F(CommandLine, FailuresExitWithOne) {
  EXPECT_EQ(run({"show", "nowhere"}), 1);
  EXPECT_NE(err.str().find("no system file nowhere/DRAV.SYS"), std::string::npos) << err.str();
  EXPECT_EQ(run({"set", "nowhere", "currency=$"}), 1);
  ASSERT_EQ(run({"shop"}), 0);
  EXPECT_EQ(run({"shop"}), 1);
  EXPECT_NE(err.str().find("already there"), std::string::npos);
  EXPECT_EQ(err.str().find("Try 'drav-setup --help'."), std::string::npos);
}

TEST_F(CommandLine, DoubleDashEndsTheOptions) {
  EXPECT_EQ(run({"--", "-odd"}), 0) << err.str();
  EXPECT_TRUE(test::fileExists("-odd/DRAV.SYS"));
}

}  // namespace
}  // namespace drav::setup
