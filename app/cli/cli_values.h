#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli/command_line.h"
#include "platform/geometry.h"

// What every command of mirelo-skinmaker shares: its exit statuses, how a
// refusal is reported, and the readers of option values.

inline constexpr const char* kProgram = "mirelo-skinmaker";

/// Exit statuses, the same for every command.
inline constexpr int kExitOk = 0;
/// A job failed, an input cannot be read, a text does not read (check).
inline constexpr int kExitFailed = 1;
/// The command line cannot be carried out as given.
inline constexpr int kExitUsage = 2;

/// Reports a bad command line: "mirelo-skinmaker: WHAT", the command's usage
/// lines and where its help is, on standard error. Returns kExitUsage.
int usageError(const CommandTable& table, const std::string& what);
/// Reports one line "mirelo-skinmaker: WHAT" on standard error; returns
/// `status`.
int complain(const std::string& what, int status);

/// A whole decimal number ("12", "-3"); empty for anything else.
std::optional<int> number(std::string_view text);
/// "X,Y" as a point.
std::optional<POINT> point(std::string_view text);
/// "RRGGBB" (six hex digits) as a colour number.
std::optional<COLORREF> colour(std::string_view text);
/// The option's number into `out` when it is given; false when it is given
/// and is not a number from `low` to `high` (`out` is then unusable).
bool numberOption(const ParsedArguments& args, const char* name, int low, int high, std::optional<int>& out);
/// The one file a command takes; empty with the usage error reported and its
/// status in `status` when there is none or more than one. `what` names it
/// without an article ("project file").
std::optional<std::filesystem::path> oneFile(const CommandTable& table, const ParsedArguments& args, const char* what,
                                             int& status);
