#include "common/platform/real/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "common/platform/terminal.h"

namespace drav {
namespace {

// Input as a terminal would deliver it; an empty queue is "nothing came in time".
class ScriptedInput {
 public:
  ScriptedInput& chars(std::string_view text) {
    for (unsigned char c : text) inputs_.push_back(KeyInput::character(c));
    return *this;
  }
  ScriptedInput& character(int ch) {
    inputs_.push_back(KeyInput::character(ch));
    return *this;
  }
  ScriptedInput& code(int code) {
    inputs_.push_back(KeyInput::keyCode(code));
    return *this;
  }
  NextInput next() {
    return [this](int waitMs) {
      waits.push_back(waitMs);
      if (inputs_.empty()) return KeyInput{};
      KeyInput in = inputs_.front();
      inputs_.pop_front();
      return in;
    };
  }
  bool empty() const { return inputs_.empty(); }
  std::vector<int> waits;

 private:
  std::deque<KeyInput> inputs_;
};

std::string one(char c) {
  return std::string(1, c);
}

TEST(KeyDecoder, OrdinaryCharactersAreOneByte) {
  struct Case {
    int ch;
    std::optional<std::string> key;
  };
  const Case cases[] = {
      {'a', "a"},
      {'7', "7"},
      {' ', " "},
      {'~', "~"},
      {'\r', one(13)},
      {'\n', one(13)},
      {127, one(8)},
      {8, one(8)},
      {9, one(9)},
      {3, one(3)},
      {0, std::nullopt},
      {0x00E9, one('\x82')},
      {0x2603, std::nullopt},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    ScriptedInput input;
    input.character(c.ch);
    EXPECT_EQ(decoder.decode(input.next()), c.key) << "character " << c.ch;
  }
}

TEST(KeyDecoder, CursesKeyCodesBecomeScanCodes) {
  struct Case {
    int code;
    std::string key;
  };
  const Case cases[] = {
      {KEY_HOME, keys::scan(71)},  {KEY_UP, keys::scan(72)},    {KEY_PPAGE, keys::scan(73)},
      {KEY_LEFT, keys::scan(75)},  {KEY_RIGHT, keys::scan(77)}, {KEY_END, keys::scan(79)},
      {KEY_DOWN, keys::scan(80)},  {KEY_NPAGE, keys::scan(81)}, {KEY_IC, keys::scan(82)},
      {KEY_DC, keys::scan(83)},    {KEY_F(1), keys::scan(59)},  {KEY_F(5), keys::scan(63)},
      {KEY_F(10), keys::scan(68)}, {KEY_ENTER, one(13)},        {KEY_BACKSPACE, one(8)},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    ScriptedInput input;
    input.code(c.code);
    EXPECT_EQ(decoder.decode(input.next()), c.key) << "key code " << c.code;
  }
}

TEST(KeyDecoder, KeyCodesWithoutMeaningAreNoKey) {
  KeyDecoder decoder;
  ScriptedInput input;
  input.code(KEY_F(11)).code(KEY_MOUSE);
  EXPECT_EQ(decoder.decode(input.next()), std::nullopt);
  EXPECT_EQ(decoder.decode(input.next()), std::nullopt);
}

TEST(KeyDecoder, TerminalDefinedCodesCanBeAdded) {
  // As ncurses reports xterm's Ctrl+PgUp and Ctrl+PgDn (kPRV5, kNXT5) under codes of its own.
  KeyDecoder decoder;
  decoder.mapKeyCode(KEY_MAX + 40, keys::kCtrlPgUp);
  decoder.mapKeyCode(KEY_MAX + 41, keys::kCtrlPgDn);
  ScriptedInput input;
  input.code(KEY_MAX + 40).code(KEY_MAX + 41);
  EXPECT_EQ(decoder.decode(input.next()), keys::scan(132));
  EXPECT_EQ(decoder.decode(input.next()), keys::scan(118));
}

TEST(KeyDecoder, RawEscapeSequencesBecomeScanCodes) {
  struct Case {
    std::string_view afterEsc;
    int scan;
  };
  const Case cases[] = {
      {"[5;5~", 132}, {"[6;5~", 118}, {"[5^", 132}, {"[6^", 118}, {"[A", 72},   {"[B", 80},
      {"[C", 77},     {"[D", 75},     {"OA", 72},   {"OD", 75},   {"[H", 71},   {"[F", 79},
      {"OH", 71},     {"OF", 79},     {"[1~", 71},  {"[4~", 79},  {"[2~", 82},  {"[3~", 83},
      {"[5~", 73},    {"[6~", 81},    {"OP", 59},   {"OS", 62},   {"[11~", 59}, {"[15~", 63},
      {"[17~", 64},   {"[21~", 68},   {"[[A", 59},  {"[[E", 63},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    ScriptedInput input;
    input.character(27).chars(c.afterEsc);
    EXPECT_EQ(decoder.decode(input.next()), keys::scan(c.scan)) << "ESC " << c.afterEsc;
    EXPECT_TRUE(input.empty()) << "ESC " << c.afterEsc << " left input behind";
  }
}

TEST(KeyDecoder, AnEscAloneIsTheEscKeyAndLooksOnlyAtWhatIsAlreadyThere) {
  KeyDecoder decoder;
  ScriptedInput input;
  input.character(27);
  EXPECT_EQ(decoder.decode(input.next()), one(27));
  // The first read waits for a key; the look behind the ESC does not wait.
  ASSERT_EQ(input.waits.size(), 2u);
  EXPECT_LT(input.waits[0], 0);
  EXPECT_EQ(input.waits[1], 0);
}

TEST(KeyDecoder, AnEscFollowedByAnotherKeyGivesBothKeys) {
  KeyDecoder decoder;
  ScriptedInput input;
  input.character(27).chars("x").character(27).character(27).code(KEY_UP);
  EXPECT_EQ(decoder.decode(input.next()), one(27));
  EXPECT_EQ(decoder.decode(input.next()), "x");
  EXPECT_EQ(decoder.decode(input.next()), one(27));
  EXPECT_EQ(decoder.decode(input.next()), one(27));
  EXPECT_EQ(decoder.decode(input.next()), keys::kUp);
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  // Ctrl+Right and F12 mean nothing here; neither may leak an ESC or stray characters.
  KeyDecoder decoder;
  ScriptedInput input;
  input.character(27).chars("[1;5C").character(27).chars("[24~").chars("a");
  EXPECT_EQ(decoder.decode(input.next()), std::nullopt);
  EXPECT_EQ(decoder.decode(input.next()), std::nullopt);
  EXPECT_EQ(decoder.decode(input.next()), "a");
}

TEST(KeyDecoder, AnInterruptedSequenceKeepsTheInterruptingKey) {
  KeyDecoder decoder;
  ScriptedInput input;
  input.character(27).chars("[5").code(KEY_DOWN);
  EXPECT_EQ(decoder.decode(input.next()), std::nullopt);
  EXPECT_EQ(decoder.decode(input.next()), keys::kDown);
}

TEST(KeyDecoder, EveryKnownSequenceHasAKeyOfTheProgramsList) {
  const int programKeys[] = {71,  72, 73, 75, 77, 79, 80, 81, 82, 83, 132,
                             118, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68};
  for (const SequenceKey& key : knownSequences()) {
    EXPECT_NE(std::find(std::begin(programKeys), std::end(programKeys), key.scanCode),
              std::end(programKeys))
        << key.sequence;
  }
}

}  // namespace
}  // namespace drav
