#pragma once
// What dravctl --json prints: one JSON object per command, texts as UTF-8, money with two
// decimals. Values are made as JSON text and put together by JsonObject and jsonArray.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drav::ctl {

// A UTF-8 text as a JSON string.
std::string jsonText(std::string_view utf8);
// A text of the files (code page 437) as a JSON string.
std::string jsonFileText(std::string_view cp437);
// An amount as a JSON number with two decimals: 12.5 -> 12.50, rounded to cents first.
std::string jsonMoney(double amount);
// A number in its shortest form that reads back (a rate: 0.0625).
std::string jsonNumber(double value);
std::string jsonInteger(std::int64_t value);
std::string jsonBool(bool value);
inline constexpr std::string_view kJsonNull = "null";

// Members in the order added, each value already JSON.
class JsonObject {
 public:
  JsonObject& add(std::string_view key, std::string value);
  std::string text() const;

 private:
  std::vector<std::pair<std::string, std::string>> members_;
};

std::string jsonArray(const std::vector<std::string>& values);

}  // namespace drav::ctl
