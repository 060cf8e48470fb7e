#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "app/core/pages/image_load_page.h"
#include "app/strings/string_table.h"
#include "engine/template/template_make.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_text.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/app_core/save_testing.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/archive/zip_builder.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using archive_testing::buildZip;
using archive_testing::ZipMember;
using save_testing::folderFiles;
using save_testing::kDataFolder;
using save_testing::kSamplePicture;
using save_testing::Placement;
using save_testing::readFile;
using save_testing::runAtStep2;
using save_testing::WizardRun;
using save_testing::writeFile;
using testing_support::TempFolder;

std::unique_ptr<_tagXMLNode> parseLayout(const std::string& bytes) {
  auto root = std::make_unique<_tagXMLNode>();
  ParseLayoutText(Cp949ToUtf16(bytes), root.get());
  return root;
}

std::set<std::string> keysOf(const std::map<std::string, std::string>& files) {
  std::set<std::string> keys;
  for (const auto& [name, bytes] : files) keys.insert(name);
  return keys;
}

const std::set<std::string> kProjectFiles{"SkinMaker.bmp", "SkinMaker.xml"};

/// A project saved through the wizard from the sample photo, into `folder`.
fs::path savedProject(const fs::path& folder, const Placement& placement, const std::string& title = "Sunset") {
  fs::create_directories(folder);
  auto run = runAtStep2(kSamplePicture, placement);
  EXPECT_TRUE(run->save(folder / (title + ".ssk")));
  return folder / (title + ".skm");
}

/// A project document written by hand: the main layout of template
/// `templ` with a "SkinData" child holding `items` (XML text) after it.
std::string projectDocument(int templ, const std::string& items) {
  std::string text = readFile(kDataFolder / "template" / "template" / ("template" + std::to_string(templ) + ".xml"));
  const std::size_t end = text.rfind("</Control>");
  EXPECT_NE(end, std::string::npos);
  return text.substr(0, end) + "\t<SkinData >\r\n" + items + "\t</SkinData>\r\n" + text.substr(end);
}

/// Packs a project folder holding `files` with the real component.
fs::path packedProject(const fs::path& archive, const std::map<std::string, std::string>& files) {
  TempFolder folder;
  for (const auto& [name, bytes] : files) writeFile(folder.path() / name, bytes);
  EXPECT_TRUE(save_testing::packFolder(folder.path(), archive));
  return archive;
}

// ---------------------------------------------------------------------------
// What cannot be loaded

TEST(ProjectLoadTest, AMissingFileIsMessage149AndTouchesNothing) {
  WizardRun run;
  writeFile(run.unpackFolder() / "SkinMaker.xml", "from before");
  EXPECT_FALSE(run.loadProject(run.home.path() / "nowhere.skm"));
  EXPECT_EQ(run.dialogs.messages, std::vector<std::string>{strings::text(strings::kFileMissing)});
  EXPECT_EQ(readFile(run.unpackFolder() / "SkinMaker.xml"), "from before");
  EXPECT_EQ(run.data().IsProject, 0);
  EXPECT_TRUE(run.data().ImagePath.empty());
  EXPECT_FALSE(run.page.listBuilt());
}

// The player's skins folder, or without a player where skins are saved.
TEST(ProjectLoadTest, TheFileDialogStartsInThePlayersSkinsFolder) {
  for (const bool player : {true, false}) {
    SCOPED_TRACE(player ? "player folder known" : "no player folder");
    WizardRun run;
    if (player) run.setPlayerRoot("/opt/Mirelo");
    EXPECT_FALSE(run.page.LoadProject());  // the dialog is cancelled
    ASSERT_EQ(run.dialogs.openFolders.size(), 1u);
    EXPECT_EQ(run.dialogs.openFolders[0],
              player ? fs::path("/opt/Mirelo/skins/") : run.environment.GetSaveInitialFolder());
    EXPECT_FALSE(run.dialogs.openFolders[0].empty());
    EXPECT_TRUE(run.dialogs.messages.empty());
  }
}

TEST(ProjectLoadTest, AnArchiveWithoutBothProjectFilesIsMessage148) {
  const std::string picture = readFile(kSamplePicture);
  const std::string document = projectDocument(1, "");
  struct Case {
    const char* what;
    std::function<void(const fs::path& skm, WizardRun& run)> make;
  };
  const Case cases[] = {
      {"document only",
       [&](const fs::path& skm, WizardRun&) {
         packedProject(skm, {{"SkinMaker.xml", document}});
       }},
      {"picture only",
       [&](const fs::path& skm, WizardRun&) {
         packedProject(skm, {{"SkinMaker.bmp", picture}});
       }},
      {"other files",
       [&](const fs::path& skm, WizardRun&) {
         packedProject(skm, {{"Control.xml", document}, {"Control.bmp", picture}});
       }},
      {"the two files one folder down",
       [&](const fs::path& skm, WizardRun&) {
         packedProject(skm, {{"Sunset/SkinMaker.xml", document}, {"Sunset/SkinMaker.bmp", picture}});
       }},
      {"not an archive", [](const fs::path& skm, WizardRun&) { writeFile(skm, "just some bytes, no archive"); }},
      {"an empty file", [](const fs::path& skm, WizardRun&) { writeFile(skm, ""); }},
      {"a whole project, but no archive component",
       [&](const fs::path& skm, WizardRun& run) {
         packedProject(skm, {{"SkinMaker.xml", document}, {"SkinMaker.bmp", picture}});
         run.program.removeArchive();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WizardRun run;
    const fs::path skm = run.home.path() / "project.skm";
    c.make(skm, run);
    EXPECT_FALSE(run.loadProject(skm));
    EXPECT_EQ(run.dialogs.messages, std::vector<std::string>{strings::text(strings::kNotAProject)});
    EXPECT_EQ(run.data().IsProject, 0);
    EXPECT_TRUE(run.data().ImagePath.empty());
    EXPECT_FALSE(run.page.listBuilt());
  }
}

TEST(ProjectLoadTest, ADamagedPictureIsNamedAndNothingIsLoaded) {
  WizardRun run;
  const fs::path skm = packedProject(run.home.path() / "project.skm",
                                     {{"SkinMaker.xml", projectDocument(1, "")}, {"SkinMaker.bmp", "BM not really"}});
  EXPECT_FALSE(run.loadProject(skm));
  ASSERT_EQ(run.dialogs.messages.size(), 1u);
  EXPECT_NE(run.dialogs.messages[0].find("SkinMaker.bmp"), std::string::npos) << run.dialogs.messages[0];
  EXPECT_TRUE(run.data().ImagePath.empty());
  EXPECT_FALSE(run.page.listBuilt());
  EXPECT_FALSE(run.toStep2());
}

// ---------------------------------------------------------------------------
// The unpack folder

TEST(ProjectLoadTest, OnlyTheTwoProjectFilesAreUnpackedAndLoadingTwiceLeavesTheSecondOnes) {
  TempFolder out;
  const fs::path second = savedProject(out.path() / "second", Placement{});
  // The first project holds more than the two files: the rest stays packed.
  std::map<std::string, std::string> files = save_testing::archiveFiles(second);
  files["notes.txt"] = "my notes";
  files["old/picture.bmp"] = readFile(kSamplePicture);
  const fs::path first = packedProject(out.path() / "first.skm", files);

  WizardRun run;
  save_testing::writeFile(run.unpackFolder() / "stale.txt", "from an older load");
  ASSERT_TRUE(run.loadProject(first));
  EXPECT_EQ(keysOf(folderFiles(run.unpackFolder())), kProjectFiles);
  EXPECT_FALSE(fs::exists(run.unpackFolder() / "old"));
  ASSERT_TRUE(run.loadProject(second));
  EXPECT_EQ(keysOf(folderFiles(run.unpackFolder())), kProjectFiles);
  EXPECT_TRUE(run.dialogs.messages.empty());
  EXPECT_EQ(run.data().OpenedFolder, EnginePath(run.unpackFolder() / ""));
  EXPECT_EQ(run.data().ImagePath, EnginePath(run.unpackFolder() / "SkinMaker.bmp"));
  EXPECT_EQ(run.data().IsProject, 1);
}

// ---------------------------------------------------------------------------
// Step 2 comes back

bool sameScheme(const WindowColor& a, const WindowColor& b) {
  for (int i = 0; i < kColourItemCount; ++i) {
    const auto item = static_cast<ColourItem>(i);
    if (WindowSchemes::field(a, item) != WindowSchemes::field(b, item)) return false;
  }
  return true;
}

TEST(ProjectLoadTest, TheColoursOfStepTwoComeBackAndSaveTheSameSkinAgain) {
  TempFolder out;
  fs::create_directories(out.path() / "first");
  fs::create_directories(out.path() / "again");
  auto run = save_testing::runAtStep2(kSamplePicture, Placement{ST_USEONLYMAIN, 2, 120, {30, 40}});
  run->dialogs.colours.push_back(RGB(200, 100, 30));
  run->setting.chooseBackgroundColour();
  // The lyric window's text, through its chip, as a user edits it.
  run->setting.selectWindowItem(2);
  run->dialogs.colours.push_back(RGB(10, 250, 20));
  run->setting.panel().chipClicked(ColourItem::kFont);
  run->setting.selectWindowItem(0);
  std::array<WindowColor, 7> edited{};
  for (int window = 1; window <= 6; ++window)
    edited[static_cast<std::size_t>(window)] = run->setting.panel().colours(window);
  ASSERT_TRUE(run->save(out.path() / "first" / "Sunset.ssk"));

  WizardRun reopened;
  ASSERT_TRUE(reopened.loadProject(out.path() / "first" / "Sunset.skm"));
  ASSERT_TRUE(reopened.toStep2());
  EXPECT_EQ(reopened.data().MainColor, RGB(200, 100, 30));
  EXPECT_EQ(reopened.setting.currentColour(), RGB(200, 100, 30));
  for (int window = 1; window <= 6; ++window)
    EXPECT_TRUE(sameScheme(reopened.setting.panel().colours(window), edited[static_cast<std::size_t>(window)]))
        << "window " << window;
  EXPECT_EQ(Utf16ToUtf8(reopened.setting.panel().colours(2).Font), "0afa14");
  ASSERT_TRUE(reopened.save(out.path() / "again" / "Sunset.ssk"));
  const auto firstFiles = save_testing::savedFiles(out.path() / "first" / "Sunset.ssk");
  const auto againFiles = save_testing::savedFiles(out.path() / "again" / "Sunset.ssk");
  EXPECT_TRUE(save_testing::sameFiles(firstFiles, againFiles));
}

TEST(ProjectLoadTest, ACancelledFileDialogKeepsWhatWasLoaded) {
  TempFolder out;
  const fs::path project = savedProject(out.path() / "saved", Placement{ST_USEONLYMAIN, 2, 120, {30, 40}});
  for (const bool projectFirst : {false, true}) {
    SCOPED_TRACE(projectFirst ? "a reopened project" : "a picture");
    WizardRun run;
    ASSERT_TRUE(projectFirst ? run.loadProject(project) : run.loadPicture(kSamplePicture));
    const SkinData before = run.data();
    const RECT frame = run.page.selectionFrame();
    // Load Image and Load Skin, each cancelled (no file answered).
    EXPECT_FALSE(run.page.LoadImage());
    EXPECT_FALSE(run.page.LoadProject());
    EXPECT_EQ(run.data().ImagePath, before.ImagePath);
    EXPECT_EQ(run.data().IsProject, before.IsProject);
    EXPECT_EQ(run.data().StartPoint, before.StartPoint);
    EXPECT_EQ(run.data().ZoomPosition, before.ZoomPosition);
    EXPECT_EQ(run.data().Template, before.Template);
    EXPECT_EQ(run.page.selectionFrame(), frame);
    EXPECT_TRUE(run.page.listBuilt());
    EXPECT_TRUE(run.toStep2());
  }
}

TEST(ProjectLoadTest, AProjectWithoutStoredColoursOpensAsBefore) {
  // A document whose colour element lacks window schemes: the colours are
  // derived from the start point as for a new picture.
  TempFolder out;
  const fs::path saved = savedProject(out.path() / "saved", Placement{});
  std::map<std::string, std::string> files = save_testing::archiveFiles(saved);
  auto document = std::make_unique<_tagXMLNode>();
  ParseLayoutText(Cp949ToUtf16(files.at("SkinMaker.xml")), document.get());
  ASSERT_NE(document->childAt(3), nullptr);
  CSkinpress::DestroyXml(document->childAt(3));
  files["SkinMaker.xml"] = Utf16ToCp949(MakeXmlString(document.get()));
  const fs::path bare = packedProject(out.path() / "bare.skm", files);

  WizardRun fresh;
  ASSERT_TRUE(fresh.loadPicture(kSamplePicture));
  ASSERT_TRUE(fresh.toStep2());
  WizardRun reopened;
  ASSERT_TRUE(reopened.loadProject(bare));
  ASSERT_TRUE(reopened.toStep2());
  EXPECT_EQ(reopened.data().MainColor, fresh.data().MainColor);
  for (int window = 1; window <= 6; ++window)
    EXPECT_TRUE(sameScheme(reopened.setting.panel().colours(window), fresh.setting.panel().colours(window))) << window;
}

// ---------------------------------------------------------------------------
// What the project sets

TEST(ProjectLoadTest, TheProjectsSkinTypeReplacesTheChosenOne) {
  struct Case {
    Placement saved;
    int chosen;
  };
  const Case cases[] = {
      {Placement{ST_USEALLWINDOW, 2, 100, {0, 100}}, ST_USEONLYMAIN},
      {Placement{ST_USEONLYMAIN, 3, 100, {30, 40}}, ST_USEALLWINDOW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("saved as skin type " + std::to_string(c.saved.skinType));
    TempFolder out;
    const fs::path skm = savedProject(out.path(), c.saved);
    WizardRun run(c.chosen);
    ASSERT_TRUE(run.loadProject(skm));
    EXPECT_EQ(run.data().SkinType, c.saved.skinType);
    // The list offers what the project's type offers, with its item chosen.
    ASSERT_NE(run.page.templateList().selectedItem(), nullptr);
    EXPECT_EQ(static_cast<int>(run.page.templateList().selectedItem()->value), c.saved.item);
    if (c.saved.skinType == ST_USEALLWINDOW) {
      EXPECT_EQ(run.data().DetailSkinType, c.saved.item);
      EXPECT_EQ(run.data().SkinWholeSize, (SIZE{550, 300}));
    } else {
      EXPECT_EQ(run.data().Template, c.saved.item);
      EXPECT_EQ(run.data().SkinSize, (SIZE{200, 130}));
    }
    EXPECT_EQ(run.data().StartPoint, c.saved.start);
    EXPECT_TRUE(run.toStep2());
    EXPECT_EQ(run.setting.windowListEnabled(), c.saved.skinType == ST_USEONLYMAIN);
  }
}

TEST(ProjectLoadTest, ALowerCaseSkinTypeValueKeepsTheChosenTypeWhileLowerCaseNamesAreRead) {
  const std::string items =
      "\t\t<item name=\"skintype\" value=\"st_useallwindow\" ></item>\r\n"
      "\t\t<item name=\"TEMPLATE\" value=\"3\" ></item>\r\n"
      "\t\t<item name=\"startpoint\" x=\"10\" y=\"20\" ></item>\r\n"
      "\t\t<item name=\"skinsize\" x=\"200\" y=\"130\" ></item>\r\n"
      "\t\t<item name=\"usedimagesize\" x=\"550\" y=\"500\" pos=\"100\" ></item>\r\n"
      "\t\t<item name=\"detailskintype\" value=\"0\" ></item>\r\n";
  WizardRun run(ST_USEONLYMAIN);
  const fs::path skm = packedProject(run.home.path() / "hand.skm", {{"SkinMaker.xml", projectDocument(3, items)},
                                                                    {"SkinMaker.bmp", readFile(kSamplePicture)}});
  ASSERT_TRUE(run.loadProject(skm));
  EXPECT_EQ(run.data().SkinType, ST_USEONLYMAIN);
  EXPECT_EQ(run.data().Template, 3);
  ASSERT_NE(run.page.templateList().selectedItem(), nullptr);
  EXPECT_EQ(run.page.templateList().selectedItem()->value, 3u);
  EXPECT_EQ(run.data().StartPoint, (POINT{10, 20}));
  EXPECT_EQ(run.data().SkinSize, (SIZE{200, 130}));
}

TEST(ProjectLoadTest, TemplatesComeFromTheProjectDocument) {
  TempFolder out;
  const fs::path skm = savedProject(out.path(), Placement{ST_USEONLYMAIN, 4});
  WizardRun run;
  ASSERT_TRUE(run.loadProject(skm));
  const std::u16string document = EnginePath(run.unpackFolder() / "SkinMaker.xml");
  ASSERT_NE(run.page.currentTemplate(), nullptr);
  EXPECT_EQ(run.page.currentTemplate()->GetTemplatePathName(), document);
  EXPECT_EQ(run.data().SkinSize, (SIZE{300, 120}));
  // Another template comes from the templates folder, as step 2 builds it:
  // drawn with the project's layout it would give a 300 x 120 skin with
  // template 2's controls.
  ASSERT_TRUE(run.selectItem(2));
  EXPECT_EQ(run.page.currentTemplate()->GetTemplatePathName(),
            EnginePath(run.environment.templatesFolder() / "template2.xml"));
  EXPECT_EQ(run.data().Template, 2);
  EXPECT_EQ(run.data().SkinSize, (SIZE{255, 100}));
  // And the project's own template from its document again.
  ASSERT_TRUE(run.selectItem(4));
  EXPECT_EQ(run.page.currentTemplate()->GetTemplatePathName(), document);
}

TEST(ProjectLoadTest, TheReopenedPreviewIsThePreviewBeforeTheSave) {
  // The project's own picture is the photo: the template's pixel classes
  // must still come from the template, or the preview is recoloured where
  // the photo happens to be black or white.
  TempFolder out;
  WizardRun first;
  ASSERT_TRUE(first.loadPicture(save_testing::kSamplePicture));
  ASSERT_TRUE(first.selectItem(4));
  first.page.zoomTo(130);
  first.page.placeAt(POINT{40, 30});
  const CImage before = first.page.previewImage();
  ASSERT_TRUE(first.toStep2());
  ASSERT_TRUE(first.save(out.path() / "Sunset.ssk"));

  WizardRun again;
  ASSERT_TRUE(again.loadProject(out.path() / "Sunset.skm"));
  EXPECT_TRUE(testing_support::imagesEqual(before, again.page.previewImage()));
}

TEST(ProjectLoadTest, TheZoomIsRestoredWithoutMovingTheStartPoint) {
  struct Case {
    int zoom;
    POINT start;
  };
  // Below 100 the zoom changes the used size by its own rule, above it by
  // the percentage; either way the stored start point stays.
  const Case cases[] = {{60, {41, 17}}, {150, {40, 30}}, {100, {200, 300}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("zoom " + std::to_string(c.zoom));
    TempFolder out;
    auto made = runAtStep2(kSamplePicture, Placement{ST_USEONLYMAIN, 4, c.zoom, c.start});
    const SkinData saved = made->data();
    ASSERT_EQ(saved.StartPoint, c.start);
    ASSERT_TRUE(made->save(out.path() / "Sunset.ssk"));

    WizardRun run;
    ASSERT_TRUE(run.loadProject(out.path() / "Sunset.skm"));
    EXPECT_EQ(run.data().ZoomPosition, c.zoom);
    EXPECT_EQ(run.page.zoomPosition(), c.zoom);
    EXPECT_EQ(run.data().Zoomed, c.zoom == 100 ? 0 : 1);
    EXPECT_EQ(run.data().UsedImageSize, saved.UsedImageSize);
    EXPECT_EQ(run.data().StartPoint, c.start);
    EXPECT_TRUE(run.page.zoomEnabled());
    // The frame shows that place: the same as placing the start by hand.
    const RECT frame = run.page.selectionFrame();
    run.page.placeAt(c.start);
    EXPECT_EQ(run.page.selectionFrame(), frame);
  }
}

// ---------------------------------------------------------------------------
// Round trip: make, reopen, save, reopen, save

/// The placement a reopen shows.
struct Shown {
  int skinType, item;
  POINT start;
  SIZE used;
  int zoom;
  friend bool operator==(const Shown&, const Shown&) = default;
};
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "type " << s.skinType << " item " << s.item << " start (" << s.start.x << ", " << s.start.y << ") used "
             << s.used.cx << "x" << s.used.cy << " zoom " << s.zoom;
}
Shown shown(const SkinData& d) {
  return Shown{d.SkinType, d.SkinType == ST_USEALLWINDOW ? d.DetailSkinType : d.Template, d.StartPoint, d.UsedImageSize,
               d.ZoomPosition};
}

/// One skin of the round trip: skin type, template or layout, zoom.
struct RoundTrip {
  int skinType, item, zoom;
};
void PrintTo(const RoundTrip& r, std::ostream* out) {
  *out << "skin type " << r.skinType << ", item " << r.item << ", zoom " << r.zoom;
}
std::string roundTripName(const ::testing::TestParamInfo<RoundTrip>& info) {
  return std::string(info.param.skinType == ST_USEALLWINDOW ? "AllWindows" : "MainOnly") + "Item" +
         std::to_string(info.param.item) + "Zoom" + std::to_string(info.param.zoom);
}
std::vector<RoundTrip> everyRoundTrip() {
  std::vector<RoundTrip> all;
  for (const int zoom : {60, 100, 150}) {
    for (int templ = 1; templ <= 5; ++templ) all.push_back({ST_USEONLYMAIN, templ, zoom});
    for (int layout = 0; layout <= 2; ++layout) all.push_back({ST_USEALLWINDOW, layout, zoom});
  }
  return all;
}

class ProjectRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ProjectRoundTripTest, ReopenedProjectsSaveTheSameSkinAgainAndAgain) {
  const RoundTrip& p = GetParam();
  TempFolder out;
  // Main-window skins need no more than the largest template; a smaller
  // picture keeps the saves quick. All three layouts need the 550 x 500.
  const fs::path picture =
      p.skinType == ST_USEALLWINDOW ? kSamplePicture : wizard_testing::WritePicture(out.path(), 400, 300);
  std::vector<fs::path> packages;
  auto made = runAtStep2(picture, Placement{p.skinType, p.item, p.zoom, {17, 23}});
  const Shown first = shown(made->data());
  packages.push_back(out.path() / "1" / "Sunset.ssk");
  fs::create_directories(packages.back().parent_path());
  ASSERT_TRUE(made->save(packages.back()));
  for (int again = 2; again <= 3; ++again) {
    // Reopened in a wizard whose first page chose the other skin type.
    WizardRun run(p.skinType == ST_USEONLYMAIN ? ST_USEALLWINDOW : ST_USEONLYMAIN);
    ASSERT_TRUE(run.loadProject(fs::path(packages.back()).replace_extension(".skm")));
    EXPECT_EQ(shown(run.data()), first) << "reopen " << again - 1;
    ASSERT_TRUE(run.toStep2());
    packages.push_back(out.path() / std::to_string(again) / "Sunset.ssk");
    fs::create_directories(packages.back().parent_path());
    ASSERT_TRUE(run.save(packages.back()));
    EXPECT_TRUE(run.dialogs.messages.empty());
  }
  const auto files = save_testing::savedFiles(packages[0]);
  EXPECT_EQ(files.size(), 25u);
  EXPECT_TRUE(save_testing::sameFiles(files, save_testing::savedFiles(packages[1]))) << "second save";
  EXPECT_TRUE(save_testing::sameFiles(files, save_testing::savedFiles(packages[2]))) << "third save";
}

INSTANTIATE_TEST_SUITE_P(EveryTemplateAndLayout, ProjectRoundTripTest, ::testing::ValuesIn(everyRoundTrip()),
                         roundTripName);

// ---------------------------------------------------------------------------
// Hostile and damaged project files

TEST(ProjectLoadTest, HostileOrDamagedProjectsNeverWriteOutsideTheUnpackFolder) {
  const std::string picture = readFile(kSamplePicture);
  const std::string document = projectDocument(1, "\t\t<item name=\"Template\" value=\"1\" ></item>\r\n");
  const std::string garbage(4000, '\x9c');
  std::string nested;
  for (int i = 0; i < 200000; ++i) nested += "<a>";
  // Refused: message 148, nothing loaded. Loaded: a usable project (the
  // hostile entry came after the two files, which are whole).
  enum class Outcome { kRefused, kLoaded };
  struct Case {
    const char* what;
    std::function<std::vector<ZipMember>(const fs::path& home)> members;
    Outcome outcome = Outcome::kRefused;
  };
  const auto project = [&](std::vector<ZipMember> more) {
    std::vector<ZipMember> members{ZipMember("SkinMaker.xml", document), ZipMember("SkinMaker.bmp", picture)};
    for (ZipMember& m : more) members.push_back(std::move(m));
    return members;
  };
  const Case cases[] = {
      {"an entry that climbs out", [&](const fs::path&) { return project({ZipMember("../escaped.txt", "out")}); }},
      {"one that climbs further",
       [&](const fs::path&) { return project({ZipMember("x/../../../escaped.txt", "out")}); }},
      {"an absolute name",
       [&](const fs::path& home) { return project({ZipMember((home / "absolute.txt").string(), "out")}); }},
      {"a link, then a file through it",
       [&](const fs::path& home) {
         return project({ZipMember("through", home.string(), 0120777), ZipMember("through/linked.txt", "out")});
       }},
      {"a link in the project file's place",
       [&](const fs::path& home) {
         return std::vector<ZipMember>{ZipMember("SkinMaker.xml", (home / "secret.xml").string(), 0120777),
                                       ZipMember("SkinMaker.bmp", picture)};
       }},
      {"a device", [&](const fs::path&) { return project({ZipMember("device", "", 0020644)}); }},
      {"a bomb that declares its size",
       [&](const fs::path&) {
         ZipMember bomb("bomb.bin", std::string(1 << 20, '\0'));
         bomb.deflate = true;
         bomb.declaredSize = 0xFFFFFFF0u;
         return project({std::move(bomb)});
       }},
      {"a bomb that hides its size",
       [&](const fs::path&) {
         ZipMember bomb("bomb.bin", std::string(8 << 20, '\0'));
         bomb.deflate = true;
         bomb.declaredSize = 100;
         return project({std::move(bomb)});
       },
       Outcome::kLoaded},
      {"too many entries",
       [&](const fs::path&) {
         std::vector<ZipMember> more;
         for (int i = 0; i < 5000; ++i) more.emplace_back("many/" + std::to_string(i), "x");
         return project(std::move(more));
       }},
      {"a document of garbage",
       [&](const fs::path&) {
         return std::vector<ZipMember>{ZipMember("SkinMaker.xml", garbage), ZipMember("SkinMaker.bmp", picture)};
       }},
      {"a document nested without end",
       [&](const fs::path&) {
         return std::vector<ZipMember>{ZipMember("SkinMaker.xml", nested), ZipMember("SkinMaker.bmp", picture)};
       }},
      {"a document with items short of values and numbers out of range",
       [&](const fs::path&) {
         const std::string items =
             "<item name=\"SkinType\" ></item><item name=\"Template\" value=\"99999999999\" ></item>"
             "<item name=\"StartPoint\" x=\"-2147483648\" ></item><item name=\"SkinSize\" x=\"abc\" y=\"-5\" ></item>"
             "<item name=\"UsedImageSize\" x=\"2147483647\" y=\"2147483647\" pos=\"-7\" ></item>"
             "<item name=\"DetailSkinType\" value=\"9\" ></item><item ></item>";
         return std::vector<ZipMember>{ZipMember("SkinMaker.xml", projectDocument(1, items)),
                                       ZipMember("SkinMaker.bmp", picture)};
       },
       Outcome::kLoaded},
      {"settings without a main window layout",
       [&](const fs::path&) {
         return std::vector<ZipMember>{
             ZipMember("SkinMaker.xml",
                       "<Control ><a ></a><b ></b><SkinData ><item name=\"Template\" value=\"1\" ></item>"
                       "</SkinData></Control>"),
             ZipMember("SkinMaker.bmp", picture)};
       }},
      {"a document with a root and nothing else",
       [&](const fs::path&) {
         return std::vector<ZipMember>{ZipMember("SkinMaker.xml", "<Control ></Control>"),
                                       ZipMember("SkinMaker.bmp", picture)};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WizardRun run;
    const fs::path skm = run.home.path() / "hostile.skm";
    writeFile(skm, buildZip(c.members(run.home.path())));
    // Everything outside the unpack folder, before and after.
    const auto outside = [&] {
      std::set<std::string> names;
      for (const auto& [name, bytes] : folderFiles(run.home.path()))
        if (name.rfind("data/Quillon/MireloSkinMaker/currentSkin/", 0) != 0) names.insert(name);
      return names;
    };
    const std::set<std::string> before = outside();
    const bool loaded = run.loadProject(skm);
    EXPECT_EQ(outside(), before);
    EXPECT_FALSE(fs::exists(run.appData() / "escaped.txt"));
    // What was unpacked is bounded by what honest entries declared.
    std::uintmax_t unpacked = 0;
    for (const auto& [name, bytes] : folderFiles(run.unpackFolder())) unpacked += bytes.size();
    EXPECT_LE(unpacked, 2u * picture.size());
    for (const auto& entry : fs::recursive_directory_iterator(run.unpackFolder()))
      EXPECT_FALSE(entry.is_symlink()) << entry.path();
    if (c.outcome == Outcome::kRefused) {
      EXPECT_FALSE(loaded);
      EXPECT_EQ(run.dialogs.messages, std::vector<std::string>{strings::text(strings::kNotAProject)});
      EXPECT_EQ(run.data().IsProject, 0);
      EXPECT_FALSE(run.toStep2());
      continue;
    }
    // A loaded project goes on to a whole skin: a template the list offers,
    // a main window of a real size.
    ASSERT_TRUE(loaded) << (run.dialogs.messages.empty() ? "" : run.dialogs.messages[0]);
    EXPECT_GE(run.data().Template, 1);
    EXPECT_LE(run.data().Template, 5);
    EXPECT_GT(run.data().SkinSize.cx, 0);
    EXPECT_GT(run.data().SkinSize.cy, 0);
    ASSERT_TRUE(run.toStep2());
    TempFolder out;
    ASSERT_TRUE(run.save(out.path() / "Sunset.ssk"));
    const std::map<std::string, std::string> skin = save_testing::archiveFiles(out.path() / "Sunset.ssk");
    const auto control = parseLayout(skin.at("Control.xml"));
    ASSERT_NE(control->childAt(1), nullptr);
    EXPECT_GT(control->childAt(1)->childCount(), 10u);
  }
}

}  // namespace
