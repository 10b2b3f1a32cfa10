#pragma once
// The settable fields of the system file by their command-line names, with the checks a value
// must pass before it is written into the record's bytes.
#include <span>
#include <string>
#include <string_view>

#include "common/data/outcome.h"

namespace drav {

enum class FieldKind {
  Text,     // printable characters up to the width
  Path,     // the data path: no blanks, ends with its separator
  Choice,   // one letter from a short list, also given by a word
  Rate,     // a fraction from 0 to 1, or a percentage ("6.25%")
  Money,    // an amount from 0 to 999999.99
  Counter,  // a whole number from 0 to 999999
};

struct SystemField {
  std::string_view name;  // as typed on the command line
  int number;             // the field's number in the record (1 to 27)
  FieldKind kind;
  std::string_view label;    // on the settings screen
  std::string_view meaning;  // one line for --help and the settings screen's hint
};

std::span<const SystemField> systemFields();
// The field of that name, or nullptr.
const SystemField* findField(std::string_view name);
int fieldOffset(const SystemField& field);
int fieldWidth(const SystemField& field);

// Checks `value` and writes it into the field's bytes of `record` (at least 386 bytes); no other
// byte changes. A refused value leaves the record as it was; the message names the field.
Outcome setField(std::string& record, const SystemField& field, std::string_view value);
// The same; the message says only why (a screen shows the field's label beside it).
Outcome setFieldValue(std::string& record, const SystemField& field, std::string_view value);
// The number rules of the rates, amounts and counters: plain digits with at most one point (a
// rate may end in "%"), within the kind's range. Also the rule of other amounts typed as text.
Outcome readNumber(FieldKind kind, std::string_view text, double& number);
// Applies "NAME=VALUE"; refuses unknown names and text without "=".
Outcome setAssignment(std::string& record, std::string_view assignment);

// A number as the operator types it: the shortest text that reads back ("3.95", "250").
std::string typedNumber(double value);

// The stored value in readable form: quoted texts, numbers, letters with their meaning.
std::string describeField(std::string_view record, const SystemField& field);
// The stored value as the operator types it: texts and letters trimmed, numbers in their
// shortest form.
std::string typedValue(std::string_view record, const SystemField& field);
// The stored value as a screen shows it: texts as stored, numbers in their shortest form, a rate
// with its percentage.
std::string shownValue(std::string_view record, const SystemField& field);

// The data folder a system record names, its blanks removed (empty: the installation folder).
std::string dataPathOf(std::string_view record);

// The 386 bytes of a new installation's system file: the standard settings (data path DATA/,
// colour, month first, "$", customer, ...), every other field blank or 0.
std::string standardSystemRecord();

}  // namespace drav
