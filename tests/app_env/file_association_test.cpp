#include "app/core/desktop/file_association.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/core/desktop/environment.h"
#include "tests/app_env/fake_environment.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::FakeEnvironment;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// Replaces the whole content of the file. The parent folders are made first because an output
// stream does not create them, and some tests write before anything is registered.
void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A file that does not exist reads as an empty string, so a comparison with expected text fails
// instead of throwing.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file that exists but cannot be opened: a folder in its place (the tests
// may run as root, for whom no permission bit keeps a file shut).
void MakeUnopenable(const fs::path& file) {
  // Removing a path that does not exist is no error, so this also works before any registration.
  // The next call then makes the parent folders as well.
  fs::remove(file);
  fs::create_directories(file);
}

// Changes the first occurrence only. Callers choose `from` so that this first hit is the line they
// mean.
void ReplaceInFile(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadFile(file);
  const std::size_t at = text.find(from);
  // Stops a case from passing without having changed anything, should the generated text ever
  // differ. The assertion returns from this helper alone, so the caller goes on with an unchanged
  // file.
  ASSERT_NE(at, std::string::npos) << from << " not in " << text;
  text.replace(at, from.size(), to);
  WriteFile(file, text);
}

// Lets registration write its files without starting the database tools, so the tests do not
// depend on these being installed.
const CommandRunner kNoCommands = [](const std::vector<std::string>&) {};

// The user's folders in a temporary folder and the program at a path with a
// blank in it.
class FileAssociationTest : public ::testing::Test {
 protected:
  // Each call builds a new environment over the same folders. Two environments with different
  // programs therefore share one set of three files, which the tests about another copy depend on.
  AppEnvironment environment(const fs::path& program = "/opt/Mirelo Skin/lib/MireloSkinMaker") const {
    return AppEnvironment(program, FakeEnvironment({{"HOME", (folder_.path() / "home").string()},
                                                    {"XDG_DATA_HOME", (folder_.path() / "data").string()},
                                                    {"XDG_CONFIG_HOME", (folder_.path() / "config").string()}}));
  }
  // Uses the default program path. Tests that register a different program still read through
  // this, so the locations must follow from the folders and not from the program.
  AssociationFiles files() const { return AssociationFilesOf(environment()); }

  // The framework builds a new fixture for each test, so each one starts with no association
  // registered.
  TempFolder folder_;
};

// HOME is set too, but to a folder of its own, so these paths also show that the two XDG variables
// take precedence over it.
TEST_F(FileAssociationTest, FilesLieInTheUsersDataAndConfigFolders) {
  const AssociationFiles paths = files();
  EXPECT_EQ(paths.mimePackage, folder_.path() / "data/mime/packages/MireloSkinMaker.xml");
  EXPECT_EQ(paths.desktopEntry, folder_.path() / "data/applications/MireloSkinMaker.desktop");
  EXPECT_EQ(paths.mimeAppsList, folder_.path() / "config/mimeapps.list");
}

TEST_F(FileAssociationTest, RegisterWritesTheThreeFilesAndTheCheckThenAsksNothing) {
  EXPECT_TRUE(CheckFileAssociation(environment()));
  ASSERT_TRUE(RegisterFileAssociation(environment(), kNoCommands));
  EXPECT_FALSE(CheckFileAssociation(environment()));

  EXPECT_EQ(ReadFile(files().mimePackage), MimePackageText());
  EXPECT_EQ(ReadFile(files().desktopEntry),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Version=1.4\n"
            "Name=Mirelo 스킨메이커\n"
            "Name[en]=Mirelo Skin Maker\n"
            "GenericName=스킨 만들기\n"
            "GenericName[en]=Skin Maker\n"
            "Comment=사진 한 장으로 Mirelo 음악 플레이어의 스킨을 만듭니다\n"
            "Comment[en]=Make a skin for the Mirelo music player from a photo\n"
            "Keywords=스킨;테마;플레이어;음악;사진;\n"
            "Keywords[en]=skin;theme;player;music;photo;\n"
            "Exec=\"/opt/Mirelo Skin/lib/MireloSkinMaker\"\n"
            "Icon=/opt/Mirelo Skin/lib/MireloSkinMaker.png\n"
            "Terminal=false\n"
            "MimeType=application/x-mirelo-skin-project;\n"
            "Categories=Graphics;2DGraphics;RasterGraphics;\n");
  EXPECT_EQ(ReadFile(files().mimeAppsList),
            "[Default Applications]\napplication/x-mirelo-skin-project=MireloSkinMaker.desktop\n");
}

// Each case starts from a registered association and changes one thing.
TEST_F(FileAssociationTest, CheckFollowsTheOriginalsStepsAndRules) {
  struct Case {
    const char* name;
    std::function<void(const AssociationFiles&)> change;
    // The expected result of CheckFileAssociation after the change: true means the user is asked.
    bool asks;
  };
  // A well-formed package that claims *.skm for a type other than ours, which must count as a
  // foreign association.
  const std::string otherType =
      "<mime-info><mime-type type=\"application/zip\"><glob pattern=\"*.skm\"/></mime-type></mime-info>";
  // The cases follow one pattern. A file that is absent or cannot be opened asks. A package or
  // desktop entry that opens but yields no usable value is passed over, and only a differing value
  // asks. mimeapps.list is stricter: without our entry first under [Default Applications] the
  // question comes, even when the other two files are right.
  const Case cases[] = {
      {"as registered", [](const AssociationFiles&) {}, false},
      {"nothing registered",
       [](const AssociationFiles& f) {
         fs::remove(f.mimePackage);
         fs::remove(f.desktopEntry);
         fs::remove(f.mimeAppsList);
       },
       true},

      // Step 1: the extension's class.
      {"package missing", [](const AssociationFiles& f) { fs::remove(f.mimePackage); }, true},
      {"package cannot be opened", [](const AssociationFiles& f) { MakeUnopenable(f.mimePackage); }, true},
      {"package gives *.skm another type", [&](const AssociationFiles& f) { WriteFile(f.mimePackage, otherType); },
       true},
      {"our type in other case",
       [](const AssociationFiles& f) {
         // MIME types are compared without regard to case, so the altered spelling still counts as
         // ours.
         ReplaceInFile(f.mimePackage, "application/x-mirelo-skin-project", "Application/X-Mirelo-Skin-Project");
       },
       false},
      {"glob in upper case", [](const AssociationFiles& f) { ReplaceInFile(f.mimePackage, "*.skm", "*.SKM"); }, false},
      {"package names no type for *.skm: does not count",
       [](const AssociationFiles& f) { ReplaceInFile(f.mimePackage, "*.skm", "*.txt"); }, false},
      {"package that is not XML: does not count",
       [](const AssociationFiles& f) { WriteFile(f.mimePackage, "not a package"); }, false},
      {"package broken inside a tag: does not count",
       [](const AssociationFiles& f) { WriteFile(f.mimePackage, "<mime-info><mime-type type=\"application/zip"); },
       false},
      {"another type's glob in a comment is no glob",
       [](const AssociationFiles& f) {
         // The commented glob stands before the real one. A plain text search would meet a/b
         // first, take it for the type of *.skm and ask.
         WriteFile(f.mimePackage, "<!-- <mime-type type=\"a/b\"><glob pattern=\"*.skm\"/> -->" + MimePackageText());
       },
       false},

      // Step 3: the icon.
      {"desktop entry missing", [](const AssociationFiles& f) { fs::remove(f.desktopEntry); }, true},
      {"desktop entry cannot be opened", [](const AssociationFiles& f) { MakeUnopenable(f.desktopEntry); }, true},
      {"icon of another copy",
       [](const AssociationFiles& f) {
         // Exec still names this copy, so the icon alone has to bring the question.
         ReplaceInFile(f.desktopEntry, "Icon=/opt/Mirelo Skin/lib/", "Icon=/home/u/old copy/");
       },
       true},
      {"icon without a value: does not count",
       [](const AssociationFiles& f) {
         // The line goes together with its line break, leaving the other keys intact, so the
         // command is still there to be checked.
         ReplaceInFile(f.desktopEntry, "Icon=/opt/Mirelo Skin/lib/MireloSkinMaker.png\n", "");
       },
       false},
      {"icon in another group only",
       [](const AssociationFiles& f) {
         ReplaceInFile(f.desktopEntry, "Icon=/opt/Mirelo Skin/lib/MireloSkinMaker.png\n", "");
         // Appended after the main group has lost its Icon. A reader that ignored group headers
         // would pick up /elsewhere.png, see a difference and ask.
         std::ofstream(f.desktopEntry, std::ios::app) << "[Desktop Action x]\nIcon=/elsewhere.png\n";
       },
       false},

      // Step 4: the open command.
      {"command of another copy",
       [](const AssociationFiles& f) {
         // The icon stays right here, so the result comes from the command alone.
         ReplaceInFile(f.desktopEntry, "Exec=\"/opt/Mirelo Skin/lib/MireloSkinMaker\"",
                       "Exec=/usr/bin/MireloSkinMaker");
       },
       true},
      {"command without a value: does not count",
       [](const AssociationFiles& f) {
         ReplaceInFile(f.desktopEntry, "Exec=\"/opt/Mirelo Skin/lib/MireloSkinMaker\"\n", "");
       },
       false},
      {"command with broken quoting: does not count",
       [](const AssociationFiles& f) {
         // Drops the closing quote. ExecArguments gives no result for such a value, and the check
         // treats it like an absent one.
         ReplaceInFile(f.desktopEntry, "Exec=\"/opt/Mirelo Skin/lib/MireloSkinMaker\"",
                       "Exec=\"/opt/Mirelo Skin/lib/MireloSkinMaker");
       },
       false},
      {"command through a wrapper that names the program",
       [](const AssociationFiles& f) {
         // The value becomes `env LANG=ko_KR.UTF-8 "/opt/Mirelo Skin/lib/MireloSkinMaker"`. The
         // program is now the third argument, so looking at the first alone would ask wrongly.
         ReplaceInFile(f.desktopEntry, "Exec=\"/opt", "Exec=env LANG=ko_KR.UTF-8 \"/opt");
       },
       false},
      {"command with a field code",
       [](const AssociationFiles& f) {
         // The quote and line break in the search text single out the Exec line, since the Icon
         // line ends in .png. The added %f is a placeholder for the opened file and must not count
         // as a difference.
         ReplaceInFile(f.desktopEntry, "MireloSkinMaker\"\n", "MireloSkinMaker\" %f\n");
       },
       false},
      {"mimeapps.list missing, the other two right", [](const AssociationFiles& f) { fs::remove(f.mimeAppsList); },
       true},
      {"mimeapps.list cannot be opened", [](const AssociationFiles& f) { MakeUnopenable(f.mimeAppsList); }, true},
      {"default line missing, the other two right",
       [](const AssociationFiles& f) {
         // A readable list with somebody else's default is not enough; our type needs its own
         // line.
         WriteFile(f.mimeAppsList, "[Default Applications]\ntext/plain=gedit.desktop\n");
       },
       true},
      {"default in another group only",
       [](const AssociationFiles& f) {
         // An added association only offers the program as a choice and does not make it the
         // default.
         WriteFile(f.mimeAppsList,
                   "[Added Associations]\napplication/x-mirelo-skin-project=MireloSkinMaker.desktop;\n");
       },
       true},
      {"another application is the default",
       [](const AssociationFiles& f) {
         // Our entry is in the list but second. The first one decides, so this asks, and the
         // reverse order below does not.
         WriteFile(f.mimeAppsList,
                   "[Default Applications]\napplication/x-mirelo-skin-project=ark.desktop;MireloSkinMaker.desktop;\n");
       },
       true},
      {"ours first of several",
       [](const AssociationFiles& f) {
         // Also has blanks around '=', which must not become part of the key or the value.
         WriteFile(
             f.mimeAppsList,
             "[Default Applications]\napplication/x-mirelo-skin-project = MireloSkinMaker.desktop;ark.desktop;\n");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that a deleted file or a folder put in a file's place cannot
    // reach the next one.
    TempFolder fresh;
    const AppEnvironment env("/opt/Mirelo Skin/lib/MireloSkinMaker",
                             FakeEnvironment({{"XDG_DATA_HOME", (fresh.path() / "data").string()},
                                              {"XDG_CONFIG_HOME", (fresh.path() / "config").string()}}));
    // A failure here ends the whole test, since the change needs registered files to work on. A
    // wrong answer below is only recorded, and the remaining cases still run.
    ASSERT_TRUE(RegisterFileAssociation(env, kNoCommands));
    c.change(AssociationFilesOf(env));
    EXPECT_EQ(CheckFileAssociation(env), c.asks);
  }
}

// Both copies write to the same files, so the later registration replaces the earlier one. That is
// why the first copy is due to ask again at the end.
TEST_F(FileAssociationTest, AnotherCopyOfTheProgramAsksAgainAndRegistersItself) {
  const AppEnvironment first = environment("/opt/first/MireloSkinMaker");
  const AppEnvironment second = environment("/home/u/second/MireloSkinMaker");
  ASSERT_TRUE(RegisterFileAssociation(first, kNoCommands));
  EXPECT_FALSE(CheckFileAssociation(first));
  EXPECT_TRUE(CheckFileAssociation(second));
  ASSERT_TRUE(RegisterFileAssociation(second, kNoCommands));
  EXPECT_FALSE(CheckFileAssociation(second));
  EXPECT_TRUE(CheckFileAssociation(first));
}

TEST_F(FileAssociationTest, RegisterChangesOnlyItsOwnLineOfMimeappsList) {
  // First state: the group already has a line for our type. Its value is replaced where it stands,
  // ark.desktop included, while the comment, the blank line and the other group survive.
  WriteFile(files().mimeAppsList,
            "# mine\n[Default Applications]\ntext/plain=gedit.desktop\n"
            "application/x-mirelo-skin-project=ark.desktop;\n\n[Added Associations]\nimage/png=gimp.desktop;\n");
  ASSERT_TRUE(RegisterFileAssociation(environment(), kNoCommands));
  EXPECT_EQ(
      ReadFile(files().mimeAppsList),
      "# mine\n[Default Applications]\ntext/plain=gedit.desktop\n"
      "application/x-mirelo-skin-project=MireloSkinMaker.desktop\n\n[Added Associations]\nimage/png=gimp.desktop;\n");

  // Second state: the group is there without our line, and the file has no final line break. One
  // must be added first, or our key would be glued to c.desktop.
  WriteFile(files().mimeAppsList,
            "[Added Associations]\nimage/png=gimp.desktop;\n\n[Default Applications]\na/b=c.desktop");
  ASSERT_TRUE(RegisterFileAssociation(environment(), kNoCommands));
  EXPECT_EQ(ReadFile(files().mimeAppsList),
            "[Added Associations]\nimage/png=gimp.desktop;\n\n[Default Applications]\na/b=c.desktop\n"
            "application/x-mirelo-skin-project=MireloSkinMaker.desktop\n");

  // Third state: no such group. It is appended after a blank line, behind what was there.
  WriteFile(files().mimeAppsList, "[Added Associations]\nimage/png=gimp.desktop;\n");
  ASSERT_TRUE(RegisterFileAssociation(environment(), kNoCommands));
  EXPECT_EQ(ReadFile(files().mimeAppsList),
            "[Added Associations]\nimage/png=gimp.desktop;\n\n"
            "[Default Applications]\napplication/x-mirelo-skin-project=MireloSkinMaker.desktop\n");
}

// One file that cannot be updated makes the result false but must not keep the other two from
// being written.
TEST_F(FileAssociationTest, RegisterLeavesAnUnreadableMimeappsListAloneAndWritesTheRest) {
  MakeUnopenable(files().mimeAppsList);
  EXPECT_FALSE(RegisterFileAssociation(environment(), kNoCommands));
  // The folder is still in place, so registration did not clear the way by deleting what it could
  // not read.
  EXPECT_TRUE(fs::is_directory(files().mimeAppsList));
  EXPECT_EQ(ReadFile(files().mimePackage), MimePackageText());
  EXPECT_EQ(ReadFile(files().desktopEntry), DesktopEntryText(environment()));
}

TEST_F(FileAssociationTest, RegisterTellsTheDesktopWithFixedArgumentVectors) {
  std::vector<std::vector<std::string>> commands;
  // Records each argument vector instead of running it. The comparison below covers the order of
  // the commands as well as their arguments, and each path must arrive as one element.
  ASSERT_TRUE(
      RegisterFileAssociation(environment(), [&](const std::vector<std::string>& argv) { commands.push_back(argv); }));
  const std::vector<std::vector<std::string>> expected = {
      {"update-mime-database", (folder_.path() / "data/mime").string()},
      {"update-desktop-database", (folder_.path() / "data/applications").string()},
  };
  EXPECT_EQ(commands, expected);
}

TEST_F(FileAssociationTest, TheRealMimeDatabaseTakesThePackage) {
  // Only a program that could not be started gives no value. Any exit status, even a nonzero one,
  // proves the tool is there, so the status is not looked at.
  if (!RunProgramAndWait({"update-mime-database", "-v"})) GTEST_SKIP() << "update-mime-database is not installed";
  // No runner is passed, so registration really starts the tools on the temporary data folder.
  ASSERT_TRUE(RegisterFileAssociation(environment()));
  const std::string globs = ReadFile(folder_.path() / "data/mime/globs2");
  // Searches for part of a line, because globs2 puts a weight in front of the type.
  EXPECT_NE(globs.find("application/x-mirelo-skin-project:*.skm"), std::string::npos) << globs;
  EXPECT_FALSE(CheckFileAssociation(environment()));
}

// Exec values as the Desktop Entry rules want them: quoted for reserved
// characters, '"', '`', '$', '\' escaped inside quotes, '%' doubled, then the
// string escapes (so one backslash in the path is four in the file).
TEST(DesktopExecValueTest, QuotesAndEscapesThePath) {
  struct Case {
    const char* program;
    const char* exec;
  };
  // The apostrophe, '&', ';' and '|' call for quotes but no backslash. '%' is doubled yet needs no
  // quotes by itself, so only the path with a blank gets them. In the tab case the raw string
  // holds a backslash and a 't': the tab is written as an escape.
  const Case cases[] = {
      {"/opt/mirelo/MireloSkinMaker", R"(/opt/mirelo/MireloSkinMaker)"},
      {"/opt/Mirelo Skin/MireloSkinMaker", R"("/opt/Mirelo Skin/MireloSkinMaker")"},
      {"/opt/say \"hi\"/M", R"("/opt/say \\"hi\\"/M")"},
      {"/opt/a\\b/M", R"("/opt/a\\\\b/M")"},
      {"/opt/$HOME/M", R"("/opt/\\$HOME/M")"},
      {"/opt/`x`/M", R"("/opt/\\`x\\`/M")"},
      {"/opt/it's/M", R"("/opt/it's/M")"},
      {"/opt/a&b;c|d/M", R"("/opt/a&b;c|d/M")"},
      {"/opt/100%/M", R"(/opt/100%%/M)"},
      {"/opt/100% sure/M", R"("/opt/100%% sure/M")"},
      {"/opt/tab\there/M", R"("/opt/tab\there/M")"},
      {"/opt/미렐로/M", R"(/opt/미렐로/M)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(DesktopExecValue(c.program), c.exec);
    // Reads the expected text back, so writer and parser must agree and return exactly one
    // argument, the path itself.
    EXPECT_EQ(ExecArguments(c.exec), std::vector<std::string>{c.program});
  }
}

TEST(DesktopExecValueTest, ArgumentsOfHandWrittenValues) {
  struct Case {
    // No value means the text cannot be parsed. An empty vector is a valid result: a value with no
    // arguments, as for the empty string.
    const char* exec;
    std::optional<std::vector<std::string>> arguments;
  };
  // Field codes vanish, quoted or not, and a double blank adds no empty argument. "%%" gives one
  // '%'. An open quote fails, and so does text directly after a closing quote, as in `"/a"b`.
  const Case cases[] = {
      {"prog %f", std::vector<std::string>{"prog"}},
      {"prog --open %U  -x", std::vector<std::string>{"prog", "--open", "-x"}},
      {"\"/a b/prog\" \"%f\"", std::vector<std::string>{"/a b/prog"}},
      {"prog 50%%", std::vector<std::string>{"prog", "50%"}},
      {"\"/a b/prog", std::nullopt},
      {"\"/a\"b", std::nullopt},
      {"", std::vector<std::string>{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    EXPECT_EQ(ExecArguments(c.exec), c.arguments);
  }
}

TEST_F(FileAssociationTest, ProgramPathsWithReservedCharactersRegisterAndCheckClean) {
  const char* programs[] = {"/opt/Mirelo \"Skin\"/M", "/opt/a\\b $c/M", "/opt/100% `x`/M", "/opt/'미렐로' (1)/M",
                            "/opt/new\nline/M"};
  for (const char* program : programs) {
    SCOPED_TRACE(program);
    const AppEnvironment env = environment(program);
    ASSERT_TRUE(RegisterFileAssociation(env, kNoCommands));
    EXPECT_FALSE(CheckFileAssociation(env));
    // One physical line per key: the file stays a valid key file.
    const std::string entry = ReadFile(files().desktopEntry);
    EXPECT_EQ(std::count(entry.begin(), entry.end(), '\n'), 16);
    // And one the distribution's validator accepts (tools/install-deps.sh
    // installs it; a machine without it skips this part).
    if (const std::optional<int> status = RunProgramAndWait({"desktop-file-validate", files().desktopEntry.string()})) {
      EXPECT_EQ(*status, 0) << entry;
    }
  }
}

// A program that ran and failed gives its status, here 1, while one that could not be started, or
// an empty vector, gives no value. Callers can thus tell failure from absence.
TEST(RunProgramAndWaitTest, ReportsTheExitStatusAndPassesArgumentsUntouched) {
  EXPECT_EQ(RunProgramAndWait({"true"}), 0);
  EXPECT_EQ(RunProgramAndWait({"false"}), 1);
  EXPECT_EQ(RunProgramAndWait({"mirelo-no-such-program"}), std::nullopt);
  EXPECT_EQ(RunProgramAndWait({}), std::nullopt);
  // No shell in between: blanks, quotes and '$' arrive as they are.
  EXPECT_EQ(RunProgramAndWait({"test", "a b;\"$HOME\"", "=", "a b;\"$HOME\""}), 0);
}

}  // namespace
