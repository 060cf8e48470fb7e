// The three programs' command lines as a user types them: every command
// answers --help and the programs --version (the wizard without a display);
// a bad command line is one line and exit status 2; make never replaces a
// file without --overwrite and refuses two pictures that would write one
// skin, both before anything is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::TempFolder;

const fs::path kSamplePicture = fs::path(SKINPRESS_SOURCE_DIR) / "data/sample/landscape.bmp";

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
    names.insert(entry.path().filename().string());
  return names;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int linesStartingWith(const ProgramRun& run, const std::string& start) {
  int count = 0;
  for (const std::string& line : run.errLines())
    if (line.rfind(start, 0) == 0) ++count;
  return count;
}

class CommandLineTest : public ::testing::Test {
 protected:
  ProgramRun make(const std::vector<std::string>& args) const { return run(MIRELO_SKINMAKER, args); }
  ProgramRun run(const fs::path& program, const std::vector<std::string>& args) const {
    return testing_support::RunProgram(program, args, testing_support::HomeEnvironment(home_.path()));
  }
  fs::path out(const std::string& name) const { return out_.path() / name; }
  // The sample picture copied to `relative` under the home folder.
  fs::path picture(const std::string& relative) const {
    const fs::path copy = home_.path() / "pictures" / relative;
    fs::create_directories(copy.parent_path());
    fs::copy_file(kSamplePicture, copy, fs::copy_options::overwrite_existing);
    return copy;
  }

  TempFolder home_;
  TempFolder out_;
};

TEST_F(CommandLineTest, EveryCommandAnswersHelpOnStandardOutput) {
  struct Case {
    std::vector<std::string> args;
    std::string usage;  // the first line starts so
  };
  const Case cases[] = {
      {{"--help"}, "Usage: mirelo-skinmaker COMMAND"},
      {{"-h"}, "Usage: mirelo-skinmaker COMMAND"},
      {{"help"}, "Usage: mirelo-skinmaker COMMAND"},
      {{"make", "--help"}, "Usage: mirelo-skinmaker make PICTURE..."},
      // Help wins over whatever else the line holds, also what would fail.
      {{"make", "nowhere.jpg", "--zoom", "900", "-h"}, "Usage: mirelo-skinmaker make "},
      {{"help", "make"}, "Usage: mirelo-skinmaker make "},
      {{"info", "--help"}, "Usage: mirelo-skinmaker info PROJECT.skm"},
      {{"check", "--help"}, "Usage: mirelo-skinmaker check SKIN.ssk"},
      // Not a picture named "--help".
      {{"templates", "--help"}, "Usage: mirelo-skinmaker templates [PICTURE]"},
      {{"palette", "--help"}, "Usage: mirelo-skinmaker palette PICTURE"},
      {{"--lang", "en", "palette", "--help"}, "Usage: mirelo-skinmaker palette PICTURE"},
      {{"view", "--help"}, "usage: mirelo-skin-view"},
      {{"help", "view"}, "usage: mirelo-skin-view"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0]);
    const ProgramRun r = make(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind(c.usage, 0), 0u) << r.out;
    // Fit for a terminal and a manual page: only usage lines may be longer
    // than 79 columns (the viewer's help is its own).
    if (c.usage.rfind("Usage: mirelo-skinmaker", 0) != 0) continue;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("Usage: ", 0) != 0 && line.rfind("  or:  ", 0) != 0) {
        EXPECT_LE(line.size(), 79u) << line;
      }
    }
  }

  // What make's help lists, make takes (every option named there once).
  const ProgramRun help = make({"make", "--help"});
  for (const char* option : {"--type=0|1", "--template=N", "--detail=0-2", "--zoom=1-200", "--start=X,Y|auto",
                             "--colour, --color=RRGGBB|auto", "--pick=X,Y", "--window-colour", "--band-picture=FILE",
                             "--band-region=X,Y", "--fix-contrast", "--no-panel", "-o, --output=OUT.ssk|FOLDER",
                             "--overwrite", "-j, --jobs=N", "--lang=ko|en", "-h, --help", "Exit status:"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST_F(CommandLineTest, EveryProgramAnswersVersionWithoutADisplay) {
  struct Case {
    fs::path program;
    std::string name;
  };
  const Case cases[] = {
      {MIRELO_SKINMAKER, "mirelo-skinmaker"},
      {SKIN_VIEW_PROGRAM, "mirelo-skin-view"},
      {WIZARD_PROGRAM, "MireloSkinMaker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The environment has no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM.
    const ProgramRun r = run(c.program, {"--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.name + " " + MIRELO_VERSION + "\n");
    EXPECT_EQ(r.err, "");
  }
  const ProgramRun help = run(WIZARD_PROGRAM, {"--help"});
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.out.rfind("Usage: MireloSkinMaker", 0), 0u) << help.out;
  for (const char* option : {"--lang=ko|en", "-h, --help", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  // Nothing of a start was left behind: no lock, no settings.
  EXPECT_FALSE(fs::exists(home_.path() / "run"));
  EXPECT_FALSE(fs::exists(home_.path() / "config"));
}

TEST_F(CommandLineTest, ABadCommandLineIsOneLineAndStatusTwo) {
  const std::string picture = kSamplePicture.string(), output = out("a.ssk").string();
  struct Case {
    std::vector<std::string> args;
    std::string message;  // part of the one line that starts "mirelo-skinmaker: "
  };
  const Case cases[] = {
      {{}, "a command is needed"},
      {{"frobnicate"}, "unknown command frobnicate"},
      {{"help", "frobnicate"}, "unknown command frobnicate"},
      {{"--lang", "en"}, "a command is needed"},
      {{"make", picture, "--type", "0", "--bogus", "-o", output}, "unknown option --bogus"},
      {{"make", picture, "--type", "0", "-q", "-o", output}, "unknown option -q"},
      {{"make", picture, "-o", output, "--type"}, "missing value after '--type'"},
      {{"make", picture, "--type=3", "-o", output}, "--type takes 0 or 1"},
      {{"make", picture, "--type", "0", "--detail", "3", "-o", output}, "--detail takes 0, 1 or 2"},
      {{"make", picture, "--type", "0", "--template", "0", "-o", output}, "--template takes a template number"},
      {{"make", picture, "--type", "0", "--zoom", "201", "-o", output}, "--zoom takes 1 to 200"},
      {{"make", picture, "--type", "0", "--jobs", "0", "-o", output}, "--jobs takes a count"},
      {{"make", picture, "--type", "0", "--start", "-1,0", "-o", output}, "--start takes X,Y or auto"},
      {{"make", picture, "--type", "0", "--colour", "12345g", "-o", output}, "--colour takes RRGGBB or auto"},
      {{"make", picture, "--type", "0", "--pick", "3", "-o", output}, "--pick takes X,Y"},
      {{"make", picture, "--type", "0", "--window-colour", "2:Nope=ff0000", "-o", output},
       "--window-colour takes N:ITEM=RRGGBB"},
      {{"make", picture, "--type", "0", "--band-region", "x", "-o", output}, "--band-region takes X,Y"},
      {{"make", "--type", "0", "-o", output}, "make needs a picture"},
      {{"make", picture, "-o", output}, "make needs --type 0 or 1"},
      {{"make", picture, "--type", "0"}, "make needs -o"},
      {{"make", picture, "--type", "0", "--colour", "ff0000", "--pick", "1,1", "-o", output},
       "--colour and --pick exclude each other"},
      {{"make", picture, "--type", "0", "--start", "auto", "--zoom", "120", "-o", output},
       "--start auto chooses the zoom too"},
      {{"info"}, "info needs a project file"},
      {{"info", "a.skm", "b.skm"}, "info takes one project file"},
      {{"check", "--json"}, "check needs a skin file"},
      {{"templates", picture, picture}, "templates takes one picture at most"},
      {{"palette", "--zoom", "150"}, "palette needs a picture"},
      {{"palette", picture, "--type", "2"}, "--type takes 0 or 1"},
      {{"palette", picture, "--start", "auto", "--zoom", "120"}, "--start auto chooses the zoom too"},
      {{"palette", picture, "--start", "middle"}, "--start takes X,Y or auto"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ProgramRun r = make(c.args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(linesStartingWith(r, "mirelo-skinmaker: "), 1) << r.err;
    EXPECT_NE(r.errLines()[0].find(c.message), std::string::npos) << r.err;
    // Then how the command is used.
    EXPECT_EQ(linesStartingWith(r, "Usage: mirelo-skinmaker"), 1) << r.err;
  }
  EXPECT_EQ(namesIn(out_.path()), std::set<std::string>{});
}

// --start auto says what it chose and why, before the work it does: the
// zoom and start point, the subject found and how it shows.
TEST_F(CommandLineTest, TheSuggestedPlacementIsPrintedWithWhatItFound) {
  const ProgramRun text = make({"palette", kSamplePicture.string(), "--start", "auto"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind("placement: zoom ", 0), 0u) << text.out;
  const ProgramRun json = make({"palette", kSamplePicture.string(), "--start", "auto", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.rfind("{\"placement\": {\"zoom\": ", 0), 0u) << json.out;
  EXPECT_NE(json.out.find("\"subject\": "), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"colours\": [{\"colour\": "), std::string::npos) << json.out;
  // Without it, the colours alone as before.
  EXPECT_EQ(make({"palette", kSamplePicture.string(), "--json"}).out.rfind("[{\"colour\": ", 0), 0u);

  const ProgramRun made = make({"make", kSamplePicture.string(), "--type", "0", "--start", "auto", "-o",
                                out("Auto.ssk").string()});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.err.find(": placement: zoom "), std::string::npos) << made.err;
}

// Options as Qt's parser takes them too: "--name=value", the other spelling.
TEST_F(CommandLineTest, OptionsTakeTheirValueAfterAnEqualsSign) {
  const ProgramRun r = make({"make", kSamplePicture.string(), "--type=0", "--template=2", "--color=c8641e",
                             "--output=" + out("Sunset.ssk").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(namesIn(out_.path()), (std::set<std::string>{"Sunset.skm", "Sunset.ssk"}));
}

TEST_F(CommandLineTest, MakeReplacesNothingWithoutOverwrite) {
  const std::vector<std::string> args{"make", kSamplePicture.string(), "--type", "0", "-o", out("Sunset.ssk").string()};
  ASSERT_EQ(make(args).status, 0);
  const std::string package = readFile(out("Sunset.ssk")), project = readFile(out("Sunset.skm"));

  // Either file of the pair taken is enough to refuse; the line names it.
  struct Case {
    const char* what;
    std::vector<std::string> remove;
    std::string named;
    std::string more;
  };
  const Case cases[] = {
      {"both there", {}, "Sunset.ssk", " (and 1 more of the outputs)"},
      {"only the skin", {"Sunset.skm"}, "Sunset.ssk", ""},
      {"only the project", {"Sunset.ssk"}, "Sunset.skm", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : c.remove) fs::rename(out(name), out(name + ".kept"));
    const ProgramRun refused = make(args);
    EXPECT_EQ(refused.status, 1);
    ASSERT_EQ(refused.errLines().size(), 1u) << refused.err;
    EXPECT_EQ(refused.errLines()[0],
              "mirelo-skinmaker: " + out(c.named).string() + " exists" + c.more + ": --overwrite replaces it");
    for (const std::string& name : c.remove) fs::rename(out(name + ".kept"), out(name));
    EXPECT_EQ(readFile(out("Sunset.ssk")), package);
    EXPECT_EQ(readFile(out("Sunset.skm")), project);
  }

  // A folder of pictures: every taken name is counted, the first named.
  const fs::path first = picture("a/first.bmp"), second = picture("a/second.bmp");
  ASSERT_EQ(make({"make", first.string(), second.string(), "--type", "0", "-o", out("skins").string()}).status, 0);
  const ProgramRun refused =
      make({"make", first.string(), second.string(), "--type", "0", "-o", out("skins").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "mirelo-skinmaker: " + (out("skins") / "first.ssk").string() +
                             " exists (and 3 more of the outputs): --overwrite replaces it\n");

  const ProgramRun replaced = make({"make", kSamplePicture.string(), "--type", "0", "--colour", "2040ff", "--overwrite",
                                    "-o", out("Sunset.ssk").string()});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  // Both files of the pair are the new ones.
  EXPECT_NE(readFile(out("Sunset.ssk")), package);
  EXPECT_NE(readFile(out("Sunset.skm")), project);
  EXPECT_EQ(namesIn(out_.path()), (std::set<std::string>{"Sunset.skm", "Sunset.ssk", "skins"}));
}

TEST_F(CommandLineTest, TwoPicturesThatWouldWriteOneSkinAreRefusedBeforeAnythingStarts) {
  const fs::path a = picture("a/same.bmp"), b = picture("b/same.bmp");
  struct Case {
    const char* what;
    std::vector<std::string> pictures;
    std::string second;  // the second picture the line names
  };
  const Case cases[] = {
      {"same name in two folders", {a.string(), b.string()}, b.string()},
      {"one picture twice", {a.string(), kSamplePicture.string(), a.string()}, a.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool overwrite : {false, true}) {
      std::vector<std::string> args{"make"};
      args.insert(args.end(), c.pictures.begin(), c.pictures.end());
      for (const char* option : {"--type", "0", "--jobs", "2", "-o"}) args.emplace_back(option);
      args.push_back(out("skins").string());
      if (overwrite) args.emplace_back("--overwrite");
      const ProgramRun r = make(args);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, "mirelo-skinmaker: " + a.string() + " and " + c.second + " would both be written to " +
                           (out("skins") / "same.ssk").string() + "\n");
      EXPECT_EQ(namesIn(out_.path()), std::set<std::string>{});
    }
  }
}

}  // namespace
