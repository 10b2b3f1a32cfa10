/*
 * Turns NAME=VALUE lines into settings and back, and puts single settings into words. Loading,
 * decoding and giving a value pass through setLocalAssignment, which sends mail names on to
 * setMailAssignment; a refused value leaves the settings as they were. giveLocalAssignment adds
 * checks that a value read from the file does not get. Values are kept as text or numbers, and the
 * printer's text is parsed again when it is described. Saving writes the whole file anew from the
 * settings, so a name must be known alike to the table, the setter, the value reader, the encoder
 * and the describer.
 */
#include "common/data/local_settings.h"

#include <array>
#include <charconv>

#include "common/text/text.h"
#include "common/data/mail_address.h"
#include "common/platform/plain_file.h"

namespace drav {
namespace {

// This table answers what a setting is called and what help it shows; it checks nothing. A row
// added here needs its branch in the setters too, and the count 15 raised with it.
constexpr std::array<LocalSetting, 15> kSettings{{
    {"printer",
     "where printed output goes: a file (LPT1), command:PROGRAM ARGS (lp -d office), pdf, pdf:a4"},
    {"printer-time-limit",
     "seconds a printer command may take over a job before it is stopped (1 to 3600; 60)"},
    {"snapshots", "how many snapshots of the data files are kept (0 to 999; 0 takes none)"},
    {"mail-way", "how statements go out by e-mail: smtp (a mail server) or sendmail"},
    {"mail-server", "the mail server's host name or address (mail.example.com)"},
    {"mail-port", "the server's port (1 to 65535; 0: 587 for starttls, 465 for tls, 25)"},
    {"mail-security", "starttls, tls, or none (only to a server on this machine)"},
    {"mail-user", "the login at the server; empty sends none"},
    {"mail-password-command", "a program whose first line of output is the password"},
    {"mail-password-file", "a file only its owner can read whose first line is the password"},
    {"mail-from", "the sender's address (accounts@example.com)"},
    {"mail-subject", "the subject: {name} {account} {number} {date} {amount} filled in"},
    {"mail-body", "the message's text, the same filled in; \\n a line break"},
    {"mail-time-limit", "seconds the mail server may take to answer (1 to 600; 30)"},
    {"mail-sendmail", "the program for mail-way=sendmail (/usr/sbin/sendmail -i -t)"},
}};


}  // namespace

// Words split at blanks; a double-quoted stretch keeps its blanks. False for an open quote.
bool splitCommandWords(std::string_view text, std::vector<std::string>& words) {
  // Words from an earlier call are dropped first, so the caller may reuse its vector.
  words.clear();
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      // A quote starts a word even when nothing stands inside it, so "" gives one empty word.
      // Callers therefore check the first word for being empty as well as the list.
      inWord = true;
    } else if (c == ' ' && !quoted) {
      // In a run of blanks just the first ends a word; the others find inWord false and add
      // nothing. The text lp -d "front office" gives three words: lp, -d and front office.
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  // The last word has no blank after it to push it. It is pushed even when a quote is open, so the
  // words count only when the result is true.
  if (inWord) words.push_back(word);
  return !quoted;
}

namespace {

// A whole number from `low` to `high`; `what` names it in the refusal.
Outcome parseWholeNumber(std::string_view name, std::string_view value, std::string_view what,
                         int low, int high, int& number) {
  int read = -1;
  // from_chars skips no blanks and stops at the first character that is no digit. For "60s" it
  // reads 60 but `end` stands at the s, short of the value's end, so the value is refused; a
  // number too large for an int comes back as an error.
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), read);
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || read < low ||
      read > high)
    return Outcome::usage(std::string(name) + ": \"" + std::string(value) + "\" is not " +
                          std::string(what) + " from " + std::to_string(low) + " to " +
                          std::to_string(high));
  // Written after all checks, so a refused value leaves the caller's setting untouched.
  number = read;
  return Outcome::done();
}

Outcome refusedValue(std::string_view name, std::string_view value, const std::string& why) {
  return Outcome::usage(std::string(name) + ": \"" + std::string(value) + "\" " + why);
}

// The bytes are taken as unsigned: where char is signed, bytes from 128 up would be negative, fall
// below 32 and make accented letters count as control characters.
bool holdsControl(std::string_view text) {
  for (unsigned char c : text)
    if (c < 32 || c == 127) return true;
  return false;
}

// Colons and brackets are let through for IPv6 addresses such as [::1]. An empty value passes the
// loop unchecked and clears the server.
Outcome setMailServer(std::string_view value, MailSettings& mail) {
  for (char c : value)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
      return refusedValue("mail-server", value,
                          "is no host name or address (letters, digits, '.', '-' and ':' only)");
  mail.server = std::string(value);
  return Outcome::done();
}

// Upper and lower case are both taken, but the enum is what is kept, so the file gets the
// lower-case word from mailSecurityWord.
Outcome setMailSecurity(std::string_view value, MailSettings& mail) {
  const std::string word = lowerCase(value);
  if (word == "starttls")
    mail.security = MailSecurity::StartTls;
  else if (word == "tls")
    mail.security = MailSecurity::Tls;
  else if (word == "none")
    mail.security = MailSecurity::None;
  else
    return refusedValue("mail-security", value, "is not starttls, tls or none");
  return Outcome::done();
}

// The words are split just to check them; what is stored is the text as given, quotes included, so
// that it can be split the same way again.
Outcome setMailCommand(std::string_view name, std::string_view value, std::string& setting) {
  std::vector<std::string> words;
  if (!splitCommandWords(value, words))
    return refusedValue(name, value, "leaves a quote open");
  // An empty value is let through and clears the setting. Blanks alone give no words and "" gives
  // an empty first word; both are refused.
  if (!value.empty() && (words.empty() || words[0].empty()))
    return refusedValue(name, value, "names no program");
  setting = std::string(value);
  return Outcome::done();
}

// The mail settings; Status::Done with an empty message when `name` is none of them.
Outcome setMailAssignment(MailSettings& mail, std::string_view name, std::string_view value,
                          bool& known) {
  // Set ahead of the branches so that each can return at once; the end of the function takes it
  // back when no name matched.
  known = true;
  // The file holds one setting per line, so a line break inside a value would be read back as
  // another line. The \n of a mail body is a backslash and an n, two plain characters, and passes.
  if (name.starts_with("mail-") && holdsControl(value))
    return Outcome::usage(std::string(name) + ": control characters cannot stand in the setting");
  if (name == "mail-way") {
    const std::string word = lowerCase(value);
    if (word != "smtp" && word != "sendmail")
      return refusedValue(name, value, "is not smtp or sendmail");
    // The word is one of the two by now, so whatever is not smtp is sendmail.
    mail.way = word == "smtp" ? MailWay::Smtp : MailWay::Sendmail;
    return Outcome::done();
  }
  if (name == "mail-server") return setMailServer(value, mail);
  // 0 is a valid value here: it leaves the choice to portInUse, which goes by the security.
  if (name == "mail-port")
    return parseWholeNumber(name, value, "a port number", 0, 65535, mail.port);
  if (name == "mail-security") return setMailSecurity(value, mail);
  if (name == "mail-time-limit")
    return parseWholeNumber(name, value, "a whole number of seconds", 1, kLongestMailTimeLimit,
                            mail.timeLimit);
  if (name == "mail-user") {
    mail.user = std::string(value);
    return Outcome::done();
  }
  if (name == "mail-password-command")
    return setMailCommand(name, value, mail.passwordCommand);
  if (name == "mail-sendmail") {
    // setMailCommand would take an empty value as clearing the setting, which suits the password
    // command, but this one must name a program.
    if (value.empty()) return refusedValue(name, value, "names no program");
    return setMailCommand(name, value, mail.sendmail);
  }
  if (name == "mail-password-file") {
    mail.passwordFile = std::string(value);
    return Outcome::done();
  }
  if (name == "mail-from") {
    // An empty value clears the sender, so a problem found in it does not count.
    if (std::string problem = addressProblem(value); !value.empty() && !problem.empty())
      return refusedValue(name, value, problem);
    mail.from = std::string(value);
    return Outcome::done();
  }
  if (name == "mail-subject" || name == "mail-body") {
    // The template is checked but stored with its {name} fields unfilled.
    if (std::string problem = templateProblem(value); !problem.empty())
      return refusedValue(name, value, problem);
    (name == "mail-subject" ? mail.subject : mail.body) = std::string(value);
    return Outcome::done();
  }
  // These names are caught to give a helpful refusal instead of "unknown setting". The message
  // leaves the value out, so a password typed here is not shown again.
  if (name == "mail-password" || name == "mail-pass")
    return Outcome::usage(
        "the mail password is never kept in DRAV.CFG: set mail-password-command (a program that "
        "prints it) or mail-password-file (a file only you can read)");
  // Tells setLocalAssignment to ignore the outcome below and refuse the name itself.
  known = false;
  return Outcome::done();
}

// Gives each value in the form setMailAssignment takes back, since encodeMailSettings writes it to
// the file. An unknown name gives an empty text.
std::string mailSettingValue(const MailSettings& mail, std::string_view name) {
  if (name == "mail-way") return mail.way == MailWay::Smtp ? "smtp" : "sendmail";
  if (name == "mail-sendmail") return mail.sendmail;
  if (name == "mail-server") return mail.server;
  if (name == "mail-port") return std::to_string(mail.port);
  if (name == "mail-security") return std::string(mailSecurityWord(mail.security));
  if (name == "mail-user") return mail.user;
  if (name == "mail-password-command") return mail.passwordCommand;
  if (name == "mail-password-file") return mail.passwordFile;
  if (name == "mail-from") return mail.from;
  if (name == "mail-subject") return mail.subject;
  if (name == "mail-body") return mail.body;
  if (name == "mail-time-limit") return std::to_string(mail.timeLimit);
  return "";
}

// The mail lines of the file: only those that differ from their defaults, so that a file of an
// installation that sends no mail stays as it was.
std::string encodeMailSettings(const MailSettings& mail) {
  // Default-made settings are the measure. A value equal to its default is not written, so an
  // installation that kept it follows the default should that change.
  const MailSettings standard;
  std::string text;
  // The order here is the order of lines in the file. A name missing from this list is never
  // saved, and one that mailSettingValue does not know compares equal as two empty texts and is
  // left out as well.
  for (std::string_view name :
       {"mail-way", "mail-sendmail", "mail-server", "mail-port", "mail-security", "mail-user",
        "mail-password-command", "mail-password-file", "mail-from", "mail-subject", "mail-body",
        "mail-time-limit"}) {
    const std::string value = mailSettingValue(mail, name);
    if (value != mailSettingValue(standard, name)) text += std::string(name) + "=" + value + "\r\n";
  }
  return text;
}

// Words for a person to read, not for the file: setMailAssignment would not take these texts back.
std::string describeMailSetting(const MailSettings& mail, std::string_view name) {
  auto orNone = [](const std::string& value, std::string_view none) {
    return value.empty() ? std::string(none) : "\"" + value + "\"";
  };
  if (name == "mail-way")
    return mail.way == MailWay::Smtp ? "smtp (submitted to the mail server)"
                                     : "sendmail (fed to " + mail.sendmail + ")";
  if (name == "mail-sendmail") return "\"" + mail.sendmail + "\"";
  if (name == "mail-server") return orNone(mail.server, "(none set)");
  // Shows the port that will be used, not the one stored: a stored 0 with starttls reads "587 (the
  // standard port)".
  if (name == "mail-port")
    return std::to_string(mail.portInUse()) + (mail.port == 0 ? " (the standard port)" : "");
  if (name == "mail-security") {
    const std::string word(mailSecurityWord(mail.security));
    if (mail.security == MailSecurity::None)
      return word + " (plain SMTP: allowed only to a server on this machine)";
    return word;
  }
  if (name == "mail-user") return orNone(mail.user, "(none: no login)");
  if (name == "mail-password-command") return orNone(mail.passwordCommand, "(none)");
  if (name == "mail-password-file") return orNone(mail.passwordFile, "(none)");
  if (name == "mail-from") return orNone(mail.from, "(none set)");
  if (name == "mail-subject") return "\"" + mail.subject + "\"";
  if (name == "mail-body") return "\"" + mail.body + "\"";
  // What is left is mail-time-limit, so a new mail setting needs its own line above or it would be
  // described as seconds.
  return std::to_string(mail.timeLimit) + (mail.timeLimit == 1 ? " second" : " seconds");
}

}  // namespace

// A port set by hand wins over the security. StartTls leaves the switch to reach the 587 below,
// which also gives the function a return on every path.
int MailSettings::portInUse() const {
  if (port != 0) return port;
  switch (security) {
    case MailSecurity::Tls:
      return 465;
    case MailSecurity::None:
      return 25;
    case MailSecurity::StartTls:
      break;
  }
  return 587;
}

// The counterpart of setMailSecurity: each word given here must be one it accepts, or a saved file
// would not load again.
std::string_view mailSecurityWord(MailSecurity security) {
  switch (security) {
    case MailSecurity::Tls:
      return "tls";
    case MailSecurity::None:
      return "none";
    case MailSecurity::StartTls:
      break;
  }
  return "starttls";
}

// The span looks into the constant table, so it stays valid for as long as the program runs.
std::span<const LocalSetting> localSettings() {
  return kSettings;
}

// Names must match in case as well. mail-password gives false, although setMailAssignment has an
// answer for it.
bool isLocalSetting(std::string_view name) {
  for (const LocalSetting& setting : kSettings)
    if (setting.name == name) return true;
  return false;
}

Outcome parsePrinterRoute(std::string_view value, PrinterRoute& route) {
  for (unsigned char c : value)
    if (c < 32 || c == 127)
      return Outcome::usage("printer: control characters cannot stand in the setting");
  PrinterRoute parsed;
  // The lower-case copy serves to recognise the kind; paths and command words are cut from
  // `value`, whose case matters.
  const std::string word = lowerCase(value);
  // The full words come before the pdf: prefix test, which then catches just unknown papers. Plain
  // pdf means Letter.
  if (word == "pdf" || word == "pdf:letter" || word == "pdf:a4") {
    parsed.kind = PrinterKind::Pdf;
    parsed.paper = word == "pdf:a4" ? Paper::A4 : Paper::Letter;
  } else if (word.starts_with("pdf:")) {
    return Outcome::usage("printer: \"" + std::string(value) +
                          "\" names no paper (pdf:letter or pdf:a4)");
  } else if (word.starts_with("command:")) {
    parsed.kind = PrinterKind::Command;
    // The 8 skips "command:", so command:lp -d office gives the words lp, -d and office.
    if (!splitCommandWords(value.substr(8), parsed.command))
      return Outcome::usage("printer: a quote is left open in \"" + std::string(value) + "\"");
    if (parsed.command.empty() || parsed.command[0].empty())
      return Outcome::usage("printer: command: needs a program to run (command:lp -d office)");
  } else {
    parsed.kind = PrinterKind::File;
    // The 5 skips "file:". The prefix allows file names that would otherwise mean something else:
    // file:pdf is a file called pdf, while pdf alone makes PDFs. Any other text, such as LPT1, is
    // taken whole as the path.
    parsed.path = std::string(word.starts_with("file:") ? value.substr(5) : value);
    if (parsed.path.empty()) return Outcome::usage("printer: a file setting needs a file name");
  }
  // `parsed` is filled first and handed over here, so a refusal part way leaves the caller's route
  // as it was.
  route = parsed;
  return Outcome::done();
}

LocalSettings loadLocalSettings(FileSystem& fs, const std::string& path) {
  LocalSettings settings;
  settings.problem = notPlainFile(PosixFileSystem::resolve(path), path);
  std::vector<std::string> lines;
  // Either way the defaults come back; `problem` tells a path that was turned down from lines that
  // could not be read.
  if (!settings.problem.empty() || !readTextLines(fs, path, lines)) return settings;
  // No list is passed for refused lines, so they are passed over silently and their settings keep
  // their defaults.
  return decodeLocalSettings(lines);
}

LocalSettings decodeLocalSettings(const std::vector<std::string>& lines,
                                  std::vector<UnsoundSetting>* unsound) {
  LocalSettings settings;
  // Empty lines are skipped but still counted, and the number reported starts at 1, so it matches
  // the line an editor shows.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    // Each line is tried on a copy that replaces the settings when it is accepted. When a name
    // stands twice, the last accepted line wins.
    LocalSettings trial = settings;
    if (Outcome set = setLocalAssignment(trial, lines[i]); set.ok())
      settings = trial;
    else if (unsound)
      unsound->push_back({static_cast<long>(i + 1), set.message});
  }
  return settings;
}

bool saveLocalSettings(FileSystem& fs, const LocalSettings& settings, const std::string& path) {
  return replaceFile(fs, path, encodeLocalSettings(settings));
}

Outcome setLocalAssignment(LocalSettings& settings, std::string_view assignment) {
  // The split is at the first =, so a value may hold more of them.
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos)
    return Outcome::usage("\"" + std::string(assignment) + "\" is not NAME=VALUE");
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view value = assignment.substr(equals + 1);
  if (name == "snapshots")
    return parseWholeNumber(name, value, "a number", 0, kMostSnapshotsKept, settings.snapshotsKept);
  if (name == "printer-time-limit")
    return parseWholeNumber(name, value, "a whole number of seconds", 1, kLongestPrinterTimeLimit,
                            settings.printerTimeLimit);
  if (name == "printer") {
    // The route is parsed just to check the value; the text is what is stored, and
    // describeLocalSetting parses it again.
    PrinterRoute route;
    Outcome parsed = parsePrinterRoute(value, route);
    if (parsed.ok()) settings.printer = std::string(value);
    return parsed;
  }
  bool known = false;
  // `known` decides, not the outcome: a refusal of a mail value must reach the caller as it is,
  // while an unknown name also comes back as done.
  if (Outcome set = setMailAssignment(settings.mail, name, value, known); known) return set;
  return Outcome::usage("unknown setting \"" + std::string(name) + "\"");
}

Outcome giveLocalAssignment(LocalSettings& settings, std::string_view assignment,
                            const std::string& folder) {
  // The checks below run after the assignment has been made, so it is made on a copy; a refusal
  // then leaves `settings` unchanged.
  LocalSettings given = settings;
  if (Outcome set = setLocalAssignment(given, assignment); !set.ok()) return set;
  // setLocalAssignment has accepted the text, so the = is known to be there and find cannot give
  // npos.
  const std::string_view name = assignment.substr(0, assignment.find('='));
  const std::string_view value = assignment.substr(assignment.find('=') + 1);
  // A subject is one header line: a line break in it is an attempt at a second header.
  if (name == "mail-subject" && value.find("\\n") != std::string_view::npos)
    return refusedValue(name, value, "holds \\n, a line break, but the subject is one line");
  if (name == "mail-password-file" && !value.empty()) {
    const std::string path(value);
    // A relative path is looked up in `folder`: DATA and pw.txt give DATA/pw.txt. A path from the
    // root is used as it stands, and the message names the path as it was typed.
    const bool here = folder.empty() || folder == "." || path.starts_with('/');
    const std::string at = here ? path : folder + "/" + path;
    if (std::string problem = secretFileProblem(at, "the mail-password-file " + path);
        !problem.empty())
      return Outcome::usage(problem);
  }
  settings = given;
  return Outcome::done();
}

// Names that are not handled here go on to the mail settings, which give an empty text for one
// they do not know.
std::string localSettingValue(const LocalSettings& settings, std::string_view name) {
  if (name == "printer") return settings.printer;
  if (name == "printer-time-limit") return std::to_string(settings.printerTimeLimit);
  if (name == "snapshots") return std::to_string(settings.snapshotsKept);
  return mailSettingValue(settings.mail, name);
}

// The printer and snapshots lines are written even at their defaults; the time limit is written
// when it differs. Lines end in CR LF.
std::string encodeLocalSettings(const LocalSettings& settings) {
  std::string text = "printer=" + settings.printer + "\r\n";
  if (settings.printerTimeLimit != kDefaultPrinterTimeLimit)
    text += "printer-time-limit=" + std::to_string(settings.printerTimeLimit) + "\r\n";
  return text + "snapshots=" + std::to_string(settings.snapshotsKept) + "\r\n" +
         encodeMailSettings(settings.mail);
}

std::string describeLocalSetting(const LocalSettings& settings, std::string_view name) {
  if (name == "snapshots")
    return std::to_string(settings.snapshotsKept) +
           (settings.snapshotsKept == 0 ? " (no snapshots are taken)" : " (the newest kept)");
  if (name == "printer-time-limit")
    return std::to_string(settings.printerTimeLimit) +
           (settings.printerTimeLimit == 1 ? " second" : " seconds") +
           " (then a printer command is stopped and its job is not delivered)";
  if (name.starts_with("mail-")) return describeMailSetting(settings.mail, name);
  PrinterRoute route;
  // The outcome is not looked at, as setLocalAssignment checks the text before storing it.
  // route.command[0] below relies on the parser refusing command: without a program.
  parsePrinterRoute(settings.printer, route);
  switch (route.kind) {
    case PrinterKind::Pdf:
      return "\"" + settings.printer + "\" (each job a PDF in PRINTS/, " +
             (route.paper == Paper::A4 ? "A4" : "Letter") + ")";
    case PrinterKind::Command:
      return "\"" + settings.printer + "\" (each job fed to " + route.command[0] + ")";
    case PrinterKind::File:
      break;
  }
  return "\"" + settings.printer + "\" (appended to the file " + route.path + ")";
}

}  // namespace drav
