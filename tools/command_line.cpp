// The command line of drav-setup: `[create] [OPTIONS] [FOLDER]`, `show [FOLDER]`,
// `set [FOLDER] FIELD=VALUE...`.
#include <string_view>

#include "common/data/system_file.h"
#include "tools/installation.h"
#include "tools/setup.h"
#include "common/data/system_fields.h"

namespace drav::setup {
namespace {

bool isHelp(std::string_view arg) {
  return arg == "-h" || arg == "--help";
}

// A field given as an option, "--name=value" or "--name value"; nullptr when `arg` names none.
const SystemField* fieldOption(std::string_view arg, std::string_view& value, bool& hasValue) {
  if (arg.substr(0, 2) != "--") return nullptr;
  arg.remove_prefix(2);
  const std::size_t equals = arg.find('=');
  hasValue = equals != std::string_view::npos;
  if (hasValue) value = arg.substr(equals + 1);
  return findField(arg.substr(0, equals));
}

Outcome parseCreate(const std::vector<std::string>& args, std::size_t start, CreateRequest& request,
                    bool& help) {
  bool folderGiven = false, optionsEnded = false;
  for (std::size_t i = start; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && !arg.empty() && arg[0] == '-' && arg != "-") {
      std::string_view value;
      bool hasValue = false;
      if (arg == "--") {
        optionsEnded = true;
      } else if (isHelp(arg)) {
        help = true;
      } else if (arg == "--demo") {
        request.demo = true;
      } else if (arg == "--force" || arg == "-f") {
        request.force = true;
      } else if (const SystemField* field = fieldOption(arg, value, hasValue)) {
        if (!hasValue) {
          if (i + 1 == args.size()) return Outcome::usage(arg + " needs a value");
          value = args[++i];
        }
        request.assignments.push_back(std::string(field->name) + "=" + std::string(value));
      } else {
        return Outcome::usage("unknown option " + arg + " (drav-setup --help lists them)");
      }
      continue;
    }
    if (folderGiven)
      return Outcome::usage("more than one folder given: " + request.folder + ", " + arg);
    request.folder = arg;
    folderGiven = true;
  }
  return Outcome::done();
}

// `show [FOLDER]` and `set [FOLDER] FIELD=VALUE...`: FIELD=VALUE words are assignments, one other
// word is the folder.
Outcome parseFolderAndAssignments(const std::vector<std::string>& args, bool allowAssignments,
                                  std::string& folder, std::vector<std::string>& assignments,
                                  bool& help) {
  bool folderGiven = false, optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    if (!optionsEnded && isHelp(arg)) {
      help = true;
      continue;
    }
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && allowAssignments && arg.substr(0, 2) == "--" &&
        findField(std::string_view(arg).substr(2, arg.find('=') - 2)) != nullptr)
      arg = arg.substr(2);
    if (allowAssignments && arg.find('=') != std::string::npos) {
      assignments.push_back(arg);
      continue;
    }
    if (!optionsEnded && !arg.empty() && arg[0] == '-')
      return Outcome::usage("unknown option " + arg + " (drav-setup --help lists them)");
    if (folderGiven) return Outcome::usage("more than one folder given: " + folder + ", " + arg);
    folder = arg;
    folderGiven = true;
  }
  return Outcome::done();
}

int finish(const Outcome& outcome, std::ostream& err) {
  if (!outcome.ok()) {
    err << "drav-setup: " << outcome.message << "\n";
    if (outcome.status == Status::Usage) err << "Try 'drav-setup --help'.\n";
  }
  return static_cast<int>(outcome.status);
}

}  // namespace

std::string usageText() {
  std::string text =
      "Usage: drav-setup [create] [OPTIONS] [FOLDER]   create an installation (default: .)\n"
      "       drav-setup show [FOLDER]                 print its system file settings\n"
      "       drav-setup set [FOLDER] FIELD=VALUE...   change system file fields in place\n"
      "\n"
      "An installation folder holds the system file DRAV.SYS; the programs are started in it.\n"
      "Its data folder (data-path, DATA/ unless set) gets SUMMARY.CAT with the 23 summary\n"
      "categories, TRANS.CAT with starter transaction categories and an empty CUSTOMER.MAS.\n"
      "\n"
      "Options for create:\n"
      "  --demo             add demo accounts, categories and the transaction file DEMO.TRN\n"
      "  -f, --force        overwrite the files of an existing installation\n"
      "  --FIELD=VALUE      set a system file field (also --FIELD VALUE)\n"
      "  -h, --help         show this help\n"
      "\n"
      "Fields (width in characters; texts longer than their field are refused):\n";
  for (const SystemField& field : systemFields()) {
    std::string line = "  " + std::string(field.name);
    line.resize(25, ' ');
    std::string width = std::to_string(fieldWidth(field));
    if (field.kind != FieldKind::Text && field.kind != FieldKind::Path) width = "";
    width.resize(4, ' ');
    text += line + width + std::string(field.meaning) + "\n";
  }
  text +=
      "\n"
      "Exit status: 0 done, 1 failed (nothing or only whole files written), 2 wrong command "
      "line.\n";
  return text;
}

int runSetup(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             FileSystem& fs, Date today) {
  const std::string command = args.empty() ? "" : args[0];
  bool help = false;
  if (command == "show" || command == "set") {
    std::string folder = ".";
    std::vector<std::string> assignments;
    Outcome parsed = parseFolderAndAssignments(args, command == "set", folder, assignments, help);
    if (!parsed.ok()) return finish(parsed, err);
    if (help) {
      out << usageText();
      return 0;
    }
    if (command == "show") return finish(showInstallation(fs, folder, out), err);
    return finish(setFields(fs, folder, assignments, out), err);
  }
  CreateRequest request;
  request.today = today;
  Outcome parsed = parseCreate(args, command == "create" ? 1 : 0, request, help);
  if (!parsed.ok()) return finish(parsed, err);
  if (help) {
    out << usageText();
    return 0;
  }
  return finish(createInstallation(fs, request, out), err);
}

}  // namespace drav::setup
