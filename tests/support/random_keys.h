#pragma once
// A terminal that types random keys, for runs that look for faults rather than results. At the
// program's own menu it always picks one of the operations, often followed by a sensible first
// answer (an account ID, a transaction file name), so that runs reach deep into the screens;
// elsewhere any key may come: digits, letters, ENTER, ESC, cursor and function keys, amounts and
// dates. After `budget` keys it throws KeyScriptExhausted, as the headless terminal does.
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/platform/terminal.h"
#include "common/platform/test_platform.h"

namespace drav::test {

// What the random typist knows of one program: how its menu looks and what it offers.
struct MenuShape {
  std::string title;                      // shown while the menu waits
  std::string prompt;                     // the text before the menu's answer, on the cursor's row
  int operations;                         // 1..operations are offered
  std::vector<std::string> firstAnswers;  // typed after an operation's number now and then
};

class RandomKeyTerminal : public Terminal {
 public:
  RandomKeyTerminal(unsigned seed, MenuShape menu, int budget)
      : engine_(seed), menu_(std::move(menu)), budget_(budget) {}

  void present(const ScreenBuffer& screen) override { shown = screen; }
  void bell() override {}
  std::string readKey() override {
    if (budget_-- <= 0) throw KeyScriptExhausted(screenPicture(shown));
    if (pending_.empty()) atMenu() ? chooseOperation() : queue(randomKey());
    std::string key = pending_.front();
    pending_.erase(pending_.begin());
    return key;
  }

  ScreenBuffer shown;

 private:
  int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  template <class List>
  const auto& pick(const List& list) {
    return list[static_cast<std::size_t>(number(0, static_cast<int>(std::size(list)) - 1))];
  }
  void queue(const std::string& typed) {
    for (const std::string& key : splitKeys(typed)) pending_.push_back(key);
  }

  bool atMenu() const {
    bool title = false, prompt = false;
    for (int row = 1; row <= kScreenRows; ++row) {
      const std::string text = shown.rowText(row);
      title = title || text.find(menu_.title) != std::string::npos;
      prompt = prompt || (row == shown.cursorRow && text.find(menu_.prompt) != std::string::npos);
    }
    return title && prompt;
  }

  void chooseOperation() {
    queue(std::to_string(number(1, menu_.operations)) + "\r");
    if (!menu_.firstAnswers.empty() && number(0, 3) > 0) queue(pick(menu_.firstAnswers) + "\r");
  }

  std::string randomKey() {
    static const char* const kWords[] = {"AB12",  "CD34", "EF56",     "ZZ",
                                         "JUNE",  "MAY",  "07/04/96", "12.50",
                                         "1e308", "-5",   "32768",    "99999999999999999999"};
    static const char* const kSingles[] = {"0", "1", "2", "3", "4",  "5", "6", "7", "8",
                                           "9", "Y", "N", "A", "C",  "S", "P", "H", "x",
                                           " ", "-", ".", "/", "\b", "y", "n"};
    static const char kScanCodes[] = {
        0x47, 0x48, 0x49, 0x4b, 0x4d, 0x4f, 0x50, 0x51, 0x52, 0x53, static_cast<char>(0x84),
        0x76, 0x3b, 0x44};
    const int roll = number(0, 99);
    if (roll < 6) return std::string(1, '\0') + pick(kScanCodes);
    if (roll < 12) return pick(kWords);
    if (roll < 30) return "\r";
    if (roll < 32) return "\x1b";
    if (roll < 40) return "Y";
    return pick(kSingles);
  }

  std::mt19937 engine_;
  MenuShape menu_;
  int budget_;
  std::vector<std::string> pending_;
};

}  // namespace drav::test
