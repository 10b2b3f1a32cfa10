// System Settings: every field of DRAV.SYS on numbered form pages, checked by the field table the
// setup tool uses, and the record written whole; a new system file starts from the standard
// settings.
#include <algorithm>
#include <string>

#include "common/text/text.h"
#include "common/data/category_files.h"
#include "common/data/system_fields.h"
#include "utility/screen_parts.h"
#include "utility/utility_screens.h"

namespace drav::utility {
namespace {

constexpr int kItemsPerPage = 12;
constexpr int kFirstItemRow = 5;
constexpr int kLabelCol = 10;
constexpr int kValueCol = 38;
constexpr int kValueWidth = 37;  // to column 74, inside the frame
constexpr int kHintRow = 19;

struct SettingsForm {
  std::string record;  // the file's bytes (a longer file keeps what follows the record)
  std::string title;
  bool isNew = false;  // no DRAV.SYS yet
  int page = 1;
  bool changed = false;
};

int itemCount() {
  return static_cast<int>(systemFields().size());
}
int pageCount() {
  return (itemCount() + kItemsPerPage - 1) / kItemsPerPage;
}
int pageOf(int item) {
  return (item - 1) / kItemsPerPage + 1;
}
int rowOf(int item) {
  return kFirstItemRow + (item - 1) % kItemsPerPage;
}
const SystemField& fieldOf(int item) {
  return systemFields()[static_cast<std::size_t>(item - 1)];
}

// Texts take their whole width; a letter one character; numbers as many as their largest value
// needs ("999999.99", "0.0625", "6.25%").
int entryWidth(const SystemField& field) {
  switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Path:
      return fieldWidth(field);
    case FieldKind::Choice:
      return 1;
    case FieldKind::Rate:
      return 10;
    case FieldKind::Money:
      return 9;
    case FieldKind::Counter:
      return 6;
  }
  return 1;
}

void showValue(UtilityState& state, const SettingsForm& form, int item) {
  Console& console = state.console;
  const int row = rowOf(item);
  console.setColour(console.colours.text);
  console.write(row, kValueCol, std::string(kValueWidth, ' '));
  console.setColour(console.colours.bright);
  console.write(row, kValueCol, shownValue(form.record, fieldOf(item)).substr(0, kValueWidth));
}

void drawPage(UtilityState& state, const SettingsForm& form) {
  Console& console = state.console;
  startFormScreen(console, form.title);
  console.write(4, 63, "Page " + std::to_string(form.page) + " of " + std::to_string(pageCount()));
  const int first = (form.page - 1) * kItemsPerPage + 1;
  const int last = std::min(first + kItemsPerPage - 1, itemCount());
  for (int item = first; item <= last; ++item) {
    console.setColour(console.colours.text);
    // Two-digit numbers start a column to the left, so that the labels line up.
    console.write(rowOf(item), item < 10 ? kLabelCol : kLabelCol - 1,
                  std::to_string(item) + ". " + std::string(fieldOf(item).label) + ":");
    showValue(state, form, item);
  }
  console.setColour(console.colours.text);
  console.write(21, kLabelCol, "PgDn, PgUp: the other page");
}

// One item: the value held is offered; a new value is checked and taken, or refused on the
// message line and asked again. False on ESC.
bool editItem(UtilityState& state, SettingsForm& form, int item) {
  Console& console = state.console;
  const SystemField& field = fieldOf(item);
  showHint(console, kHintRow, field.meaning);
  bool escaped = false;
  bool again = false;  // asked again after a refusal
  for (;;) {
    const std::string offered = typedValue(form.record, field);
    const int width = std::max(entryWidth(field), static_cast<int>(offered.size()));
    console.setColour(console.colours.text);
    console.write(rowOf(item), kValueCol, std::string(kValueWidth, ' '));
    const TextResult typed = offerText(console, {rowOf(item), kValueCol, width}, offered, again);
    if (typed.escaped) {
      escaped = true;
      break;
    }
    // The value kept as it is keeps its bytes, whatever they hold.
    if (typed.text == offered) break;
    const std::string value = field.kind == FieldKind::Text ? typed.text : trim(typed.text);
    std::string changed = form.record;
    const Outcome set = setFieldValue(changed, field, value);
    if (set.ok()) {
      form.record = changed;
      form.changed = true;
      break;
    }
    refuseValue(console, set.message, 23, 13, "Item " + std::to_string(item));
    again = true;
  }
  if (again) clearQuestionRow(console, 23, 13);
  showValue(state, form, item);
  showHint(console, kHintRow, "");
  return !escaped;
}

// Items until 0, ENTER or ESC.
void editItems(UtilityState& state, SettingsForm& form) {
  Console& console = state.console;
  for (;;) {
    itemPrompt(console);
    const ItemAnswer answer = readItemNumber(console, 23, 40);
    if (!answer.pagingKey.empty()) {
      const int page = pageAfterKey(answer.pagingKey, form.page, pageCount());
      if (page != form.page) {
        form.page = page;
        drawPage(state, form);
      }
      continue;
    }
    if (answer.escaped || answer.item == 0) return;
    if (answer.item > itemCount()) continue;
    if (pageOf(answer.item) != form.page) {
      form.page = pageOf(answer.item);
      drawPage(state, form);
      itemPrompt(console);
      console.setColour(console.colours.bright);
      console.print(std::to_string(answer.item));
    }
    if (!editItem(state, form, answer.item)) return;
  }
}

// The data folder first, so that the programs never start with a system file whose data folder
// is missing; then the record, whole. Failures are told and nothing more is written.
bool save(UtilityState& state, const SettingsForm& form) {
  Console& console = state.console;
  const std::string dataPath = dataPathOf(form.record);
  if (!state.files().makeFolders(dataPath)) {
    const FileError why = state.files().lastError().kind;
    const std::string made = "the data folder " + dataPath + " cannot be made";
    tell(console, why == FileError::DiskFull   ? "The disk is full: " + made
                  : why == FileError::ReadOnly ? made + " (read-only)"
                                               : made);
    return false;
  }
  if (!replaceFile(state.files(), kSystemFileName, form.record)) {
    tell(console, notWrittenMessage(kSystemFileName, state.files().lastError()));
    return false;
  }
  // Only the setting changes: the data files stay where they are.
  if (!form.isNew && dataPath != state.settings.dataPath)
    tell(console, "The data files are now looked for in " + (dataPath.empty() ? "." : dataPath));
  return loadSystemFile(state.files(), state.settings) == SystemFileStatus::Loaded;
}

// The form until it is left; true when it was saved.
bool runForm(UtilityState& state, SettingsForm& form) {
  drawPage(state, form);
  for (;;) {
    editItems(state, form);
    if (!form.changed && !form.isNew) return false;
    if (!saveQuestion(state.console)) return false;
    if (save(state, form)) return true;
  }
}

}  // namespace

void systemSettings(UtilityState& state) {
  SettingsForm form;
  form.title = "SYSTEM SETTINGS";
  if (!readWholeFile(state.files(), kSystemFileName, form.record) ||
      form.record.size() < static_cast<std::size_t>(kSystemRecordLength)) {
    tell(state.console, std::string(kSystemFileName) + " cannot be read");
    return;
  }
  runForm(state, form);
}

bool newSystemFile(UtilityState& state) {
  Console& console = state.console;
  console.setColour(console.colours.text);
  console.clear();
  console.showCursor(true);
  console.write(7, 20, "A SYSTEM file has not been found!!");
  const TextResult answer =
      letterQuestion(console, 9, 20, "Create one with the standard settings (Y or N): ", "Y");
  if (answer.escaped || answer.text != "Y") return false;
  SettingsForm form;
  form.title = "NEW SYSTEM FILE";
  form.record = standardSystemRecord();
  form.isNew = true;
  return runForm(state, form);
}

}  // namespace drav::utility
