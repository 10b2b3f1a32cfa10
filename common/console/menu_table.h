#pragma once
// A menu as one table: each row the key the operator types, the label the screen shows and the
// action the program takes. The same table writes the labels and finds the row an answer picks,
// so what the screen offers and what the program does cannot drift apart. The frame, the title
// and the prompt stay with each menu, where their rows and columns read as they are shown.
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "common/console/console.h"

namespace drav {

// One row of a menu; `Action` is what the program that owns the menu does with a chosen row.
template <typename Action>
struct MenuRow {
  std::string_view key;
  std::string label;
  Action action;
};

// The labels one below the other from `row`, each at `col`, in the current colour.
template <typename Rows>
void writeMenuLabels(Console& console, int row, int col, const Rows& rows) {
  for (const auto& r : rows) console.write(row++, col, r.label);
}

// The row whose key the answer is; null when no row has it (the menu then asks again).
template <typename Rows>
auto findMenuRow(const Rows& rows, std::string_view answer) -> decltype(&*std::begin(rows)) {
  for (const auto& r : rows)
    if (r.key == answer) return &r;
  return nullptr;
}

// What a row's action leads to: an exit status ends the run (the program handed over, or could
// not); none shows the menu again.
using MenuOutcome = std::optional<int>;
template <typename State>
using MenuAction = MenuOutcome (*)(State&);

// The action of a row whose screen returns to the menu.
template <auto Screen, typename State>
MenuOutcome thenMenu(State& state) {
  Screen(state);
  return std::nullopt;
}

// The action of a row that ends the run with the exit status `Leave` gives.
template <auto Leave, typename State>
MenuOutcome endsRun(State& state) {
  return Leave(state);
}

}  // namespace drav
