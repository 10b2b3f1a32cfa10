#pragma once
// Readings made of the history reader's answers: an account's kept statements and posted
// transactions as one list, newest first, as the operator looks back over them.
#include <cstddef>
#include <string>
#include <vector>

#include "common/data/history.h"

namespace drav {

struct AccountHistory {
  // One line of the list: a statement or a transaction, by its place in the vectors below.
  struct Entry {
    std::string date;  // ISO 8601; "" for a transaction whose stored date is no date
    bool statement = false;
    std::size_t index = 0;
  };
  std::vector<HistoryStatement> statements;
  std::vector<HistoryTransaction> transactions;
  std::vector<Entry> newestFirst;

  const HistoryStatement& statementOf(const Entry& e) const { return statements[e.index]; }
  const HistoryTransaction& transactionOf(const Entry& e) const { return transactions[e.index]; }
};

// Every statement and transaction of the account (squeezed ID), newest first. On one day the
// statement comes first: billing follows the posting it bills. Within a kind, the later kept
// first; transactions without a date last. `from` and `to` (ISO 8601, "" for no end) as the
// reader takes them.
AccountHistory readAccountHistory(HistoryReader& reader, const std::string& account,
                                  const std::string& from = "", const std::string& to = "");

}  // namespace drav
