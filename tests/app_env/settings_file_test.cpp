#include "app/core/desktop/settings_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

using testing_support::TempFolder;
namespace fs = std::filesystem;

// Each case gets a file of its own: the settings class keeps what it has read
// of a file name for the process.
class SettingsFileTest : public ::testing::Test {
 protected:
  fs::path file(const std::string& text) {
    const std::string name = "case" + std::to_string(cases_++) + ".conf";
    folder_.write(name, text);
    return folder_.path() / name;
  }
  fs::path missingFile() { return folder_.path() / ("new" + std::to_string(cases_++)) / "MireloSkinMaker.conf"; }
  std::string text(const fs::path& settings) const { return folder_.read(fs::relative(settings, folder_.path())); }

  TempFolder folder_;
  int cases_ = 0;
};

// Written forms follow Qt's rules: quotes for ',', ';', '=' and blanks at
// either end, backslash escapes, a doubled leading '@', UTF-8 as it is.
TEST_F(SettingsFileTest, ValuesAreWrittenAsQtWritesThemAndReadBack) {
  struct Case {
    const char* name;
    std::string value;
    std::string written;
  };
  const Case cases[] = {
      {"plain path", "/home/u/Pictures/", "/home/u/Pictures/"},
      {"inner blank", "/home/u/My Pictures/", "/home/u/My Pictures/"},
      {"leading blank", " lead", "\" lead\""},
      {"trailing blank", "trail ", "\"trail \""},
      {"comma", "a,b", "\"a,b\""},
      {"semicolon", "a;b", "\"a;b\""},
      {"equals sign", "a=b", "\"a=b\""},
      {"quotes", "say \"hi\"", "say \\\"hi\\\""},
      {"backslashes", "C:\\dir\\", "C:\\\\dir\\\\"},
      {"leading at sign", "@home", "@@home"},
      {"at sign inside", "a@b", "a@b"},
      {"control characters", "tab\there\nnext", "tab\\there\\nnext"},
      {"hex digits after a hex escape are escaped too", std::string("\x01") + "7ab", "\\x1\\x37\\x61\\x62"},
      {"a non-digit ends that", std::string("\x1f") + "g1", "\\x1fg1"},
      {"NUL marks a string",
       std::string("a\0"
                   "1",
                   3),
       "@String(a\\0\\x31)"},
      {"NUL after a leading at sign", std::string("@\0", 2), "@String(@\\0)"},
      {"Korean as UTF-8", "/home/u/사진/", "/home/u/사진/"},
      {"outside the BMP", "🎵", "🎵"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path settings = missingFile();
    ASSERT_TRUE(WriteSettingsValue(settings, "recentOpenPath", c.value));
    EXPECT_EQ(text(settings), "[General]\nrecentOpenPath=" + c.written + "\n");
    EXPECT_EQ(ReadSettingsValue(settings, "recentOpenPath", FileAccess::kReadWrite), c.value);
  }
}

// What a value written by hand stands for.
TEST_F(SettingsFileTest, ReadsTheFormsQtReads) {
  struct Case {
    const char* name;
    const char* raw;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"blanks around are cut", "  /x/  ", "/x/"},
      {"quoted blanks stay", " \" x \" ", " x "},
      {"quoted and unquoted pieces join", "a \"b\" c", "a bc"},
      {"escaped blank at the end stays", "x\\t", "x\t"},
      {"hex escape takes every hex digit", "\\x41\\x48\\x49", "AHI"},
      {"octal escape", "\\101\\102", "AB"},
      {"hex escapes of a surrogate pair", "\\xd83c\\xdfb5", "🎵"},
      {"other escapes drop the character", "a\\qb", "ab"},
      {"unquoted comma makes a list", "a,b", std::nullopt},
      {"quoted comma is text", "\"a,b\"", "a,b"},
      {"doubled at sign", "@@x", "@x"},
      {"unknown at form is text", "@x", "@x"},
      {"string form", "@String(x)", "x"},
      {"byte array form", "@ByteArray(abc)", "abc"},
      {"invalid", "@Invalid()", std::nullopt},
      {"typed value", "@Variant(\\0\\0\\0\\x7f)", std::nullopt},
      {"rectangle", "@Rect(1 2 3 4)", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path settings = file(std::string("[General]\nrecentOpenPath=") + c.raw + "\n");
    EXPECT_EQ(ReadSettingsValue(settings, "recentOpenPath", FileAccess::kRead), c.value);
  }
}

TEST_F(SettingsFileTest, FindsGeneralValuesWhereQtDoes) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"general section", "[General]\nrecentOpenPath=/x/\n", "/x/"},
      {"keys before any section", "recentOpenPath=/x/\n[Other]\nrecentOpenPath=/y/\n", "/x/"},
      {"header in lower case", "[general]\nrecentOpenPath=/x/", "/x/"},
      {"a group named General", "[%General]\nrecentOpenPath=/x/\n", std::nullopt},
      {"another section only", "[Other]\nrecentOpenPath=/y/\n", std::nullopt},
      {"comments and blanks", "; written by hand\n[General]\n  recentOpenPath = /x/ ; note\n", "/x/"},
      {"semicolon inside quotes", "[General]\nrecentOpenPath=\"/x;y/\" ; note\n", "/x;y/"},
      {"quoted over two lines", "[General]\nrecentOpenPath=\"a\nb\"\nother=1\n", "a\nb"},
      {"continuation line", "[General]\nrecentOpenPath=/a\\\n/b\n", "/a/b"},
      {"the later of two entries", "[General]\nrecentOpenPath=/x/\nrecentOpenPath=/y/\n", "/y/"},
      {"a repeated section", "[General]\nrecentOpenPath=/x/\n[W]\na=1\n[General]\nrecentOpenPath=/y/\n", "/y/"},
      {"byte-order mark", "\xEF\xBB\xBF[General]\nrecentOpenPath=/x/\n", "/x/"},
      {"CRLF line ends", "[General]\r\nrecentOpenPath=/x/\r\nother=1\r\n", "/x/"},
      {"escaped key", "[General]\nrecent%4FpenPath=/x/\n", "/x/"},
      {"key in a subgroup", "[General]\nsub\\recentOpenPath=/x/\n", std::nullopt},
      {"other key of the same start", "[General]\nrecentOpenPathOld=/x/\n", std::nullopt},
      {"line without equals sign", "[General]\nrecentOpenPath\n", std::nullopt},
      {"empty value", "[General]\nrecentOpenPath=\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadSettingsValue(file(c.text), "recentOpenPath", FileAccess::kRead), c.value);
  }
}

// A write keeps every other key and section. A file in Qt's own form stays the
// same text but for the value; hand-written comments, blanks and line ends
// are rewritten in that form.
TEST_F(SettingsFileTest, WriteKeepsTheOtherEntries) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"empty file", "", "[General]\nrecentOpenPath=/p/\n"},
      {"added among the general keys", "[General]\nalpha=1\nzeta=2\n\n[Window]\nx=2\n",
       "[General]\nalpha=1\nrecentOpenPath=/p/\nzeta=2\n\n[Window]\nx=2\n"},
      {"replaced", "[General]\nother=1\nrecentOpenPath=/old/\n\n[W]\nx=2\n",
       "[General]\nother=1\nrecentOpenPath=/p/\n\n[W]\nx=2\n"},
      {"no general section yet", "[Window]\nx=2\n", "[General]\nrecentOpenPath=/p/\n\n[Window]\nx=2\n"},
      {"keys before any section are the general ones", "a=1\n[W]\nb=2\n",
       "[General]\na=1\nrecentOpenPath=/p/\n\n[W]\nb=2\n"},
      {"replaced over two lines", "[General]\nrecentOpenPath=\"multi\nline\"\nother=1\n",
       "[General]\nother=1\nrecentOpenPath=/p/\n"},
      {"two entries become one", "[General]\nrecentOpenPath=/a/\nrecentOpenPath=/b/\n",
       "[General]\nrecentOpenPath=/p/\n"},
      {"no line break at the end", "[General]\nother=1", "[General]\nother=1\nrecentOpenPath=/p/\n"},
      {"a lone header", "[General]", "[General]\nrecentOpenPath=/p/\n"},
      {"comments and blanks by hand", "; by hand\n[General]\n  other = 1 ; note\n",
       "[General]\nother=1\nrecentOpenPath=/p/\n"},
      {"CRLF line ends", "[General]\r\nother=1\r\n", "[General]\nother=1\nrecentOpenPath=/p/\n"},
      {"byte-order mark", "\xEF\xBB\xBF[W]\nx=1\n", "[General]\nrecentOpenPath=/p/\n\n[W]\nx=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path settings = file(c.before);
    ASSERT_TRUE(WriteSettingsValue(settings, "recentOpenPath", "/p/"));
    EXPECT_EQ(text(settings), c.after);
    EXPECT_EQ(ReadSettingsValue(settings, "recentOpenPath", FileAccess::kRead), "/p/");

    // Written again with the same value, the file is the same text.
    ASSERT_TRUE(WriteSettingsValue(settings, "recentOpenPath", "/p/"));
    EXPECT_EQ(text(settings), c.after);
  }
}

TEST_F(SettingsFileTest, TrickyValuesSurviveAFileRoundTrip) {
  const std::string values[] = {"/a b/", " x ", "a,b;c=d", "\"q\"", "\\\\server\\share", "@@", "줄\n바꿈", ""};
  const fs::path settings = file("[General]\nother=keep\n");
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(WriteSettingsValue(settings, "recentOpenPath", value));
    EXPECT_EQ(ReadSettingsValue(settings, "recentOpenPath", FileAccess::kRead), value);
    EXPECT_EQ(ReadSettingsValue(settings, "other", FileAccess::kRead), "keep");
  }
}

// A settings file holds a few short lines; a larger one is a mistake and is
// left alone: not read, not rewritten.
TEST_F(SettingsFileTest, AFileAboveTheSizeBoundIsNeitherReadNorWritten) {
  const std::string head = "[General]\nrecentOpenPath=/x/\n";
  for (const std::uintmax_t size : {kMaxConfigFileBytes, kMaxConfigFileBytes + 1}) {
    SCOPED_TRACE(size);
    // Comment lines make up the size, so that the bound alone decides.
    std::string big = head;
    while (big.size() + 64 < size) big += ";" + std::string(62, 'c') + "\n";
    big += std::string(size - big.size() - 1, ';') + "\n";
    ASSERT_EQ(big.size(), size);
    const fs::path settings = file(big);
    const bool within = size <= kMaxConfigFileBytes;

    EXPECT_EQ(ReadSettingsValue(settings, "recentOpenPath", FileAccess::kRead),
              within ? std::optional<std::string>("/x/") : std::nullopt);
    EXPECT_EQ(WriteSettingsValue(settings, "recentOpenPath", "/y/"), within);
    if (!within) {
      EXPECT_EQ(text(settings), big);
    }
  }
}

TEST_F(SettingsFileTest, WhatIsNotAWritableFileIsRefused) {
  // A folder in the file's place.
  const fs::path folder = folder_.path() / "dir.conf";
  fs::create_directory(folder);
  EXPECT_EQ(ReadSettingsValue(folder, "recentOpenPath", FileAccess::kRead), std::nullopt);
  EXPECT_FALSE(WriteSettingsValue(folder, "recentOpenPath", "/p/"));
  EXPECT_TRUE(fs::is_directory(folder));

  // A file under a file.
  const fs::path plain = file("x");
  EXPECT_FALSE(WriteSettingsValue(plain / "a.conf", "recentOpenPath", "/p/"));
  EXPECT_EQ(text(plain), "x");
}

TEST_F(SettingsFileTest, ASymlinkKeepsPointingAtTheReplacedTargetAndItsPermissions) {
  folder_.write("dotfiles/MireloSkinMaker.conf", "[General]\nother=1\n");
  fs::permissions(folder_.path() / "dotfiles/MireloSkinMaker.conf", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(folder_.path() / "dotfiles/MireloSkinMaker.conf", folder_.path() / "link.conf");
  ASSERT_TRUE(WriteSettingsValue(folder_.path() / "link.conf", "recentOpenPath", "/p/"));
  EXPECT_TRUE(fs::is_symlink(folder_.path() / "link.conf"));
  EXPECT_EQ(folder_.read("dotfiles/MireloSkinMaker.conf"), "[General]\nother=1\nrecentOpenPath=/p/\n");
  EXPECT_EQ(fs::status(folder_.path() / "dotfiles/MireloSkinMaker.conf").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  // Nothing of the write is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path() / "dotfiles"), fs::directory_iterator()), 1);
}

}  // namespace
