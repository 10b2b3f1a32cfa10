// DRAV.CFG through its one reader and writer: what is saved is read back, and the lines that are
// no sound setting are named with their line numbers and change nothing.
#include <gtest/gtest.h>

#include "common/data/local_settings.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

TEST(LocalSettingsFile, WhatIsSavedIsReadBack) {
  test::TempFolder folder;
  PosixFileSystem fs;
  LocalSettings settings;
  settings.printer = "command:lp -d \"front office\"";
  settings.printerTimeLimit = 5;
  settings.snapshotsKept = 0;
  ASSERT_TRUE(saveLocalSettings(fs, settings));
  const LocalSettings read = loadLocalSettings(fs);
  EXPECT_EQ(read.printer, settings.printer);
  EXPECT_EQ(read.printerTimeLimit, 5);
  EXPECT_EQ(read.snapshotsKept, 0);
  EXPECT_EQ(read.problem, "");
  // Saved again whole: nothing of the first file stays.
  ASSERT_TRUE(saveLocalSettings(fs, LocalSettings{}));
  EXPECT_EQ(test::fileBytes(kLocalSettingsFileName), "printer=LPT1\r\nsnapshots=12\r\n");
}

TEST(LocalSettingsFile, UnsoundLinesAreNamedAndChangeNothing) {
  std::vector<UnsoundSetting> unsound;
  const LocalSettings read = decodeLocalSettings(
      {"printer=pdf:a4", "", "snapshots=lots", "colour=blue", "printer=pdf:legal", "snapshots=3"},
      &unsound);
  EXPECT_EQ(read.printer, "pdf:a4");
  EXPECT_EQ(read.snapshotsKept, 3);
  ASSERT_EQ(unsound.size(), 3u);
  EXPECT_EQ(unsound[0].line, 3);
  EXPECT_NE(unsound[0].message.find("\"lots\" is not a number"), std::string::npos);
  EXPECT_EQ(unsound[1].line, 4);
  EXPECT_NE(unsound[1].message.find("unknown setting \"colour\""), std::string::npos);
  EXPECT_EQ(unsound[2].line, 5);
}

}  // namespace
}  // namespace drav
