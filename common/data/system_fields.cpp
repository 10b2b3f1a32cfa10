/*
 * Describes the operator's settings in the system record and converts them between typed text and
 * stored bytes. A FIELD=VALUE text is split by setAssignment, looked up in the table, and sent by
 * setFieldValue to the setter for its kind. Setters check first and write afterwards, so a refused
 * value leaves the record as it was. Where a field lies comes from systemRecordFields, reached by
 * the field's number. The reading functions go the other way, from the record to plain or
 * explained text.
 */
#include "common/data/system_fields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/text/text.h"
#include "common/data/record_codec.h"
#include "common/data/system_file.h"

namespace drav {
namespace {

using K = FieldKind;

// The second column is the field's one-based place in the record layout, not its row here: 21 has
// no row, so rows after it sit one place earlier than their numbers suggest. The setters and
// describeField also pick out fields by these numbers, so a number changed here must change there
// too.
constexpr std::array<SystemField, 24> kFields{{
    {"company-name", 1, K::Text, "Company Name", "company name, printed at the head of statements"},
    {"address1", 2, K::Text, "Address Line 1", "company address line 1"},
    {"address2", 3, K::Text, "Address Line 2", "company address line 2"},
    {"city", 4, K::Text, "City", "company city"},
    {"state", 5, K::Text, "State", "company state"},
    {"zip", 6, K::Text, "ZIP Code", "company ZIP code"},
    {"telephone", 7, K::Text, "Telephone", "company telephone"},
    {"data-path", 8, K::Path, "Data Path",
     "folder of the data files, relative to the installation folder"},
    {"display-mode", 9, K::Choice, "Display Mode", "C colour, M monochrome"},
    {"omit-heading", 10, K::Choice, "Omit Company Heading",
     "Y: statements leave out the company heading (pre-printed forms)"},
    {"form-code", 11, K::Choice, "Statement Form Code",
     "statement form: a letter A-Z, or blank for the standard form"},
    {"last-statement-number", 12, K::Counter, "Last Statement Number",
     "number of the last statement printed"},
    {"tax-rate", 13, K::Rate, "Sales Tax Rate",
     "sales tax rate: a fraction (0.0625) or a percentage (6.25%)"},
    {"date-order", 14, K::Choice, "Date Order", "A month first (MM/DD/YY), E day first (DD/MM/YY)"},
    {"currency", 15, K::Text, "Currency Symbol", "currency symbol put in front of amounts"},
    {"service-message1", 16, K::Text, "Service Message 1",
     "statement line when no service charge applies"},
    {"service-message2", 17, K::Text, "Service Message 2",
     "statement line when one applies; % asks for the standard sentence"},
    {"billing-period", 18, K::Text, "Billing Period Name",
     "the word for one billing period (MONTH)"},
    {"late-charge1", 19, K::Text, "Late Charge Line 1",
     "late charge notice line 1 (accounts without a rate)"},
    {"late-charge2", 20, K::Text, "Late Charge Line 2", "late charge notice line 2"},
    {"minimum-rate", 22, K::Rate, "Minimum Payment Rate",
     "minimum payment rate; above 0 turns the minimum payment on"},
    {"minimum-amount", 23, K::Money, "Minimum Payment Amount", "smallest minimum payment"},
    {"noun", 24, K::Text, "Account Noun",
     "the word for an account holder (customer, client, member)"},
    {"noun-abbreviation", 25, K::Text, "Noun Abbreviation",
     "short form of the noun for narrow column headings"},
}};

// One accepted spelling of a choice; several spellings may lead to the same stored letter.
struct ChoiceWord {
  int number;   // field number
  char stored;  // the letter written into the record
  std::string_view word;
};
// Words are in lower case because setChoice lowers the input before comparing. The one-letter
// words double as the list shown in a refusal, so a new choice needs a one-letter entry to be
// offered there.
constexpr ChoiceWord kChoiceWords[] = {
    {9, 'C', "c"},    {9, 'C', "colour"},     {9, 'C', "color"}, {9, 'M', "m"},
    {9, 'M', "mono"}, {9, 'M', "monochrome"}, {10, 'N', "n"},    {10, 'N', "no"},
    {10, 'Y', "y"},   {10, 'Y', "yes"},       {14, 'A', "a"},    {14, 'A', "mdy"},
    {14, 'E', "e"},   {14, 'E', "dmy"},
};
// The form code takes a whole range of letters, so setChoice handles it apart from the word table.
constexpr int kFormCodeField = 11;

// The settings of a new installation before the operator's own.
constexpr std::string_view kStandardSettings[] = {
    "data-path=DATA/",
    "display-mode=C",
    "omit-heading=N",
    "form-code=",
    "date-order=A",
    "currency=$",
    "billing-period=MONTH",
    "noun=customer",
    "noun-abbreviation=CUS",
    "service-message1=Thank you for your business",
    "service-message2=%",
    "late-charge1=Your account is past due.",
    "late-charge2=Please remit promptly.",
};

std::string quoted(std::string_view text) {
  // Trailing blanks are padding and are left out of the quotes; a field of nothing but blanks
  // finds no last character and shows as "".
  std::size_t end = text.find_last_not_of(' ');
  return "\"" + visibleBytes(text.substr(0, end == std::string_view::npos ? 0 : end + 1)) + "\"";
}

// Digits with at most one point; false for anything else (no sign, no exponent).
bool plainDecimal(std::string_view text, int& decimals) {
  // "5." and ".5" pass, with 0 and 1 decimals; "", "." and "1.2.3" fail. The count means something
  // only when the result is true.
  bool point = false, digit = false;
  decimals = 0;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digit = true;
      if (point) ++decimals;
    } else {
      return false;
    }
  }
  return digit;
}

// What a number below 0 is told, by kind.
std::string_view belowZero(FieldKind kind) {
  // Rates and amounts get their own wording; other kinds share the general one.
  switch (kind) {
    case K::Rate:
      return "a rate cannot be below 0 (0.0625, or 6.25%)";
    case K::Money:
      return "an amount cannot be below 0";
    default:
      return "a number cannot be below 0";
  }
}

// The nearest double to a plain decimal text times 10^exponent.
double readDecimal(std::string_view text, int exponent) {
  // The power of ten goes into the text so that rounding happens once: 6.25% is parsed as
  // "6.25e-2", giving the double nearest 0.0625, where dividing afterwards would round a second
  // time. from_chars also ignores the locale, so the point stays a point.
  std::string scaled = std::string(text) + "e" + std::to_string(exponent);
  double value = 0;
  std::from_chars(scaled.data(), scaled.data() + scaled.size(), value);
  return value;
}

// Refusals say why; setField puts the field's name in front for the command line.
Outcome refuse(const std::string& why) {
  // Makes every refusal a usage error, the outcome setField and its callers test for.
  return Outcome::usage(why);
}

Outcome checkText(const SystemField& field, std::string_view value) {
  // Read as unsigned, so bytes above 127 are caught by the upper bound whether or not char is
  // signed.
  for (unsigned char c : value)
    if (c < 32 || c > 126)
      return refuse("only printable ASCII characters can be stored (" +
                    quotedInput(visibleBytes(value)) + ")");
  // A value that is too long is refused whole instead of being cut, so what is stored is what was
  // typed.
  const int width = fieldWidth(field);
  if (static_cast<int>(value.size()) > width)
    return refuse(quotedInput(value) + " is " + std::to_string(value.size()) +
                  " characters; the field holds " + std::to_string(width));
  return Outcome::done();
}

Outcome setText(std::string& record, const SystemField& field, std::string_view value) {
  Outcome checked = checkText(field, value);
  if (checked.ok()) putText(record, fieldOffset(field), fieldWidth(field), value);
  return checked;
}

// The programs put the path straight in front of every file name, so it needs its separator;
// they also drop every blank from it, so a blank could only mislead.
Outcome setPath(std::string& record, const SystemField& field, std::string_view value) {
  // A blank is refused here, before setText, which would accept it as a printable character.
  if (value.find(' ') != std::string_view::npos) return refuse("a data path cannot hold blanks");
  std::string path(value);
  // "DATA" becomes "DATA/", while a path that already ends in a slash, backslash or colon stays as
  // typed. An empty path gets no separator, since "/" would mean the root and not the installation
  // folder. The added separator counts toward the field's width in setText.
  if (!path.empty() && path.back() != '/' && path.back() != '\\' && path.back() != ':') path += '/';
  return setText(record, field, path);
}

Outcome setChoice(std::string& record, const SystemField& field, std::string_view value) {
  const std::string word = lowerCase(value);
  // The form code is settled completely in this branch: empty or "standard" is stored as a blank,
  // and a single letter in upper case, so "g" is kept as "G".
  if (field.number == kFormCodeField) {
    if (word.empty() || word == "standard") return setText(record, field, " ");
    if (word.size() == 1 && word[0] >= 'a' && word[0] <= 'z')
      return setText(record, field, upperCase(word));
    return refuse(quotedInput(value) + " is not a form code (a letter A-Z, or blank)");
  }
  // Filled while the loop looks for a match, and used only when none is found: "x" for the display
  // mode is told "C or M".
  std::string allowed;
  for (const ChoiceWord& choice : kChoiceWords) {
    if (choice.number != field.number) continue;
    if (word == choice.word) return setText(record, field, std::string(1, choice.stored));
    if (choice.word.size() == 1)
      allowed += (allowed.empty() ? "" : " or ") + upperCase(choice.word);
  }
  return refuse(quotedInput(value) + " is not one of " + allowed);
}

Outcome setNumber(std::string& record, const SystemField& field, std::string_view value) {
  double number = 0;
  // readNumber does the range checks for the kind, so the double is written only once they have
  // passed.
  Outcome read = readNumber(field.kind, value, number);
  if (read.ok()) putDouble(record, fieldOffset(field), number);
  return read;
}

// Lines a page holds and lines a form has, by form code.
std::string formCodeMeaning(char code) {
  // Each letter in `codes` is a form code of its own: "BG" means that B and G share a layout.
  struct Form {
    std::string_view codes;
    int lines, length;
  };
  constexpr Form kForms[] = {{"A", 34, 42}, {"BG", 55, 64}, {"DX", 54, 60}, {"E", 46, 60},
                             {"F", 51, 60}, {"H", 36, 42},  {"I", 56, 60},  {"J", 59, 64}};
  for (const Form& form : kForms)
    if (form.codes.find(code) != std::string_view::npos)
      return std::to_string(form.lines) + " lines a page on " + std::to_string(form.length) +
             "-line forms";
  // The blank code and letters without a row above both end up here.
  return "standard form: 58 lines a page on 64-line forms";
}

std::string percentText(double rate) {
  char buffer[32];
  // Four decimals are written and then trimmed from the right: 0.0625 gives "6.2500" and then
  // "6.25%"; 0.05 gives "5.0000", then "5." and finally "5%". The zeros stop at the point, so 0
  // still leaves "0%".
  std::snprintf(buffer, sizeof buffer, "%.4f", rate * 100);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text + "%";
}

}  // namespace

std::string typedNumber(double value) {
  char buffer[32];
  // Without a precision, to_chars gives the shortest text that reads back as the same double, so
  // 0.0625 has no stray digits. It writes no terminator, which is why the string is built from the
  // end pointer.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::span<const SystemField> systemFields() {
  // The view is over the constant table, so it stays valid for the whole run.
  return kFields;
}

const SystemField* findField(std::string_view name) {
  // Names must match exactly, case included; the pointer returned is into the table and is not the
  // caller's to free.
  for (const SystemField& field : kFields)
    if (field.name == name) return &field;
  return nullptr;
}

int fieldOffset(const SystemField& field) {
  // Field numbers start at 1 and the layout at 0.
  return systemRecordFields()[static_cast<std::size_t>(field.number - 1)].offset;
}
int fieldWidth(const SystemField& field) {
  return systemRecordFields()[static_cast<std::size_t>(field.number - 1)].width;
}

Outcome readNumber(FieldKind kind, std::string_view text, double& number) {
  std::string_view digits = text;
  // Only a rate may end in %. For the other kinds the sign stays in the text and plainDecimal
  // refuses it as no number.
  const bool percent = kind == K::Rate && !digits.empty() && digits.back() == '%';
  if (percent) digits.remove_suffix(1);
  int decimals = 0;
  // None of these fields holds a sign: a minus is refused as such, never dropped.
  if (digits.starts_with('-') && plainDecimal(digits.substr(1), decimals))
    return refuse(quotedInput(text) + ": " + std::string(belowZero(kind)));
  // By now a minus before a proper number has had its own message; "-x" or "--5" falls through to
  // this one.
  if (!plainDecimal(digits, decimals))
    return refuse(quotedInput(text) + " is not a number");
  const double value = readDecimal(digits, percent ? -2 : 0);
  switch (kind) {
    case K::Rate:
      // The limit catches a percentage typed without its sign: 6.25 is refused, where 6.25%
      // becomes 0.0625. Exactly 1, or 100%, is accepted.
      if (value > 1) return refuse("a rate is a fraction from 0 to 1 (0.0625, or 6.25%)");
      break;
    case K::Money:
      // Decimals are counted as typed, so 1.000 is refused although its value is whole.
      if (decimals > 2) return refuse("an amount has at most two decimals");
      if (value > 999999.99) return refuse("the largest amount is 999999.99");
      break;
    case K::Counter:
      // The point itself is refused, so "12." fails as well as "12.5".
      if (digits.find('.') != std::string_view::npos)
        return refuse(quotedInput(text) + " is not a whole number");
      if (value > 999999) return refuse("the largest number is 999999");
      break;
    default:
      break;
  }
  // Set last, so after a refusal the caller's number is unchanged.
  number = value;
  return Outcome::done();
}

Outcome setField(std::string& record, const SystemField& field, std::string_view value) {
  Outcome outcome = setFieldValue(record, field, value);
  // For callers that name the field elsewhere, setFieldValue gives the same refusal without this
  // prefix.
  if (!outcome.ok()) outcome.message = std::string(field.name) + ": " + outcome.message;
  return outcome;
}

Outcome setFieldValue(std::string& record, const SystemField& field, std::string_view value) {
  switch (field.kind) {
    case K::Text:
      return setText(record, field, value);
    case K::Path:
      return setPath(record, field, value);
    case K::Choice:
      return setChoice(record, field, value);
    case K::Rate:
    case K::Money:
    case K::Counter:
      return setNumber(record, field, value);
  }
  // Reached only by a kind value outside the enum; the cases above return.
  return Outcome::usage("unknown field kind");
}

Outcome setAssignment(std::string& record, std::string_view assignment) {
  // The first equals sign ends the name, so a value may hold more of them: "noun=a=b" stores
  // "a=b". Nothing is trimmed, so "noun =a" asks for a field named "noun " and is refused.
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos)
    return Outcome::usage(quotedInput(assignment) + " is not FIELD=VALUE");
  const std::string_view name = assignment.substr(0, equals);
  const SystemField* field = findField(name);
  if (field == nullptr) return Outcome::usage("unknown field " + quotedInput(name));
  return setField(record, *field, assignment.substr(equals + 1));
}

std::string describeField(std::string_view record, const SystemField& field) {
  const int offset = fieldOffset(field);
  if (field.kind == K::Rate) {
    const double rate = getDouble(record, offset);
    // Shows the stored fraction with its percentage, as in 0.0625 (6.25%).
    return typedNumber(rate) + " (" + percentText(rate) + ")";
  }
  if (field.kind == K::Money || field.kind == K::Counter)
    return typedNumber(getDouble(record, offset));
  const std::string text = getText(record, offset, fieldWidth(field));
  // The cases are field numbers from the table above.
  switch (field.number) {
    case 8: {
      // Squeezed as dataPathOf does it, so the note on the installation folder agrees with the
      // path the programs get.
      const std::string path = squeeze(text);
      return quoted(text) + (path.empty() ? " (the installation folder)" : "");
    }
    case 9:
      // Only M counts as monochrome; a blank or another stored letter is described as colour. The
      // next cases likewise test one letter and describe the rest as its opposite.
      return quoted(text) + (text == "M" ? " (monochrome)" : " (colour)");
    case 10:
      return quoted(text) + (text == "Y" ? " (statements leave out the company heading)"
                                         : " (statements print the company heading)");
    case 11:
      return quoted(text) + " (" + formCodeMeaning(text[0]) + ")";
    case 14:
      return quoted(text) + (text == "A" ? " (month first: MM/DD/YY)" : " (day first: DD/MM/YY)");
    default:
      return quoted(text);
  }
}

std::string standardSystemRecord() {
  std::string record = encodeSystemRecord(SystemRecord{});
  // Settings not listed keep the defaults of SystemRecord. Outcomes are not looked at here, so an
  // entry added to the list has to satisfy its field's own checks to take effect.
  for (std::string_view assignment : kStandardSettings) setAssignment(record, assignment);
  return record;
}

std::string typedValue(std::string_view record, const SystemField& field) {
  // Gives the bare value without explanation: a rate comes as its fraction, and text without the
  // blanks around it.
  if (field.kind == K::Rate || field.kind == K::Money || field.kind == K::Counter)
    return typedNumber(getDouble(record, fieldOffset(field)));
  return trim(getText(record, fieldOffset(field), fieldWidth(field)));
}

std::string shownValue(std::string_view record, const SystemField& field) {
  // Unlike typedValue, this adds the percentage to a rate and leaves text as getText returns it.
  if (field.kind == K::Rate) return describeField(record, field);
  if (field.kind == K::Money || field.kind == K::Counter)
    return typedNumber(getDouble(record, fieldOffset(field)));
  return getText(record, fieldOffset(field), fieldWidth(field));
}

std::string dataPathOf(std::string_view record) {
  // Dereferenced without a test, so the table must keep a row with this exact name.
  const SystemField& path = *findField("data-path");
  return squeeze(getText(record, fieldOffset(path), fieldWidth(path)));
}

}  // namespace drav
