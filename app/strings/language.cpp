/*
 * Chooses the language from the arguments first and the locale variables second, and falls back to
 * Korean. The overload for `main` copies argv from index 1 on and leaves the decision to the
 * vector overload.
 */
#include "app/strings/language.h"

namespace strings {
namespace {

constexpr std::string_view kLangOption = "--lang";

std::optional<Language> languageNamed(std::string_view value) {
  if (value == "en") return Language::kEnglish;
  if (value == "ko") return Language::kKorean;
  return std::nullopt;
}

}  // namespace

Language chooseLanguage(const std::vector<std::string>& args, const EnvironmentLookup& env) {
  std::optional<Language> fromArgs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::optional<Language> named;
    if (arg == kLangOption) {
      if (i + 1 == args.size()) break;
      // The value is consumed with its option, so in "--lang --lang=en" the second argument is
      // read as an unknown value and sets nothing.
      named = languageNamed(args[++i]);
    } else if (arg.size() > kLangOption.size() && arg.starts_with(kLangOption) && arg[kLangOption.size()] == '=') {
      named = languageNamed(arg.substr(kLangOption.size() + 1));
    }
    // An unknown value keeps an earlier choice: "--lang=en --lang=fr" stays English.
    if (named) fromArgs = named;
  }
  if (fromArgs) return *fromArgs;

  if (!env) return Language::kKorean;
  // The locale variables' own precedence: the first one set decides alone.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = env(name);
    if (!value || value->empty()) continue;
    return value->starts_with("en") ? Language::kEnglish : Language::kKorean;
  }
  return Language::kKorean;
}

Language chooseLanguage(int argc, const char* const* argv, const EnvironmentLookup& env) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return chooseLanguage(args, env);
}

}  // namespace strings
