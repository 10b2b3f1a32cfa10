/*
 * Judges e-mail addresses and message templates, and fills a template with one statement's facts.
 * Each check returns the tail of a sentence, such as "has no @", for the caller to put a subject
 * before; an empty string means nothing was found wrong. An address is split at its last @ and
 * each half goes to its own helper. The template check and the filling share one placeholder
 * table, so a name added there is both accepted and replaced.
 */
#include "common/data/mail_address.h"

#include <array>

#include "common/text/text.h"

namespace drav {
namespace {

bool isLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The signs an unquoted local part may hold besides letters, digits and inner dots.
bool isLocalSign(char c) {
  return std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

std::string localPartProblem(std::string_view local) {
  if (local.empty()) return "has nothing before the @";
  if (local.size() > 64) return "has more than 64 characters before the @";
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
    return "has a dot at the start or end of its name, or two dots together";
  // Dots pass here because their placement was settled above.
  for (char c : local)
    if (!isLetterOrDigit(c) && !isLocalSign(c) && c != '.')
      return std::string("holds '") + c + "', which an address cannot hold before the @";
  return "";
}

std::string domainProblem(std::string_view domain) {
  if (domain.empty()) return "has no domain after the @";
  std::size_t labels = 0;
  // The bound is <= so that a trailing dot still yields a last, empty label: in "example.com." the
  // second label ends at 11, at becomes 12, equal to the size, and the empty label is refused.
  // Without that dot, at ends one past the size and the loop stops.
  for (std::size_t at = 0; at <= domain.size();) {
    std::size_t end = domain.find('.', at);
    if (end == std::string_view::npos) end = domain.size();
    const std::string_view label = domain.substr(at, end - at);
    if (label.empty() || label.size() > 63) return "has an empty or over-long part in its domain";
    if (label.front() == '-' || label.back() == '-')
      return "has a domain part that starts or ends with '-'";
    for (char c : label)
      if (!isLetterOrDigit(c) && c != '-')
        return std::string("holds '") + c + "' in its domain";
    ++labels;
    at = end + 1;
  }
  if (labels < 2) return "has a domain without a dot (example.com)";
  return "";
}

// Ties a placeholder to a text field of the facts. {number} is handled apart because its field is
// a long long, not a string.
struct Placeholder {
  std::string_view name;
  std::string StatementFacts::*field;
};
constexpr std::array<Placeholder, 4> kTextPlaceholders{{
    {"{name}", &StatementFacts::name},
    {"{account}", &StatementFacts::accountId},
    {"{date}", &StatementFacts::date},
    {"{amount}", &StatementFacts::amountDue},
}};

// The cast matters where char is signed: the bytes of a UTF-8 name would be negative there, count
// as below 32 and turn into blanks.
std::string withoutControls(std::string value) {
  for (char& c : value)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return value;
}

}  // namespace

std::string_view deliveryWord(StatementDelivery delivery) {
  switch (delivery) {
    case StatementDelivery::Email:
      return "email";
    case StatementDelivery::Both:
      return "both";
    case StatementDelivery::Paper:
      break;
  }
  return "paper";
}

// Blanks around the word and its case do not matter; an unknown or empty word gives nullopt,
// leaving the choice of a default to the caller.
std::optional<StatementDelivery> parseDelivery(std::string_view word) {
  const std::string w = lowerCase(trim(std::string(word)));
  if (w == "paper") return StatementDelivery::Paper;
  if (w == "email" || w == "e-mail") return StatementDelivery::Email;
  if (w == "both") return StatementDelivery::Both;
  return std::nullopt;
}

std::string addressProblem(std::string_view address) {
  if (address.empty()) return "is empty";
  if (address.size() > kLongestAddress)
    return "is longer than " + std::to_string(kLongestAddress) + " characters";
  for (unsigned char c : address) {
    if (c < 32 || c == 127) return "holds a line break or another control character";
    if (c > 126) return "holds a character outside ASCII";
    if (c == ' ') return "holds a blank";
  }
  const std::size_t at = address.rfind('@');
  if (at == std::string_view::npos) return "has no @";
  if (std::string problem = localPartProblem(address.substr(0, at)); !problem.empty())
    return problem;
  return domainProblem(address.substr(at + 1));
}

// The comparison is exact, so another spelling such as "LOCALHOST" does not count as this machine.
bool isLoopbackHost(std::string_view host) {
  return host == "127.0.0.1" || host == "::1" || host == "[::1]" || host == "localhost";
}

// Goes through the template once and appends values without scanning them again, so an account
// name that itself contains "{amount}" comes out literally.
std::string fillMailTemplate(std::string_view text, const StatementFacts& facts) {
  std::string filled;
  for (std::size_t i = 0; i < text.size();) {
    // The two characters backslash and n, not a real line break.
    if (text.substr(i, 2) == "\\n") {
      filled += '\n';
      i += 2;
      continue;
    }
    bool replaced = false;
    if (text[i] == '{') {
      if (text.substr(i).starts_with("{number}")) {
        filled += std::to_string(facts.number);
        i += 8;
        continue;
      }
      for (const Placeholder& p : kTextPlaceholders)
        if (text.substr(i).starts_with(p.name)) {
          filled += withoutControls(facts.*p.field);
          i += p.name.size();
          replaced = true;
          break;
        }
    }
    // Reached by ordinary characters and by a brace that opens no known placeholder; either is
    // copied and the scan moves on by one.
    if (!replaced) filled += text[i++];
  }
  return filled;
}

std::string templateProblem(std::string_view text) {
  for (unsigned char c : text)
    if (c < 32 || c == 127) return "holds a control character (write a line break as \\n)";
  for (std::size_t open = text.find('{'); open != std::string_view::npos;
       open = text.find('{', open + 1)) {
    const std::size_t close = text.find('}', open);
    // An unclosed brace takes the rest of the text as its word, so the message shows where it
    // began. A doubled brace fails too: "{{name}" is read as one word and matches nothing.
    const std::string_view word =
        close == std::string_view::npos ? text.substr(open) : text.substr(open, close - open + 1);
    bool known = word == "{number}";
    for (const Placeholder& p : kTextPlaceholders) known = known || word == p.name;
    if (!known)
      return "names " + std::string(word) +
             "; the template knows {name}, {account}, {number}, {date} and {amount}";
  }
  return "";
}

}  // namespace drav
