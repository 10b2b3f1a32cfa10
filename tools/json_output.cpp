/*
 * Builds JSON by joining strings. The value functions return finished JSON, and JsonObject and
 * jsonArray put such pieces together without escaping them, so raw text must pass jsonText or
 * jsonFileText first.
 */
#include "tools/json_output.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/text_encoding.h"

namespace drav::ctl {

std::string jsonText(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string jsonFileText(std::string_view cp437) { return jsonText(utf8FromCp437(cp437)); }

std::string jsonMoney(double amount) {
  if (!std::isfinite(amount)) return "null";
  // An amount of -0.001 rounds to minus zero cents, which equals 0 and so prints as 0.00, not
  // -0.00.
  const double cents = std::round(amount * 100);
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", cents == 0 ? 0.0 : cents / 100);
  return text;
}

std::string jsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char text[48];
  // Seventeen significant digits bring back any finite double, so the loop always leaves a text
  // that reads back. 0.0625 fails with one and two digits and stops at three.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

std::string jsonInteger(std::int64_t value) { return std::to_string(value); }

std::string jsonBool(bool value) { return value ? "true" : "false"; }

JsonObject& JsonObject::add(std::string_view key, std::string value) {
  members_.emplace_back(std::string(key), std::move(value));
  return *this;
}

std::string JsonObject::text() const {
  std::string out = "{";
  for (std::size_t i = 0; i < members_.size(); ++i)
    out += (i ? ", " : "") + jsonText(members_[i].first) + ": " + members_[i].second;
  return out + "}";
}

std::string jsonArray(const std::vector<std::string>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + values[i];
  return out + "]";
}

}  // namespace drav::ctl
