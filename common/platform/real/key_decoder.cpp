#include "common/platform/real/key_decoder.h"

#include <array>
#include <utility>
#include <vector>

#include "common/text/cp437.h"
#include "common/platform/terminal.h"

namespace drav {
namespace {

// Sequences terminals send for the keys the programs know, as they arrive after the ESC:
// xterm and its followers (normal and application cursor mode), VT220 style, rxvt and the Linux
// console.
constexpr std::array<SequenceKey, 43> kSequences{{
    {"[A", 72},   {"[B", 80},   {"[C", 77},     {"[D", 75},     {"OA", 72},   {"OB", 80},
    {"OC", 77},   {"OD", 75},   {"[H", 71},     {"[F", 79},     {"OH", 71},   {"OF", 79},
    {"[1~", 71},  {"[4~", 79},  {"[7~", 71},    {"[8~", 79},    {"[2~", 82},  {"[3~", 83},
    {"[5~", 73},  {"[6~", 81},  {"[5;5~", 132}, {"[6;5~", 118}, {"[5^", 132}, {"[6^", 118},
    {"OP", 59},   {"OQ", 60},   {"OR", 61},     {"OS", 62},     {"[11~", 59}, {"[12~", 60},
    {"[13~", 61}, {"[14~", 62}, {"[15~", 63},   {"[17~", 64},   {"[18~", 65}, {"[19~", 66},
    {"[20~", 67}, {"[21~", 68}, {"[[A", 59},    {"[[B", 60},    {"[[C", 61},  {"[[D", 62},
    {"[[E", 63},
}};

// The numeric keypad in application mode types what is printed on its keys: xterm, screen and
// tmux send "O" and a letter for each. "Ol" is the Linux console's "+" (xterm's rarely present
// separator key).
struct KeypadKey {
  std::string_view sequence;
  char typed;
};
// clang-format off
constexpr std::array<KeypadKey, 18> kKeypad{{
    {"Op", '0'}, {"Oq", '1'}, {"Or", '2'}, {"Os", '3'}, {"Ot", '4'}, {"Ou", '5'}, {"Ov", '6'},
    {"Ow", '7'}, {"Ox", '8'}, {"Oy", '9'}, {"On", '.'}, {"OM", '\r'}, {"Oj", '*'}, {"Ok", '+'},
    {"Ol", '+'}, {"Om", '-'}, {"Oo", '/'}, {"OX", '='},
}};
// clang-format on

// Known sequences of keys without a meaning here: the keypad's 5 without Num Lock.
constexpr std::array<std::string_view, 3> kIgnored{{"[E", "OE", "[G"}};

constexpr std::size_t kLongestSequence = 16;

bool isPrintableAscii(int ch) {
  return ch >= 0x20 && ch <= 0x7E;
}

// Where the byte `ch` leaves the sequence read so far after an ESC (`sequence`, without the ESC).
enum class Step { More, Complete, Broken };
Step nextStep(std::string_view sequence, int ch) {
  if (sequence.empty()) return ch == '[' || ch == 'O' ? Step::More : Step::Broken;
  if (!isPrintableAscii(ch)) return Step::Broken;
  if (sequence[0] == 'O') return Step::Complete;        // SS3: one character follows
  if (sequence == "[" && ch == '[') return Step::More;  // the Linux console's F1-F5: "[[A"
  if (sequence == "[[") return Step::Complete;
  if (ch == '$' && sequence.size() > 1) return Step::Complete;  // rxvt's shifted keys
  return ch >= 0x40 ? Step::Complete : Step::More;
}

}  // namespace

std::span<const SequenceKey> knownSequences() {
  return kSequences;
}

DecodedKey keyOfCharacter(int ch) {
  if (ch == '\r' || ch == '\n') return DecodedKey::key(std::string(1, keys::kEnter));
  if (ch == 8 || ch == 127) return DecodedKey::key(std::string(1, keys::kBackspace));
  if (ch == 0) return {};  // would read as the first half of a function key
  if (ch > 0 && ch < 127) return DecodedKey::key(std::string(1, static_cast<char>(ch)));
  if (auto byte = unicodeToCp437(static_cast<char32_t>(ch)))
    return DecodedKey::key(std::string(1, static_cast<char>(*byte)));
  return {DecodedKey::Kind::Refused, {}};
}

void KeyDecoder::addSequence(std::string_view sequence, std::string keyText) {
  added_[std::string(sequence)] = std::move(keyText);
}

std::optional<std::string> KeyDecoder::keyOfSequence(std::string_view sequence) const {
  if (auto found = added_.find(sequence); found != added_.end()) return found->second;
  for (const SequenceKey& key : kSequences)
    if (key.sequence == sequence) return keys::scan(key.scanCode);
  for (const KeypadKey& key : kKeypad)
    if (key.sequence == sequence) return std::string(1, key.typed);
  for (std::string_view ignored : kIgnored)
    if (ignored == sequence) return std::string();
  return std::nullopt;
}

KeyInput KeyDecoder::take(const NextInput& next, int waitMs) {
  if (pending_.empty()) return next(waitMs);
  KeyInput in = pending_.front();
  pending_.pop_front();
  return in;
}

// Puts characters back in front of what is pending: they are read next, as typed keys.
void KeyDecoder::giveBack(std::string_view typed) {
  for (auto ch = typed.rbegin(); ch != typed.rend(); ++ch)
    pending_.push_front(KeyInput::character(static_cast<unsigned char>(*ch)));
}

DecodedKey KeyDecoder::decode(const NextInput& next) {
  KeyInput first = take(next, -1);
  if (first.kind == KeyInput::Kind::None) return {};
  if (first.value == keys::kEsc) return afterEscape(next);
  return keyOfCharacter(first.value);
}

DecodedKey KeyDecoder::afterEscape(const NextInput& next) {
  const DecodedKey esc = DecodedKey::key(std::string(1, keys::kEsc));
  std::string sequence;
  for (;;) {
    KeyInput in = take(next, kEscapeDelayMs);
    if (in.kind == KeyInput::Kind::None) break;  // nothing more in time
    const Step step = nextStep(sequence, in.value);
    if (step == Step::Broken) {
      pending_.push_front(in);  // a key of its own, after the ESC
      break;
    }
    sequence += static_cast<char>(in.value);
    if (step == Step::More && sequence.size() < kLongestSequence) continue;
    if (auto key = keyOfSequence(sequence)) {
      if (key->empty()) return {};
      return DecodedKey::key(*key);
    }
    // An unknown sequence of the bracket form (Ctrl+Right, F12) is dropped whole; after "O" the
    // keys were typed: an ESC and the letters after it.
    if (sequence[0] == '[') return {};
    break;
  }
  // No sequence after all: the ESC key, and what followed it read again as the keys it is.
  giveBack(sequence);
  return esc;
}

}  // namespace drav
