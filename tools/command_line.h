#pragma once
// The pieces every dravctl subcommand is made of: its options, its words, and what it is given
// to run with.
#include <map>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/outcome.h"
#include "common/platform/clock.h"

namespace drav::ctl {

struct OptionSpec {
  std::string_view name;  // "--demo"
  char shortName;         // 'f' for -f, 0 for none
  bool takesValue;        // "--output FILE" or "--output=FILE"
  std::string_view help;  // one line
  std::string_view valueName = "";
};

// A command line after its subcommand, sorted into options and words.
struct Arguments {
  std::vector<std::string> words;
  std::map<std::string, std::string, std::less<>> options;  // by long name, "" for a flag
  std::vector<std::string> fields;                          // init's --FIELD=VALUE, as FIELD=VALUE
  bool help = false;
  std::string folder;  // -C/--folder, "" when not given (the option is every command's)


  bool has(std::string_view name) const { return options.find(name) != options.end(); }
  std::string value(std::string_view name) const {
    auto it = options.find(name);
    return it == options.end() ? std::string() : it->second;
  }
};

// What a subcommand runs with.
struct Context {
  std::ostream& out;
  std::ostream& err;
  Date today;
  Clock& clock;              // the time of day, for the sending log
  std::string startFolder;  // the current folder when dravctl started, absolute

  // A file named on the command line, as an absolute path (the command may change folder).
  std::string userPath(const std::string& path) const;
};

struct Command {
  std::string_view name;
  std::string_view synopsis;  // "init [--demo] [OPTIONS] [FOLDER]"
  std::string_view summary;   // one line for the list of commands
  std::string_view details;   // the paragraph of `dravctl help NAME`
  std::vector<OptionSpec> options;
  std::size_t leastWords, mostWords;
  bool fieldOptions = false;  // --FIELD=VALUE of the system file are options too
  Outcome (*run)(const Arguments&, Context&);
};

Outcome parseArguments(std::span<const std::string> args, const Command& command,
                       Arguments& parsed);

// The installation folder of a command: -C FOLDER, or its FOLDER word (`word`, null when not
// given), "." when neither is. Both naming different folders is a wrong command line.
Outcome chooseFolder(const Arguments& arguments, const std::string* word, std::string& folder);
// The same for a command whose FOLDER is its word at `at`, when there is one.
Outcome chooseFolderAt(const Arguments& arguments, std::size_t at, std::string& folder);

// The candidate closest to `typed` by edit distance (a swap of two letters counts once), when it
// is close enough to be the word meant; "" otherwise.
std::string closestWord(std::string_view typed, std::span<const std::string> candidates);

// The subcommands, in the order the help lists them.
std::span<const Command> commands();

// Each group of subcommands, defined beside its work.
Command initCommand();
Command showCommand();
Command setCommand();
Command checkCommand();
Command exportCommand();
Command importCommand();
Command snapshotCommand();
Command snapshotsCommand();
Command restoreCommand();
Command pdfCommand();
Command historyCommand();
Command logCommand();
Command recoverCommand();
Command mailCommand();

}  // namespace drav::ctl
