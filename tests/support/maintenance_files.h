#pragma once
// Reading the account master file back in maintenance tests, and the keys that type a new
// account on the add screen.
#include <string>
#include <vector>

#include "common/data/account_file.h"
#include "common/platform/terminal.h"
#include "tests/support/harness.h"

namespace drav::test {

// The records of CUSTOMER.MAS in the current folder, decoded; a partial record at the end is
// decoded from the bytes it has.
inline std::vector<drav::Account> accountsOnFile(const std::string& path = "CUSTOMER.MAS") {
  const std::string bytes = fileBytes(path);
  std::vector<drav::Account> accounts;
  for (std::size_t at = 0; at < bytes.size(); at += drav::kAccountRecordLength)
    accounts.push_back(
        drav::decodeAccount(std::string_view(bytes).substr(at, drav::kAccountRecordLength)));
  return accounts;
}

// The stored IDs in file order, without their padding blanks.
inline std::vector<std::string> idsOnFile(const std::string& path = "CUSTOMER.MAS") {
  std::vector<std::string> ids;
  for (const auto& a : accountsOnFile(path))
    ids.push_back(a.id.substr(0, a.id.find_last_not_of(' ') + 1));
  return ids;
}

// Record n (from 1) of a file of 302-byte records, as stored.
inline std::string accountBytes(int n, const std::string& path = "CUSTOMER.MAS") {
  return fileBytes(path).substr(static_cast<std::size_t>(n - 1) * drav::kAccountRecordLength,
                                drav::kAccountRecordLength);
}

// What the operator types for one new account, from the ID to item 21. An empty entry is ENTER
// alone: an empty text, a kept default, or a zero amount.
struct NewAccountKeys {
  std::string id = "A1";
  std::string name, address1, address2, city, state, zip, contact, telephone, taxExempt;
  std::string charges, payments, presentBalance, credit, pastDue;
  std::string ytd, lastPayment, paymentDate, checkNo, rate, reference;

  // Sets one entry: typedAccount("B").with(&NewAccountKeys::charges, "5").
  NewAccountKeys with(std::string NewAccountKeys::*entry, std::string value) const {
    NewAccountKeys copy = *this;
    copy.*entry = std::move(value);
    return copy;
  }

  std::string keys() const {
    std::string typed;
    for (const std::string* entry :
         {&id,       &name,        &address1,       &address2,  &city,
          &state,    &zip,         &contact,        &telephone, &taxExempt,
          &charges,  &payments,    &presentBalance, &credit,    &pastDue,
          &ytd,      &lastPayment, &paymentDate,    &checkNo,   &rate,
          &reference}) {
      typed += *entry;
      typed += drav::keys::kEnter;
    }
    return typed;
  }
};

inline NewAccountKeys typedAccount(std::string id) {
  NewAccountKeys a;
  a.id = std::move(id);
  return a;
}

}  // namespace drav::test
