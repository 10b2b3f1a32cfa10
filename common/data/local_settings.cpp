#include "common/data/local_settings.h"

#include <array>
#include <charconv>

#include "common/text/text.h"
#include "common/platform/plain_file.h"

namespace drav {
namespace {

constexpr std::array<LocalSetting, 3> kSettings{{
    {"printer",
     "where printed output goes: a file (LPT1), command:PROGRAM ARGS (lp -d office), pdf, pdf:a4"},
    {"printer-time-limit",
     "seconds a printer command may take over a job before it is stopped (1 to 3600; 60)"},
    {"snapshots", "how many snapshots of the data files are kept (0 to 999; 0 takes none)"},
}};

// Words split at blanks; a double-quoted stretch keeps its blanks. False for an open quote.
bool splitWords(std::string_view text, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return !quoted;
}

// A whole number from `low` to `high`; `what` names it in the refusal.
Outcome parseWholeNumber(std::string_view name, std::string_view value, std::string_view what,
                         int low, int high, int& number) {
  int read = -1;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), read);
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || read < low ||
      read > high)
    return Outcome::usage(std::string(name) + ": \"" + std::string(value) + "\" is not " +
                          std::string(what) + " from " + std::to_string(low) + " to " +
                          std::to_string(high));
  number = read;
  return Outcome::done();
}

}  // namespace

std::span<const LocalSetting> localSettings() {
  return kSettings;
}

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
  const std::string word = lowerCase(value);
  if (word == "pdf" || word == "pdf:letter" || word == "pdf:a4") {
    parsed.kind = PrinterKind::Pdf;
    parsed.paper = word == "pdf:a4" ? Paper::A4 : Paper::Letter;
  } else if (word.starts_with("pdf:")) {
    return Outcome::usage("printer: \"" + std::string(value) +
                          "\" names no paper (pdf:letter or pdf:a4)");
  } else if (word.starts_with("command:")) {
    parsed.kind = PrinterKind::Command;
    if (!splitWords(value.substr(8), parsed.command))
      return Outcome::usage("printer: a quote is left open in \"" + std::string(value) + "\"");
    if (parsed.command.empty() || parsed.command[0].empty())
      return Outcome::usage("printer: command: needs a program to run (command:lp -d office)");
  } else {
    parsed.kind = PrinterKind::File;
    parsed.path = std::string(word.starts_with("file:") ? value.substr(5) : value);
    if (parsed.path.empty()) return Outcome::usage("printer: a file setting needs a file name");
  }
  route = parsed;
  return Outcome::done();
}

LocalSettings loadLocalSettings(FileSystem& fs, const std::string& path) {
  LocalSettings settings;
  settings.problem = notPlainFile(PosixFileSystem::resolve(path), path);
  std::vector<std::string> lines;
  if (!settings.problem.empty() || !readTextLines(fs, path, lines)) return settings;
  return decodeLocalSettings(lines);
}

LocalSettings decodeLocalSettings(const std::vector<std::string>& lines,
                                  std::vector<UnsoundSetting>* unsound) {
  LocalSettings settings;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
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
    PrinterRoute route;
    Outcome parsed = parsePrinterRoute(value, route);
    if (parsed.ok()) settings.printer = std::string(value);
    return parsed;
  }
  return Outcome::usage("unknown setting \"" + std::string(name) + "\"");
}

std::string encodeLocalSettings(const LocalSettings& settings) {
  std::string text = "printer=" + settings.printer + "\r\n";
  if (settings.printerTimeLimit != kDefaultPrinterTimeLimit)
    text += "printer-time-limit=" + std::to_string(settings.printerTimeLimit) + "\r\n";
  return text + "snapshots=" + std::to_string(settings.snapshotsKept) + "\r\n";
}

std::string describeLocalSetting(const LocalSettings& settings, std::string_view name) {
  if (name == "snapshots")
    return std::to_string(settings.snapshotsKept) +
           (settings.snapshotsKept == 0 ? " (no snapshots are taken)" : " (the newest kept)");
  if (name == "printer-time-limit")
    return std::to_string(settings.printerTimeLimit) +
           (settings.printerTimeLimit == 1 ? " second" : " seconds") +
           " (then a printer command is stopped and its job is not delivered)";
  PrinterRoute route;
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
