#include "app/cli/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

constexpr std::size_t kWidth = 79;
// Where an option's help starts; a longer option list entry puts it on the
// next line.
constexpr std::size_t kHelpColumn = 30;

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

QStringList Names(const OptionRow& option) {
  QStringList names;
  for (const std::string& name : option.names) names << Q(name);
  return names;
}

// "-o, --output=VALUE" as the option list shows it.
std::string OptionLabel(const OptionRow& option) {
  std::string shorts, longs;
  for (const std::string& name : option.names) {
    std::string& into = name.size() == 1 ? shorts : longs;
    if (!into.empty()) into += ", ";
    into += (name.size() == 1 ? "-" : "--") + name;
  }
  std::string label = shorts.empty() ? longs : longs.empty() ? shorts : shorts + ", " + longs;
  if (!option.valueName.empty()) label += (longs.empty() ? " " : "=") + option.valueName;
  return label;
}

// `text` wrapped at the page width; the first line goes on at column
// `start`, every further line is indented by `indent` blanks. A line break in
// `text` is kept.
std::string Wrapped(const std::string& text, std::size_t start, std::size_t indent) {
  std::string out;
  std::size_t column = start;
  std::size_t at = 0;
  bool lineEmpty = true;
  while (at < text.size()) {
    if (text[at] == '\n') {
      out += '\n' + std::string(indent, ' ');
      column = indent;
      lineEmpty = true;
      ++at;
      continue;
    }
    const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
    const std::string word = text.substr(at, end - at);
    if (!lineEmpty && column + 1 + word.size() > kWidth) {
      out += '\n' + std::string(indent, ' ');
      column = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineEmpty = false;
    at = end < text.size() && text[end] == ' ' ? end + 1 : end;
  }
  return out;
}

std::string OptionLines(const std::vector<OptionRow>& options) {
  std::string out;
  for (const OptionRow& option : options) {
    std::string line = "  " + OptionLabel(option);
    if (line.size() + 2 > kHelpColumn) {
      out += line + "\n" + std::string(kHelpColumn, ' ');
    } else {
      out += line + std::string(kHelpColumn - line.size(), ' ');
    }
    out += Wrapped(option.help, kHelpColumn, kHelpColumn) + "\n";
  }
  return out;
}

}  // namespace

bool ParsedArguments::isSet(std::string_view name) const { return values_.find(name) != values_.end(); }

std::optional<std::string> ParsedArguments::value(std::string_view name) const {
  const auto found = values_.find(name);
  if (found == values_.end() || found->second.empty()) return std::nullopt;
  return found->second.back();
}

std::vector<std::string> ParsedArguments::values(std::string_view name) const {
  const auto found = values_.find(name);
  return found == values_.end() ? std::vector<std::string>{} : found->second;
}

const std::vector<OptionRow>& CommonOptions() {
  static const std::vector<OptionRow> options = {
      {{"lang"}, "ko|en", "the language of the messages (default: from LC_ALL, LC_MESSAGES or LANG; Korean)"},
      {{"help", "h"}, "", "show this help and exit"},
  };
  return options;
}

std::optional<ParsedArguments> ParseArguments(const CommandTable& table, const std::vector<std::string>& args,
                                              std::string& error) {
  std::vector<const OptionRow*> all;
  for (const OptionRow& option : table.options) all.push_back(&option);
  for (const OptionRow& option : CommonOptions()) all.push_back(&option);

  QCommandLineParser parser;
  for (const OptionRow* option : all) {
    QCommandLineOption qt(Names(*option));
    if (!option->valueName.empty()) qt.setValueName(Q(option->valueName));
    parser.addOption(qt);
  }
  // Qt's parser takes its first argument as the program's name.
  QStringList list{QStringLiteral("mirelo-skinmaker")};
  for (const std::string& arg : args) list << Q(arg);
  if (!parser.parse(list)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
      const std::string name = unknown.front().toStdString();
      error = "unknown option " + std::string(name.size() == 1 ? "-" : "--") + name;
    } else {
      // Qt's own sentence ("Missing value after '--type'.") as one of ours.
      std::string text = parser.errorText().toStdString();
      if (!text.empty() && text.back() == '.') text.pop_back();
      if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
      error = text;
    }
    return std::nullopt;
  }

  ParsedArguments parsed;
  for (const OptionRow* option : all) {
    const QString name = Q(option->names.front());
    if (!parser.isSet(name)) continue;
    std::vector<std::string>& values = parsed.values_[option->names.front()];
    if (option->valueName.empty()) continue;
    for (const QString& value : parser.values(name)) values.push_back(value.toStdString());
  }
  for (const QString& arg : parser.positionalArguments()) parsed.positional_.push_back(arg.toStdString());
  return parsed;
}

std::string UsageLines(const std::string& program, const CommandTable& table) {
  std::string out;
  const std::string lead = program + (table.name.empty() ? "" : " " + table.name);
  // Not wrapped: a usage line is read, and parsed, as one.
  for (std::size_t i = 0; i < table.synopsis.size(); ++i)
    out += (i == 0 ? "Usage: " : "  or:  ") + lead + " " + table.synopsis[i] + "\n";
  return out;
}

std::string HelpText(const std::string& program, const CommandTable& table) {
  std::string out = UsageLines(program, table);
  out += Wrapped(table.description, 0, 0) + "\n\nOptions:\n";
  out += OptionLines(table.options);
  out += OptionLines(CommonOptions());
  if (!table.epilogue.empty()) out += "\n" + table.epilogue;
  return out;
}
