#pragma once
// What a billing run fixes before its first statement: the form layout numbers of the statement
// form code, the statement footer of DRAV.FTR and the operator's answers to the dialogue.
#include <string>
#include <vector>

#include "common/platform/file_system.h"

namespace drav::receivables {

inline constexpr const char* kFooterFileName = "DRAV.FTR";

struct FormLayout {
  char code = ' ';
  int lineLimit = 58;   // the line counter at which a page is full
  int formLength = 64;  // the lines of a page (forms "A" and "H" are filled to it)
};
FormLayout formLayoutFor(char formCode);

struct Footer {
  bool inUse = false;
  std::vector<std::string> lines;  // at most five, each at most 70 characters
  int column = 40;                 // the centre column of the longest line
};
// Reads the footer file; a missing or empty one, or form "H", leaves it out of use. When it is in
// use the layout's line limit is lowered by (footer lines - 1).
Footer readFooter(FileSystem& fs, const std::string& path, FormLayout& layout);

struct BillingOptions {
  bool billAll = true;
  std::string selectedId;              // squeezed, upper case
  bool zeroBalance = true;             // statements for accounts whose total is zero
  std::string message;                 // empty: no billing message
  bool referenceSubstitution = false;  // the account's reference stands for the message
  bool toDisk = true;
  bool toPrinter = true;
  bool labels = false;
};

}  // namespace drav::receivables
