/*
 * Merges the reader's two answers into one list of light entries that point back by index into the
 * statement and transaction vectors, and sorts only those entries.
 */
#include "common/data/history_queries.h"

#include <algorithm>

namespace drav {

AccountHistory readAccountHistory(HistoryReader& reader, const std::string& account,
                                  const std::string& from, const std::string& to) {
  AccountHistory history;
  history.statements = reader.statements(account, from, to);
  history.transactions = reader.transactions(account, from, to);
  std::vector<AccountHistory::Entry>& entries = history.newestFirst;
  for (std::size_t i = 0; i < history.statements.size(); ++i)
    entries.push_back({history.statements[i].date, true, i});
  for (std::size_t i = 0; i < history.transactions.size(); ++i)
    entries.push_back({history.transactions[i].date, false, i});
  const auto idOf = [&](const AccountHistory::Entry& e) {
    return e.statement ? history.statementOf(e).id : history.transactionOf(e).id;
  };
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const AccountHistory::Entry& a, const AccountHistory::Entry& b) {
                     // ISO 8601 text sorts as its dates do, so comparing strings is enough:
                     // "2024-03-01" goes before "2024-02-28", and the "" of an undated transaction
                     // is less than any date and ends up last.
                     if (a.date != b.date) return a.date > b.date;
                     if (a.statement != b.statement) return a.statement;
                     return idOf(a) > idOf(b);
                   });
  return history;
}

}  // namespace drav
