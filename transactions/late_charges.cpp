/*
 * Decides which accounts get a late charge or a balance notice and appends one transaction record
 * for each. The rule is held once: lateChargeFor applies it to a single account, while
 * appendLateCharges walks the account file in order, decodes the few fields the rule reads and
 * writes each resulting record at the next free number. The run works inside a WorkUnit, and once
 * that has begun every way out goes through finishAppending with the reason for any stop.
 */
#include "transactions/late_charges.h"

#include <cmath>
#include <cstring>

#include "common/text/money.h"
#include "common/data/random_file.h"

namespace drav::transactions {

std::string rateText(double monthlyFinanceCharge) {
  // A rate of 0.02 gives 2, so the point is added, then 00, and the cut leaves 2.00; 1.125 is
  // padded to 1.12500 and cut to 1.12.
  std::string text = decimalText(monthlyFinanceCharge * 100);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  if (text.find('.') == std::string::npos) text += '.';
  text += "00";
  text.resize(text.find('.') + 3);
  return text + "%";
}

namespace {

// The record an account gets, given the date it carries and its rate as text (a run of every
// account works both out once, not once per account).
template <class RateText>
std::optional<Transaction> lateCharge(const Account& account, const LateChargeTexts& texts,
                                      const std::string& date, RateText rateTextOf) {
  if (!account.active()) return std::nullopt;
  double balanceTotal = centsRounding(account.charges + account.presentBalance + account.pastDue);
  if (std::fabs(balanceTotal) < 0.01) balanceTotal = 0;
  const double carried = centsRounding(account.presentBalance + account.pastDue);
  // A carried debt outweighed by credits in the charges gets no record either: carried 50 with
  // charges of -80 totals -30.
  if (carried == 0 || balanceTotal == 0) return std::nullopt;
  if (balanceTotal < 0 && carried > 0) return std::nullopt;

  Transaction record;
  record.accountId = account.id;
  record.date = date;
  record.summaryCategory = 22;
  record.quantity = 1;
  record.category = 0;
  if (balanceTotal < 0) {
    record.description = "You have a credit balance";
    record.comment = "  ";
  } else if (carried < 0) {
    // The total is above zero here although the carried part is a credit: carried -20 with charges
    // of 50 totals 30.
    record.description = "You have previous charges";
    record.comment = " ";
  } else if (account.monthlyFinanceCharge != 0) {
    record.description = "Service Charge of ";
    record.description += rateTextOf(account.monthlyFinanceCharge);
    record.comment = "On Past Due Balance";
    // Both figures are positive here, and the charge is taken on the carried part alone: 200 at
    // 0.015 gives 3.00.
    record.amount = centsRounding(carried * account.monthlyFinanceCharge);
  } else {
    record.description = texts.line1;
    record.comment = texts.line2;
  }
  return record;
}

}  // namespace

std::optional<Transaction> lateChargeFor(const Account& account, const LateChargeTexts& texts,
                                         const Date& today) {
  return lateCharge(account, texts, transactionDate(today), rateText);
}

namespace {

// The fields lateChargeFor reads (and the ID a stop names), decoded alone: the run looks at
// every account, and the names and addresses it never reads would cost more than its writes.
Account lateChargeFields(std::string_view bytes) {
  // The indexes below follow this order. A field that lateCharge starts to read must be added here
  // too, or the run would compute with the default of Account.
  static const FieldSpec kFields[] = {
      accountField("account ID"),      accountField("status"),   accountField("charges"),
      accountField("present balance"), accountField("past due"), accountField("monthly finance charge")};
  Account account;
  getField(bytes, kFields[0], account.id);
  getField(bytes, kFields[1], account.status);
  getField(bytes, kFields[2], account.charges);
  getField(bytes, kFields[3], account.presentBalance);
  getField(bytes, kFields[4], account.pastDue);
  getField(bytes, kFields[5], account.monthlyFinanceCharge);
  return account;
}

}  // namespace

AppendResult appendLateCharges(FileSystem& fs, const LateChargeFiles& files, int accountCount,
                               const LateChargeTexts& texts, const Date& today) {
  if (!wholeRecords(fs, files.transactionFile, kTransactionRecordLength))
    return tornFileStop(files.transactionFile);
  AppendResult result;
  WorkUnit unit(fs, "late charges");
  AppendingFile transactions(fs, files.transactionFile);
  auto accounts = RandomFile::open(fs, files.accountFile, kAccountRecordLength, OpenMode::Read);
  if (!unit.begun() || !transactions.usable() || !accounts) {
    result.stop = AppendStop::FileFailed;
    return finishAppending(unit, result);
  }
  std::int64_t next = transactions.count() + 1;
  result.firstRecord = static_cast<int>(next);
  SequentialRecords records(*accounts);
  const std::string date = transactionDate(today);
  // Accounts mostly share a few rates: the text of the last one is kept.
  double lastRate = 0;
  std::string lastRateText;
  const auto rateTextOf = [&](double rate) -> const std::string& {
    // An empty text means that no rate is kept yet; after that the text is rebuilt only when the
    // bytes of the rate differ.
    if (lastRateText.empty() || std::memcmp(&rate, &lastRate, sizeof rate) != 0) {
      lastRate = rate;
      lastRateText = rateText(rate);
    }
    return lastRateText;
  };

  for (int n = 1; n <= accountCount; ++n) {
    const std::string_view bytes = records.record(n);
    const Account account = lateChargeFields(bytes);
    std::optional<NumberFault> bad;
    // An inactive account gets no record, so its numbers cannot stop the run. An active one is
    // tested before any arithmetic, and its computed record again before it is written.
    if (account.active()) bad = unsoundNumber(accountRecordFields(), bytes);
    std::optional<Transaction> record;
    if (!bad) record = lateCharge(account, texts, date, rateTextOf);
    if (record && !bad) bad = unsoundNumber(*record);
    if (bad) {
      result.stop = AppendStop::UnsoundNumber;
      result.fault = recordFault(files.accountFile, n, account.squeezedId(), *bad);
      break;
    }
    if (!record) continue;
    // Record numbers are 16-bit: the file cannot grow past its last number.
    if (next > kMaxRecords) {
      result.stop = AppendStop::FileFull;
      break;
    }
    if (!transactions.write(next, encodeTransaction(*record, static_cast<int>(next)))) {
      result.stop = AppendStop::FileFailed;
      break;
    }
    result.lastWritten = static_cast<int>(next);
    ++next;
    ++result.appended;
  }
  // Reached after a stop as well; a failed flush then replaces the earlier reason.
  if (!transactions.flush()) result.stop = AppendStop::FileFailed;
  return finishAppending(unit, result);
}

}  // namespace drav::transactions
