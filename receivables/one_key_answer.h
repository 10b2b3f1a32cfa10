#pragma once
// The one-character questions of end of period processing and the receivables report.
#include <string>
#include <string_view>

#include "common/console/editors.h"
#include "common/text/text.h"

namespace drav::receivables {

// Writes the prompt in the text colour with the cursor shown and reads a one-character answer
// offered with `offered`, upper-cased.
inline TextResult ask(Console& console, int row, int col, std::string_view prompt,
                      const std::string& offered) {
  console.setColour(console.colours.text);
  console.showCursor(true);
  console.write(row, col, prompt);
  TextResult answer = defaultTextEditor(console, offered, 1);
  answer.text = upperCase(answer.text);
  return answer;
}

}  // namespace drav::receivables
