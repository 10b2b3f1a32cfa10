#pragma once
// The two places a statement goes: the printer and the bill disk file. Both receive the same
// characters, each keeps its own print column (1 after every line end), and one line counter
// counts the line ends of the current page. The disk copy differs in two ways only: an ordinary
// line end is written there as a blank before CR LF, and each statement begins with the
// separator byte 0 on it (the bill disk file's bytes are common/data/bill_disk_file's).
#include <string>
#include <string_view>

#include "common/data/bill_disk_file.h"

namespace drav::receivables {

class PrintTargets {
 public:
  // Output collects in the two texts; a null text is a target not in use. The callers hand the
  // collected bytes on (to the printer, to the bill disk file) and empty them.
  void setPrinter(std::string* printer) { printer_.out = printer; }
  void setDisk(std::string* disk) { disk_.out = disk; }
  std::string* printer() const { return printer_.out; }
  std::string* disk() const { return disk_.out; }

  // Text at the print column.
  void text(std::string_view text) {
    put(printer_, text);
    put(disk_, text);
  }
  // Text starting at column n: blanks up to n, or, when the column is already past n, a line end
  // first (written without the disk's blank; it counts as a line of the page).
  void at(int column, std::string_view text) {
    const bool forced = moveTo(printer_, column) | moveTo(disk_, column);
    if (forced) ++lineCounter;
    this->text(text);
  }
  // The line end operation: CR LF on the printer, blank CR LF on the disk; one more line.
  void lineEnd() {
    if (printer_.out) printer_.out->append(kPrinterLineEnd);
    if (disk_.out) endBillDiskLine(*disk_.out);
    printer_.column = disk_.column = 1;
    ++lineCounter;
  }
  // A line end without the disk's blank (the date lines of form "F"); one more line.
  void plainLineEnd();
  // The page end of most forms: a form feed and nothing after it.
  void formFeed();
  // The byte 0 that starts every statement in the bill disk file (it takes a column).
  void diskSeparator();

  int lineCounter = 0;  // line ends written on the current page

 private:
  struct Target {
    std::string* out = nullptr;
    int column = 1;
  };
  // Each target is written on its own (the calls above run for every piece of every line).
  static void put(Target& target, std::string_view text) {
    if (!target.out) return;
    target.out->append(text);
    target.column += static_cast<int>(text.size());
  }
  // Blanks up to the column; true when a line end had to come first.
  static bool moveTo(Target& target, int column) {
    if (!target.out) return false;
    bool forced = false;
    if (target.column > column) {
      target.out->append(kPrinterLineEnd);
      target.column = 1;
      forced = true;
    }
    target.out->append(static_cast<std::size_t>(column - target.column), ' ');
    target.column = column;
    return forced;
  }
  Target printer_, disk_;
};

}  // namespace drav::receivables
