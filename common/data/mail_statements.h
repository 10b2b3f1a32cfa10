#pragma once
// The statements of a bill disk file (*.BLL) ready to be e-mailed: each with its account,
// statement number, date and amount now due, taken from the billing register (*.REG) billing
// wrote beside it. A statement is matched to its register line by the number its head prints
// (every form but "F"); a file whose statements print no number is matched line for line when
// the register holds as many lines as the file statements.
#include <string>
#include <string_view>
#include <vector>

namespace drav {

struct MailStatement {
  std::string accountId;  // as the register has it: the squeezed ID
  long long number = 0;
  std::string date;       // the today text the statement prints
  std::string amountDue;  // as the register has it ("126.25")
  std::string printed;    // the statement as the printer got it
};

struct MailStatements {
  std::vector<MailStatement> statements;
  std::string problem;  // why the file cannot be e-mailed ("" when it can)
};

// The register's name for a bill disk file's: "DATA/MAY.BLL" gives "DATA/MAY.REG"; "" when
// the name does not end in .BLL.
std::string registerFileFor(const std::string& billFile);

// `billName` and `registerName` name the files in the problem.
MailStatements mailStatements(std::string_view billFile, std::string_view registerFile,
                              const std::string& billName, const std::string& registerName);

// The PDF's file name of a statement: the account ID (letters, digits, '-', '_' kept, others
// '_') and the statement number, "AB12-101.pdf".
std::string statementAttachmentName(const MailStatement& statement);

}  // namespace drav
