#pragma once
// The settings of this installation that the system file has no room for: where printed output
// goes, how long a printer command may take over a job, how many snapshots are kept and how
// statements go out by e-mail. They live
// in the text file DRAV.CFG beside DRAV.SYS, one "name=value" line each; a missing file or line
// means the default. This module is the file's one reader and writer.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/outcome.h"
#include "common/platform/file_system.h"
#include "common/platform/printer.h"

namespace drav {

inline constexpr const char* kLocalSettingsFileName = "DRAV.CFG";
inline constexpr int kDefaultSnapshotsKept = 12;
inline constexpr int kMostSnapshotsKept = 999;
inline constexpr int kDefaultPrinterTimeLimit = 60;  // seconds
inline constexpr int kLongestPrinterTimeLimit = 3600;

enum class PrinterKind {
  File,     // appended to a file (LPT1 in the installation folder by default)
  Command,  // fed to a program started without a shell, one run per job
  Pdf,      // each job a PDF in the PRINTS folder
};

struct PrinterRoute {
  PrinterKind kind = PrinterKind::File;
  std::string path = "LPT1";         // File
  std::vector<std::string> command;  // Command: the program and its arguments
  Paper paper = Paper::Letter;       // Pdf
};

enum class MailWay {
  Smtp,      // submitted to a mail server
  Sendmail,  // fed to a local sendmail-compatible program, started without a shell
};
enum class MailSecurity { StartTls, Tls, None };
inline constexpr int kDefaultMailTimeLimit = 30;  // seconds
inline constexpr int kLongestMailTimeLimit = 600;

// The way statements go out by e-mail. The password is never kept here: it is read, when a
// message is sent, from the output of `passwordCommand` or from `passwordFile` (which only its
// owner may read).
struct MailSettings {
  MailWay way = MailWay::Smtp;
  std::string sendmail = "/usr/sbin/sendmail -i -t";  // the program and its arguments
  std::string server;                                 // host name or address
  int port = 0;                                       // 0: the security's standard port
  MailSecurity security = MailSecurity::StartTls;
  std::string user;  // "" sends no login
  std::string passwordCommand;
  std::string passwordFile;
  std::string from;  // the sender's address
  std::string subject = "Statement {number} for {name}";
  std::string body =
      "Dear {name},\\n\\nYour statement {number} of {date} is attached.\\n"
      "Amount now due: {amount}.\\n";
  int timeLimit = kDefaultMailTimeLimit;  // seconds a server may take to answer

  // The port used: the one set, or 587 for STARTTLS, 465 for TLS, 25 for neither.
  int portInUse() const;
};

struct LocalSettings {
  std::string printer = "LPT1";  // as written: "LPT1", "file:...", "command:...", "pdf:a4"
  // Seconds a printer command may keep a job waiting (fed and ended together) before it is stopped.
  int printerTimeLimit = kDefaultPrinterTimeLimit;
  int snapshotsKept = kDefaultSnapshotsKept;
  MailSettings mail;
  // Why the file could not be read though something stands under its name ("DRAV.CFG is a
  // FIFO, not a plain file"); the settings are then the defaults.
  std::string problem;
};

struct LocalSetting {
  std::string_view name;
  std::string_view meaning;  // one line for --help
};
std::span<const LocalSetting> localSettings();
bool isLocalSetting(std::string_view name);

// The settings of the file at `path`; lines that are not sound are read as their defaults. Only
// a regular file is read (anything else is never waited on; `problem` says why).
LocalSettings loadLocalSettings(FileSystem& fs, const std::string& path = kLocalSettingsFileName);

// The settings of the file's lines: each sound line applied in order. Every other line (empty
// ones aside) is named in `unsound`, numbered from 1, and changes nothing.
struct UnsoundSetting {
  long line;
  std::string message;
};
LocalSettings decodeLocalSettings(const std::vector<std::string>& lines,
                                  std::vector<UnsoundSetting>* unsound = nullptr);
// Writes the file whole: a temporary file renamed over it.
bool saveLocalSettings(FileSystem& fs, const LocalSettings& settings,
                       const std::string& path = kLocalSettingsFileName);

// Applies "NAME=VALUE" to the settings; refuses an unknown name or a value that is not sound.
Outcome setLocalAssignment(LocalSettings& settings, std::string_view assignment);
// Applies "NAME=VALUE" as an operator gives it (dravctl init and set, the utility's Mail
// Settings), the one place their checks live: those of setLocalAssignment, then the ones a line
// read back from the file is spared: the subject is one line (no \n), and a mail-password-file
// must be a plain file only its owner can read. A relative path is taken from `folder` (the
// installation's; "" the current folder).
Outcome giveLocalAssignment(LocalSettings& settings, std::string_view assignment,
                            const std::string& folder = "");
// The value as its line in the file holds it ("smtp", "587", "Statement {number} for {name}").
std::string localSettingValue(const LocalSettings& settings, std::string_view name);
// The file's text: one CR LF line per setting; the printer time limit only when it is not the
// default, so files written before it existed stay as they were.
std::string encodeLocalSettings(const LocalSettings& settings);
// The value in readable form, with its meaning ("LPT1 (the file LPT1 in the installation folder)").
std::string describeLocalSetting(const LocalSettings& settings, std::string_view name);

// Reads a printer setting: "file:PATH" or a bare PATH, "command:PROGRAM ARGUMENTS..." (words
// split at blanks, "double quotes" keep blanks inside one), "pdf", "pdf:letter", "pdf:a4".
Outcome parsePrinterRoute(std::string_view value, PrinterRoute& route);

// A command setting's words, split as the printer command's are; false for an open quote.
bool splitCommandWords(std::string_view text, std::vector<std::string>& words);
std::string_view mailSecurityWord(MailSecurity security);

}  // namespace drav
