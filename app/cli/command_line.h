#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command line's options, one table per command: Qt's parser reads the
// arguments from it and the help text is written from it, so an option added
// to the table is parsed and documented at once. The help follows the GNU
// layout (usage lines, a paragraph, an option list, trailing sections) so
// that manual pages and shell completion can be made from it.

/// One option of a command.
struct OptionRow {
  /// Its names without dashes, the long one first ("output", "o"); a
  /// one-letter name is a short option (-o), a longer one a long option
  /// (--output). Values are looked up by the first name.
  std::vector<std::string> names;
  /// The value's name in the help ("OUT.ssk|FOLDER"); empty for a flag.
  std::string valueName;
  /// What it does, one sentence (wrapped in the help).
  std::string help;
};

/// One command of the program, or the program itself.
struct CommandTable {
  /// The words after the program's name that start this command ("make"),
  /// empty for the program itself.
  std::string name;
  /// The usage lines, each after "Usage: mirelo-skinmaker NAME ".
  std::vector<std::string> synopsis;
  /// One line for the program's list of commands.
  std::string summary;
  /// The paragraph under the usage lines.
  std::string description;
  std::vector<OptionRow> options;
  /// Sections after the options ("Exit status:", examples), as written.
  std::string epilogue;
};

/// What a command line gave, by option name.
class ParsedArguments {
 public:
  /// Whether the option (any of its names) was given.
  bool isSet(std::string_view name) const;
  /// The option's last value; empty when it was not given.
  std::optional<std::string> value(std::string_view name) const;
  /// Every value the option was given, in order.
  std::vector<std::string> values(std::string_view name) const;
  /// The arguments that are not options, in order ("--" ends the options).
  const std::vector<std::string>& positional() const { return positional_; }

 private:
  friend std::optional<ParsedArguments> ParseArguments(const CommandTable&, const std::vector<std::string>&,
                                                       std::string&);
  std::map<std::string, std::vector<std::string>, std::less<>> values_;
  std::vector<std::string> positional_;
};

/// The options every command takes besides its own: -h/--help and --lang
/// (which chooses the language before any command runs).
const std::vector<OptionRow>& CommonOptions();

/// Reads `args` (what follows the command's name) as `table` and the common
/// options say. Empty with a one-line `error` ("unknown option --bogus",
/// "missing value after '--type'") when they do not fit. Values are not
/// checked here; positional arguments may be any number.
std::optional<ParsedArguments> ParseArguments(const CommandTable& table, const std::vector<std::string>& args,
                                              std::string& error);

/// The "Usage:" lines of `table` for `program`, one per synopsis, unwrapped.
std::string UsageLines(const std::string& program, const CommandTable& table);

/// The whole help of `table`: usage lines, the paragraph, the options (with
/// the common ones), the epilogue; the paragraph and the options' help
/// wrapped at 79 columns.
std::string HelpText(const std::string& program, const CommandTable& table);
