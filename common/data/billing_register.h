#pragma once
// The billing register (*.REG): one text line per statement billing makes, appended run after
// run. Columns: statement number 1-6 ("######"), today text from 11, the account ID from 21,
// previous balance 35-42, payments 46-53, period charges 57-64 and amount now due 68-75 (each
// "#####.##"), blanks between, CR LF at the end.
#include <string>
#include <string_view>

#include "common/platform/file_system.h"

namespace drav {

struct RegisterEntry {
  double statementNumber = 0;
  std::string todayText;
  std::string accountId;  // trimmed
  double previousBalance = 0, payments = 0, periodCharges = 0, amountNowDue = 0;
};

// The line with its CR LF; the amounts rounded to cents.
std::string encodeRegisterLine(const RegisterEntry& entry);
bool appendToRegister(FileSystem& fs, const std::string& path, const RegisterEntry& entry);

// The columns of one line (its CR LF left off or not), each trimmed, as written.
struct RegisterLineTexts {
  std::string statementNumber, todayText, accountId, previousBalance, payments, periodCharges,
      amountNowDue;
};
RegisterLineTexts decodeRegisterLine(std::string_view line);

}  // namespace drav
