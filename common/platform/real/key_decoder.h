#pragma once
// Turns what the terminal sends into key texts: one byte for an ordinary key, byte 0 and the scan
// code for a function or cursor key. Kept apart from the terminal so it can be tried with made-up
// input.
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace drav {

// One unit of input as curses delivers it: a character (a Unicode code point) or a key code.
struct KeyInput {
  enum class Kind { None, Character, KeyCode };
  Kind kind = Kind::None;
  int value = 0;

  static KeyInput character(int ch) { return {Kind::Character, ch}; }
  static KeyInput keyCode(int code) { return {Kind::KeyCode, code}; }
};

// Fetches the next input, waiting up to `waitMs` milliseconds (a negative wait: until one comes).
// Kind::None when nothing came in time.
using NextInput = std::function<KeyInput(int waitMs)>;

// An escape sequence (without its ESC) and the scan code of its key.
struct SequenceKey {
  std::string_view sequence;
  int scanCode;
};
// Every sequence the decoder knows, so the terminal can look each up in its own description.
std::span<const SequenceKey> knownSequences();

// The key text of an escape sequence without its ESC ("[A", "OP", "[5;5~"); nullopt when unknown.
std::optional<std::string> keyTextOfSequence(std::string_view sequence);

// The key text of a character; nullopt for one that is no key (byte 0, characters without a code
// page 437 byte).
std::optional<std::string> keyTextOfCharacter(int ch);

class KeyDecoder {
 public:
  // Knows the curses codes of the cursor, editing and function keys.
  KeyDecoder();

  // Adds a key code the terminal's description defines (such as Ctrl+PgUp as an extended key).
  void mapKeyCode(int code, std::string keyText);
  // The key text of a curses key code; nullopt when the key has no meaning here.
  std::optional<std::string> keyTextOfCode(int code) const;

  // Reads input until it makes one key and returns its key text; nullopt when the input was no key
  // of ours (the caller reads again). An ESC followed at once by more input starts an escape
  // sequence; an ESC alone is the ESC key.
  std::optional<std::string> decode(const NextInput& next);

  // How long the rest of an escape sequence may take to arrive once it has begun.
  static constexpr int kSequenceWaitMs = 25;

 private:
  std::optional<std::string> afterEscape(const NextInput& next);

  std::map<int, std::string> codes_;
  std::optional<KeyInput> pending_;  // read after an ESC but belonging to the next key
};

}  // namespace drav
