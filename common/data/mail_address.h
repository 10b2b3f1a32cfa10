#pragma once
// E-mail addresses and the texts of a statement's message: what an address must look like before
// it is kept or used, how an account takes its statements, and the subject and body filled in
// for one statement. Shared by the address book, the mail settings, dravctl and the utility.
#include <optional>
#include <string>
#include <string_view>

namespace drav {

// How an account's statements go out.
enum class StatementDelivery { Paper, Email, Both };

// "paper", "email", "both"; the reading takes any case and "e-mail" too.
std::string_view deliveryWord(StatementDelivery delivery);
std::optional<StatementDelivery> parseDelivery(std::string_view word);
inline bool takesEmail(StatementDelivery d) { return d != StatementDelivery::Paper; }
inline bool takesPaper(StatementDelivery d) { return d != StatementDelivery::Email; }

inline constexpr std::size_t kLongestAddress = 254;

// Why `address` is no plain address ("" when it is one): local@domain in ASCII, the local part
// of the letters, digits and signs an unquoted address may hold, dots only between them, the
// domain of at least two labels of letters, digits and inner hyphens. A blank, a line break, a
// colon, angle brackets and a comma are refused, so an address can never carry a header or a
// second recipient into a message.
std::string addressProblem(std::string_view address);

// The hosts a statement or a password may reach without TLS: this machine only.
bool isLoopbackHost(std::string_view host);

// What a statement's message says of it.
struct StatementFacts {
  std::string name;       // the account's name, UTF-8
  std::string accountId;  // the squeezed ID
  long long number = 0;   // the statement number
  std::string date;       // as the statement prints it
  std::string amountDue;  // with the currency symbol and two decimals ("$126.25")
};

// The template with {name}, {account}, {number}, {date} and {amount} filled in, and "\n" (the two
// characters, as DRAV.CFG keeps a line) a line break; any other brace is kept as it is. A control
// character of a filled-in value becomes a blank, so no value can break a line of the message.
std::string fillMailTemplate(std::string_view text, const StatementFacts& facts);
// Why a template is not sound ("" when it is): control characters, a brace that names nothing.
std::string templateProblem(std::string_view text);

}  // namespace drav
