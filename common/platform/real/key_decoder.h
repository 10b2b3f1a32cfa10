#pragma once
// Turns what the terminal sends into key texts: one byte for an ordinary key, byte 0 and the scan
// code for a function or cursor key. Kept apart from the terminal so it can be tried with made-up
// input.
//
// The terminal is left in its normal keypad mode, but a terminal already in application mode is
// understood too: the cursor keys in both forms, and the numeric keypad's application codes as
// the digits, point, signs and ENTER they stand for. An ESC is told from the start of an escape
// sequence by timing alone: an ESC followed by nothing within kEscapeDelayMs is the ESC key.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace drav {

// One unit of input: a character (a Unicode code point), or nothing.
struct KeyInput {
  enum class Kind { None, Character };
  Kind kind = Kind::None;
  int value = 0;

  static KeyInput character(int ch) { return {Kind::Character, ch}; }
};

// Fetches the next input, waiting up to `waitMs` milliseconds (a negative wait: until one comes).
// Kind::None when nothing came in time.
using NextInput = std::function<KeyInput(int waitMs)>;

// An escape sequence (without its ESC) and the scan code of its key.
struct SequenceKey {
  std::string_view sequence;
  int scanCode;
};
// The cursor, editing and function key sequences the decoder knows of itself.
std::span<const SequenceKey> knownSequences();

// What one call of decode() made of the input.
struct DecodedKey {
  enum class Kind {
    None,     // nothing that is a key here (an unknown sequence, byte 0); read again
    Key,      // keyText holds the key
    Refused,  // a character the code page does not have: refuse it with the bell
  };
  Kind kind = Kind::None;
  std::string keyText;

  bool operator==(const DecodedKey&) const = default;
  static DecodedKey key(std::string text) { return {Kind::Key, std::move(text)}; }
};

// The key of a character: the code page 437 byte for the ones it has (ENTER for CR and LF,
// BACKSPACE for DEL).
DecodedKey keyOfCharacter(int ch);

class KeyDecoder {
 public:
  // How long the next part of an escape sequence may take to arrive.
  static constexpr int kEscapeDelayMs = 25;

  // Adds the sequence (without its ESC) the terminal's description gives a key; it wins over
  // what the decoder knows of itself.
  void addSequence(std::string_view sequence, std::string keyText);
  // The key of an escape sequence without its ESC ("[A", "OP", "Ou", "[5;5~"); a key text, or
  // empty for a known sequence that is no key here; nothing for an unknown one.
  std::optional<std::string> keyOfSequence(std::string_view sequence) const;

  // Reads input until it makes one key (or refuses one character).
  DecodedKey decode(const NextInput& next);

 private:
  KeyInput take(const NextInput& next, int waitMs);
  DecodedKey afterEscape(const NextInput& next);
  void giveBack(std::string_view typed);

  std::map<std::string, std::string, std::less<>> added_;
  std::deque<KeyInput> pending_;  // read already, but belonging to the keys that follow
};

}  // namespace drav
