/*
 * Tests how the program's language is picked: a usable --lang option first, then the locale
 * variables, and Korean when neither decides. The environment is passed in as a function from a
 * name to an optional value, so the cases run on small maps and do not depend on the machine's
 * locale. The arguments come either as a list without the program name or as argc and argv.
 */
#include "app/strings/language.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using strings::Language;

TEST(ChooseLanguageTest, CommandLineThenLocale) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    Language expected;
  };
  const Language ko = Language::kKorean;
  const Language en = Language::kEnglish;
  // Only exactly "en" and "ko" count as option values; anything else falls through to the locale.
  // There the first non-empty one of LC_ALL, LC_MESSAGES and LANG decides alone, even if it is not
  // English: LC_ALL=C with LANG=en_US gives Korean, but LC_ALL="" with LANG=en_US gives English.
  const Case cases[] = {
      {"nothing set", {}, {}, ko},
      {"--lang en", {"--lang", "en"}, {}, en},
      {"--lang=en", {"--lang=en"}, {}, en},
      {"--lang ko beats an English locale", {"--lang", "ko"}, {{"LANG", "en_US.UTF-8"}}, ko},
      {"--lang=ko beats LC_ALL", {"--lang=ko"}, {{"LC_ALL", "en_GB.UTF-8"}}, ko},
      {"--lang en beats a Korean locale", {"--lang", "en"}, {{"LC_ALL", "ko_KR.UTF-8"}}, en},
      {"the last --lang wins", {"--lang=en", "--lang", "ko"}, {}, ko},
      {"among other arguments", {"-style", "fusion", "--lang", "en", "file.skm"}, {}, en},
      {"unknown value falls to the locale", {"--lang", "fr"}, {{"LANG", "en_US"}}, en},
      {"unknown value, no locale", {"--lang=de"}, {}, ko},
      {"--lang without value", {"--lang"}, {{"LANG", "en_US"}}, en},
      {"value is case-sensitive", {"--lang=EN"}, {}, ko},
      {"--language is another option", {"--language=en"}, {}, ko},
      {"--lang= empty", {"--lang="}, {}, ko},
      {"LANG English", {}, {{"LANG", "en_US.UTF-8"}}, en},
      {"LANG bare en", {}, {{"LANG", "en"}}, en},
      {"LANG Korean", {}, {{"LANG", "ko_KR.UTF-8"}}, ko},
      {"LANG other language", {}, {{"LANG", "de_DE.UTF-8"}}, ko},
      {"LANG C", {}, {{"LANG", "C"}}, ko},
      {"LC_MESSAGES before LANG", {}, {{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "ko_KR.UTF-8"}}, en},
      {"LC_MESSAGES Korean hides LANG English", {}, {{"LC_MESSAGES", "ko_KR"}, {"LANG", "en_US"}}, ko},
      {"LC_ALL before both", {}, {{"LC_ALL", "en_US"}, {"LC_MESSAGES", "ko_KR"}, {"LANG", "ko_KR"}}, en},
      {"LC_ALL=C hides an English LANG", {}, {{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, ko},
      {"empty LC_ALL counts as unset", {}, {{"LC_ALL", ""}, {"LANG", "en_US"}}, en},
      {"other LC_ variables do not count", {}, {{"LC_CTYPE", "en_US"}}, ko},
  };
  for (const Case& c : cases) {
    const auto env = [&c](std::string_view name) -> std::optional<std::string> {
      // The map's default comparison takes no string_view, so the name has to become a std::string
      // for the lookup.
      const auto found = c.env.find(std::string(name));
      // An absent variable gives std::nullopt, while one set to "" is passed on as an empty
      // string, so the empty LC_ALL case really tests that.
      if (found == c.env.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(strings::chooseLanguage(c.args, env), c.expected) << c.what;
  }
}

TEST(ChooseLanguageTest, MainArgumentsSkipTheProgramAndNoReaderMeansNoLocale) {
  const auto english = [](std::string_view) -> std::optional<std::string> { return "en_US.UTF-8"; };
  // argv[0] is the program, even when it happens to read "--lang=ko".
  const char* argv[] = {"--lang=ko", "--lang", "en"};
  // With the program name skipped, "--lang", "en" remains. The empty function stands for no
  // environment and must not be called.
  EXPECT_EQ(strings::chooseLanguage(3, argv, {}), Language::kEnglish);
  // With a count of 1 only the program name is there, so the locale decides. Reading argv[0] as an
  // option would give Korean.
  EXPECT_EQ(strings::chooseLanguage(1, argv, english), Language::kEnglish);
  EXPECT_EQ(strings::chooseLanguage(std::vector<std::string>{}, {}), Language::kKorean);
}

}  // namespace
