// Messages longer than their row: cut at words over the message rows, the ending kept whole,
// nothing cut mid-word, and the rows borrowed given back.
#include <sstream>

#include "common/console/editors.h"
#include "common/text/text.h"
#include "tests/console/console_fixture.h"

namespace drav::test {
namespace {

constexpr std::string_view kContinue = " ... Key to CONTINUE";

std::vector<std::string> wordsOf(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The longest messages the screens build: a refusal quoting a full field, the snapshot notice
// with a deep data folder and the system's reason, a write failure naming a long path.
const std::string kLongMessages[] = {
    "No snapshot before posting: DATA/ACCOUNTS/CUSTOMER.MAS cannot be copied: No space left on "
    "device",
    "\"DDDDDDDDDDDDDDDDDDDD/\" is 21 characters; the field holds 20",
    "The disk is full: DATA/RECEIVABLES/1996/CUSTOMER.MAS cannot be written",
    "No snapshot before billing: the folder DATA/SNAPSHOTS/19960704-100000 cannot be made: "
    "Read-only file system",
};

TEST(MessageRows, LongMessagesAreCutAtWordsAndKeepEveryWord) {
  for (const std::string& message : kLongMessages) {
    for (int width : {78, 80}) {
      const std::vector<std::string> rows = messageRows(message, kContinue, width);
      ASSERT_LE(rows.size(), kMessageRows) << message;
      std::string joined;
      for (const std::string& row : rows) {
        EXPECT_LE(row.size(), static_cast<std::size_t>(width)) << row;
        joined += (joined.empty() ? "" : " ") + row;
      }
      // Every word whole and in order: no row ends inside one.
      EXPECT_EQ(wordsOf(joined), wordsOf(message + std::string(kContinue))) << message;
      EXPECT_TRUE(rows.back().ends_with("... Key to CONTINUE")) << message;
    }
  }
}

TEST(MessageRows, AShortMessageIsOneRowWithItsEnding) {
  EXPECT_EQ(messageRows("Charge Code 7 Not On File", kContinue, 78),
            std::vector<std::string>{"Charge Code 7 Not On File ... Key to CONTINUE"});
  // The ending does not fit beside a message of 70: it takes row 2, whole.
  const std::string seventy(70, 'x');
  EXPECT_EQ(messageRows(seventy, kContinue, 78),
            (std::vector<std::string>{seventy, "... Key to CONTINUE"}));
}

TEST(MessageRows, TooLongForTwoRowsIsShortenedAtAWord) {
  std::string message;
  for (int i = 0; i < 40; ++i) message += "word" + std::to_string(i) + " ";
  const std::vector<std::string> rows = messageRows(message, kContinue, 78);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[1].ends_with(" ... Key to CONTINUE")) << rows[1];
  // The words shown are the message's first words, each whole.
  const std::vector<std::string> shown = wordsOf(rows[0] + " " + rows[1]);
  const std::vector<std::string> all = wordsOf(message);
  for (std::size_t i = 0; i + 4 < shown.size(); ++i) EXPECT_EQ(shown[i], all[i]);
  const std::vector<std::string> plain = messageRows(message, "", 80);
  EXPECT_TRUE(plain[1].ends_with(" ...")) << plain[1];
  EXPECT_LE(plain[1].size(), 80u);
}

TEST(WordWrapped, AWordLongerThanARowIsBrokenAfterASlashAndNothingIsLost) {
  const std::string path = "DATA/RECEIVABLES/NINETEEN-NINETY-SIX/CUSTOMER.MAS";
  const std::vector<std::string> lines = wordWrapped("cannot write " + path, 20);
  EXPECT_EQ(lines, (std::vector<std::string>{"cannot write", "DATA/RECEIVABLES/",
                                             "NINETEEN-NINETY-SIX/", "CUSTOMER.MAS"}));
  EXPECT_EQ(wordWrapped(std::string(25, 'x'), 10),
            (std::vector<std::string>{std::string(10, 'x'), std::string(10, 'x'),
                                      std::string(5, 'x')}));
  // Two blanks after a full stop stay two.
  EXPECT_EQ(wordWrapped("Done.  Key to CONTINUE", 40),
            std::vector<std::string>{"Done.  Key to CONTINUE"});
}

class LongMessageLine : public ConsoleTest {
 protected:
  void SetUp() override {
    console.write(2, 1, "THE TITLE OF THE SCREEN");
    console.write(3, 1, "ROW THREE");
  }
  const std::string message = kLongMessages[0];
};

TEST_F(LongMessageLine, GoesOnInRowTwoCentred) {
  EXPECT_THROW(messageLine(console, message, 78, kContinue), KeyScriptExhausted);
  EXPECT_EQ(trim(console.screen().rowText(1)),
            "No snapshot before posting: DATA/ACCOUNTS/CUSTOMER.MAS cannot be copied: No");
  EXPECT_EQ(trim(console.screen().rowText(2)), "space left on device ... Key to CONTINUE");
  EXPECT_EQ(cell(2, centreColumn("space left on device ... Key to CONTINUE")).fg, 15);
  EXPECT_EQ(terminal.bells, 1);
}

TEST_F(LongMessageLine, AKeyErasesRowOneAndGivesRowTwoBack) {
  type("x");
  messageLine(console, message, 78, kContinue);
  EXPECT_EQ(trim(console.screen().rowText(1)), "");
  EXPECT_EQ(trim(console.screen().rowText(2)), "THE TITLE OF THE SCREEN");
  EXPECT_EQ(cell(2, 1).fg, 14);
  EXPECT_EQ(trim(console.screen().rowText(3)), "ROW THREE");
  EXPECT_EQ(console.cursorRow(), 1);
}

TEST_F(LongMessageLine, ANoticeGivesBothRowsBack) {
  console.write(1, 1, "RUN SCREEN HEADING");
  type("x");
  noticeLine(console, message, kContinue);
  EXPECT_EQ(trim(console.screen().rowText(1)), "RUN SCREEN HEADING");
  EXPECT_EQ(trim(console.screen().rowText(2)), "THE TITLE OF THE SCREEN");
  EXPECT_EQ(terminal.bells, 1);
}

}  // namespace
}  // namespace drav::test
