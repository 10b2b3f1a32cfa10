// dravctl's command line: `dravctl COMMAND [OPTIONS] [WORDS]`, help and version, in the manner
// of the usual multi-command tools. An unknown command is an error, never a folder name.
#include "tools/command_line.h"

#include <string_view>

#include "common/data/local_settings.h"
#include "common/data/system_fields.h"
#include "common/platform/real/program_options.h"
#include "tools/dravctl.h"

namespace drav::ctl {
namespace {

constexpr std::string_view kHelpOption = "  -h, --help               show this help\n";

const Command* findCommand(std::string_view name) {
  for (const Command& command : commands())
    if (command.name == name) return &command;
  return nullptr;
}

const OptionSpec* findOption(const Command& command, std::string_view name, char shortName) {
  for (const OptionSpec& option : command.options)
    if ((!name.empty() && option.name.substr(2) == name) ||
        (shortName != 0 && option.shortName == shortName))
      return &option;
  return nullptr;
}

std::string padded(std::string text, std::size_t width) {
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
    left += option.shortName ? std::string("-") + option.shortName + ", " : std::string("    ");
    left += option.name;
    if (option.takesValue) left += " " + std::string(option.valueName);
    text += padded(left, 27) + std::string(option.help) + "\n";
  }
  if (command.fieldOptions)
    text += padded("      --SETTING=VALUE", 27) + "a setting listed below\n";
  text += kHelpOption;
  if (command.fieldOptions) text += fieldTable();
  return text;
}

std::string overview() {
  std::string text =
      "Usage: dravctl COMMAND [ARGUMENTS...]\n"
      "       dravctl help [COMMAND]    dravctl --help    dravctl --version\n"
      "\n"
      "The command-line tool of DRAV accounts receivable. FOLDER, where a command takes one,\n"
      "is an installation folder (the folder of DRAV.SYS, where the programs are started);\n"
      "it is the current folder when not given.\n"
      "\n"
      "Commands:\n";
  for (const Command& command : commands())
    text += padded("  " + std::string(command.name), 13) + std::string(command.summary) + "\n";
  text +=
      "\n"
      "'dravctl help COMMAND' or 'dravctl COMMAND --help' tells more of one.\n"
      "Exit status: 0 done, 1 failed (for check: findings), 2 wrong command line.\n";
  return text;
}

Outcome runHelp(const Arguments& arguments, Context& context) {
  if (arguments.words.empty()) {
    context.out << overview();
    return Outcome::done();
  }
  const Command* command = findCommand(arguments.words[0]);
  if (command == nullptr) return Outcome::usage("no command '" + arguments.words[0] + "'");
  context.out << commandHelp(*command);
  return Outcome::done();
}

Command helpCommand() {
  return {"help", "help [COMMAND]", "show the commands, or the help of one", "", {}, 0, 1,
          false,  runHelp};
}

int finish(const Outcome& outcome, std::ostream& err, std::string_view commandName) {
  if (!outcome.ok() && !outcome.message.empty()) {
    err << "dravctl: " << outcome.message << "\n";
    if (outcome.status == Status::Usage)
      err << "Try 'dravctl " << (commandName.empty() ? "" : std::string(commandName) + " ")
          << "--help'.\n";
  }
  return static_cast<int>(outcome.status);
}

}  // namespace

std::string Context::userPath(const std::string& path) const {
  if (!path.empty() && path[0] == '/') return path;
  return startFolder.empty() || startFolder.back() == '/' ? startFolder + path
                                                          : startFolder + "/" + path;
}

Outcome parseArguments(std::span<const std::string> args, const Command& command,
                       Arguments& parsed) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed.words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      parsed.help = true;
    } else if (arg[1] == '-') {
      const std::size_t equals = arg.find('=');
      const std::string name =
          arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      const bool hasValue = equals != std::string::npos;
      std::string value = hasValue ? arg.substr(equals + 1) : std::string();
      const OptionSpec* option = findOption(command, name, 0);
      const bool setting = command.fieldOptions && (findField(name) || isLocalSetting(name));
      if (option == nullptr && !setting)
        return Outcome::usage("unknown option --" + name + " for " + std::string(command.name));
      if ((option == nullptr || option->takesValue) && !hasValue) {
        if (i + 1 == args.size()) return Outcome::usage("--" + name + " needs a value");
        value = args[++i];
      } else if (option != nullptr && !option->takesValue && hasValue) {
        return Outcome::usage("--" + name + " takes no value");
      }
      if (option != nullptr) {
        parsed.options[name] = value;
      } else {
        parsed.fields.push_back(name + "=" + value);
      }
    } else {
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
        if (k + 1 < arg.size()) {
          parsed.options[name] = arg.substr(k + 1);
        } else if (i + 1 < args.size()) {
          parsed.options[name] = args[++i];
        } else {
          return Outcome::usage("-" + std::string(1, arg[k]) + " needs a value");
        }
        break;
      }
    }
  }
  if (parsed.help) return Outcome::done();
  if (parsed.words.size() < command.leastWords)
    return Outcome::usage(std::string(command.name) + " needs more: dravctl " +
                          std::string(command.synopsis));
  if (parsed.words.size() > command.mostWords)
    return Outcome::usage("too many words for " + std::string(command.name) + ": '" +
                          parsed.words[command.mostWords] + "' (dravctl " +
                          std::string(command.synopsis) + ")");
  return Outcome::done();
}

std::span<const Command> commands() {
  static const std::vector<Command> kCommands = {
      initCommand(),    showCommand(),   setCommand(),      checkCommand(),
      exportCommand(),  importCommand(), snapshotCommand(), snapshotsCommand(),
      restoreCommand(), pdfCommand(),    helpCommand(),
  };
  return kCommands;
}

int runDravctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               Date today) {
  if (args.empty()) {
    err << "dravctl: no command given\n" << overview();
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    out << overview();
    return 0;
  }
  if (args[0] == "--version") {
    out << "dravctl (DRAV accounts receivable) " << packageVersion() << "\n";
    return 0;
  }
  const Command* command = findCommand(args[0]);
  if (command == nullptr)
    return finish(Outcome::usage(args[0].starts_with("-")
                                     ? "unknown option " + args[0]
                                     : "no command '" + args[0] + "' (dravctl help lists them)"),
                  err, "");
  Arguments parsed;
  const Outcome read =
      parseArguments(std::span<const std::string>(args).subspan(1), *command, parsed);
  if (!read.ok()) return finish(read, err, command->name);
  if (parsed.help) {
    out << commandHelp(*command);
    return 0;
  }
  Context context{out, err, today, PosixFileSystem().currentFolder()};
  return finish(command->run(parsed, context), err, command->name);
}

}  // namespace drav::ctl
