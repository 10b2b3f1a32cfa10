#include "receivables/billing_pass.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/text/money.h"
#include "common/text/text.h"
#include "common/data/account_file.h"
#include "common/data/account_index.h"
#include "common/data/bill_disk_file.h"
#include "common/data/history.h"
#include "common/data/label_file.h"
#include "common/data/random_file.h"
#include "common/data/summary_categories.h"
#include "common/data/transaction_file.h"
#include "receivables/charge_summary.h"
#include "receivables/statement.h"

namespace drav::receivables {
namespace {

constexpr int kRecord = kTransactionRecordLength;
constexpr std::int64_t kBilledOffset = 115;

// The account search from an index of the IDs, remembering its last answer: the master file does
// not change during a pass, and every record of an account that gets no statement looks the
// account up again. The work file comes in account order, so the records are read forward in
// blocks.
class AccountLookup {
 public:
  AccountLookup(FileSystem& fs, const std::string& path) {
    file_ = RandomFile::open(fs, path, kAccountRecordLength, OpenMode::Read);
    if (file_) {
      index_ = AccountIndex::build(*file_);
      records_.emplace(*file_, 256);
    }
  }
  const AccountSearch& find(const std::string& key) {
    if (!last_ || key != lastKey_) {
      last_ = AccountSearch{};
      lastKey_ = key;
      if (const int n = index_ ? index_->find(key) : 0; n > 0) {
        last_->found = true;
        last_->recordNumber = n;
        last_->account = decodeAccount(records_->record(n));
      }
    }
    return *last_;
  }

 private:
  std::optional<RandomFile> file_;
  std::optional<AccountIndex> index_;
  std::optional<SequentialRecords> records_;
  std::string lastKey_;
  std::optional<AccountSearch> last_;
};

// Where the statements go while the pass runs. The printer is handed what has collected after
// every statement; the bill disk and label files, like the statement records, are appended in
// blocks and at the end of the pass, which is one unit of work and reads none of them back.
class Outputs {
 public:
  Outputs(const BillingPass& pass) : records(pass.fs, pass.files), pass_(pass) {
    const BillingOptions& options = pass.setup.options;
    if (options.toPrinter && pass.printer.beginJob()) printing_ = true;
    // The printer's bytes are made even when they are not printed: the history keeps them.
    targets.setPrinter(&printed_);
    // Both files are opened for appending at the start of the pass, so they exist afterwards
    // even when no statement was made.
    if (options.toDisk) {
      targets.setDisk(&disk_);
      appendToBillDiskFile(pass.fs, pass.files.billDiskFile, "");
    }
    if (options.labels) appendToLabelFile(pass.fs, pass.files.labelFile, "");
  }
  ~Outputs() {
    handOn(0);
    records.write();
    if (printing_) pass_.printer.endJob();
  }
  // After each statement: the files take what has collected once it reaches `block` bytes.
  void handOn(std::size_t block = kFileBlock) {
    if (printing_ && !printed_.empty()) pass_.printer.write(printed_);
    printed_.clear();
    if (!disk_.empty() && disk_.size() >= block) {
      appendToBillDiskFile(pass_.fs, pass_.files.billDiskFile, disk_);
      disk_.clear();
    }
    if (!labels.empty() && labels.size() >= block) {
      appendToLabelFile(pass_.fs, pass_.files.labelFile, labels);
      labels.clear();
    }
  }

  bool printing() const { return printing_; }
  // The printer's bytes since the last hand-on.
  const std::string& printerBytes() const { return printed_; }

  PrintTargets targets;
  std::string labels;
  StatementRecords records;

 private:
  static constexpr std::size_t kFileBlock = 64 * 1024;
  const BillingPass& pass_;
  bool printing_ = false;
  std::string printed_, disk_;
};

bool selected(const Transaction& t) {
  return t.posted == '0' && t.billed != '0' && t.deleted != '0';
}

// The fields the check before a statement reads of each record, decoded alone (the pass decodes
// each record whole once more when it bills it).
Transaction checkedFields(std::string_view bytes) {
  static const auto field = [](std::string_view name) {
    for (const FieldSpec& spec : transactionRecordFields())
      if (spec.name == name) return spec;
    return FieldSpec{};
  };
  static const FieldSpec kFields[] = {field("account ID"), field("record number"),
                                      field("posted flag"), field("billed flag"),
                                      field("deleted flag")};
  Transaction t;
  getField(bytes, kFields[0], t.accountId);
  getField(bytes, kFields[1], t.recordNumber);
  getField(bytes, kFields[2], t.posted);
  getField(bytes, kFields[3], t.billed);
  getField(bytes, kFields[4], t.deleted);
  return t;
}

// The first unsound number among the account and the records of it the pass would bill, which
// follow record `first` of the work file (in account order); checked before its statement
// begins, so that no part of it is printed or marked.
std::optional<RecordFault> unsoundStatement(const AccountSearch& search, const std::string& id,
                                            SequentialRecords& reader, int first, int count,
                                            const std::string& transactionFile) {
  if (auto bad = unsoundNumber(search.account))
    return recordFault(kAccountFileName, search.recordNumber, id, *bad);
  for (int n = first; n <= count; ++n) {
    const std::string_view bytes = reader.record(n);
    const Transaction t = checkedFields(bytes);
    if (squeeze(t.accountId) != id) break;
    if (!selected(t)) continue;
    // The numbers as stored are the numbers the decoded record holds.
    if (auto bad = unsoundNumber(transactionRecordFields(), bytes))
      return recordFault(transactionFile, t.recordNumber, id, *bad);
  }
  return std::nullopt;
}

// The files the statements' records may make, made (empty) as the pass begins when they are not
// there yet. The engine makes a file only after a sync of the journal naming it: made together
// before the first large write, they share the journal's first sync instead of each costing one
// mid-unit. One the pass left empty is removed again, so the pass leaves the files it always did.
class FilesMadeFirst {
 public:
  FilesMadeFirst(FileSystem& fs, const BillingFileNames& files) : fs_(fs) {
    for (const std::string* path :
         {&files.registerFile, &files.runSummaryFile, &files.billingSummaryFile})
      if (!fs.exists(*path) && appendToFile(fs, *path, "")) made_.push_back(*path);
  }
  // False when one could not be removed.
  bool removeThoseLeftEmpty() {
    bool ok = true;
    for (const std::string& path : made_) {
      auto file = fs_.open(path, OpenMode::Read);
      const bool empty = file && file->size() == 0;
      file.reset();
      if (empty) ok = fs_.remove(path) && ok;
    }
    made_.clear();
    return ok;
  }

 private:
  FileSystem& fs_;
  std::vector<std::string> made_;
};

// `workFileFailed` is set when a billed mark could not be written into a work file beneath the
// engine: no unit fails for it there, so the pass must.
BillingPassResult billTransactions(const BillingPass& pass, StatementPage& page,
                                   std::vector<int>& billed, HistoryRun& history,
                                   bool& workFileFailed) {
  BillingPassResult result;
  const StatementSetup& setup = pass.setup;
  const BillingOptions& options = setup.options;
  FileSystem& workDisk = pass.workDisk != nullptr ? *pass.workDisk : pass.fs;
  auto sortFile = RandomFile::open(workDisk, pass.files.sortWorkFile, kRecord, OpenMode::Update);
  if (!sortFile) return result;
  // Whole records only: a last record cut short is no record of the pass.
  const int count =
      std::min<int>(pass.transactionCount, static_cast<int>(sortFile->byteLength() / kRecord));
  Outputs outputs(pass);
  StatementPrinter printer(setup, outputs.targets, page, &outputs.labels);
  SequentialRecords reader(*sortFile, 512);
  // The billed marks of the copy, written a run of neighbouring records at a time. The copy is
  // only read forward, so no mark is read back before it is written; like a mark written alone,
  // a run that fails to be written does not stop the pass, but fails it at its end.
  RecordRuns marked(*sortFile);
  struct MarksWritten {
    RecordRuns& marks;
    bool& failed;
    ~MarksWritten() {
      if (!marks.flush()) failed = true;
    }
  } marksWritten{marked, workFileFailed};
  AccountLookup lookup(pass.fs, pass.accountFile);

  page.statementNumber = pass.settings.record.lastStatementNumber + 1;
  page.openStatement = false;
  page.totals = {};
  std::string startedId;
  bool billing = false;  // the account looked up last gets a statement

  KeptStatement kept;
  auto finishStatement = [&] {
    const ChargeSummary charges =
        computeChargeSummary(page.totals, page.carriedBalance, page.periodCharges);
    kept.number = static_cast<long long>(page.statementNumber);
    printer.dashLine();
    summaryOfCharges(printer, outputs.records, pass.settings);
    printer.pageFoot();
    kept.account = page.accountId;
    kept.date = setup.today;
    kept.previousBalance = charges.previousBalance;
    kept.payments = charges.payments;
    kept.charges = charges.charges;
    kept.amountDue = page.amountNowDue;
    kept.transactionFile = pass.files.transactionFile;
    kept.printed = outputs.printerBytes();
    history.statement(kept);
    history.counted(1, kept.amountDue);
    kept = {};
    outputs.handOn();
    ++result.statements;
    if (outputs.printing()) ++result.printed;
  };

  for (int n = 1; n <= count; ++n) {
    const Transaction t = decodeTransaction(reader.record(n));
    if (!selected(t)) continue;
    const std::string id = squeeze(t.accountId);
    const bool memo = !t.description.empty() && t.description[0] == '\'';
    if (id != startedId) {
      if (page.openStatement) finishStatement();
      page.pageNumber = 1;
      const AccountSearch& search = lookup.find(id);
      if (!search.found) {
        result.stopped = true;
        result.missingId = trim(t.accountId);
        return result;
      }
      const bool chosen = options.billAll || id == options.selectedId;
      if (chosen) {
        result.unsound =
            unsoundStatement(search, id, reader, n, count, pass.files.transactionFile);
        if (result.unsound) return result;
      }
      const bool send =
          !(centsRounding(search.account.totalAccount()) == 0 && !options.zeroBalance);
      billing = chosen && send;
      if (billing) {
        page.account = search.account;
        page.accountId = id;
        printer.pageHead();
        page.openStatement = true;
        page.lineNumber = 0;
        page.carriedBalance = centsRounding(page.account.presentBalance + page.account.pastDue);
        page.periodCharges = centsRounding(page.account.charges);
        startedId = id;
      }
    }
    if (!billing) continue;
    if (!memo) ++page.lineNumber;
    if (outputs.targets.lineCounter + 2 >= setup.form.lineLimit) {
      printer.pageFoot();
      printer.pageHead();
    }
    if (memo)
      printer.memoLine(t);
    else
      printer.transactionLine(t);
    const int category = roundHalfEven(t.summaryCategory);
    if (category >= 1 && category <= kSummaryCategories) page.totals[category] += t.amount;
    if (t.salesTax != 0) page.totals[kSalesTaxSummary] += t.salesTax;
    // Marked in the copy as well, so that a second pass over it does not bill it again.
    billed.push_back(t.recordNumber);
    if (!marked.add(n, reader.record(n))) workFileFailed = true;
    marked.last()[kBilledOffset] = '0';
    kept.recordNumbers.push_back(t.recordNumber);
    kept.lineBytes.emplace_back(reader.record(n));
    kept.lineBytes.back()[kBilledOffset] = '0';
    if (!memo && !trim(t.comment).empty() && setup.form.code != 'H') printer.commentLine(t);
  }
  if (page.openStatement) finishStatement();
  return result;
}

}  // namespace

bool markBilled(FileSystem& fs, const std::string& path, std::vector<int> recordNumbers) {
  if (recordNumbers.empty() || !fs.exists(path)) return true;
  auto file = fs.open(path, OpenMode::Update);
  if (!file) return false;
  const std::int64_t size = file->size();
  std::sort(recordNumbers.begin(), recordNumbers.end());
  recordNumbers.erase(std::unique(recordNumbers.begin(), recordNumbers.end()),
                      recordNumbers.end());
  // A record cut short by the end of the file is not marked.
  std::erase_if(recordNumbers, [&](int recordNumber) {
    return recordNumber < 1 || size < static_cast<std::int64_t>(recordNumber) * kRecord;
  });
  // Each run of neighbouring records is read, marked and written back whole: a few large writes
  // that change the same bytes as one write per flag.
  constexpr std::size_t kPerWrite = 256;
  std::string block;
  for (std::size_t at = 0; at < recordNumbers.size();) {
    std::size_t end = at + 1;
    while (end < recordNumbers.size() && end - at < kPerWrite &&
           recordNumbers[end] == recordNumbers[end - 1] + 1)
      ++end;
    const std::int64_t offset = static_cast<std::int64_t>(recordNumbers[at] - 1) * kRecord;
    block.resize((end - at) * kRecord);
    if (file->readAt(offset, std::span<char>(block.data(), block.size())) != block.size())
      return false;
    for (std::size_t i = 0; i < end - at; ++i) block[i * kRecord + kBilledOffset] = '0';
    if (!file->writeAt(offset, std::span<const char>(block.data(), block.size()))) return false;
    at = end;
  }
  return true;
}

BillingPassResult processTransactions(const BillingPass& pass, StatementPage& page) {
  // The pass is one unit of work: the billed flags, DRAV.SUM and the run summary, the statement
  // number and the register, label and bill files reach the disk together. A stop at an account
  // not on file ends the pass with what came before it; a file that fails undoes the pass.
  const double statementNumberBefore = pass.settings.record.lastStatementNumber;
  // The history keeps every statement with its printed bytes, in the same unit.
  WorkUnit unit(pass.fs, "billing");
  HistoryRun history(pass.fs, dataPathOf(pass.files.billingSummaryFile), "billing",
                     {pass.files.transactionFile, pass.files.billingSummaryFile,
                      pass.files.registerFile, pass.files.runSummaryFile, pass.files.labelFile,
                      pass.files.billDiskFile},
                     pass.hashesBefore);
  if (history.refused()) {
    BillingPassResult refused;
    refused.historyRefused = history.problem();
    return refused;
  }
  FilesMadeFirst madeFirst(pass.fs, pass.files);
  std::vector<int> billed;
  bool workFileFailed = false;
  BillingPassResult result = billTransactions(pass, page, billed, history, workFileFailed);
  // The transaction file's flags are set front to back once the pass has billed them.
  if (!workFileFailed && unit.begun() && madeFirst.removeThoseLeftEmpty() &&
      markBilled(pass.fs, pass.files.transactionFile, std::move(billed)) && history.finish() &&
      unit.commit())
    return result;
  history.abandon();
  unit.rollback();
  pass.settings.record.lastStatementNumber = statementNumberBefore;
  result.failed = true;
  return result;
}

}  // namespace drav::receivables
