#include "app/cli/cli_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iostream>

#include "engine/image/colour.h"
#include "platform/text.h"

int usageError(const CommandTable& table, const std::string& what) {
  std::cerr << kProgram << ": " << what << "\n"
            << UsageLines(kProgram, table) << "Try '" << kProgram << (table.name.empty() ? "" : " " + table.name)
            << " --help' for more.\n";
  return kExitUsage;
}

int complain(const std::string& what, int status) {
  std::cerr << kProgram << ": " << what << "\n";
  return status;
}

std::optional<int> number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<POINT> point(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = number(text.substr(0, comma)), y = number(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return POINT{*x, *y};
}

std::optional<COLORREF> colour(std::string_view text) {
  if (text.size() != 6 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
    return std::nullopt;
  return HexToColor(Utf8ToUtf16(std::string(text)));
}

bool numberOption(const ParsedArguments& args, const char* name, int low, int high, std::optional<int>& out) {
  const std::optional<std::string> text = args.value(name);
  if (!text) return true;
  out = number(*text);
  return out && *out >= low && *out <= high;
}

std::optional<std::filesystem::path> oneFile(const CommandTable& table, const ParsedArguments& args, const char* what,
                                             int& status) {
  const std::vector<std::string>& files = args.positional();
  if (files.size() == 1) return std::filesystem::path(files.front());
  status = usageError(table, table.name + (files.empty() ? " needs a " : " takes one ") + what);
  return std::nullopt;
}
