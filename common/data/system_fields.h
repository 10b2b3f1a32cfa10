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
  std::string_view meaning;  // one line for --help
};

std::span<const SystemField> systemFields();
// The field of that name, or nullptr.
const SystemField* findField(std::string_view name);
int fieldOffset(const SystemField& field);
int fieldWidth(const SystemField& field);

// Checks `value` and writes it into the field's bytes of `record` (at least 386 bytes); no other
// byte changes. A refused value leaves the record as it was.
Outcome setField(std::string& record, const SystemField& field, std::string_view value);
// Applies "NAME=VALUE"; refuses unknown names and text without "=".
Outcome setAssignment(std::string& record, std::string_view assignment);

// The stored value in readable form: quoted texts, numbers, letters with their meaning.
std::string describeField(std::string_view record, const SystemField& field);

}  // namespace drav
