#include "common/platform/real/key_decoder.h"

#include <curses.h>

#include <array>
#include <utility>

#include "common/platform/real/cp437.h"
#include "common/platform/terminal.h"

namespace drav {
namespace {

// Sequences terminals send for the keys the programs know, as they arrive after the ESC:
// xterm and its followers, VT220 style, rxvt and the Linux console.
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

bool isFinalByte(int ch) {
  return ch >= 0x40 && ch <= 0x7E;
}

}  // namespace

std::span<const SequenceKey> knownSequences() {
  return kSequences;
}

std::optional<std::string> keyTextOfSequence(std::string_view sequence) {
  for (const SequenceKey& key : kSequences)
    if (key.sequence == sequence) return keys::scan(key.scanCode);
  return std::nullopt;
}

std::optional<std::string> keyTextOfCharacter(int ch) {
  if (ch == '\r' || ch == '\n') return std::string(1, keys::kEnter);
  if (ch == 8 || ch == 127) return std::string(1, keys::kBackspace);
  if (ch == 0) return std::nullopt;  // would read as the first half of a function key
  if (ch < 127) return std::string(1, static_cast<char>(ch));
  if (auto byte = unicodeToCp437(static_cast<char32_t>(ch)))
    return std::string(1, static_cast<char>(*byte));
  return std::nullopt;
}

KeyDecoder::KeyDecoder() {
  const std::pair<int, std::string> standard[] = {
      {KEY_ENTER, std::string(1, keys::kEnter)},
      {KEY_BACKSPACE, std::string(1, keys::kBackspace)},
      {KEY_HOME, keys::kHome},
      {KEY_A1, keys::kHome},
      {KEY_FIND, keys::kHome},
      {KEY_UP, keys::kUp},
      {KEY_PPAGE, keys::kPgUp},
      {KEY_A3, keys::kPgUp},
      {KEY_LEFT, keys::kLeft},
      {KEY_RIGHT, keys::kRight},
      {KEY_END, keys::kEnd},
      {KEY_C1, keys::kEnd},
      {KEY_SELECT, keys::kEnd},
      {KEY_DOWN, keys::kDown},
      {KEY_NPAGE, keys::kPgDn},
      {KEY_C3, keys::kPgDn},
      {KEY_IC, keys::kIns},
      {KEY_DC, keys::kDel},
  };
  for (const auto& [code, text] : standard) codes_[code] = text;
  for (int n = 1; n <= 10; ++n) codes_[KEY_F(n)] = keys::f(n);
}

void KeyDecoder::mapKeyCode(int code, std::string keyText) {
  codes_[code] = std::move(keyText);
}

std::optional<std::string> KeyDecoder::keyTextOfCode(int code) const {
  auto found = codes_.find(code);
  if (found == codes_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> KeyDecoder::decode(const NextInput& next) {
  KeyInput first;
  if (pending_) {
    first = *pending_;
    pending_.reset();
  } else {
    first = next(-1);
  }
  switch (first.kind) {
    case KeyInput::Kind::None:
      return std::nullopt;
    case KeyInput::Kind::KeyCode:
      return keyTextOfCode(first.value);
    case KeyInput::Kind::Character:
      if (first.value == keys::kEsc) return afterEscape(next);
      return keyTextOfCharacter(first.value);
  }
  return std::nullopt;
}

std::optional<std::string> KeyDecoder::afterEscape(const NextInput& next) {
  const std::string esc(1, keys::kEsc);
  // The terminal has already waited its escape delay before handing over the ESC: whatever
  // belongs to a sequence is there now.
  KeyInput second = next(0);
  if (second.kind == KeyInput::Kind::None) return esc;
  if (second.kind != KeyInput::Kind::Character || (second.value != '[' && second.value != 'O')) {
    pending_ = second;  // ESC, then a key of its own
    return esc;
  }
  std::string sequence(1, static_cast<char>(second.value));
  constexpr std::size_t kLongest = 12;
  while (sequence.size() < kLongest) {
    KeyInput in = next(kSequenceWaitMs);
    if (in.kind != KeyInput::Kind::Character || in.value < 0x20 || in.value > 0x7E) {
      // A broken sequence: keep what interrupted it, drop the rest.
      if (in.kind != KeyInput::Kind::None) pending_ = in;
      return std::nullopt;
    }
    sequence += static_cast<char>(in.value);
    if (sequence[0] == 'O') break;   // SS3: one character follows
    if (sequence == "[[") continue;  // Linux console F1-F5: "[[A"
    if (sequence.size() > 1 && isFinalByte(in.value)) break;
  }
  return keyTextOfSequence(sequence);
}

}  // namespace drav
