// dravctl's command line: `dravctl COMMAND [OPTIONS] [WORDS]`, help and version, in the manner
// of the usual multi-command tools. An unknown command is an error, never a folder name.
#include "tools/command_line.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "common/data/local_settings.h"
#include "common/data/system_fields.h"
#include "common/program/program_options.h"
#include "tools/dravctl.h"

namespace drav::ctl {
namespace {

// Ready text, because parseArguments handles --help itself and does not look it up in a command's
// options.
constexpr std::string_view kHelpOption = "  -h, --help               show this help\n";

// The option every command takes, before or after its name.
const OptionSpec kFolderOption{"--folder", 'C', true,
                               "the installation folder (default: the current folder)", "FOLDER"};

// The match is exact. The pointer leads into the static list of commands(), so it stays valid
// after the return; null means there is no such command.
const Command* findCommand(std::string_view name) {
  for (const Command& command : commands())
    if (command.name == name) return &command;
  return nullptr;
}

// Callers give either a long name without its dashes or a short letter, and pass "" or 0 for the
// other. The tests for "" and 0 keep an option that has no short letter from matching a search by
// long name. The command's own options are tried before the folder option.
const OptionSpec* findOption(const Command& command, std::string_view name, char shortName) {
  for (const OptionSpec& option : command.options)
    if ((!name.empty() && option.name.substr(2) == name) ||
        (shortName != 0 && option.shortName == shortName))
      return &option;
  if ((!name.empty() && kFolderOption.name.substr(2) == name) ||
      (shortName != 0 && kFolderOption.shortName == shortName))
    return &kFolderOption;
  return nullptr;
}

// "; did you mean X?" when a candidate is close to what was typed.
std::string suggestion(std::string_view typed, const std::vector<std::string>& candidates) {
  const std::string close = closestWord(typed, candidates);
  return close.empty() ? std::string() : "; did you mean " + close + "?";
}

std::string commandSuggestion(std::string_view typed) {
  std::vector<std::string> names;
  for (const Command& command : commands()) names.emplace_back(command.name);
  const std::string close = closestWord(typed, names);
  return close.empty() ? std::string() : "; did you mean '" + close + "'?";
}

std::string optionSuggestion(std::string_view typed, const Command* command) {
  std::vector<std::string> names = {"--help", std::string(kFolderOption.name)};
  // A null command means the option stood before the command's name, the one place where --version
  // is read.
  if (command == nullptr) names.emplace_back("--version");
  if (command != nullptr) {
    for (const OptionSpec& option : command->options) names.emplace_back(option.name);
    // Settings are offered just for commands that accept them, the same condition under which
    // parseArguments takes them.
    if (command->fieldOptions) {
      for (const SystemField& field : systemFields()) names.push_back("--" + std::string(field.name));
      for (const LocalSetting& setting : localSettings())
        names.push_back("--" + std::string(setting.name));
    }
  }
  return suggestion(typed, names);
}

// Records the folder of -C/--folder; a second one naming another folder is refused.
Outcome takeFolder(Arguments& parsed, const std::string& value) {
  if (value.empty()) return Outcome::usage("-C/--folder needs a folder");
  // The names are compared as text, so the same value twice is accepted but "demo" and "./demo"
  // are not. The options before and after the command fill the same Arguments, so "-C a show -C b"
  // is refused here too.
  if (!parsed.folder.empty() && parsed.folder != value)
    return Outcome::usage("two folders given: " + parsed.folder + " and " + value);
  parsed.folder = value;
  return Outcome::done();
}

std::string padded(std::string text, std::size_t width) {
  // A text that fills its column or runs over it still gets two blanks, so that it never touches
  // the next one: at width 4, "120" becomes "120 " and "1200" becomes "1200  ".
  if (text.size() < width)
    text.resize(width, ' ');
  else
    text += "  ";
  return text;
}

std::string fieldTable() {
  std::string text =
      "\nSettings (width in characters; texts longer than their field are refused):\n";
  for (const SystemField& field : systemFields()) {
    std::string width = std::to_string(fieldWidth(field));
    // Only texts and paths show a width; the column stays blank for the other kinds. Its 4
    // characters after the 25 of the name add up to the 29 used for the local settings below,
    // which lines up both lists of meanings.
    if (field.kind != FieldKind::Text && field.kind != FieldKind::Path) width = "";
    text += padded("  " + std::string(field.name), 25) + padded(width, 4) +
            std::string(field.meaning) + "\n";
  }
  for (const LocalSetting& setting : localSettings())
    text += padded("  " + std::string(setting.name), 29) + std::string(setting.meaning) + "\n";
  return text;
}

std::string commandHelp(const Command& command) {
  std::string text = "Usage: dravctl " + std::string(command.synopsis) + "\n\n" +
                     std::string(command.summary) + ".\n";
  if (!command.details.empty()) text += std::string(command.details) + "\n";
  text += "\nOptions:\n";
  for (const OptionSpec& option : command.options) {
    std::string left = "  ";
    // Four blanks take the place of "-f, " when there is no short letter, so the long names start
    // in one column.
    left += option.shortName ? std::string("-") + option.shortName + ", " : std::string("    ");
    left += option.name;
    if (option.takesValue) left += " " + std::string(option.valueName);
    text += padded(left, 27) + std::string(option.help) + "\n";
  }
  if (command.fieldOptions)
    text += padded("      --SETTING=VALUE", 27) + "a setting listed below\n";
  // The help of "help" leaves the folder line out, though findOption accepts -C for every command.
  if (command.name != "help")
    text += padded("  -C, --folder FOLDER", 27) + std::string(kFolderOption.help) + "\n";
  text += kHelpOption;
  if (command.fieldOptions) text += fieldTable();
  return text;
}

std::string overview() {
  std::string text =
      "Usage: dravctl [-C FOLDER] COMMAND [ARGUMENTS...]\n"
      "       dravctl help [COMMAND]    dravctl --help    dravctl --version\n"
      "\n"
      "The command-line tool of DRAV accounts receivable. FOLDER is an installation folder\n"
      "(the folder of DRAV.SYS, where the programs are started), given by -C FOLDER or\n"
      "--folder FOLDER before or after the command, or as the FOLDER word of a command that\n"
      "takes one; it is the current folder when not given.\n"
      "\n"
      "Commands:\n";
  for (const Command& command : commands())
    text += padded("  " + std::string(command.name), 13) + std::string(command.summary) + "\n";
  text +=
      "\n"
      "'dravctl help COMMAND' or 'dravctl COMMAND --help' tells more of one.\n"
      "Data goes to stdout, messages to stderr. --json, where a command has it, prints one\n"
      "JSON object instead of text (dravctl(1) gives each schema).\n"
      "Exit status: 0 done, 1 failed (for check: findings), 2 wrong command line.\n";
  return text;
}

Outcome runHelp(const Arguments& arguments, Context& context) {
  // parseArguments has already held the words to one at most, so words[0] is the only one when
  // there is any.
  if (arguments.words.empty()) {
    context.out << overview();
    return Outcome::done();
  }
  const Command* command = findCommand(arguments.words[0]);
  if (command == nullptr)
    return Outcome::usage("no command '" + arguments.words[0] + "'" +
                          commandSuggestion(arguments.words[0]));
  context.out << commandHelp(*command);
  return Outcome::done();
}

Command helpCommand() {
  return {"help", "help [COMMAND]", "show the commands, or the help of one", "", {}, 0, 1,
          false,  runHelp};
}

int finish(const Outcome& outcome, std::ostream& err, std::string_view commandName) {
  // An outcome that failed with an empty message prints nothing and still sets the exit status;
  // the check command reports its findings that way.
  if (!outcome.ok() && !outcome.message.empty()) {
    err << "dravctl: " << outcome.message << "\n";
    // The hint names the command when one is known; with an empty name it reads "Try 'dravctl
    // --help'."
    if (outcome.status == Status::Usage)
      err << "Try 'dravctl " << (commandName.empty() ? "" : std::string(commandName) + " ")
          << "--help'.\n";
  }
  return static_cast<int>(outcome.status);
}

}  // namespace

std::string Context::userPath(const std::string& path) const {
  // Resolved against the folder dravctl started in, whatever the current folder is by now:
  // "out.pdf" from "/srv/a" gives "/srv/a/out.pdf", and from "/" it gives "/out.pdf" without a
  // doubled slash.
  if (!path.empty() && path[0] == '/') return path;
  return startFolder.empty() || startFolder.back() == '/' ? startFolder + path
                                                          : startFolder + "/" + path;
}

Outcome parseArguments(std::span<const std::string> args, const Command& command,
                       Arguments& parsed) {
  // Results are added to `parsed`, which is not cleared, so a folder read before the command's
  // name is kept. The first wrong argument ends the reading; the number of words is checked after
  // the last one.
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and a lone "-" count as words, and after "--" so does everything else,
    // even "-x".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed.words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      // Reading goes on after --help, so a wrong option behind it is still reported instead of the
      // help.
      parsed.help = true;
    } else if (arg[1] == '-') {
      // The first equals sign divides: "--output=a=b" has it at 8, which gives the name "output"
      // and the value "a=b".
      const std::size_t equals = arg.find('=');
      const std::string name =
          arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      const bool hasValue = equals != std::string::npos;
      std::string value = hasValue ? arg.substr(equals + 1) : std::string();
      const OptionSpec* option = findOption(command, name, 0);
      // A setting is no OptionSpec, so `option` stays null for it. Where a name is both, the
      // command's own option wins, as the branches below test `option` first.
      const bool setting = command.fieldOptions && (findField(name) || isLocalSetting(name));
      if (option == nullptr && !setting)
        return Outcome::usage("unknown option --" + name + " for " + std::string(command.name) +
                              optionSuggestion("--" + name, &command));
      if ((option == nullptr || option->takesValue) && !hasValue) {
        if (i + 1 == args.size()) return Outcome::usage("--" + name + " needs a value");
        // The next argument is taken as it is, even when it starts with a dash. An empty value has
        // to be written with the equals sign, as in "--name=".
        value = args[++i];
      } else if (option != nullptr && !option->takesValue && hasValue) {
        return Outcome::usage("--" + name + " takes no value");
      }
      // The folder option is known by its address, which findOption returns for both -C and
      // --folder; it goes into parsed.folder and not among the options.
      if (option == &kFolderOption) {
        if (Outcome taken = takeFolder(parsed, value); !taken.ok()) return taken;
      } else if (option != nullptr) {
        // Kept under the long name, as the short form does below, so has() and value() work for
        // both. An option given twice keeps its last value, whereas settings are all kept in the
        // order given.
        parsed.options[name] = value;
      } else {
        parsed.fields.push_back(name + "=" + value);
      }
    } else {
      // Flags may share one dash, and the first letter that takes a value ends the group. With a
      // flag x and an option o that takes a value, "-xoFILE" sets x at k = 1, then gives o the
      // value "FILE" at k = 2.
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const OptionSpec* option = findOption(command, "", arg[k]);
        if (option == nullptr)
          return Outcome::usage("unknown option -" + std::string(1, arg[k]) + " for " +
                                std::string(command.name));
        const std::string name(option->name.substr(2));
        if (!option->takesValue) {
          parsed.options[name] = "";
          continue;
        }
        // "-oFILE" or "-o FILE".
        std::string value;
        if (k + 1 < arg.size()) {
          value = arg.substr(k + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else {
          return Outcome::usage("-" + std::string(1, arg[k]) + " needs a value");
        }
        if (option == &kFolderOption) {
          if (Outcome taken = takeFolder(parsed, value); !taken.ok()) return taken;
        } else {
          parsed.options[name] = value;
        }
        // The rest of this argument was the value, so its letters must not be read as options.
        break;
      }
    }
  }
  // Help is wanted without the words a command needs, so this comes before the counts.
  if (parsed.help) return Outcome::done();
  if (parsed.words.size() < command.leastWords)
    return Outcome::usage(std::string(command.name) + " needs more: dravctl " +
                          std::string(command.synopsis));
  // With more words than allowed, words[mostWords] exists and is the first one too many.
  if (parsed.words.size() > command.mostWords)
    return Outcome::usage("too many words for " + std::string(command.name) + ": '" +
                          parsed.words[command.mostWords] + "' (dravctl " +
                          std::string(command.synopsis) + ")");
  return Outcome::done();
}

std::span<const Command> commands() {
  // Built once, on the first call, and never changed after that: findCommand hands out pointers
  // into it, and the spans refer to it. The order here is the order of the overview.
  static const std::vector<Command> kCommands = {
      initCommand(),    showCommand(),   setCommand(),      checkCommand(),
      exportCommand(),  importCommand(), snapshotCommand(), snapshotsCommand(),
      restoreCommand(), recoverCommand(), pdfCommand(),     historyCommand(),
      logCommand(),     mailCommand(),   helpCommand(),
  };
  return kCommands;
}

namespace {

// The options before the command: -C/--folder (kept in `parsed`), --help and --version.
// Returns where the command's name is, or args.size() when there is none.
std::size_t readLeadingOptions(const std::vector<std::string>& args, Arguments& parsed,
                               Outcome& read) {
  std::size_t i = 0;
  // Stops at the first argument that is not an option. A lone "-" stops it as well and is then
  // looked up as a command's name.
  for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
    const std::string& arg = args[i];
    // Left unread at this place, for runDravctl to answer.
    if (arg == "--help" || arg == "-h" || arg == "--version") break;
    std::string value;
    if (arg == "-C" || arg == "--folder") {
      // args.size() is returned both for an error and for a missing command, so the caller has to
      // look at `read` first.
      if (i + 1 == args.size()) {
        read = Outcome::usage(arg + " needs a value");
        return args.size();
      }
      value = args[++i];
    } else if (arg.starts_with("--folder=")) {
      // "--folder=" is 9 characters long. An empty rest is refused by takeFolder, just as an empty
      // separate value is.
      value = arg.substr(9);
    } else if (arg.starts_with("-C")) {
      value = arg.substr(2);
    } else {
      const std::string name = arg.substr(0, arg.find('='));
      read = Outcome::usage("unknown option " + name + optionSuggestion(name, nullptr));
      return args.size();
    }
    if (read = takeFolder(parsed, value); !read.ok()) return args.size();
  }
  return i;
}

int runCommand(const Command& command, Arguments& parsed, std::span<const std::string> rest,
               std::ostream& out, std::ostream& err, Clock& clock) {
  const Outcome read = parseArguments(rest, command, parsed);
  if (!read.ok()) return finish(read, err, command.name);
  if (parsed.help) {
    out << commandHelp(command);
    return 0;
  }
  // The current folder is noted before the command runs, because a command may change it and
  // userPath needs the one from the start.
  Context context{out, err, clock.today(), clock, PosixFileSystem().currentFolder()};
  try {
    return finish(command.run(parsed, context), err, command.name);
  } catch (const std::exception& problem) {
    // A fault of the system under the command (memory, a folder gone) ends it with its reason.
    return finish(Outcome::failed(std::string("stopped: ") + problem.what()), err, command.name);
  }
}

// A clock that keeps one day and no time of day.
class DayClock : public Clock {
 public:
  explicit DayClock(Date day) : day_(day) {}
  Date today() override { return day_; }

 private:
  Date day_;
};

}  // namespace

int runDravctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               Date today) {
  DayClock clock(today);
  // The clock lives on this stack frame; that is long enough, since the command has ended when the
  // call returns.
  return runDravctl(args, out, err, clock);
}

int runDravctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               Clock& clock) {
  Arguments parsed;
  Outcome read;
  const std::size_t at = readLeadingOptions(args, parsed, read);
  // Checked before the position, or a wrong option would be reported as a missing command.
  if (!read.ok()) return finish(read, err, "");
  if (at == args.size()) {
    // With no command the overview goes to stderr with status 2; when asked for by --help it goes
    // to stdout with status 0.
    err << "dravctl: no command given\n" << overview();
    return 2;
  }
  if (args[at] == "--help" || args[at] == "-h") {
    out << overview();
    return 0;
  }
  if (args[at] == "--version") {
    out << "dravctl (DRAV accounts receivable) " << packageVersion() << "\n";
    return 0;
  }
  const Command* command = findCommand(args[at]);
  if (command == nullptr)
    return finish(Outcome::usage("no command '" + args[at] + "'" + commandSuggestion(args[at]) +
                                 " (dravctl help lists them)"),
                  err, "");
  // When the name is the last argument, the rest is an empty span.
  return runCommand(*command, parsed, std::span<const std::string>(args).subspan(at + 1), out,
                    err, clock);
}

namespace {

// A folder's name made absolute and plain: "." and empty parts dropped, ".." taken back.
std::string plainFolderName(const std::string& name) {
  // Works on the text alone, so the folder need not exist and links are not followed. From "/srv",
  // the name "./demo/" becomes "/srv/./demo/", leaves the parts "srv" and "demo", and gives
  // "/srv/demo".
  const std::string whole =
      !name.empty() && name[0] == '/' ? name : PosixFileSystem().currentFolder() + "/" + name;
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= whole.size();) {
    // Without a further slash the part runs to the end, and `at` then becomes size + 1, which ends
    // the loop.
    const std::size_t slash = std::min(whole.find('/', at), whole.size());
    const std::string part = whole.substr(at, slash - at);
    if (part == "..") {
      // At the root ".." has nothing to take back and is dropped.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = slash + 1;
  }
  std::string plain;
  for (const std::string& part : parts) plain += "/" + part;
  return plain.empty() ? "/" : plain;
}

// Two names of one folder that is not there yet: "demo" and "./demo/".
bool sameFolderName(const std::string& a, const std::string& b) {
  return plainFolderName(a) == plainFolderName(b);
}

}  // namespace

Outcome chooseFolder(const Arguments& arguments, const std::string* word, std::string& folder) {
  if (word != nullptr && !arguments.folder.empty()) {
    // The same folder named twice, as "demo" and "./demo/", is no conflict.
    PosixFileSystem disk;
    // When both folders can be identified their identities decide, so different spellings of one
    // folder agree. If either is unknown, for instance because it has not been made yet, the plain
    // names are compared instead.
    const FileIdentity a = disk.identity(*word), b = disk.identity(arguments.folder);
    if (a.known() && b.known() ? a != b : !sameFolderName(*word, arguments.folder))
      return Outcome::usage("two folders given: -C " + arguments.folder + " and " + *word);
  }
  // When both are given they name the same folder by now, and the spelling of -C is the one used.
  folder = !arguments.folder.empty() ? arguments.folder : word != nullptr ? *word : ".";
  return Outcome::done();
}

Outcome chooseFolderAt(const Arguments& arguments, std::size_t at, std::string& folder) {
  return chooseFolder(arguments, at < arguments.words.size() ? &arguments.words[at] : nullptr,
                      folder);
}

std::string closestWord(std::string_view typed, std::span<const std::string> candidates) {
  // Optimal string alignment: insertions, removals, changes and swaps of neighbours.
  auto distance = [](std::string_view a, std::string_view b) {
    // d[i][j] is the cost of turning the first i letters of a into the first j letters of b. The
    // edges are plain removals and insertions, so d[i][0] is i and d[0][j] is j.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
      for (std::size_t j = 1; j <= b.size(); ++j) {
        const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
        d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
        // Swapped neighbours cost one step and not two. For "shwo" and "show" the other ways give
        // d[4][4] = 2, but the swap builds on d[2][2] = 0 and makes it 1.
        if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
          d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    return d[a.size()][b.size()];
  };
  std::string best;
  std::size_t bestDistance = SIZE_MAX;
  for (const std::string& candidate : candidates) {
    // Both views start afresh for each candidate, as dashes are taken off in pairs: "-help"
    // against "--help" leaves "help" and "-help", one insertion apart.
    std::string_view word = candidate, shown = typed;
    // The dashes of an option are not part of what was mistyped.
    while (!word.empty() && word[0] == '-' && !shown.empty() && shown[0] == '-')
      word.remove_prefix(1), shown.remove_prefix(1);
    // One slip in a short word, two in a longer one; never a word that is mostly changed.
    const std::size_t allowed = std::min<std::size_t>(2, std::max<std::size_t>(1, word.size() / 3));
    // One slip is allowed for a word of up to five letters and two from six on: 4 / 3 = 1, 6 / 3 =
    // 2, and 12 / 3 = 4 is held to 2.
    const std::size_t d = distance(shown, word);
    // Distance 0 is left out, since offering the very word that was typed would not help. Of
    // equally close candidates the first one stays, so their order matters.
    if (d > 0 && d <= allowed && d < bestDistance) best = candidate, bestDistance = d;
  }
  return best;
}

}  // namespace drav::ctl
