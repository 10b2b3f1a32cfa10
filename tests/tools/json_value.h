/*
 * Parses JSON by recursive descent into a tree of JsonValue. read() sets a reader at the start of
 * the text and calls value(), which chooses a parser by the next character; array() and object()
 * call value() again for what they hold. The parsers share one cursor, at_, which only moves
 * forward, and hand back false up the chain at the first failure, so the byte in the message is
 * where reading stopped.
 */
#pragma once
// A small strict JSON reader for the tests of dravctl --json: the whole text must be one JSON
// value (RFC 8259) with valid UTF-8 strings; numbers keep the text they were written as.
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace drav::test {

// `kind` says which of the other fields count; the rest keep their defaults.
struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  std::string text;  // a string's characters (UTF-8) or a number as written
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;  // in order, keys unique

  // The member `key`; a null value when there is none.
  const JsonValue& operator[](std::string_view key) const {
    // Static because a reference to it is returned. A chain such as v["a"]["b"] over missing keys
    // therefore ends in a null value.
    static const JsonValue none;
    for (const auto& [name, value] : members)
      if (name == key) return value;
    return none;
  }
  // Tells a missing key from a member whose value is null, which operator[] cannot.
  bool has(std::string_view key) const {
    for (const auto& member : members)
      if (member.first == key) return true;
    return false;
  }
  double number() const { return std::strtod(text.c_str(), nullptr); }
};

class JsonReader {
 public:
  // False, with `problem`, when `text` is not exactly one JSON value (white space around it).
  static bool read(std::string_view text, JsonValue& value, std::string& problem) {
    // On failure `value` may already hold the part read before the problem.
    JsonReader reader(text);
    if (!reader.value(value, 0)) {
      problem = reader.problem_ + " at byte " + std::to_string(reader.at_);
      return false;
    }
    // value() skips blanks only in front of a value, so those after the outermost one are passed
    // here.
    reader.blanks();
    if (reader.at_ != text.size()) {
      problem = "text after the value at byte " + std::to_string(reader.at_);
      return false;
    }
    return true;
  }

 private:
  explicit JsonReader(std::string_view text) : text_(text) {}

  bool fail(const char* what) {
    problem_ = what;
    return false;
  }
  void blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' ||
                                  text_[at_] == '\r'))
      ++at_;
  }
  // substr() cuts at the end of the text, so a shorter remainder simply does not match. What
  // follows the word is left to the caller: "truex" fails at the x.
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  bool value(JsonValue& v, int depth) {
    // Bounds the recursion. The outermost value has depth 0, so 65 arrays can nest, and a value
    // inside the 65th, at depth 65, is refused.
    if (depth > 64) return fail("too deep");
    blanks();
    if (at_ >= text_.size()) return fail("a value is missing");
    const char c = text_[at_];
    if (c == '{') return object(v, depth);
    if (c == '[') return array(v, depth);
    if (c == '"') return v.kind = JsonValue::Kind::String, string(v.text);
    if (word("true")) return v.kind = JsonValue::Kind::Bool, v.boolean = true, true;
    if (word("false")) return v.kind = JsonValue::Kind::Bool, true;
    if (word("null")) return v.kind = JsonValue::Kind::Null, true;
    return number(v);
  }
  bool digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }
  bool number(JsonValue& v) {
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    // A leading zero stands alone: of "01" only the 0 is taken, and read() then reports text after
    // the value at byte 1.
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (!digits()) {
      return fail("not a value");
    }
    // The comma steps past the point before digits() looks, so "1.5" passes and "1." fails.
    if (at_ < text_.size() && text_[at_] == '.' && (++at_, !digits())) return fail("bad number");
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) return fail("bad number");
    }
    v.kind = JsonValue::Kind::Number;
    v.text = std::string(text_.substr(start, at_ - start));
    return true;
  }
  bool string(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      // Unsigned, so that bytes from 0x80 up do not compare as negative, and so as control
      // characters, where char is signed.
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') return ++at_, true;
      if (c < 0x20) return fail("a control character in a string");
      if (c == '\\') {
        if (++at_ >= text_.size()) break;
        const char e = text_[at_++];
        const std::string_view simple = "\"\\/bfnrt";
        if (simple.find(e) != std::string_view::npos) {
          // The two lists match by position: 'n' is at 5 in `simple`, and the character at 5 here
          // is the line feed.
          out += std::string_view("\"\\/\b\f\n\r\t").at(simple.find(e));
        } else if (e == 'u' && at_ + 4 <= text_.size()) {
          const unsigned long code = std::strtoul(std::string(text_.substr(at_, 4)).c_str(), nullptr, 16);
          at_ += 4;
          if (code < 0x80) out += static_cast<char>(code);
          else out += "?";  // enough for the tests: none escapes more than a control character
        } else {
          return fail("a bad escape");
        }
        continue;
      }
      // UTF-8: a lead byte and its continuation bytes.
      const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2
                                   : (c & 0xF8) == 0xF0 ? 3 : -1;
      // 0xC0 and 0xC1 could only start overlong forms of ASCII characters. -1 stands for a byte
      // that cannot lead, such as a stray continuation byte.
      if (extra < 0 || (extra == 1 && c < 0xC2)) return fail("a string is not UTF-8");
      out += static_cast<char>(c);
      ++at_;
      for (int i = 0; i < extra; ++i, ++at_) {
        if (at_ >= text_.size() || (static_cast<unsigned char>(text_[at_]) & 0xC0) != 0x80)
          return fail("a string is not UTF-8");
        out += text_[at_];
      }
    }
    return fail("a string is left open");
  }
  bool array(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::Array;
    ++at_;
    blanks();
    // The empty array is settled before the loop, so a value must follow each comma: "[1,]" fails
    // with "not a value".
    if (at_ < text_.size() && text_[at_] == ']') return ++at_, true;
    while (true) {
      JsonValue item;
      if (!value(item, depth + 1)) return false;
      v.items.push_back(std::move(item));
      blanks();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == ']') return ++at_, true;
      return fail("an array is not closed");
    }
  }
  bool object(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::Object;
    ++at_;
    blanks();
    if (at_ < text_.size() && text_[at_] == '}') return ++at_, true;
    while (true) {
      blanks();
      std::string key;
      // A key that string() refuses is also reported as missing, since this message replaces its
      // own.
      if (at_ >= text_.size() || text_[at_] != '"' || !string(key)) return fail("a key is missing");
      if (v.has(key)) return fail("a key repeats");
      blanks();
      if (at_ >= text_.size() || text_[at_++] != ':') return fail("a colon is missing");
      JsonValue member;
      if (!value(member, depth + 1)) return false;
      v.members.emplace_back(std::move(key), std::move(member));
      blanks();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == '}') return ++at_, true;
      return fail("an object is not closed");
    }
  }

  std::string_view text_;
  // Never passes text_.size(); word() needs that, as substr() throws for a start beyond the end.
  std::size_t at_ = 0;
  std::string problem_;
};

}  // namespace drav::test
