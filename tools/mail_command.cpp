// dravctl mail: the address book of statements by e-mail (list, import, export) and the sending
// of a bill disk file's statements, each with its PDF, through the way out DRAV.CFG sets.
#include <map>
#include <set>
#include <sstream>

#include "common/text/text.h"
#include "common/data/account_file.h"
#include "common/data/local_settings.h"
#include "common/data/mail_run.h"
#include "common/data/mail_statements.h"
#include "common/data/mail_store.h"
#include "common/data/printer_stream.h"
#include "common/platform/plain_file.h"
#include "common/program/mail_way_out.h"
#include "tools/account_import.h"
#include "tools/command_line.h"
#include "tools/csv.h"
#include "tools/installation_access.h"
#include "tools/json_output.h"
#include "tools/text_encoding.h"

namespace drav::ctl {
namespace {

// Both the header row export writes and the one import demands, so an exported file can be
// imported again. The positions matter: the import checks name a column by its index here.
const std::vector<std::string> kAddressColumns = {"id", "delivery", "addresses"};
// Tested before each row, not at each fault, so the last row may go past it: with 49 problems
// found, a row with three faults brings the list to 52.
constexpr std::size_t kMostProblems = 50;

// The installation a mail command works on: its folder, settings, accounts and mail store.
struct MailInstallation {
  // Members are destroyed from the last to the first, so the store goes before the engine it was
  // opened on, and the folder goes last. The process therefore stays in the installation folder
  // until everything else here is gone.
  InstallationFolder folder;
  Installation installation;
  LocalSettings local;
  std::map<std::string, std::string> names;  // squeezed ID to name (UTF-8)
  std::unique_ptr<MailStore> store;

  // A command that changes the store (an import, a sending) holds the installation lock, so that
  // its units of work are the only ones in the folder.
  Outcome open(const Arguments& arguments, Context& context, bool writing) {
    // Each step leans on the one before: the folder must be entered before the lock is taken
    // there, and the lock and recovery come before the first file is read. The data path from the
    // loaded settings then locates the accounts and the mail store.
    std::string name;
    if (Outcome chosen = chooseFolder(arguments, nullptr, name); !chosen.ok()) return chosen;
    if (Outcome entered = folder.enter(name); !entered.ok()) return entered;
    if (Outcome taken = writing ? takeForWriting(folder, context.err)
                                : takeForReading(folder, context.err);
        !taken.ok())
      return taken;
    if (Outcome loaded = loadInstallation(installation, folder); !loaded.ok()) return loaded;
    local = loadLocalSettings(installation.disk, kLocalSettingsFileName);
    // A fault in the local settings stops every command that opens the installation here, even one
    // that only lists addresses.
    if (!local.problem.empty()) return Outcome::failed(local.problem);
    if (Outcome read = readNames(); !read.ok()) return read;
    std::string problem;
    store = openMailStore(installation.engine, installation.settings.dataPath, problem);
    if (!store) return Outcome::failed(problem);
    return Outcome::done();
  }

  // An ID without an account on file gives an empty name, not an error, so an address kept for it
  // can still be listed.
  std::string nameOf(const std::string& id) const {
    auto found = names.find(id);
    return found == names.end() ? std::string() : found->second;
  }

 private:
  // Fills `names`, which also serves as the list of known accounts for the import and for --only.
  // The keys are squeezed IDs, so a lookup must squeeze its ID too.
  Outcome readNames() {
    const std::string path = installation.settings.dataFile(kAccountFileName);
    std::string bytes;
    // Without an account file the command goes on with no names: lists show blank names, while an
    // import or --only finds no account it can accept.
    if (!installation.disk.exists(path)) return Outcome::done();
    if (!readWholeFile(installation.disk, path, bytes))
      return Outcome::failed("cannot read " + folder.show(path));
    // Only whole records are decoded: bytes for two and a half records give two accounts, and the
    // rest is passed over. Should two records carry the same ID, the later name stays.
    for (std::size_t at = 0; at + kAccountRecordLength <= bytes.size(); at += kAccountRecordLength) {
      const Account account = decodeAccount(std::string_view(bytes).substr(at, kAccountRecordLength));
      names[account.squeezedId()] = trim(utf8FromCp437(account.name));
    }
    return Outcome::done();
  }
};

// The import splits at ';' and trims each piece, so what this joins reads back as the same list.
// No addresses give an empty text.
std::string joinedAddresses(const std::vector<std::string>& addresses) {
  std::string text;
  for (const std::string& address : addresses) text += (text.empty() ? "" : "; ") + address;
  return text;
}

// ---- mail addresses ----

Outcome listAddresses(const Arguments& arguments, Context& context, MailInstallation& mail) {
  // The store tells a failed read through problem(), not through the list. Without the test below,
  // a failure could pass for an empty address book.
  const std::vector<MailRecipient> all = mail.store->recipients();
  if (!mail.store->problem().empty()) return Outcome::failed(mail.store->problem());
  if (arguments.has("json")) {
    std::vector<std::string> rows;
    for (const MailRecipient& entry : all) {
      std::vector<std::string> addresses;
      // jsonArray joins its values as they are, so each address is quoted here first.
      for (const std::string& address : entry.addresses) addresses.push_back(jsonText(address));
      rows.push_back(JsonObject()
                         .add("id", jsonText(entry.account))
                         .add("name", jsonText(mail.nameOf(entry.account)))
                         .add("delivery", jsonText(deliveryWord(entry.delivery)))
                         .add("addresses", jsonArray(addresses))
                         .text());
    }
    context.out << JsonObject().add("addresses", jsonArray(rows)).text() << "\n";
    return Outcome::done();
  }
  // Only the text form says that the book is empty; the JSON form above prints an empty array,
  // which a program can read like any other answer.
  if (all.empty()) {
    context.out << "no e-mail addresses kept (dravctl mail addresses import FILE.csv adds them)\n";
    return Outcome::done();
  }
  for (const MailRecipient& entry : all)
    context.out << fitWidth(entry.account, 12) << "  " << fitWidth(mail.nameOf(entry.account), 30)
                << "  " << fitWidth(std::string(deliveryWord(entry.delivery)), 5) << "  "
                << joinedAddresses(entry.addresses) << "\n";
  return Outcome::done();
}

// The words are "addresses", "export" and then the optional file, hence the index 2 below.
Outcome exportAddresses(const Arguments& arguments, Context& context, MailInstallation& mail) {
  const std::vector<MailRecipient> all = mail.store->recipients();
  if (!mail.store->problem().empty()) return Outcome::failed(mail.store->problem());
  std::string csv = csvRow(kAddressColumns);
  for (const MailRecipient& entry : all)
    csv += csvRow({entry.account, std::string(deliveryWord(entry.delivery)),
                   joinedAddresses(entry.addresses)});
  // Without a file name the CSV goes out alone, with no count after it, so the output can be piped
  // or redirected as it is.
  if (arguments.words.size() < 3) {
    context.out << csv;
    return Outcome::done();
  }
  const std::string& file = arguments.words[2];
  PosixFileSystem disk;
  // The current folder is the installation's by now, so the name goes through userPath for the
  // file itself, while the messages keep it as typed. notPlainFile answers with the reason for a
  // refusal, or an empty text.
  if (std::string refused = notPlainFile(context.userPath(file), file); !refused.empty())
    return Outcome::failed(refused);
  if (!replaceFile(disk, context.userPath(file), csv)) return Outcome::failed("cannot write " + file);
  context.out << "wrote " << all.size() << " account" << (all.size() == 1 ? "" : "s") << " to "
              << file << "\n";
  return Outcome::done();
}

// The entries of the CSV, every row checked; `problems` holds every fault found (up to a limit).
std::vector<MailRecipient> readAddressCsv(std::string_view csv, const MailInstallation& mail,
                                          std::vector<ImportProblem>& problems) {
  // A UTF-8 byte order mark would stick to the first column name, and the header would no longer
  // equal "id".
  if (csv.starts_with("\xEF\xBB\xBF")) csv.remove_prefix(3);
  std::vector<std::vector<std::string>> rows;
  CsvError error;
  // A CSV that does not parse yields this one problem, and no row of it is judged.
  if (!parseCsv(csv, rows, error)) {
    problems.push_back({error.row, error.column, error.what});
    return {};
  }
  // The names must match exactly, in this order and in lower case. Column 0 in a problem means the
  // row as a whole.
  if (rows.empty() || rows[0] != kAddressColumns) {
    problems.push_back({1, 0, "the first row must name the columns id,delivery,addresses"});
    return {};
  }
  std::vector<MailRecipient> entries;
  std::set<std::string> seen;
  // Starts after the header. Rows are told counting from 1 with the header included, so rows[1] is
  // row 2, and empty lines keep their number.
  for (std::size_t r = 1; r < rows.size() && problems.size() < kMostProblems; ++r) {
    const std::vector<std::string>& row = rows[r];
    if (row.size() == 1 && row[0].empty()) continue;  // an empty line
    // Takes the column counted from 0 and reports it from 1: fault(1, ...) for rows[4] gives row
    // 5, column 2, with "delivery: " in front of the text.
    auto fault = [&](std::size_t column, const std::string& what) {
      problems.push_back({r + 1, column + 1, kAddressColumns[column] + ": " + what});
    };
    // Must come before anything below, which reads row[0] to row[2] without a further test.
    if (row.size() != kAddressColumns.size()) {
      problems.push_back({r + 1, 0, "has " + std::to_string(row.size()) + " columns, not 3"});
      continue;
    }
    MailRecipient entry;
    // Brought to the form of the keys in `names`, so that case and spacing do not hide an account
    // or a duplicate.
    entry.account = squeeze(upperCaseId(row[0]));
    // At most one of these faults is told for a row. An ID enters `seen` only when it is on file,
    // so an unknown ID given twice is told as unknown both times, not as a duplicate.
    if (entry.account.empty())
      fault(0, "no account ID");
    else if (!mail.names.count(entry.account))
      fault(0, "no account " + entry.account + " in CUSTOMER.MAS");
    else if (!seen.insert(entry.account).second)
      fault(0, entry.account + " stands on an earlier row too");
    // After a bad word the entry keeps the delivery it started with and the row is checked to its
    // end, so one run tells the faults of the other columns too.
    if (std::optional<StatementDelivery> delivery = parseDelivery(row[1]))
      entry.delivery = *delivery;
    else
      fault(1, "\"" + row[1] + "\" is not email, paper or both");
    // Empty pieces are skipped: "a; ;b" and "a;b;" both give two addresses at most, and a cell of
    // blanks gives none.
    std::stringstream list(row[2]);
    for (std::string address; std::getline(list, address, ';');) {
      address = trim(address);
      if (address.empty()) continue;
      if (std::string problem = addressProblem(address); !problem.empty())
        fault(2, "\"" + address + "\" " + problem);
      // A faulty address is added all the same; otherwise the test below would also claim that the
      // row has no address.
      entry.addresses.push_back(address);
    }
    if (takesEmail(entry.delivery) && entry.addresses.empty())
      fault(2, "statements by " + std::string(deliveryWord(entry.delivery)) + " need an address");
    // Rows with faults in their cells are added as well, so the result may be used only when
    // `problems` is empty.
    entries.push_back(entry);
  }
  return entries;
}

// All or nothing: one fault in any row keeps the store from being touched. The words are
// "addresses", "import" and the file.
Outcome importAddresses(const Arguments& arguments, Context& context, MailInstallation& mail) {
  if (arguments.words.size() < 3) return Outcome::usage("mail addresses import needs FILE.csv");
  const std::string& file = arguments.words[2];
  PosixFileSystem disk;
  std::string csv;
  if (std::string refused = notPlainFile(context.userPath(file), file); !refused.empty())
    return Outcome::failed(refused);
  if (!readWholeFile(disk, context.userPath(file), csv)) return Outcome::failed("cannot read " + file);
  std::vector<ImportProblem> problems;
  // A file with nothing but the header has no problems and no entries, so put is called with an
  // empty list.
  const std::vector<MailRecipient> entries = readAddressCsv(csv, mail, problems);
  if (!problems.empty()) {
    for (const ImportProblem& problem : problems)
      context.err << describeImportProblem(file, problem) << "\n";
    return Outcome::failed("nothing was imported");
  }
  if (!mail.store->put(entries)) return Outcome::failed(mail.store->problem() + "; nothing was imported");
  context.out << "imported the addresses of " << entries.size() << " account"
              << (entries.size() == 1 ? "" : "s") << "\n";
  return Outcome::done();
}

// ---- mail send ----

std::string moneyText(const MailInstallation& mail, const MailStatement& statement) {
  // The amount is joined on as the statement holds it, not formatted anew, so the figure shown is
  // the statement's own.
  return trim(mail.installation.settings.record.currency) + statement.amountDue;
}

std::string statementLine(const MailInstallation& mail, const MailStatement& statement) {
  return fitWidth(statement.accountId, 12) + "  statement " + std::to_string(statement.number) +
         "  " + moneyText(mail, statement);
}

// Tells a dry run and a real one alike, apart from the first line and the list of messages to
// send. It changes nothing and may be called before the way out is known to work.
void tellPlan(const MailPlan& plan, const MailInstallation& mail, const std::string& source,
              bool dryRun, std::ostream& out) {
  using Kind = PlannedMessage::Kind;
  out << (dryRun ? "would send " : "sending ") << plan.toSend() << " message"
      << (plan.toSend() == 1 ? "" : "s") << " from " << source << "\n";
  // The heading waits for the first message of its kind, so a kind without messages leaves no
  // empty section. Within a section the order of the plan is kept.
  auto list = [&](Kind kind, const char* heading) {
    bool told = false;
    for (const PlannedMessage& m : plan.messages) {
      if (m.kind != kind) continue;
      if (!told) out << heading << "\n";
      told = true;
      out << "  " << statementLine(mail, *m.statement) << "  to " << m.address << "\n";
    }
  };
  // A real run names each message as it goes, so listing them here too would print them twice.
  if (dryRun) list(Kind::Send, "to send:");
  list(Kind::AlreadySent, "sent before, not sent again (--resend sends them again):");
  list(Kind::Uncertain,
       "handed to the server before without its answer, not sent again (--resend sends them):");
  if (!plan.withoutAddress.empty()) {
    out << "no e-mail address:\n";
    for (const MailStatement* s : plan.withoutAddress) out << "  " << statementLine(mail, *s) << "\n";
  }
  if (!plan.forPrinting.empty()) {
    out << "for printing:\n";
    for (const MailStatement* s : plan.forPrinting)
      out << "  " << statementLine(mail, *s) << "  " << mail.nameOf(s->accountId) << "\n";
  }
}

// Reads the bill disk file and its register, since the statements are put together from both;
// either one missing fails the whole read. It needs no installation, only the paths as the user
// gave them.
Outcome readStatements(const std::string& source, Context& context, MailStatements& read) {
  const std::string registerName = registerFileFor(source);
  if (registerName.empty())
    return Outcome::failed(source + " is not a bill disk file: its name does not end in .BLL");
  PosixFileSystem disk;
  std::string bill, reg;
  // The pairs hold pointers, so the loop fills `bill` and `reg` themselves and not copies. The
  // bill file is first, and its fault is the one told when both are bad.
  for (const auto& [name, bytes] : {std::pair{&source, &bill}, std::pair{&registerName, &reg}}) {
    if (std::string refused = notPlainFile(PosixFileSystem::resolve(context.userPath(*name)), *name);
        !refused.empty())
      return Outcome::failed(refused);
    if (!readWholeFile(disk, context.userPath(*name), *bytes))
      return Outcome::failed("cannot read " + *name);
  }
  read = mailStatements(bill, reg, source, registerName);
  if (!read.problem.empty()) return Outcome::failed(read.problem);
  return Outcome::done();
}

// Goes from the files to the plan to the sending: the statements are read, the installation is
// opened, the plan is made and told, and only then is the way out opened. Each step before
// sendPlan can still end the command with nothing sent.
Outcome sendStatements(const Arguments& arguments, Context& context) {
  if (arguments.words.size() < 2) return Outcome::usage("mail send needs FILE.BLL");
  const std::string& source = arguments.words[1];
  std::set<std::string> only;
  // The option carries one value, and further IDs arrive as plain words after the file. With
  // "--only A1,A2 B3" the words give B3 and the value gives A1 and A2. Without the option such
  // extra words are an error.
  if (arguments.has("only")) {
    std::vector<std::string> ids(arguments.words.begin() + 2, arguments.words.end());
    std::stringstream given(arguments.value("only"));
    for (std::string id; std::getline(given, id, ',');) ids.push_back(id);
    // Squeezed and upper-cased like the keys of `names`; empty pieces, as in "A1,,A2", are
    // dropped, and the set removes repeats.
    for (const std::string& id : ids)
      if (!squeeze(upperCaseId(id)).empty()) only.insert(squeeze(upperCaseId(id)));
  } else if (arguments.words.size() > 2) {
    return Outcome::usage("too many words for mail send: '" + arguments.words[2] + "'");
  }
  MailStatements statements;
  // Read before the installation is entered or locked, so a wrong file name fails without either.
  if (Outcome read = readStatements(source, context, statements); !read.ok()) return read;
  MailInstallation mail;
  const bool dryRun = arguments.has("dry-run");
  // A dry run only reads the store and is opened as a reader; a real run writes the sending log
  // and needs the lock.
  if (Outcome opened = mail.open(arguments, context, !dryRun); !opened.ok()) return opened;
  // Possible only now, as open fills `names`. One unknown ID stops the whole command, so a typing
  // error does not quietly leave an account out.
  for (const std::string& id : only)
    if (!mail.names.count(id)) return Outcome::failed("--only names " + id + ", no account on file");

  // The same store goes in twice, as it keeps both the address book and the sending log. The plan
  // refers to statements by pointer, so `statements` has to stay in place and unchanged until the
  // sending is over.
  const MailPlan plan =
      planMailing(statements.statements, *mail.store, *mail.store, only, arguments.has("resend"));
  // Tested before the plan is told or used: a plan made while the store could not be read might
  // lack addresses or messages sent earlier.
  if (!mail.store->problem().empty()) return Outcome::failed(mail.store->problem());
  tellPlan(plan, mail, source, dryRun, context.out);
  // Leaving here means that a dry run, or a run with nothing left to send, works without a usable
  // way out in the settings.
  if (dryRun || plan.toSend() == 0) return Outcome::done();

  std::string problem;
  std::unique_ptr<MailTransport> transport = openMailTransport(mail.local.mail, problem);
  if (!transport) return Outcome::failed(problem + "; nothing was sent");
  const int lines = installationFormLength(mail.installation.disk, kSystemFileName);
  PrinterRoute route;
  parsePrinterRoute(mail.local.printer, route);
  // The paper size is taken from the printer setting only when that names a PDF printer; every
  // other kind gives Letter.
  const Paper paper = route.kind == PrinterKind::Pdf ? route.paper : Paper::Letter;
  // The three functions make the PDF of a statement, give the time for the log and tell the
  // progress. They hold local variables by reference, so mailContext must not be used once this
  // function has returned.
  MailContext mailContext{mail.local.mail, mail.installation.settings.record.currency, mail.names,
                          [&](const MailStatement& s, std::string& pdf, std::string& why) {
                            return statementPdf(s.printed, lines, paper, pdf, why);
                          },
                          [&] { return sendingLogTime(context.clock.now()); },
                          [&](int place, int count, const PlannedMessage& m) {
                            // Flushed at once, so the operator can follow a long run even when the
                            // output is buffered.
                            context.out << "[" << place << "/" << count << "] "
                                        << m.statement->accountId << " statement "
                                        << m.statement->number << " to " << m.address << "\n"
                                        << std::flush;
                          }};
  const MailRunResult result = sendPlan(plan, mailContext, *transport, *mail.store);
  context.out << "sent " << result.sent << ", failed " << result.failed << ", skipped "
              << result.skipped;
  // The rarer counts are told only when they are not zero.
  if (result.uncertain > 0) context.out << ", without an answer " << result.uncertain;
  if (result.notTried > 0) context.out << ", not tried " << result.notTried;
  context.out << "\n";
  for (const MailFailure& f : result.failures)
    context.out << "failed: " << f.account << " statement " << f.statement << " to " << f.address
                << ": " << f.answer << "\n";
  // A run that stopped is reported with its reason first, even if single messages failed too;
  // those were listed just above.
  if (!result.stopped.empty()) return Outcome::failed("sending stopped: " + result.stopped);
  // Failed messages and those without an answer make the command fail. Skipped ones alone do not,
  // so a script can repeat the command and still get success.
  if (result.failed > 0 || result.uncertain > 0)
    return Outcome::failed("not every statement was sent; dravctl mail send " + source +
                           " again sends only those");
  return Outcome::done();
}

// ---- mail log ----

Outcome showLog(const Arguments& arguments, Context& context, MailInstallation& mail) {
  // As with the address book, a failed read shows only in problem(), and an empty list alone
  // proves nothing.
  const std::vector<SendingEntry> entries = mail.store->entries();
  if (!mail.store->problem().empty()) return Outcome::failed(mail.store->problem());
  if (arguments.has("json")) {
    std::vector<std::string> rows;
    for (const SendingEntry& e : entries)
      rows.push_back(JsonObject()
                         .add("id", jsonText(e.account))
                         .add("statement", jsonInteger(e.statement))
                         .add("address", jsonText(e.address))
                         .add("state", jsonText(sendStateWord(e.state)))
                         .add("when", jsonText(e.when))
                         .add("answer", jsonText(e.answer))
                         .text());
    context.out << JsonObject().add("log", jsonArray(rows)).text() << "\n";
    return Outcome::done();
  }
  // An empty log prints nothing here, while the JSON form prints an empty array.
  for (const SendingEntry& e : entries)
    context.out << e.when << "  " << fitWidth(e.account, 12) << "  " << e.statement << "  "
                << e.address << "  " << sendStateWord(e.state) << "  " << e.answer << "\n";
  return Outcome::done();
}

// Checks the words before any folder is entered or locked, then opens the installation once and
// hands it to the subcommand. words[0] is read without a test, so the command must not be run with
// an empty word list.
Outcome runMail(const Arguments& arguments, Context& context) {
  const std::string& what = arguments.words[0];
  // Sending branches off first because it opens the installation itself, after reading its files
  // and with the access its options call for.
  if (what == "send") return sendStatements(arguments, context);
  if (what != "addresses" && what != "log") {
    const std::vector<std::string> known = {"addresses", "send", "log"};
    // closestWord gives an empty text when nothing comes near, and the suggestion is then left
    // out.
    const std::string close = closestWord(what, known);
    return Outcome::usage("mail does not know '" + what + "'" +
                          (close.empty() ? "" : "; did you mean '" + close + "'?") +
                          " (addresses, send, log)");
  }
  // Empty for a plain "mail addresses", which falls through to the listing at the end.
  const std::string action = arguments.words.size() > 1 ? arguments.words[1] : "";
  if (what == "log" && arguments.words.size() > 1)
    return Outcome::usage("too many words for mail log: '" + action + "'");
  if (what == "addresses" && !action.empty() && action != "import" && action != "export") {
    const std::vector<std::string> known = {"import", "export"};
    const std::string close = closestWord(action, known);
    return Outcome::usage("mail addresses does not know '" + action + "'" +
                          (close.empty() ? "" : "; did you mean '" + close + "'?"));
  }
  MailInstallation mail;
  // Of the commands that get this far only the import changes the store, so only it takes the lock
  // for writing. For "log" the action is empty, as a second word was refused above.
  if (Outcome opened = mail.open(arguments, context, action == "import"); !opened.ok())
    return opened;
  if (what == "log") return showLog(arguments, context, mail);
  if (action == "import") return importAddresses(arguments, context, mail);
  if (action == "export") return exportAddresses(arguments, context, mail);
  return listAddresses(arguments, context, mail);
}

// The text is put together on the first call and kept for later ones.
std::string mailDetails() {
  static const std::string text = [] {
    std::string t =
        "mail addresses lists the address book: per account its e-mail addresses and whether\n"
        "its statements go by email, paper or both. import reads a CSV in the columns of\n"
        "export (id,delivery,addresses; several addresses separated by ';'): every row is\n"
        "checked first (the account on file, each address's form) and a fault is told with\n"
        "its row and column, nothing imported; the accounts named are replaced, the rest kept.\n"
        "mail send e-mails each statement of a bill disk file (its register, FILE.REG, beside\n"
        "it) with its PDF to every address of an account that takes e-mail; the sending log\n"
        "keeps what the server accepted, so a second run sends only what was not sent.\n"
        "--dry-run tells who would get what, who has no address and what is for printing.\n"
        "mail log lists the sending log. The way out is set with dravctl set, or on the\n"
        "utility's option 8, Mail Settings, with the same checks:\n";
    // The settings are taken from the table itself, so a new one whose name starts with "mail-"
    // appears in the help without a change here.
    for (const LocalSetting& setting : localSettings())
      if (setting.name.starts_with("mail-"))
        t += "  " + fitWidth(std::string(setting.name), 22) + "  " + std::string(setting.meaning) + "\n";
    t += "for example: dravctl set mail-server=mail.example.com mail-port=587\n"
         "mail-security=starttls mail-from=accounts@example.com";
    return t;
  }();
  return text;
}

}  // namespace

Command mailCommand() {
  // Static, so that the text outlives the returned Command.
  static const std::string details = mailDetails();
  // The options are shared by all the mail subcommands: --json is looked at by the address list
  // and the log, the other three by the sending alone.
  return {"mail",
          "mail addresses [import FILE.csv | export [FILE.csv]] [--json]\n"
          "       dravctl mail send FILE.BLL [--only ID...] [--dry-run] [--resend]\n"
          "       dravctl mail log [--json]",
          "e-mail statements: the address book, sending a bill disk file, the sending log",
          details,
          {{"--json", 0, false, "the address book or the log as JSON"},
           {"--only", 0, true, "send only the statements of these accounts (ID,ID or ID ID...)", "ID"},
           {"--dry-run", 'n', false, "tell who would get what; send nothing"},
           {"--resend", 0, false, "send again what the log holds as sent"}},
          1,
          8,
          false,
          runMail};
}

}  // namespace drav::ctl
