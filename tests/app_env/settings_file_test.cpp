#include "app/core/desktop/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/files.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::TempFolder;
namespace fs = std::filesystem;

// Written forms follow Qt's rules: quotes for ',', ';', '=' and blanks at
// either end, backslash escapes, a doubled leading '@', UTF-8 as it is.
TEST(SettingsValueTest, EscapesAsQtWritesAndReadsBack) {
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
    EXPECT_EQ(EscapeSettingsValue(c.value), c.written);
    EXPECT_EQ(UnescapeSettingsValue(c.written), c.value);
  }
}

TEST(SettingsValueTest, ReadsTheFormsQtReads) {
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
    EXPECT_EQ(UnescapeSettingsValue(c.raw), c.value);
  }
}

TEST(SettingsFileTest, FindsGeneralValuesWhereQtDoes) {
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
    EXPECT_EQ(SettingsFile(c.text).value("recentOpenPath"), c.value);
  }
}

// A set value changes only its own entry; the rest of the file stays byte
// for byte.
TEST(SettingsFileTest, SetValueEditsInPlace) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"empty file", "", "[General]\nrecentOpenPath=/p/\n"},
      {"added to the general section", "[General]\nother=1\n\n[Window]\nx=2\n",
       "[General]\nother=1\nrecentOpenPath=/p/\n\n[Window]\nx=2\n"},
      {"no general section yet", "[Window]\nx=2\n", "[General]\nrecentOpenPath=/p/\n\n[Window]\nx=2\n"},
      {"after the keys before any section", "a=1\n[W]\nb=2\n", "a=1\nrecentOpenPath=/p/\n[W]\nb=2\n"},
      {"replaced, comment kept", "[General]\nrecentOpenPath=/old/ ; kept\nother=1",
       "[General]\nrecentOpenPath=/p/ ; kept\nother=1"},
      {"replaced over two lines", "[General]\nrecentOpenPath=\"multi\nline\"\nother=1\n",
       "[General]\nrecentOpenPath=/p/\nother=1\n"},
      {"the entry in effect is replaced", "[General]\nrecentOpenPath=/a/\nrecentOpenPath=/b/\n",
       "[General]\nrecentOpenPath=/a/\nrecentOpenPath=/p/\n"},
      {"no line break at the end", "[General]\nother=1", "[General]\nother=1\nrecentOpenPath=/p/\n"},
      {"a lone header", "[General]", "[General]\nrecentOpenPath=/p/\n"},
      {"header with comment", "[General] ; ours\n[W]\n", "[General] ; ours\nrecentOpenPath=/p/\n[W]\n"},
      {"byte-order mark stays first", "\xEF\xBB\xBF[W]\nx=1\n",
       "\xEF\xBB\xBF[General]\nrecentOpenPath=/p/\n\n[W]\nx=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsFile file(c.before);
    file.setValue("recentOpenPath", "/p/");
    EXPECT_EQ(file.text(), c.after);
    EXPECT_EQ(file.value("recentOpenPath"), "/p/");
  }
}

TEST(SettingsFileTest, TrickyValuesSurviveAFileRoundTrip) {
  const std::string values[] = {"/a b/", " x ", "a,b;c=d", "\"q\"", "\\\\server\\share", "@@", "줄\n바꿈", ""};
  SettingsFile file("[General]\nother=keep\n");
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    file.setValue("recentOpenPath", value);
    EXPECT_EQ(SettingsFile(file.text()).value("recentOpenPath"), value);
    EXPECT_EQ(SettingsFile(file.text()).value("other"), "keep");
  }
}

TEST(ReadWholeFileTest, NeedsARegularFileAndTheAccessAskedFor) {
  TempFolder folder;
  folder.write("a.conf", "x=1\n");
  EXPECT_EQ(ReadWholeFile(folder.path() / "a.conf", FileAccess::kReadWrite), "x=1\n");
  EXPECT_FALSE(ReadWholeFile(folder.path() / "missing.conf", FileAccess::kRead));
  fs::create_directory(folder.path() / "dir.conf");
  EXPECT_FALSE(ReadWholeFile(folder.path() / "dir.conf", FileAccess::kRead));
  EXPECT_FALSE(ReadWholeFile(folder.path() / "dir.conf", FileAccess::kReadWrite));
}

TEST(WriteFileAtomicallyTest, ReplacesTheFileAndKeepsItsPermissions) {
  TempFolder folder;
  const fs::path file = folder.path() / "MireloSkinMaker.conf";
  folder.write("MireloSkinMaker.conf", "old");
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  ASSERT_TRUE(WriteFileAtomically(file, "new text"));
  EXPECT_EQ(folder.read("MireloSkinMaker.conf"), "new text");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  // No temporary file is left beside it.
  EXPECT_EQ(ListFolder(folder.path()).size(), 1u);
}

TEST(WriteFileAtomicallyTest, NewFilesGetReadableMode) {
  TempFolder folder;
  ASSERT_TRUE(WriteFileAtomically(folder.path() / "new.list", "x"));
  struct stat info {};
  ASSERT_EQ(::stat((folder.path() / "new.list").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST(WriteFileAtomicallyTest, ASymlinkKeepsPointingAtTheReplacedTarget) {
  TempFolder folder;
  folder.write("dotfiles/MireloSkinMaker.conf", "old");
  fs::create_symlink(folder.path() / "dotfiles/MireloSkinMaker.conf", folder.path() / "link.conf");
  ASSERT_TRUE(WriteFileAtomically(folder.path() / "link.conf", "new"));
  EXPECT_TRUE(fs::is_symlink(folder.path() / "link.conf"));
  EXPECT_EQ(folder.read("dotfiles/MireloSkinMaker.conf"), "new");
}

TEST(WriteFileAtomicallyTest, FailsWithoutTouchingAnythingWhenTheFolderIsMissing) {
  TempFolder folder;
  EXPECT_FALSE(WriteFileAtomically(folder.path() / "missing/x.conf", "x"));
  EXPECT_TRUE(ListFolder(folder.path()).empty());
}

TEST(WriteFileAtomicallyTest, AFolderInTheFilesPlaceIsNotReplaced) {
  TempFolder folder;
  fs::create_directory(folder.path() / "x.conf");
  EXPECT_FALSE(WriteFileAtomically(folder.path() / "x.conf", "x"));
  EXPECT_TRUE(fs::is_directory(folder.path() / "x.conf"));
  EXPECT_EQ(ListFolder(folder.path()).size(), 1u);
}

}  // namespace
