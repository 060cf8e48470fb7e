// One option table, read by Qt's parser and written as help: what a command
// line gives by option name, the refusals as one line each, and the help's
// layout.

#include "app/cli/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const CommandTable kTable = {
    "make",
    {"PICTURE... -o OUT"},
    "make things",
    "Makes things.",
    {
        {{"type"}, "0|1", "the type"},
        {{"colour", "color"}, "RRGGBB", "a colour"},
        {{"window-colour"}, "N:ITEM=RRGGBB", "one window's colour; may be given several times"},
        {{"json"}, "", "print JSON"},
        {{"output", "o"}, "OUT", "where it goes"},
    },
    "Exit status:\n  0  done\n",
};

TEST(OptionTableTest, ArgumentsAreFoundByTheOptionsFirstName) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> positional;
    std::optional<std::string> output;
    std::vector<std::string> windowColours;
    bool json;
  };
  const Case cases[] = {
      {"values after the option", {"a.jpg", "-o", "out", "--json"}, {"a.jpg"}, "out", {}, true},
      {"value after an equals sign", {"--output=out", "a.jpg"}, {"a.jpg"}, "out", {}, false},
      {"short option with its value joined", {"-oout"}, {}, "out", {}, false},
      {"the last of two values counts", {"-o", "first", "-o", "second"}, {}, "second", {}, false},
      {"repeated values in order",
       {"--window-colour", "1:Bg=000000", "--window-colour=2:Font=ffffff"},
       {},
       std::nullopt,
       {"1:Bg=000000", "2:Font=ffffff"},
       false},
      {"a value may start with a dash", {"-o", "-x"}, {}, "-x", {}, false},
      {"two dashes end the options", {"--", "--json", "-o"}, {"--json", "-o"}, std::nullopt, {}, false},
      {"a lone dash is an argument", {"-", "b"}, {"-", "b"}, std::nullopt, {}, false},
      {"the common options are taken", {"--lang", "en", "x"}, {"x"}, std::nullopt, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const std::optional<ParsedArguments> parsed = ParseArguments(kTable, c.args, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->positional(), c.positional);
    EXPECT_EQ(parsed->value("output"), c.output);
    EXPECT_EQ(parsed->isSet("output"), c.output.has_value());
    EXPECT_EQ(parsed->values("window-colour"), c.windowColours);
    EXPECT_EQ(parsed->isSet("json"), c.json);
  }

  // The other spelling sets the option of the first name.
  std::string error;
  const std::optional<ParsedArguments> american = ParseArguments(kTable, {"--color", "ff0000"}, error);
  ASSERT_TRUE(american);
  EXPECT_EQ(american->value("colour"), "ff0000");
}

TEST(OptionTableTest, RefusalsAreOneLineOfOurOwn) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-q", "a.jpg"}, "unknown option -q"},
      {{"--typ", "1"}, "unknown option --typ"},  // no abbreviations
      {{"a.jpg", "--type"}, "missing value after '--type'"},
      {{"--json=yes"}, "unexpected value after '--json'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::string error;
    EXPECT_FALSE(ParseArguments(kTable, c.args, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(OptionTableTest, HelpListsEveryOptionOfTheTableThenTheCommonOnes) {
  EXPECT_EQ(HelpText("prog", kTable),
            "Usage: prog make PICTURE... -o OUT\n"
            "Makes things.\n"
            "\n"
            "Options:\n"
            "  --type=0|1                  the type\n"
            "  --colour, --color=RRGGBB    a colour\n"
            "  --window-colour=N:ITEM=RRGGBB\n"
            "                              one window's colour; may be given several times\n"
            "  --json                      print JSON\n"
            "  -o, --output=OUT            where it goes\n"
            "  --lang=ko|en                the language of the messages (default: from\n"
            "                              LC_ALL, LC_MESSAGES or LANG; Korean)\n"
            "  -h, --help                  show this help and exit\n"
            "\n"
            "Exit status:\n"
            "  0  done\n");
}

}  // namespace
