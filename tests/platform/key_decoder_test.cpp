#include "common/platform/real/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "common/platform/terminal.h"

namespace drav {
namespace {

// Input as a terminal delivers it, with pauses: a pause outlasts the escape delay, so a wait for
// the rest of a sequence comes back empty there, while a wait for a key goes on past it.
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
  ScriptedInput& pause() {
    inputs_.push_back(KeyInput{});
    return *this;
  }
  NextInput next() {
    return [this](int waitMs) {
      waits.push_back(waitMs);
      while (waitMs < 0 && !inputs_.empty() && inputs_.front().kind == KeyInput::Kind::None)
        inputs_.pop_front();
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

const std::string kRefused = "<refused>";

// Every key the decoder makes of the whole input, a refused character as kRefused.
std::vector<std::string> keysOf(ScriptedInput& input, KeyDecoder decoder = {}) {
  std::vector<std::string> keys;
  NextInput next = input.next();
  for (int calls = 0; calls < 64; ++calls) {
    const bool wasEmpty = input.empty();
    DecodedKey key = decoder.decode(next);
    if (key.kind == DecodedKey::Kind::Key) keys.push_back(key.keyText);
    if (key.kind == DecodedKey::Kind::Refused) keys.push_back(kRefused);
    if (key.kind == DecodedKey::Kind::None && wasEmpty && input.empty()) break;
  }
  return keys;
}

std::string one(char c) {
  return std::string(1, c);
}

using Keys = std::vector<std::string>;

TEST(KeyDecoder, OrdinaryCharactersAreOneByteAndOthersTheirCodePageByte) {
  struct Case {
    int ch;
    Keys keys;
  };
  const Case cases[] = {
      {'a', {"a"}},
      {'7', {"7"}},  // the keypad in normal mode types plain digits
      {' ', {" "}},
      {'~', {"~"}},
      {'\r', {one(13)}},
      {'\n', {one(13)}},
      {127, {one(8)}},
      {8, {one(8)}},
      {9, {one(9)}},
      {3, {one(keys::kCtrlC)}},  // Ctrl-C, read raw
      {0, {}},
      {0x00FC, {one('\x81')}},  // u with diaeresis
      {0x00E9, {one('\x82')}},  // e acute
      {0x00C9, {one('\x90')}},  // E acute
      {0x00F1, {one('\xA4')}},  // n tilde
      {0x00A3, {one('\x9C')}},  // the pound sign
      {0x00F8, {kRefused}},     // o with stroke: not in the code page
      {0x20AC, {kRefused}},     // the euro sign
      {0x2603, {kRefused}},
      {0x2302, {kRefused}},  // the house would be byte 127
  };
  for (const Case& c : cases) {
    ScriptedInput input;
    input.character(c.ch);
    EXPECT_EQ(keysOf(input), c.keys) << "character " << c.ch;
  }
}

TEST(KeyDecoder, CursorEditingAndFunctionKeySequencesBecomeScanCodes) {
  struct Case {
    std::string_view afterEsc;
    int scan;
  };
  const Case cases[] = {
      // arrows in normal and in application cursor mode
      {"[A", 72},
      {"[B", 80},
      {"[C", 77},
      {"[D", 75},
      {"OA", 72},
      {"OB", 80},
      {"OC", 77},
      {"OD", 75},
      // Home and End: xterm in both modes, VT220 style (screen, tmux, the Linux console), rxvt
      {"[H", 71},
      {"[F", 79},
      {"OH", 71},
      {"OF", 79},
      {"[1~", 71},
      {"[4~", 79},
      {"[7~", 71},
      {"[8~", 79},
      {"[2~", 82},
      {"[3~", 83},
      {"[5~", 73},
      {"[6~", 81},
      // Ctrl+PgUp and Ctrl+PgDn: xterm, rxvt
      {"[5;5~", 132},
      {"[6;5~", 118},
      {"[5^", 132},
      {"[6^", 118},
      // function keys: xterm, VT220, the Linux console
      {"OP", 59},
      {"OS", 62},
      {"[11~", 59},
      {"[15~", 63},
      {"[17~", 64},
      {"[21~", 68},
      {"[[A", 59},
      {"[[E", 63},
  };
  for (const Case& c : cases) {
    ScriptedInput input;
    input.character(27).chars(c.afterEsc).chars("a");
    EXPECT_EQ(keysOf(input), (Keys{keys::scan(c.scan), "a"})) << "ESC " << c.afterEsc;
  }
}

TEST(KeyDecoder, TheKeypadInApplicationModeTypesWhatIsOnItsKeys) {
  struct Case {
    std::string_view afterEsc;
    std::string typed;
  };
  const Case cases[] = {
      {"Op", "0"}, {"Oq", "1"}, {"Or", "2"}, {"Os", "3"}, {"Ot", "4"}, {"Ou", "5"},
      {"Ov", "6"}, {"Ow", "7"}, {"Ox", "8"}, {"Oy", "9"}, {"On", "."}, {"OM", one(13)},
      {"Ok", "+"}, {"Om", "-"}, {"Oj", "*"}, {"Oo", "/"}, {"Ol", "+"},  // the Linux console's +
  };
  for (const Case& c : cases) {
    ScriptedInput input;
    input.character(27).chars(c.afterEsc);
    EXPECT_EQ(keysOf(input), Keys{c.typed}) << "ESC " << c.afterEsc;
  }
  // An amount typed on the keypad, then ENTER on it.
  ScriptedInput input;
  for (std::string_view code : {"Oq", "Ow", "On", "Ou", "Op", "OM"})
    input.character(27).chars(code);
  EXPECT_EQ(keysOf(input), (Keys{"1", "7", ".", "5", "0", one(13)}));
}

TEST(KeyDecoder, TheKeypadFiveWithoutNumLockIsNoKey) {
  // xterm in both cursor modes, the Linux console.
  for (std::string_view afterEsc : {"[E", "OE", "[G"}) {
    ScriptedInput input;
    input.character(27).chars(afterEsc).chars("x");
    EXPECT_EQ(keysOf(input), Keys{"x"}) << "ESC " << afterEsc;
  }
}

TEST(KeyDecoder, AnEscFollowedByNothingWithinTheDelayIsTheEscKey) {
  ScriptedInput input;
  input.character(27);
  KeyDecoder decoder;
  EXPECT_EQ(decoder.decode(input.next()), DecodedKey::key(one(27)));
  // The first read waits for a key; the look behind the ESC waits the escape delay.
  ASSERT_EQ(input.waits.size(), 2u);
  EXPECT_LT(input.waits[0], 0);
  EXPECT_EQ(input.waits[1], KeyDecoder::kEscapeDelayMs);
}

TEST(KeyDecoder, KeysAfterAnEscAreKept) {
  struct Case {
    const char* what;
    ScriptedInput input;
    Keys keys;
  };
  Case cases[] = {
      {"ESC, a pause, then O and K",
       ScriptedInput().character(27).pause().chars("OK"),
       {one(27), "O", "K"}},
      {"ESC, a pause, then [ and A",
       ScriptedInput().character(27).pause().chars("[A"),
       {one(27), "[", "A"}},
      {"ESC and O at once, then a pause before K",
       ScriptedInput().character(27).chars("O").pause().chars("K"),
       {one(27), "O", "K"}},
      {"ESC and [ at once, then a pause",
       ScriptedInput().character(27).chars("[").pause().chars("5"),
       {one(27), "[", "5"}},
      {"ESC and O and K at once (typed ahead): no key of the keypad or the cursor",
       ScriptedInput().character(27).chars("OK"),
       {one(27), "O", "K"}},
      {"ESC and a letter", ScriptedInput().character(27).chars("x"), {one(27), "x"}},
      {"two ESCs, then an arrow",
       ScriptedInput().character(27).character(27).character(27).chars("[A"),
       {one(27), one(27), keys::kUp}},
      {"a sequence broken by a control key",
       ScriptedInput().character(27).chars("[").character(3),
       {one(27), "[", one(keys::kCtrlC)}},
      {"a sequence broken by another sequence",
       ScriptedInput().character(27).chars("[5").character(27).chars("[B"),
       {one(27), "[", "5", keys::kDown}},
      {"ESC and a character of the code page",
       ScriptedInput().character(27).character(0xE9),
       {one(27), one('\x82')}},
  };
  for (Case& c : cases) EXPECT_EQ(keysOf(c.input), c.keys) << c.what;
}

TEST(KeyDecoder, UnknownBracketSequencesAreSwallowedWhole) {
  // Ctrl+Right, F12 and rxvt's Shift+PgUp mean nothing here; none may leak an ESC or characters.
  ScriptedInput input;
  input.character(27).chars("[1;5C").character(27).chars("[24~").character(27).chars("[5$");
  input.chars("a");
  EXPECT_EQ(keysOf(input), Keys{"a"});
}

TEST(KeyDecoder, TheTerminalsOwnSequencesAreAddedAndWin) {
  KeyDecoder decoder;
  decoder.addSequence("[25~", keys::f(10));  // a code of the terminal's own
  decoder.addSequence("[[A", keys::f(2));    // a description that differs from the table
  ScriptedInput input;
  input.character(27).chars("[25~").character(27).chars("[[A").character(27).chars("[A");
  EXPECT_EQ(keysOf(input, decoder), (Keys{keys::f(10), keys::f(2), keys::kUp}));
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
