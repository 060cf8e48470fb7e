#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which language the wizard shows: Korean, the program's own, unless the
// command line or the system locale asks for English. Plain C++, so the
// choice is tested without the toolkit.

namespace strings {

/// The languages the wizard has texts for.
enum class Language { kKorean, kEnglish };

/// Reads one environment variable; empty when it is unset. Same shape as the
/// environment reader of the wizard's core, which can be passed as it is.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

/// The language for one run. `args` are the command-line arguments after the
/// program name. "--lang en" / "--lang=en" (or "ko") decides, the last one
/// winning; any other value is ignored. Otherwise the first of LC_ALL,
/// LC_MESSAGES and LANG that is set and not empty decides: English when it
/// begins with "en", else Korean (so LC_ALL=C with LANG=en_US is Korean).
/// Nothing set: Korean.
Language chooseLanguage(const std::vector<std::string>& args, const EnvironmentLookup& env);

/// The same for main's arguments (argv[0] is the program and is skipped).
Language chooseLanguage(int argc, const char* const* argv, const EnvironmentLookup& env);

}  // namespace strings
