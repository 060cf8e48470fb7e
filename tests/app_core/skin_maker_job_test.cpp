#include "app/core/jobs/skin_maker_job.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/core/desktop/environment.h"
#include "app/core/save/project_info.h"
#include "app/strings/string_table.h"
#include "engine/image/colour.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_text.h"
#include "platform/image.h"
#include "platform/text.h"
#include "tests/app_core/save_testing.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/image_testing.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using save_testing::archiveFiles;
using save_testing::kSamplePicture;
using save_testing::ProgramFolder;
using save_testing::readFile;
using save_testing::savedFiles;
using save_testing::writeFile;
using testing_support::TempFolder;
using wizard_testing::WritePicture;

// Layout documents are CP949 bytes, so they are widened before parsing. The caller must keep the
// returned root alive while it uses node pointers taken from it.
std::unique_ptr<_tagXMLNode> parseLayout(const std::string& bytes) {
  auto root = std::make_unique<_tagXMLNode>();
  ParseLayoutText(Cp949ToUtf16(bytes), root.get());
  return root;
}

std::string attr(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* value = node ? node->attributeValueAt(index) : nullptr;
  return value ? Utf16ToUtf8(*value) : "<none>";
}

// Matches the value of a child's first attribute, not its tag. A null list gives null, so a lookup
// can be passed on without a check.
const _tagXMLNode* childNamed(const _tagXMLNode* list, const std::string& name) {
  for (std::size_t i = 0; list && i < list->childCount(); ++i)
    if (attr(list->childAt(i), 0) == name) return list->childAt(i);
  return nullptr;
}

/// The colour text a project's scheme holds for `field` of window `item`.
std::string schemeColour(const std::string& projectDocument, const std::string& item, const std::string& field) {
  // The windows are listed under the root's fourth child. Inside a window each colour is a child
  // whose first attribute has the field as its name and the colour text as its value.
  const auto root = parseLayout(projectDocument);
  const _tagXMLNode* window = childNamed(root->childAt(3), item);
  for (std::size_t i = 0; window && i < window->childCount(); ++i) {
    const _tagXMLAttribute* a = window->childAt(i)->attributeAt(0);
    if (a && Utf16ToUtf8(a->name) == field) return Utf16ToUtf8(a->value);
  }
  return "<none>";
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  // A folder that does not exist gives an empty set here instead of an exception, so a missing
  // folder and an empty one compare equal.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
  return names;
}

// Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns
// one.
CImage decode(const std::string& bytes) {
  CImage image;
  EXPECT_EQ(image.LoadFromMemory(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())),
            ImageStatus::kOk);
  return image;
}

/// A program folder and a home for MakeSkin, with an output folder.
class SkinMakerJobTest : public ::testing::Test {
 protected:
  // The environment is built from the paths of program and home, so both must stay declared before
  // it.
  SkinMakerJobTest() : environment(wizard_testing::TestEnvironment(program.programPath(), home.path())) {}

  // Picture and output are the only fields set; everything else keeps the defaults of MakeOptions,
  // which a test then overrides.
  MakeOptions options(const fs::path& picture = kSamplePicture, const std::string& title = "Sunset") const {
    MakeOptions o;
    o.picture = picture;
    o.output = out.path() / (title + ".ssk");
    return o;
  }

  ProgramFolder program;
  TempFolder home;
  TempFolder out;
  AppEnvironment environment;
};

TEST_F(SkinMakerJobTest, EachOptionSetWritesItsSkin) {
  const fs::path band = WritePicture(home.path() / "pictures", 100, 60, "band.bmp");
  // One run: set changes the default options, and check receives the unpacked package, the
  // unpacked project and the settings read from that project.
  struct Case {
    const char* what;
    std::function<void(MakeOptions&)> set;
    std::function<void(const std::map<std::string, std::string>& skin,
                       const std::map<std::string, std::string>& project, const SkinData& settings)>
        check;
  };
  const Case cases[] = {
      {"the defaults", [](MakeOptions&) {},
       [](const auto&, const auto&, const SkinData& s) {
         EXPECT_EQ(s.SkinType, ST_USEONLYMAIN);
         EXPECT_EQ(s.Template, 1);
         EXPECT_EQ(s.ZoomPosition, 100);
         EXPECT_EQ(s.StartPoint, (POINT{0, 0}));
       }},
      {"template, zoom, start and colour",
       [](MakeOptions& o) {
         o.templateNumber = 4;
         o.zoom = 150;
         o.start = POINT{40, 30};
         o.colour = RGB(200, 100, 30);
       },
       [](const auto& skin, const auto& project, const SkinData& s) {
         EXPECT_EQ(s.Template, 4);
         EXPECT_EQ(s.SkinSize, (SIZE{300, 120}));
         EXPECT_EQ(s.ZoomPosition, 150);
         // The 550 x 500 sample at 150 percent: 550 * 1.5 = 825 and 500 * 1.5 = 750.
         EXPECT_EQ(s.UsedImageSize, (SIZE{825, 750}));
         EXPECT_EQ(s.StartPoint, (POINT{40, 30}));
         const auto control = parseLayout(skin.at("Control.xml"));
         // The text is red, green, blue in hex: 200 is c8, 100 is 64 and 30 is 1e. The same colour
         // must reach both the skin's spectrum and the project's scheme.
         EXPECT_EQ(attr(childNamed(control->childAt(1), "Spectrum")->childAt(5), 2), "c8641e");
         EXPECT_EQ(schemeColour(project.at("SkinMaker.xml"), "Lyric", "Bg"), "c8641e");
       }},
      {"a colour picked from the main window",
       [](MakeOptions& o) {
         o.templateNumber = 2;
         o.start = POINT{100, 200};
         // The pick counts from the corner of the main window, not of the photo. With the start at
         // (100, 200), pick (0, 0) must read photo pixel (100, 200).
         o.pick = POINT{0, 0};
       },
       [](const auto&, const auto& project, const SkinData& s) {
         // The face's corner is the photo's pixel at the start point.
         CImage photo;
         ASSERT_EQ(photo.Load(kSamplePicture), ImageStatus::kOk);
         EXPECT_EQ(schemeColour(project.at("SkinMaker.xml"), "Equalizer", "Bg"),
                   Utf16ToUtf8(ColorToHex(testing_support::pixelAt(photo, 100, 200))));
         EXPECT_EQ(s.Template, 2);
       }},
      {"window colours",
       [](MakeOptions& o) {
         // Windows are numbered as in kLayoutNames: 1 is Equalizer and 3 is Playlist.
         o.windowColours = {{1, ColourItem::kBg, RGB(255, 0, 0)}, {3, ColourItem::kFocusTop, RGB(0, 255, 0)}};
       },
       [](const auto&, const auto& project, const SkinData&) {
         EXPECT_EQ(schemeColour(project.at("SkinMaker.xml"), "Equalizer", "Bg"), "ff0000");
         EXPECT_EQ(schemeColour(project.at("SkinMaker.xml"), "Playlist", "FocusTop"), "00ff00");
       }},
      {"a band picture and its region",
       [&](MakeOptions& o) {
         o.bandPicture = band;
         o.bandRegion = POINT{5, 7};
       },
       [&](const auto& skin, const auto&, const SkinData&) {
         // The region lands in both mini picture slots of the band bitmap.
         const CImage bitmap = decode(skin.at("MireloBand.bmp"));
         const CImage source = wizard_testing::PatternPicture(100, 60);
         // Both slots hold the same 22 x 22 cut. Slot (1, 26) pixel (0, 0) must equal source pixel
         // (5, 7), and its last pixel, bitmap (22, 47), must equal source (26, 28).
         for (const POINT slot : {POINT{1, 1}, POINT{1, 26}}) {
           for (int y = 0; y < 22; ++y)
             for (int x = 0; x < 22; ++x)
               ASSERT_EQ(testing_support::pixelAt(bitmap, slot.x + x, slot.y + y),
                         testing_support::pixelAt(source, 5 + x, 7 + y))
                   << "slot (" << slot.x << ", " << slot.y << "), pixel (" << x << ", " << y << ")";
         }
       }},
      {"an all-windows skin of layout 1",
       [](MakeOptions& o) {
         o.skinType = ST_USEALLWINDOW;
         o.detail = 1;
         o.zoom = 120;
         o.start = POINT{10, 20};
       },
       [](const auto& skin, const auto&, const SkinData& s) {
         EXPECT_EQ(s.SkinType, ST_USEALLWINDOW);
         EXPECT_EQ(s.DetailSkinType, 1);
         // The 550 x 500 sample with layout 1 gives a whole skin of 275 x 500, also at zoom 120.
         EXPECT_EQ(s.SkinWholeSize, (SIZE{275, 500}));
         EXPECT_EQ(s.ZoomPosition, 120);
         EXPECT_EQ(s.StartPoint, (POINT{10, 20}));
         EXPECT_EQ(skin.count("Lyric.bmp"), 1u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh options for each case, so settings of one case cannot leak into the next.
    MakeOptions o = options();
    c.set(o);
    const MakeResult result = MakeSkin(o, environment);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.package, out.path() / "Sunset.ssk");
    EXPECT_EQ(result.project, out.path() / "Sunset.skm");
    std::string error;
    const std::optional<SkinData> settings = ReadProjectSettings(result.project, environment, error);
    ASSERT_TRUE(settings) << error;
    // A failed ASSERT inside check leaves only that lambda; the loop goes on and still removes the
    // files.
    c.check(archiveFiles(result.package), archiveFiles(result.project), *settings);
    // All cases write the same two names, so they are removed to keep a later case from reading an
    // earlier result.
    fs::remove(result.package);
    fs::remove(result.project);
  }
}

// Each case spoils the working default options in one respect and names a piece of text that the
// error must contain, so that a failure for some other reason does not count.
TEST_F(SkinMakerJobTest, BadInputsGiveAClearErrorAndNoFiles) {
  const fs::path small = WritePicture(home.path() / "pictures", 150, 90, "small.bmp");
  const fs::path narrow = WritePicture(home.path() / "pictures", 300, 130, "narrow.bmp");
  const fs::path tall = WritePicture(home.path() / "pictures", 300, 520, "tall.bmp");
  const fs::path band = WritePicture(home.path() / "pictures", 100, 60, "band.bmp");
  const fs::path damaged = home.path() / "pictures" / "damaged.bmp";
  // Begins with the BMP signature but has no usable header, so the file exists and fails only when
  // it is decoded.
  writeFile(damaged, "BM and then nothing a picture needs");
  struct Case {
    const char* what;
    std::function<void(MakeOptions&)> set;
    std::string errorHas;  // a part of the error the user is shown
  };
  const Case cases[] = {
      {"missing picture", [&](MakeOptions& o) { o.picture = home.path() / "nowhere.bmp"; }, "nowhere.bmp"},
      {"damaged picture", [&](MakeOptions& o) { o.picture = damaged; }, "damaged.bmp"},
      {"picture too small", [&](MakeOptions& o) { o.picture = small; }, "200"},
      {"template not offered for the picture",
       [&](MakeOptions& o) {
         o.picture = narrow;  // 300 x 130 holds templates 1 to 4, not 5 (340 x 140)
         o.templateNumber = 5;
       },
       "template 5"},
      {"template that does not exist", [](MakeOptions& o) { o.templateNumber = 9; }, "template 9"},
      {"layout not offered for the picture",
       [&](MakeOptions& o) {
         o.picture = tall;  // 300 x 520 holds only layout 1
         o.skinType = ST_USEALLWINDOW;
         o.detail = 0;
       },
       "layout 0"},
      {"zoom beyond the limit", [](MakeOptions& o) { o.zoom = 201; }, "zoom 201"},
      {"pick outside the main window",
       [](MakeOptions& o) {
         o.pick = POINT{5000, 5};
       },
       "pick"},
      {"band region outside the band picture",
       [&](MakeOptions& o) {
         o.bandPicture = band;
         // The cut is 22 pixels square, so from (90, 50) it would end at (112, 72), beyond the 100
         // x 60 picture.
         o.bandRegion = POINT{90, 50};
       },
       "band"},
      {"band picture that is not there", [&](MakeOptions& o) { o.bandPicture = home.path() / "nowhere-band.bmp"; },
       "nowhere-band.bmp"},
      {"window colours for skin type 1",
       [](MakeOptions& o) {
         o.skinType = ST_USEALLWINDOW;
         // With skin type 1 even a window that takes colours elsewhere, here 1, is refused.
         o.windowColours = {{1, ColourItem::kBg, RGB(1, 2, 3)}};
       },
       "main window"},
      {"band picture for skin type 1",
       [&](MakeOptions& o) {
         o.skinType = ST_USEALLWINDOW;
         o.bandPicture = band;
       },
       "band picture"},
      {"window without colours",
       [](MakeOptions& o) {
         // Other tests colour windows 1, 2 and 3 successfully; 4, Control_Shade in kLayoutNames,
         // has no scheme to change.
         o.windowColours = {{4, ColourItem::kBg, 0}};
       },
       "window 4"},
      {"output folder missing", [&](MakeOptions& o) { o.output = out.path() / "missing" / "Sunset.ssk"; },
       strings::text(strings::kPathNotFound)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeOptions o = options();
    c.set(o);
    const MakeResult result = MakeSkin(o, environment);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(c.errorHas), std::string::npos) << result.error;
    // The error must fit on one line, since callers may print it as one.
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << "one line: " << result.error;
    // This also covers the missing output folder: it must not be created on the way to the error.
    EXPECT_EQ(namesIn(out.path()), std::set<std::string>{});
    // Work folders lie in the application data folder, so nothing may be left there either when a
    // job gives up.
    EXPECT_EQ(namesIn(environment.GetAppDataFolder()), std::set<std::string>{});
  }
}

// Two different jobs share one environment and run on two threads. Their results must match those
// of the same jobs run alone, which would fail if the jobs shared mutable state or a work folder.
TEST_F(SkinMakerJobTest, TwoJobsAtOnceWriteWhatTheyWriteOneAfterTheOther) {
  // Builds the same pair of jobs for any folder. The file names stay One and Two, so content that
  // depends on the name cannot make the comparison fail.
  const auto jobs = [&](const fs::path& folder) {
    MakeOptions one = options(kSamplePicture, "One");
    one.templateNumber = 5;
    one.zoom = 130;
    one.start = POINT{12, 34};
    one.windowColours = {{2, ColourItem::kFont, RGB(9, 8, 7)}};
    one.output = folder / "One.ssk";
    MakeOptions two = options(kSamplePicture, "Two");
    two.skinType = ST_USEALLWINDOW;
    two.detail = 0;
    two.zoom = 70;
    two.output = folder / "Two.ssk";
    // The folder has to exist before the jobs run, because MakeSkin refuses a missing one.
    fs::create_directories(folder);
    return std::vector<MakeOptions>{one, two};
  };
  for (const MakeOptions& job : jobs(out.path() / "alone")) ASSERT_TRUE(MakeSkin(job, environment).ok);
  // A second round gives the threads another chance to interleave differently.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path folder = out.path() / ("together" + std::to_string(round));
    const std::vector<MakeOptions> together = jobs(folder);
    // Each thread writes its own element and both are read only after the join, so no lock is
    // needed.
    MakeResult results[2];
    std::thread other([&] { results[1] = MakeSkin(together[1], environment); });
    results[0] = MakeSkin(together[0], environment);
    other.join();
    ASSERT_TRUE(results[0].ok) << results[0].error;
    ASSERT_TRUE(results[1].ok) << results[1].error;
    for (const char* title : {"One", "Two"}) {
      // The save date is blanked in both sets before comparing, and the project's files are
      // included beside those of the package.
      EXPECT_TRUE(save_testing::sameFiles(savedFiles(out.path() / "alone" / (std::string(title) + ".ssk")),
                                          savedFiles(folder / (std::string(title) + ".ssk"))))
          << title;
    }
  }
}

TEST_F(SkinMakerJobTest, NoPlayerIsStarted) {
  // A player that would leave a mark, where the player's settings name it.
  const fs::path player = home.path() / "player";
  const fs::path mark = home.path() / "started";
  writeFile(player / "Mirelo", "#!/bin/sh\ntouch '" + mark.string() + "'\n");
  // Without the execute permission a start would fail and leave no mark, and the test would pass
  // for the wrong reason.
  fs::permissions(player / "Mirelo", fs::perms::owner_all);
  writeFile(home.path() / "config" / "Quillon" / "Mirelo.conf", "[General]\nRootDir=" + player.string() + "\n");
  program.addViewer();
  // Proves that the environment really finds this player; otherwise the missing mark at the end
  // would mean nothing.
  ASSERT_EQ(environment.ReadPlayerRootDir(), Utf8ToUtf16(player.string()));
  ASSERT_TRUE(MakeSkin(options(), environment).ok);
  // A started program runs on its own and could leave its mark after MakeSkin has returned, so it
  // is given 200 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(mark));
}

TEST_F(SkinMakerJobTest, ProjectSettingsAreReadOnlyFromProjects) {
  MakeOptions o = options();
  o.templateNumber = 3;
  o.start = POINT{7, 9};
  ASSERT_TRUE(MakeSkin(o, environment).ok);
  const fs::path project = out.path() / "Sunset.skm";
  const std::string picture = readFile(kSamplePicture);
  const auto packed = [&](const std::string& name, const std::map<std::string, std::string>& files) {
    TempFolder folder;
    for (const auto& [file, bytes] : files) writeFile(folder.path() / file, bytes);
    EXPECT_TRUE(save_testing::packFolder(folder.path(), home.path() / name));
    return home.path() / name;
  };
  // Its temporary folder goes with the call; TMPDIR points it here.
  TempFolder temporary;
  const std::optional<std::string> oldTmp = [] {
    const char* v = std::getenv("TMPDIR");
    return v ? std::optional<std::string>(v) : std::nullopt;
  }();
  ::setenv("TMPDIR", temporary.path().c_str(), 1);
  struct Case {
    const char* what;
    fs::path file;
    std::string errorHas;  // empty: read
  };
  const Case cases[] = {
      {"a saved project", project, ""},
      {"no file", home.path() / "nowhere.skm", "no such file"},
      {"not an archive",
       [&] {
         writeFile(home.path() / "bytes.skm", "some bytes");
         return home.path() / "bytes.skm";
       }(),
       "not a ZIP archive"},
      // The component refuses it whole: the real reason, as the viewer gives it.
      {"over the component's cap",
       [&] {
         std::vector<archive_testing::ZipMember> members = {
             {"SkinMaker.xml", archiveFiles(project).at("SkinMaker.xml")}, {"SkinMaker.bmp", picture}, {"pad", "x"}};
         members.back().declaredSize = 0xFFFFFF00u;
         writeFile(home.path() / "huge.skm", archive_testing::buildZip(members));
         return home.path() / "huge.skm";
       }(),
       "more entries or bytes"},
      // Reopening would refuse it: so does reading its settings.
      {"a picture that does not decode",
       packed("badpicture.skm",
              {{"SkinMaker.xml", archiveFiles(project).at("SkinMaker.xml")}, {"SkinMaker.bmp", "BM not a bitmap"}}),
       "SkinMaker.bmp cannot be read"},
      {"no picture", packed("document.skm", {{"SkinMaker.xml", archiveFiles(project).at("SkinMaker.xml")}}),
       "not a project"},
      {"a document of garbage",
       packed("garbage.skm", {{"SkinMaker.xml", "\x01\x02 no XML"}, {"SkinMaker.bmp", picture}}), "not a project"},
      {"a document without settings",
       packed("plain.skm", {{"SkinMaker.xml", "<Control ><a ></a><b ></b></Control>"}, {"SkinMaker.bmp", picture}}),
       "not a project"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const std::optional<SkinData> settings = ReadProjectSettings(c.file, environment, error);
    if (c.errorHas.empty()) {
      ASSERT_TRUE(settings) << error;
      EXPECT_EQ(settings->Template, 3);
      EXPECT_EQ(settings->StartPoint, (POINT{7, 9}));
    } else {
      EXPECT_FALSE(settings);
      EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    }
    EXPECT_EQ(namesIn(temporary.path()), std::set<std::string>{});
  }
  program.removeArchive();
  std::string error;
  EXPECT_FALSE(ReadProjectSettings(project, environment, error));
  EXPECT_NE(error.find("libPackwell.so"), std::string::npos) << error;
  if (oldTmp) {
    ::setenv("TMPDIR", oldTmp->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

// ---------------------------------------------------------------------------
// The command line program (built beside the tests unless the build leaves
// the programs out)

#ifdef MIRELO_SKINMAKER

using testing_support::ProgramRun;

/// Runs mirelo-skinmaker with `args`, its user folders under `home`.
ProgramRun runProgram(const std::vector<std::string>& args, const fs::path& home) {
  return testing_support::RunProgram(MIRELO_SKINMAKER, args, testing_support::HomeEnvironment(home));
}

class SkinMakerProgramTest : public ::testing::Test {
 protected:
  ProgramRun run(const std::vector<std::string>& args) const { return runProgram(args, home.path()); }
  std::string outPath(const std::string& name) const { return (out.path() / name).string(); }

  TempFolder home;
  TempFolder out;
};

// The values given to make must come back unchanged from info, which proves that they were stored
// in the project.
TEST_F(SkinMakerProgramTest, MakeWritesBothFilesAndInfoPrintsTheProjectsSettings) {
  const ProgramRun made = run({"make", kSamplePicture.string(), "--type", "0", "--template", "4", "--zoom", "150",
                               "--start", "40,30", "--colour", "c8641e", "-o", outPath("Sunset.ssk")});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{"Sunset.skm", "Sunset.ssk"}));
  EXPECT_EQ(archiveFiles(out.path() / "Sunset.ssk").size(), 23u);

  const ProgramRun info = run({"info", outPath("Sunset.skm"), "--json"});
  ASSERT_EQ(info.status, 0) << info.err;
  // Compared as one exact string, so field order, spacing and the final newline are fixed too.
  // Fields that skin type 0 does not use are printed as zeros, not left out.
  EXPECT_EQ(info.out,
            "{\"skinType\": 0, \"template\": 4, \"detailSkinType\": 0, \"startPoint\": [40, 30], \"skinSize\": "
            "[300, 120], \"skinWholeSize\": [0, 0], \"usedImageSize\": [825, 750], \"zoom\": 150}\n");
}

TEST_F(SkinMakerProgramTest, FailuresExitNonZeroWithOneLineAndWriteNothing) {
  const fs::path small = WritePicture(home.path() / "pictures", 120, 80, "small.bmp");
  const fs::path damaged = home.path() / "pictures" / "damaged.bmp";
  writeFile(damaged, "BM, and nothing of a picture");
  // A regular file used as a parent folder makes creating the output folder fail, even for a
  // program that creates missing folders.
  const fs::path notAFolder = home.path() / "file.txt";
  writeFile(notAFolder, "a file where a folder would go");
  const std::string picture = kSamplePicture.string();
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"unknown option", {"make", picture, "--type", "0", "--bogus", "-o", outPath("a.ssk")}},
      {"bad skin type", {"make", picture, "--type", "3", "-o", outPath("a.ssk")}},
      {"zoom out of range", {"make", picture, "--type", "0", "--zoom", "500", "-o", outPath("a.ssk")}},
      {"no output", {"make", picture, "--type", "0"}},
      {"unknown command", {"frobnicate"}},
      {"missing picture", {"make", (home.path() / "nowhere.bmp").string(), "--type", "0", "-o", outPath("a.ssk")}},
      {"damaged picture", {"make", damaged.string(), "--type", "0", "-o", outPath("a.ssk")}},
      {"picture too small", {"make", small.string(), "--type", "0", "-o", outPath("a.ssk")}},
      {"output folder under a file", {"make", picture, "--type", "0", "-o", (notAFolder / "sub" / "a.ssk").string()}},
      {"output folder for several under a file",
       {"make", picture, small.string(), "--type", "0", "-o", (notAFolder / "skins").string()}},
      {"info on a missing project", {"info", outPath("nowhere.skm"), "--json"}},
      {"info on a picture", {"info", picture}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun r = run(c.args);
    EXPECT_NE(r.status, 0);
    // Failures write nothing to standard output, so a script that reads it gets no half result.
    EXPECT_EQ(r.out, "");
    // One line says what went wrong (the program's own lines start with its
    // name, a job's failure names the job); a usage text may follow.
    int reasons = 0;
    for (const std::string& line : r.errLines())
      if (line.rfind("mirelo-skinmaker: ", 0) == 0 || line.find(": failed: ") != std::string::npos) ++reasons;
    EXPECT_EQ(reasons, 1) << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
    // No case may leave a file, nor a folder made before the error was found.
    EXPECT_EQ(namesIn(out.path()), std::set<std::string>{});
  }
}

TEST_F(SkinMakerProgramTest, SeveralPicturesOnTwoJobsAreAllWritten) {
  const fs::path pictures = home.path() / "pictures";
  std::vector<std::string> args{"make"};
  for (const char* name : {"first", "second", "third"}) {
    const fs::path copy = pictures / (std::string(name) + ".bmp");
    // writeFile creates the pictures folder on the first round.
    writeFile(copy, readFile(kSamplePicture));
    args.push_back(copy.string());
  }
  // Three pictures on two jobs: there are more pictures than jobs, so one has to wait its turn.
  for (const char* a : {"--type", "1", "--detail", "2", "--jobs", "2", "-o"}) args.emplace_back(a);
  args.push_back(outPath("skins"));
  const ProgramRun r = run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  // With several pictures the output names a folder, which the program creates itself, and each
  // skin is named after its picture.
  EXPECT_EQ(namesIn(out.path() / "skins"),
            (std::set<std::string>{"first.skm", "first.ssk", "second.skm", "second.ssk", "third.skm", "third.ssk"}));
  for (const char* name : {"first", "second", "third"})
    EXPECT_EQ(archiveFiles(out.path() / "skins" / (std::string(name) + ".ssk")).size(), 23u) << name;
}

TEST_F(SkinMakerProgramTest, OneFailedPictureAmongSeveralFailsTheRun) {
  const ProgramRun r = run({"make", kSamplePicture.string(), (home.path() / "nowhere.bmp").string(), "--type", "0",
                            "--jobs", "2", "-o", outPath("skins")});
  // Exactly 1, not just nonzero, which also tells a failed job apart from a crash.
  EXPECT_EQ(r.status, 1) << r.err;
  // The good picture is still written in full; one failure does not cancel or undo the others.
  EXPECT_EQ(namesIn(out.path() / "skins"), (std::set<std::string>{"landscape.skm", "landscape.ssk"}));
}

#endif  // MIRELO_SKINMAKER

}  // namespace
