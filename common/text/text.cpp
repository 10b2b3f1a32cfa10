/*
 * Stateless helpers that take a view of the text and return a new string or lines. Only the space
 * character counts as blank, so tabs pass through like other bytes. Case changes are plain ASCII
 * arithmetic, independent of the locale, and the account ID and suffix routines build on them.
 */
#include "common/text/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace drav {

int centreColumn(int length) {
  // With the default rounding mode, 13 characters give 33.5 and so column 34, while 15 give 32.5
  // and column 32.
  return static_cast<int>(std::nearbyint(40.0 - static_cast<double>(length) / 2.0));
}

std::string trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  // Empty or all-blank text ends here; substr would throw if given npos as its start.
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string upperCaseId(std::string_view text) {
  // Code page 437 bytes: each lower-case letter and its capital.
  static constexpr struct {
    char lower, upper;
  } kCapitals[] = {{'\x81', '\x9A'}, {'\x82', '\x90'}, {'\x84', '\x8E'}, {'\x86', '\x8F'},
                   {'\x87', '\x80'}, {'\x91', '\x92'}, {'\x94', '\x99'}, {'\xA4', '\xA5'}};
  std::string out = upperCase(text);
  // No capital in the table is also listed as a lower-case byte, so a replaced letter can't be
  // changed again as the inner loop runs on.
  for (char& c : out)
    for (const auto& letter : kCapitals)
      if (c == letter.lower) c = letter.upper;
  return out;
}

bool endsWithUpperCase(std::string_view name, std::string_view suffix) {
  // The size test comes first because the unsigned subtraction would wrap for a name shorter than
  // the suffix.
  return name.size() >= suffix.size() &&
         upperCase(name.substr(name.size() - suffix.size())) == suffix;
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string visibleBytes(std::string_view bytes) {
  std::string out;
  // Read as unsigned, since a negative char would widen to an int and print more than two hex
  // digits.
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

std::string squeeze(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

std::string quotedInput(std::string_view text, std::size_t most) {
  // When there is no line end, npos is the largest value, so min yields the whole size.
  std::size_t cut = std::min(text.find_first_of("\r\n"), text.size());
  if (cut > most) cut = most;
  // Back to the start of a UTF-8 character: its continuation bytes are 10xxxxxx.
  if (cut < text.size())
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(text.substr(0, cut)) + (cut < text.size() ? "...\"" : "\"");
}

std::string fitWidth(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

namespace {

// Where a word too long for a whole line is broken: after its last separator of a path that
// fits, so that folder names stay whole, otherwise at the width.
std::size_t longWordBreak(std::string_view word, std::size_t limit) {
  // The result is 1 to `limit`: with limit 10, "/home/longname" breaks after 6 characters, leaving
  // "/home/" whole.
  const std::size_t slash = word.substr(0, limit).find_last_of("/\\");
  return slash != std::string_view::npos && slash > 0 ? slash + 1 : limit;
}

}  // namespace

std::vector<std::string> wordWrapped(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  // A limit of 0 would make the breaking loop below cut nothing and never end.
  const auto limit = static_cast<std::size_t>(std::max(width, 1));
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    // The 1 is the joining blank. An overlong word also flushes the line here, which keeps its
    // pieces in order.
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      lines.push_back(line);
      line.clear();
    }
    // Only a word longer than a whole line is broken; nothing of it is lost.
    const bool tooLong = word.size() > limit;
    while (word.size() > limit) {
      const std::size_t cut = longWordBreak(word, limit);
      lines.emplace_back(word.substr(0, cut));
      word.remove_prefix(cut);
    }
    if (tooLong && word.empty()) continue;
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace drav
