#pragma once
// The charge code form: the eight items of one TRANS.CAT record (description, unit price, taxable
// flag, summary category, and the automatic charge's flag, account, status and billing day), the
// posted statistics shown read-only, and how each item is edited and checked.
#include <string>
#include <string_view>

#include "common/data/category_files.h"
#include "utility/utility_state.h"

namespace drav::utility {

constexpr int kChargeCodeItems = 8;

struct ChargeCodeForm {
  TransactionCategory code;  // the working code, as read or as typed so far
  int number = 0;            // its record number in TRANS.CAT
  bool changed = false;
  SummaryCategories summary;  // the names shown beside the summary category number
};

// Clears the screen, draws the frame, the title, the labels and every value of the code.
void drawChargeCodeForm(UtilityState& state, const ChargeCodeForm& form, std::string_view title);

// Edits item 1 to 8: the value held is offered; a new value is checked and taken, or refused on
// the message line and asked again. An automatic billing flag turned to "Y" is followed by the
// account, the status and the billing day. False on ESC.
bool editChargeCodeItem(UtilityState& state, ChargeCodeForm& form, int item);

}  // namespace drav::utility
