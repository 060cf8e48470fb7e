// The program mirelo-skin-view as a user runs it from the build's program
// folder: the PNG it writes holds exactly the viewer's pictures; exit statuses
// and one-line messages for bad options, missing and damaged files and a
// missing archive component; findings as warnings.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/drawing/skin_view.h"
#include "tests/app_viewer/skin_fixture.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using namespace viewer_testing;

// Runs the skin viewer program as a separate process and checks its exit status, its messages and
// the PNG it writes. The fixture packs a sample skin and a damaged one into a temporary folder
// before each test; a shell command then starts the program there, and its captured output comes
// back as an Outcome. Pictures are compared with what the viewer classes produce in this process,
// not with stored images. The status stays -1 unless the shell exited normally, so it cannot match
// an expected exit code.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so each quote closes the string, adds an escaped
  // quote and reopens it: a'b becomes 'a'\''b'.
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the program with its output and errors caught in files.
Outcome run(const fs::path& program, const std::vector<std::string>& args, const fs::path& scratch) {
  std::string command = shellQuoted(program.string());
  for (const std::string& arg : args) command += " " + shellQuoted(arg);
  // Each run truncates both files, so no text of an earlier run remains. Input comes from
  // /dev/null, so a program that reads it gets end of file instead of hanging the test.
  command += " >" + shellQuoted((scratch / "out.txt").string()) + " 2>" + shellQuoted((scratch / "err.txt").string()) +
             " </dev/null";
  const int raw = std::system(command.c_str());
  Outcome result;
  // std::system returns a wait status, not the exit code: on Linux, exit code 3 arrives as 768 and
  // must be unpacked.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = readAll(scratch / "out.txt");
  result.err = readAll(scratch / "err.txt");
  return result;
}

// The PNG read back with Qt's decoder, as an image of ours.
CImage readPng(const fs::path& path) {
  // Format_RGB888 fixes three bytes per pixel in the order red, green, blue, whatever format the
  // PNG was decoded to; the indexing below relies on it.
  const QImage png = QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_RGB888);
  CImage image;
  if (png.isNull() || !image.Create(png.width(), png.height(), 24)) return image;
  for (int y = 0; y < png.height(); ++y) {
    // Qt pads rows to four bytes, so each row is fetched by itself: 5 pixels take 15 bytes but the
    // next row starts at 16.
    const uchar* row = png.constScanLine(y);
    for (int x = 0; x < png.width(); ++x)
      testing_support::setPixelAt(image, x, y, RGB(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
  }
  return image;
}

// Counts newline characters, so an unterminated last line does not count. Expecting 1 therefore
// also requires the message to end its line.
int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class ViewerProgram : public ::testing::Test {
 protected:
  // The folder must be complete before it is packed. The temporary stream closes at the end of its
  // statement, so the garbage file is on disk before a program reads it.
  void SetUp() override {
    writeSkinFolder(work_.path() / "skin");
    pack(work_.path() / "skin", skin());
    std::ofstream(work_.path() / "garbage.ssk", std::ios::binary) << "this is not an archive";
  }
  fs::path skin() const { return work_.path() / "Sunset.ssk"; }
  fs::path file(const char* name) const { return work_.path() / name; }
  Outcome view(const std::vector<std::string>& args) const { return run(SKIN_VIEW_PROGRAM, args, work_.path()); }

  TempFolder work_;
};

TEST_F(ViewerProgram, WritesTheContactSheetOrOneWindowAsPng) {
  SkinView expected;
  ASSERT_EQ(expected.load(skin(), archive()), SkinViewStatus::kOk);

  const Outcome all = view({skin().string(), "-o", file("all.png").string()});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.err, "");
  EXPECT_TRUE(testing_support::imagesEqual(expected.contactSheet().image, readPng(file("all.png"))));

  const Outcome one = view({"--window", "equalizer", skin().string(), "--output", file("eq.png").string()});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_TRUE(testing_support::imagesEqual(expectedEqualizerWindow(), readPng(file("eq.png"))));

  // At rest the thumb stands at the slider's start.
  const Outcome rest = view({skin().string(), "--at-rest", "--window", "Control", "-o", file("rest.png").string()});
  EXPECT_EQ(rest.status, 0) << rest.err;
  EXPECT_TRUE(testing_support::imagesEqual(expectedControlWindow(2), readPng(file("rest.png"))));
  const Outcome sample = view({skin().string(), "--window", "Control", "-o", file("sample.png").string()});
  EXPECT_TRUE(testing_support::imagesEqual(expectedControlWindow(9), readPng(file("sample.png"))));
}

TEST_F(ViewerProgram, FindingsAreWarningsAndDoNotFail) {
  writeSkinFolder(work_.path() / "outside", edited(kControlLayout, "left=\"-10\"", "left=\"36\""));
  pack(work_.path() / "outside", file("outside.ssk"));
  const Outcome result = view({file("outside.ssk").string(), "-o", file("outside.png").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(lines(result.err), 1) << result.err;
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(result.err.rfind("mirelo-skin-view: warning: Control: control \"Close\"", 0), 0u) << result.err;
  EXPECT_TRUE(fs::is_regular_file(file("outside.png")));
}

TEST_F(ViewerProgram, FailuresExitWithOneLine) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string message;  // part of the one line on stderr
  };
  const std::string out = file("out.png").string();
  const Case cases[] = {
      {"no skin", {}, 2, "no skin given"},
      {"unknown option", {"--bogus", skin().string()}, 2, "unknown option --bogus"},
      {"option without value", {skin().string(), "-o"}, 2, "option -o needs a value"},
      {"two skins", {skin().string(), skin().string()}, 2, "more than one skin"},
      {"missing file", {file("missing.ssk").string(), "-o", out}, 1, "no such file"},
      {"damaged file", {file("garbage.ssk").string(), "-o", out}, 1, "cannot unpack"},
      {"no such window", {skin().string(), "--window", "Lyric", "-o", out}, 1, "no window \"Lyric\""},
      {"unwritable output", {skin().string(), "-o", file("no/such/folder/x.png").string()}, 1, "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome result = view(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(lines(result.err), 1) << result.err;
    EXPECT_EQ(result.err.rfind("mirelo-skin-view: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(out));
  }

  const Outcome help = view({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: mirelo-skin-view"), std::string::npos);
  const Outcome version = view({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("mirelo-skin-view ") + MIRELO_VERSION + "\n");
}

TEST_F(ViewerProgram, MissingArchiveComponent) {
  // A copy of the program in a folder without libPackwell.so; the component
  // is not on the loader's search path either.
  TempFolder elsewhere;
  const fs::path program = elsewhere.path() / "mirelo-skin-view";
  fs::copy_file(SKIN_VIEW_PROGRAM, program);
  // Calls run directly because view would start the program in the build folder.
  const Outcome result = run(program, {skin().string(), "-o", file("out.png").string()}, work_.path());
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(lines(result.err), 1) << result.err;
  EXPECT_NE(result.err.find("libPackwell.so is missing"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(file("out.png")));
}

}  // namespace
