// Delete Transactions: marks chosen records as deleted; a deleted record keeps its place and its
// number. Posted and billed records are refused. The delete control report lists each deletion.
#include "common/console/editors.h"
#include "common/text/money.h"
#include "common/text/text.h"
#include "transactions/framed_screen.h"
#include "transactions/operations.h"
#include "transactions/record_choice.h"
#include "transactions/report_line.h"

namespace drav::transactions {
namespace {

// Runs a loop that marks transactions as deleted, one at a time, until ESC at the record number.
// Each pass redraws the form, lets the operator choose a record, shows it, refuses it if it is
// posted or billed, and otherwise asks for confirmation. A confirmed record is written back with
// its deleted flag set, and only after a successful write is it passed to DeleteReport. The report
// is a single print job that stays open for the whole loop and is closed on the way out.
constexpr std::string_view kCannotDelete =
    "CANNOT DELETE A POSTED OR BILLED RECORD ... Key to CONTINUE";

// The delete control report: one line per record deleted, pages of 57 lines.
class DeleteReport {
 public:
  explicit DeleteReport(TransactionsState& state) : state_(state), job_(state.platform.printer) {}

  void open() { job_.open(); }
  void close() { job_.close(); }
  void formFeed() { job_.formFeed(); }

  // Prints the header lazily, when the first record of a page arrives. The amount column holds
  // amount plus sales tax, so 100.00 with 6.00 tax is listed as 106.00.
  void line(const Transaction& record) {
    if (lineCount_ == 0) header();
    print(
        recordColumns(record, state_.dateOrder(), record.accountId, record.amount + record.salesTax)
            .str());
    // The header sets the count to 5 and each record adds 1, so a page is full after 52 records.
    // The equality test relies on these steps of 1. A count of 0 makes the next record start a new
    // header.
    if (++lineCount_ == kLinesPerPage) {
      formFeed();
      lineCount_ = 0;
      ++page_;
    }
  }

 private:
  static constexpr int kLinesPerPage = 57;

  void print(std::string_view text) { job_.print(text); }

  void header() {
    const Settings& settings = state_.settings;
    print(kLineEnd);
    print(ReportLine().centred(settings.record.companyName).str());
    print(ReportLine().centred(state_.transactionFileName).str());
    print(ReportLine()
              .at(5, state_.defaultDate)
              .centred("DELETE TRANSACTIONS CONTROL REPORT")
              .at(67, "Page")
              .add(picture(page_, "##"))
              .str());
    print(kLineEnd);
    print(recordHeading(settings.NOUN).at(62, "AMOUNT").str());
    lineCount_ += 5;
  }

  TransactionsState& state_;
  ReportJob job_;
  int page_ = 1;
  int lineCount_ = 0;
};

// Labels start at column 19 and the values are placed to suit their widths. "Record No: " has 11
// characters, so its field begins at column 30, the column given to chooseRecord. A changed label
// therefore means checking showRecord and that call too.
void drawDeleteForm(TransactionsState& state) {
  Console& console = state.console;
  clearWithFrame(console, 5, 16, 17, 66);
  const std::string title = "DELETE TRANSACTIONS";
  console.write(4, centreColumn(title), title);
  const struct {
    int row;
    std::string text;
  } labels[] = {
      {7, "Record No: "}, {8, state.settings.Noun + " ID: "},
      {9, "Date: "},      {10, "Description: "},
      {11, "Comment: "},  {12, "Summary Category: "},
      {13, "Billed: "},   {14, "Amount: "},
  };
  for (const auto& label : labels) console.write(label.row, 19, label.text);
  console.write(14, 46, "Sales Tax ");
  const std::string last =
      "The Last Record On File Is No." + decimalText(static_cast<double>(state.lastRecordNumber));
  console.write(20, centreColumn(last), last);
  console.write(17, 19, "ESC to EXIT");
}

void showRecord(Console& console, const Transaction& record, char dateOrder) {
  console.setColour(console.colours.bright);
  console.write(8, 32, record.accountId);
  console.write(9, 25, showDate(record.date, dateOrder));
  console.write(10, 32, record.description);
  console.write(11, 32, record.comment);
  console.write(12, 37, picture(record.summaryCategory, "##"));
  // The flags are characters: '0' means yes and '1' is what a newly saved record carries.
  console.write(13, 27, record.billed == '0' ? "YES" : "NO");
  console.write(14, 27, picture(record.amount, "#####.##"));
  console.write(14, 57, picture(record.salesTax, "#####.##"));
}

// Reports ESC separately from a plain no, because the caller moves on to the next record after N
// but not after ESC.
bool askYes(Console& console, int row, int col, std::string_view question,
            const std::string& answerDefault, bool& escaped) {
  console.setColour(console.colours.text);
  console.write(row, col, question);
  TextResult answer = defaultTextEditor(console, answerDefault, 1);
  escaped = answer.escaped;
  return !answer.escaped && (answer.text == "Y" || answer.text == "y");
}

}  // namespace

void deleteTransactions(TransactionsState& state) {
  Console& console = state.console;
  TransactionFile file = state.transactionFile();
  DeleteReport report(state);
  // Without this call the job stays unopened, yet line, formFeed and close are still called on it
  // below.
  if (state.controlReportWanted) report.open();
  int current = state.lastRecordNumber;

  for (;;) {
    drawDeleteForm(state);
    Transaction record;
    const Choice choice =
        chooseRecord(console, file, {7, 30, 4}, state.lastRecordNumber, current, record);
    if (choice == Choice::Escaped) {
      report.formFeed();
      report.close();
      return;
    }
    if (choice == Choice::NotFound) continue;
    showRecord(console, record, state.dateOrder());
    if (record.posted == '0' || record.billed == '0') {
      messageLine(console, kCannotDelete);
      // After a refusal the last record is offered again.
      current = state.lastRecordNumber;
      continue;
    }
    bool escaped = false;
    if (askYes(console, 17, 19, "Delete This Transaction (Y or N): ", "N", escaped)) {
      record.deleted = '0';
      // A record whose write fails is left out of the report.
      if (writeBack(console, file, record)) report.line(record);
    }
    if (escaped) continue;
    // Moves the offer on after Y or N, so neighbouring records can be worked through in order.
    // With 40 records, 12 leads to 13, while 40 stays at 40.
    current = std::min(current + 1, state.lastRecordNumber);
  }
}

}  // namespace drav::transactions
