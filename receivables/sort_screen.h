#pragma once
// The screen of the sort: its title, the percent scale and the marker that moves along it.
#include <string>

#include "common/console/console.h"

namespace drav::receivables {

void drawSortScreen(Console& console, const std::string& transactionFile,
                    const std::string& sortWorkFile);

// The marker on row 13 stands at column 50 p / count + 15 after partition step p, and at 65
// once the sort is done.
class SortMarker {
 public:
  SortMarker(Console& console, int count) : console_(console), count_(count) {}
  void step(int p);
  void finish();

 private:
  int column(int p) const;
  void moveTo(int col);
  Console& console_;
  int count_;
  int at_ = 15;
};

}  // namespace drav::receivables
