#include "app/core/save/skin_save.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/strings/string_table.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_text.h"
#include "engine/xml/xml_value.h"
#include "platform/file_operations.h"
#include "platform/image.h"
#include "platform/text.h"
#include "tests/app_core/save_testing.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using save_testing::archiveFiles;
using save_testing::archiveNames;
using save_testing::folderFiles;
using save_testing::kLayoutNames;
using save_testing::kSamplePicture;
using save_testing::Placement;
using save_testing::runAtStep2;
using save_testing::WizardRun;
using testing_support::TempFolder;

/// A layout document as the save wrote it (CP949 bytes), parsed.
std::unique_ptr<_tagXMLNode> parseLayout(const std::string& bytes) {
  // The root is a bare container: the document's top-level elements become its children, which is
  // why callers begin at childAt(0) or childAt(1). The caller owns the tree, and node pointers
  // taken from it last no longer than it does.
  auto root = std::make_unique<_tagXMLNode>();
  ParseLayoutText(Cp949ToUtf16(bytes), root.get());
  return root;
}

std::string attr(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* value = node ? node->attributeValueAt(index) : nullptr;
  return value ? Utf16ToUtf8(*value) : "<none>";
}

// The numeric counterpart of attr(), also by position. A missing x or y comes back as -1 and so
// fails the x >= 0 && y >= 0 test in the window image check.
int number(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* value = node ? node->attributeValueAt(index) : nullptr;
  return value ? parseDecimal(*value) : -1;
}

// Controls lie below the second top-level element and carry their name in attribute 0. The match
// is case-sensitive and the first one wins. The pointer belongs to root's tree; null means that
// the list or the name is absent.
const _tagXMLNode* controlNamed(const _tagXMLNode& root, const std::string& name) {
  const _tagXMLNode* list = root.childAt(1);
  for (std::size_t i = 0; list && i < list->childCount(); ++i)
    if (attr(list->childAt(i), 0) == name) return list->childAt(i);
  return nullptr;
}

// Searches by name and ignores case, unlike attr(), so an attribute that moved to another position
// or is spelled with other capitals is still found.
bool hasAttribute(const _tagXMLNode& node, std::u16string_view name) {
  for (const auto& a : node.attributes)
    if (equalsIgnoreCase(a->name, name)) return true;
  return false;
}

CImage decode(const std::string& bytes) {
  // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
  // function that returns an image. After a failed load the caller still goes on with whatever the
  // image holds.
  CImage image;
  EXPECT_EQ(image.LoadFromMemory(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())),
            ImageStatus::kOk);
  return image;
}

// Takes the wording from the string table, so a reworded message needs no change here; what the
// tests fix is which message is shown and which path it names.
std::string message(int id, const fs::path& path) { return strings::fill(strings::text(id), {}, {path.string()}); }

/// The names in a folder (not recursive); empty when it does not exist.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  // With an error_code the iterator does not throw on a missing folder but compares equal to the
  // end. An empty result therefore means either an absent or an empty folder, and a test that must
  // tell the two apart has to look at the parent folder or call fs::exists.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
  return names;
}

/// What a whole skin folder holds: the thirteen layouts, the seven window
/// bitmaps, the preview and the stream files.
std::set<std::string> skinFileNames() {
  std::set<std::string> names{"preview.bmp"};
  for (std::size_t i = 0; i < kLayoutNames.size(); ++i) {
    names.insert(kLayoutNames[i] + ".xml");
    // Relies on the order of kLayoutNames: the first seven names are the layouts with a bitmap of
    // their own. Reordering that array would change the expected set.
    if (i < 7) names.insert(kLayoutNames[i] + ".bmp");
  }
  for (const std::string& stream : save_testing::kStreamFiles) names.insert(stream);
  return names;
}

std::set<std::string> keysOf(const std::map<std::string, std::string>& files) {
  std::set<std::string> keys;
  for (const auto& [name, bytes] : files) keys.insert(name);
  return keys;
}

/// What a save may leave beside the output or in the application-data
/// folder: work folders, temporary archives, notes, kept projects.
std::set<std::string> leftovers(const WizardRun& run, const fs::path& out) {
  std::set<std::string> names;
  for (const std::string& name : namesIn(run.appData()))
    if (name != "saves") names.insert(name);
  for (const std::string& name : namesIn(run.appData() / "saves")) names.insert("saves/" + name);
  for (const std::string& name : namesIn(out))
    if (name.rfind(".mirelo-", 0) == 0 || name.find(".part-") != std::string::npos) names.insert(name);
  return names;
}

/// The message of a failed save: the file, the reason, and where the
/// project was kept (empty: not kept).
std::string failure(const fs::path& file, const std::string& reason, const fs::path& kept) {
  return strings::fill(strings::text(strings::kSaveFailedBecause), {}, {file.string(), reason}) + "\r\n" +
         (kept.empty() ? strings::text(strings::kWorkNotKept) : message(strings::kWorkKeptAt, kept));
}

std::string todayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // struct tm counts years from 1900 and months from 0, hence the two additions below: tm_mon 2 is
  // written as 3. std::to_string adds no padding, so the text matches the form that the saved
  // configuration uses.
  localtime_r(&now, &local);
  return std::to_string(local.tm_year + 1900) + "/" + std::to_string(local.tm_mon + 1) + "/" +
         std::to_string(local.tm_mday);
}

// ---------------------------------------------------------------------------
// The paths of a save

TEST(SavePathsTest, OnlyTheFileNamesLastExtensionIsCut) {
  struct Case {
    const char* chosen;
    const char* savePath;
    const char* title;
  };
  const Case cases[] = {
      {"/x/Skins/Sunset.ssk", "/x/Skins/Sunset", "Sunset"},
      {"/x/my.skin.ssk", "/x/my.skin", "my.skin"},             // only the last extension goes
      {"/x/my.skins/Sunset", "/x/my.skins/Sunset", "Sunset"},  // a dot in a folder name stays
      {"/x/my.skins/Sunset.ssk", "/x/my.skins/Sunset", "Sunset"},
      {"/x/노을.ssk", "/x/노을", "노을"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    const SavePaths paths = SavePathsFor(c.chosen);
    EXPECT_EQ(paths.savePath, fs::path(c.savePath));
    EXPECT_EQ(paths.title, c.title);
    EXPECT_EQ(paths.folder, fs::path(c.savePath).parent_path());
    EXPECT_EQ(paths.package, fs::path(std::string(c.savePath) + ".ssk"));
    EXPECT_EQ(paths.project, fs::path(std::string(c.savePath) + ".skm"));
  }
}

// The save dialog proposes the photo's name in the folder it starts in.
TEST(SavePathsTest, TheProposedNameIsThePhotos) {
  struct Case {
    const char16_t* photo;
    const char* proposed;
  };
  const Case cases[] = {
      {u"/p/Sunset.jpg", "/docs/Sunset.ssk"},
      {u"/p/my.trip.bmp", "/docs/my.trip.ssk"},  // only the photo's extension goes
      {u"/p/노을", "/docs/노을.ssk"},
      {u"", "/docs"},  // no photo: the folder alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposed);
    EXPECT_EQ(ProposedSkinPath("/docs", c.photo), fs::path(c.proposed));
  }
}

// ---------------------------------------------------------------------------
// The analyser colours

struct SpectrumCase {
  // One main colour with the texts expected for it, as lower-case hex in the order red, green,
  // blue: RGB(200, 100, 30) is c8641e. The light colour adds 80 to a channel and stops at 255,
  // giving 255, 180, 110, or ffb46e. For bar 1 the green channel is 180 + (100 - 180) * 8 / 9 =
  // 180 - 71 = 109, or 6d; rounding down would give 108.
  COLORREF main;
  const char* light;
  // bars[0] is the main colour itself and bars[9] equals light; the eight between them are the
  // computed steps.
  const char* bars[10];
};
// Bars 1 to 8 step from the light colour towards the base in ninths, each
// truncated toward zero (a floor would give one less on the falling channels).
const SpectrumCase kSpectrumCases[] = {
    // 175 + 80 = 255; 176 and above go straight to 255; 255 stays.
    {RGB(175, 176, 255),
     "ffffff",
     {"afb0ff", "b8b9ff", "c1c2ff", "cacbff", "d3d4ff", "dcdcff", "e5e5ff", "eeeeff", "f7f7ff", "ffffff"}},
    {RGB(0, 0, 0),
     "505050",
     {"000000", "090909", "121212", "1b1b1b", "242424", "2d2d2d", "363636", "3f3f3f", "484848", "505050"}},
    {RGB(200, 100, 30),
     "ffb46e",
     {"c8641e", "cf6d27", "d57630", "db7f39", "e18842", "e7914b", "ed9a54", "f3a35d", "f9ac66", "ffb46e"}},
    {RGB(255, 255, 255),
     "ffffff",
     {"ffffff", "ffffff", "ffffff", "ffffff", "ffffff", "ffffff", "ffffff", "ffffff", "ffffff", "ffffff"}},
};

// Checks the calculation by itself; WrittenSpectrumFollowsTheMainColour later checks that the same
// values reach the saved layout.
TEST(SpectrumTest, BarsStepFromTheMainColourToItsLightColour) {
  for (const SpectrumCase& c : kSpectrumCases) {
    // The first bar is the main colour in hex, so it serves as the name of the row in a failure
    // report.
    SCOPED_TRACE(c.bars[0]);
    const Spectrum spectrum = SpectrumFor(c.main);
    EXPECT_EQ(Utf16ToUtf8(spectrum.lightColor), c.light);
    for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(Utf16ToUtf8(spectrum.barColors[k]), c.bars[k]) << "bar " << k;
  }
}

// ---------------------------------------------------------------------------
// A whole save

/// A main-window skin of template 1 from the sample photo, on step 2.
class SkinSaveTest : public ::testing::Test {
 protected:
  // chosen() is what the user picks and package() is what the save produces. They coincide here
  // because the chosen name already ends in .ssk.
  fs::path chosen() const { return out.path() / "Sunset.ssk"; }
  fs::path package() const { return out.path() / "Sunset.ssk"; }
  fs::path project() const { return out.path() / "Sunset.skm"; }
  // Opens the archive anew on each call, so it is of use only after a successful save.
  std::map<std::string, std::string> skin() const { return archiveFiles(package()); }

  TempFolder out;
  // gtest builds a new fixture for each test, so this initialiser gives every TEST_F its own
  // wizard, already at the saving step, and its own output folder.
  std::unique_ptr<WizardRun> run = runAtStep2(kSamplePicture, Placement{});
};

TEST_F(SkinSaveTest, SunsetGivesPackageAndProjectSideBySideAndLeavesNoFolder) {
  ASSERT_TRUE(run->save(chosen()));
  EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{"Sunset.skm", "Sunset.ssk"}));
  // No work folder, no note of one and no project kept in the
  // application-data folder.
  EXPECT_EQ(leftovers(*run, out.path()), std::set<std::string>{});
  EXPECT_EQ(run->projectWritten, project());
  EXPECT_TRUE(run->dialogs.messages.empty());
  EXPECT_TRUE(run->wizard.closed());
}

TEST(SkinSaveLargePictureTest, ProjectsOfPicturesPastTheBlockSizeHoldTheirBitmap) {
  // Pictures whose BMP is past 4 MiB: its CRC-32 is taken in parts on
  // threads and the component deflates it in blocks (smooth) or stores it
  // (noise); an odd width pads its rows. The archive must pass the save's
  // check and hold the picture's bitmap byte for byte.
  for (const bool noise : {false, true}) {
    SCOPED_TRACE(noise ? "noise" : "smooth");
    TempFolder out;
    CImage picture;
    ASSERT_TRUE(picture.Create(1401, 1100, 24));
    std::uint32_t seed = 7;
    for (std::int32_t y = 0; y < picture.GetHeight(); ++y)
      for (std::int32_t x = 0; x < picture.GetWidth(); ++x) {
        seed = seed * 1103515245u + 12345u;
        picture.SetPixel(
            x, y, noise ? seed >> 8 : RGB(static_cast<std::uint8_t>(x / 6), static_cast<std::uint8_t>(y / 5), 120));
      }
    ASSERT_EQ(picture.Save(out.path() / "large.bmp"), ImageStatus::kOk);
    auto run = runAtStep2(out.path() / "large.bmp", Placement{});
    ASSERT_TRUE(run->save(out.path() / "Large.ssk"));
    EXPECT_TRUE(run->dialogs.messages.empty());
    std::vector<std::uint8_t> bitmap;
    ASSERT_EQ(picture.SaveToMemory(bitmap), ImageStatus::kOk);
    ASSERT_GT(bitmap.size(), std::size_t{4} << 20);
    const std::map<std::string, std::string> project = archiveFiles(out.path() / "Large.skm");
    ASSERT_EQ(project.count("SkinMaker.bmp"), 1u);
    EXPECT_TRUE(project.at("SkinMaker.bmp") == std::string(bitmap.begin(), bitmap.end()));
  }
}

TEST(SkinSaveNamesTest, DotsInTheChosenNameCutOnlyTheFileNamesExtension) {
  struct Case {
    const char* chosen;  // relative to the output folder
    const char* folder;
    const char* title;
  };
  const Case cases[] = {
      {"my.skin.ssk", "", "my.skin"},
      {"my.skins/Sunset", "my.skins", "Sunset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    TempFolder out;
    // An empty folder name leaves the output folder itself, and create_directories accepts a
    // folder that already exists, so both rows can share this line.
    fs::create_directories(out.path() / c.folder);
    // A successful save closes the wizard, so each row starts with a new one.
    auto run = runAtStep2(kSamplePicture, Placement{});
    ASSERT_TRUE(run->save(out.path() / c.chosen));
    const std::string title = c.title;
    EXPECT_EQ(namesIn(out.path() / c.folder), (std::set<std::string>{title + ".skm", title + ".ssk"}));
    const auto config = parseLayout(archiveFiles(out.path() / c.folder / (title + ".ssk")).at("SkinConfig.xml"));
    // The title is also written inside the package, so a wrong cut would show here even if the
    // file names were right.
    EXPECT_EQ(attr(config->childAt(0), 0), title);
  }
}

TEST_F(SkinSaveTest, StepsRunInOrderAndNothingCarriesTheChosenNameBeforeThePairIsWhole) {
  struct Seen {
    int step;
    std::set<std::string> out;
  };
  std::vector<Seen> seen;
  run->onStep = [&](int step) { seen.push_back(Seen{step, namesIn(out.path())}); };
  ASSERT_TRUE(run->save(chosen()));

  const std::vector<int> steps = {strings::kSaveStepProject, strings::kSaveStepPacking, strings::kSaveStepImages,
                                  strings::kSaveStepLayouts, strings::kSaveStepPacking};
  ASSERT_EQ(seen.size(), steps.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].step, steps[i]);
    // Only the private work folder (from the first packing on) until both
    // archives are checked; never a folder named after the title.
    for (const std::string& name : seen[i].out) EXPECT_EQ(name.rfind(".mirelo-save-", 0), 0u) << name;
    EXPECT_LE(seen[i].out.size(), 1u);
  }
  EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{"Sunset.skm", "Sunset.ssk"}));
}

TEST_F(SkinSaveTest, PackageAndProjectHoldExactlyTheirFiles) {
  ASSERT_TRUE(run->save(chosen()));
  // Kept as a list first, because a set would hide an entry stored twice; the comparison of sizes
  // below catches that.
  const std::vector<std::string> listed = archiveNames(package());
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), skinFileNames());
  EXPECT_EQ(listed.size(), skinFileNames().size()) << "an entry is listed twice";
  const std::vector<std::string> projectListed = archiveNames(project());
  EXPECT_EQ(std::set<std::string>(projectListed.begin(), projectListed.end()),
            (std::set<std::string>{"SkinMaker.bmp", "SkinMaker.xml"}));

  const std::map<std::string, std::string> files = skin();
  // Stream files must come through byte for byte. They are compared inside EXPECT_TRUE rather than
  // EXPECT_EQ so that a failure does not print binary data.
  for (const std::string& stream : save_testing::kStreamFiles)
    EXPECT_TRUE(files.at(stream) == save_testing::readFile(save_testing::kDataFolder / "stream" / stream)) << stream;

  // The preview is the theme's Preview.bmp with the main window drawn into
  // its 200 x 100 area at (16, 7) and nothing changed outside it.
  CImage theme;
  ASSERT_EQ(theme.Load(save_testing::kDataFolder / "theme" / "Basic13" / "Preview.bmp"), ImageStatus::kOk);
  const CImage preview = decode(files.at("preview.bmp"));
  // Equal sizes are required before the loop, since it reads the same x and y from both images.
  ASSERT_EQ(preview.GetWidth(), theme.GetWidth());
  ASSERT_EQ(preview.GetHeight(), theme.GetHeight());
  int changedInside = 0, changedOutside = 0;
  for (std::int32_t y = 0; y < theme.GetHeight(); ++y) {
    for (std::int32_t x = 0; x < theme.GetWidth(); ++x) {
      // Both ranges exclude their end: columns 16 to 215 and rows 7 to 106 make up the 200 x 100
      // area.
      const bool inside = x >= 16 && x < 216 && y >= 7 && y < 107;
      if (testing_support::pixelAt(preview, x, y) != testing_support::pixelAt(theme, x, y))
        ++(inside ? changedInside : changedOutside);
    }
  }
  EXPECT_EQ(changedOutside, 0);
  // Some drawn pixels may happen to equal the theme's, so more than half of the 20000, that is
  // over 10000, is asked for instead of all of them.
  EXPECT_GT(changedInside, 200 * 100 / 2);
}

TEST_F(SkinSaveTest, SkinConfigNamesTheSkinAndToday) {
  // The day is taken before and after the save, so that a run across midnight is accepted with
  // either date.
  const std::string before = todayText();
  ASSERT_TRUE(run->save(chosen()));
  const std::string after = todayText();
  const auto config = parseLayout(skin().at("SkinConfig.xml"));
  ASSERT_EQ(config->childCount(), 6u);
  EXPECT_EQ(attr(config->childAt(0), 0), "Sunset");
  EXPECT_EQ(attr(config->childAt(1), 0), "1.0.0.4");
  EXPECT_EQ(attr(config->childAt(2), 0), "Quillon");
  // Year, month and day without leading zeros, as the local clock says.
  const std::string date = attr(config->childAt(3), 0);
  EXPECT_TRUE(date == before || date == after) << date << ", expected " << before;
  // A padded month or day would appear as a zero right after a slash, as in "/03".
  EXPECT_EQ(date.find("/0"), std::string::npos) << date;
  EXPECT_EQ(attr(config->childAt(4), 0), "Sunset");
  EXPECT_EQ(attr(config->childAt(5), 0), "Sunset");
}

TEST_F(SkinSaveTest, WrittenControlLayoutLosesOutlineAttributesButTheProjectKeepsThem) {
  ASSERT_TRUE(run->save(chosen()));
  const auto control = parseLayout(skin().at("Control.xml"));
  const _tagXMLNode* list = control->childAt(1);
  ASSERT_NE(list, nullptr);
  int outlinedKinds = 0;
  for (const auto& c : list->children) {
    // Attribute 0 is the control's name and attribute 1 its kind. Other kinds may keep further
    // attributes and are passed over.
    const std::string kind = attr(c.get(), 1);
    if (kind != "Static" && kind != "Slider") continue;
    ++outlinedKinds;
    EXPECT_FALSE(hasAttribute(*c, u"drawOutline")) << attr(c.get(), 0);
    // Counting as well as searching for drawOutline also catches an extra attribute under some
    // other name.
    EXPECT_EQ(c->attributeCount(), 2u) << attr(c.get(), 0) << ": name and kind stay";
  }
  // Without a minimum the loop would pass on a layout in which it found nothing to check.
  EXPECT_GE(outlinedKinds, 4);
  // The project was written before: the template's outline marks stay there.
  const auto projectTree = parseLayout(archiveFiles(project()).at("SkinMaker.xml"));
  // Display is looked up in the project's own copy of the layout. The third attribute, which the
  // package's copy has lost, must still be there with its value.
  const _tagXMLNode* display = controlNamed(*projectTree, "Display");
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(attr(display, 2), "true");
}

TEST_F(SkinSaveTest, WrittenSpectrumFollowsTheMainColour) {
  // The row for RGB(200, 100, 30) is used because its three channels differ and its light colour
  // clamps in red alone, so swapped channels or a missing limit would show.
  const SpectrumCase& c = kSpectrumCases[2];
  // Queues the answer for the colour dialog, so it must come before chooseBackgroundColour() asks
  // for it.
  run->dialogs.colours.push_back(c.main);
  run->setting.chooseBackgroundColour();
  // Stops here if the choice did not reach the settings; otherwise the bar comparisons would fail
  // for a misleading reason.
  ASSERT_EQ(run->data().MainColor, c.main);
  ASSERT_TRUE(run->save(chosen()));
  const auto control = parseLayout(skin().at("Control.xml"));
  const _tagXMLNode* spectrum = controlNamed(*control, "Spectrum");
  ASSERT_NE(spectrum, nullptr);
  // Child 4 of the Spectrum control holds the light colour and children 5 to 14 hold bars 0 to 9,
  // each with its colour in attribute 2.
  EXPECT_EQ(attr(spectrum->childAt(4), 2), c.light);
  for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(attr(spectrum->childAt(5 + k), 2), c.bars[k]) << "bar " << k;
}

// ---------------------------------------------------------------------------
// Folders that cannot be made

TEST(SkinSaveFolderTest, AMissingFolderIsNamedAndTheProjectKept) {
  TempFolder out;
  auto run = runAtStep2(kSamplePicture, Placement{});
  const fs::path chosen = out.path() / "missing" / "Sunset.ssk";
  EXPECT_FALSE(run->save(chosen));
  const fs::path kept = run->appData() / "Sunset.skm";
  EXPECT_EQ(run->dialogs.messages, std::vector<std::string>{failure(out.path() / "missing" / "Sunset.ssk",
                                                                    strings::text(strings::kPathNotFound), kept)});
  EXPECT_EQ(keysOf(archiveFiles(kept)), (std::set<std::string>{"SkinMaker.bmp", "SkinMaker.xml"}));
  EXPECT_EQ(run->wizard.WizardStep(), 2);
  EXPECT_EQ(namesIn(out.path()), std::set<std::string>{});
  EXPECT_TRUE(run->started.empty());
}

TEST(SkinSaveFolderTest, NamesLikeTheTitleBesideOrInTheApplicationDataNeverBlockASave) {
  // What a failed or killed save of an older version left, or the user's own.
  struct Case {
    const char* what;
    std::function<void(const fs::path& out, WizardRun& run)> prepare;
  };
  const Case cases[] = {
      {"a folder of the title beside",
       [](const fs::path& out, WizardRun&) { save_testing::writeFile(out / "Sunset" / "mine.txt", "the user's"); }},
      {"a file of the title beside",
       [](const fs::path& out, WizardRun&) { save_testing::writeFile(out / "Sunset", "the user's"); }},
      {"a folder of the title in the application data",
       [](const fs::path&, WizardRun& run) { fs::create_directories(run.appData() / "Sunset"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder out;
    auto run = runAtStep2(kSamplePicture, Placement{});
    c.prepare(out.path(), *run);
    const auto before = folderFiles(out.path());
    ASSERT_TRUE(run->save(out.path() / "Sunset.ssk"));
    EXPECT_TRUE(run->dialogs.messages.empty());
    for (const auto& [name, bytes] : before) EXPECT_EQ(save_testing::readFile(out.path() / name), bytes) << name;
    EXPECT_EQ(keysOf(archiveFiles(out.path() / "Sunset.skm")),
              (std::set<std::string>{"SkinMaker.bmp", "SkinMaker.xml"}));
  }
}

TEST(SkinSaveFolderTest, ALongNameCanBeSaved) {
  // 250 bytes with ".ssk": every temporary name stays short.
  TempFolder out;
  const std::string title(250, 'n');
  auto run = runAtStep2(kSamplePicture, Placement{});
  ASSERT_TRUE(run->save(out.path() / (title + ".ssk")))
      << (run->dialogs.messages.empty() ? "" : run->dialogs.messages[0]);
  EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{title + ".skm", title + ".ssk"}));
  // And replaced again: the old pair's trash names fit as well.
  auto again = runAtStep2(kSamplePicture, Placement{});
  ASSERT_TRUE(again->save(out.path() / (title + ".ssk")))
      << (again->dialogs.messages.empty() ? "" : again->dialogs.messages[0]);
  EXPECT_EQ(namesIn(again->home.path() / "data" / "Trash" / "files").size(), 2u);
}

// ---------------------------------------------------------------------------
// Window images

TEST(SkinSaveWindowImagesTest, EveryWindowImageMatchesItsLayout) {
  struct Case {
    int skinType, item;
    SIZE control, equalizer, lyric, playlist;
  };
  // The lyric and playlist images are 50 wider and taller than their window
  // (the strip's room); a picture skin of layout 0 draws the equalizer from
  // the picture, the other layouts colour the theme's.
  const Case cases[] = {
      {ST_USEONLYMAIN, 1, {275, 100}, {340, 242}, {325, 250}, {325, 250}},
      {ST_USEONLYMAIN, 5, {340, 140}, {340, 242}, {325, 250}, {325, 250}},
      {ST_USEALLWINDOW, 0, {275, 100}, {295, 302}, {600, 250}, {600, 250}},
      {ST_USEALLWINDOW, 1, {275, 100}, {340, 242}, {325, 250}, {325, 250}},
      {ST_USEALLWINDOW, 2, {275, 100}, {340, 242}, {325, 250}, {325, 350}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("skin type " + std::to_string(c.skinType) + ", item " + std::to_string(c.item));
    TempFolder out;
    auto run = runAtStep2(kSamplePicture, Placement{c.skinType, c.item});
    ASSERT_TRUE(run->save(out.path() / "Sunset.ssk"));
    const std::map<std::string, std::string> files = archiveFiles(out.path() / "Sunset.ssk");
    std::map<std::string, CImage> bitmaps;
    for (std::size_t i = 0; i < 7; ++i) {
      ASSERT_EQ(files.count(kLayoutNames[i] + ".bmp"), 1u) << kLayoutNames[i];
      bitmaps[kLayoutNames[i]] = decode(files.at(kLayoutNames[i] + ".bmp"));
      EXPECT_EQ(bitmaps[kLayoutNames[i]].GetBPP(), 24) << kLayoutNames[i];
    }
    // Every bitmap entry of a layout lies inside the bitmap it cuts from
    // (the band's layouts all cut from MireloBand.bmp).
    for (std::size_t i = 0; i < 12; ++i) {
      const std::string& name = kLayoutNames[i];
      const CImage& bitmap = bitmaps[i < 7 ? name : "MireloBand"];
      const auto layout = parseLayout(files.at(name + ".xml"));
      const _tagXMLNode* group = layout->childAt(0) ? layout->childAt(0)->childAt(0) : nullptr;
      ASSERT_NE(group, nullptr) << name;
      for (const auto& entry : group->children) {
        const int x = number(entry.get(), 1), y = number(entry.get(), 2);
        const int w = number(entry.get(), 3), h = number(entry.get(), 4);
        EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= bitmap.GetWidth() && y + h <= bitmap.GetHeight())
            << name << " " << attr(entry.get(), 0) << " (" << x << ", " << y << ", " << w << ", " << h << ") in "
            << bitmap.GetWidth() << "x" << bitmap.GetHeight();
      }
    }
    // The main window's face entry has the skin's size.
    const auto control = parseLayout(files.at("Control.xml"));
    const _tagXMLNode* face = control->childAt(0)->childAt(0)->childAt(0);
    EXPECT_EQ(number(face, 3), c.control.cx);
    EXPECT_EQ(number(face, 4), c.control.cy);
    const auto size = [&](const std::string& name) {
      return SIZE{bitmaps[name].GetWidth(), bitmaps[name].GetHeight()};
    };
    EXPECT_EQ(size("Equalizer"), c.equalizer);
    EXPECT_EQ(size("Lyric"), c.lyric);
    EXPECT_EQ(size("Playlist"), c.playlist);
    // A picture skin sets the lyric and playlist windows' sizes; their
    // images are made for them.
    for (const char* name : {"Lyric", "Playlist"}) {
      if (c.skinType != ST_USEALLWINDOW) break;
      const auto layout = parseLayout(files.at(std::string(name) + ".xml"));
      const _tagXMLNode* window = layout->childAt(1)->childAt(0)->childAt(0);
      EXPECT_EQ(number(window, 2) + 50, size(name).cx) << name;
      EXPECT_EQ(number(window, 3) + 50, size(name).cy) << name;
    }
  }
}

// ---------------------------------------------------------------------------
// After the save: the player, or the viewer

TEST(SkinSavePlayerTest, ThePlayerOrTheViewerIsStartedWithThePackage) {
  enum class Player { kNone, kThere, kFolderMissing, kNotExecutable, kAFolder };
  struct Case {
    const char* what;
    Player player;
    bool viewer;
    bool startsPlayer;  // else the viewer, when there is one
    bool saysSo;        // the user is told that the player is not there
  };
  const Case cases[] = {
      {"player folder known", Player::kThere, false, true, false},
      {"the player wins over the viewer", Player::kThere, true, true, false},
      {"no player: the viewer", Player::kNone, true, false, false},
      {"neither", Player::kNone, false, false, false},
      {"the player's folder is missing", Player::kFolderMissing, true, false, true},
      {"the player is not executable", Player::kNotExecutable, true, false, true},
      {"the player is a folder", Player::kAFolder, true, false, true},
      {"the player is missing and no viewer either", Player::kFolderMissing, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder out, players;
    auto run = runAtStep2(kSamplePicture, Placement{});
    const fs::path root = players.path() / "Mirelo Player";
    const fs::path player = root / "Mirelo";
    switch (c.player) {
      case Player::kNone:
        break;
      case Player::kThere:
        save_testing::writeFile(player, "#!/bin/sh\n");
        fs::permissions(player, fs::perms::owner_all);
        break;
      case Player::kNotExecutable:
        save_testing::writeFile(player, "#!/bin/sh\n");
        fs::permissions(player, fs::perms::owner_read | fs::perms::owner_write);
        break;
      case Player::kAFolder:
        fs::create_directories(player);
        break;
      case Player::kFolderMissing:
        break;
    }
    if (c.player != Player::kNone) run->setPlayerRoot(root);
    if (c.viewer) run->program.addViewer();
    ASSERT_TRUE(run->save(out.path() / "Sunset.ssk"));
    const std::string package = (out.path() / "Sunset.ssk").string();
    EXPECT_EQ(run->dialogs.messages, c.saysSo ? std::vector<std::string>{strings::fill(
                                                    strings::text(strings::kPlayerNotThere), {}, {player.string()})}
                                              : std::vector<std::string>{});
    if (!c.startsPlayer && !c.viewer) {
      EXPECT_TRUE(run->started.empty());
      continue;
    }
    ASSERT_EQ(run->started.size(), 1u);
    const save_testing::StartCall& call = run->started[0];
    EXPECT_EQ(call.program, c.startsPlayer ? player : run->program.folder() / "mirelo-skin-view");
    const std::vector<std::string> args =
        c.startsPlayer ? std::vector<std::string>{"/skin", package} : std::vector<std::string>{package};
    EXPECT_EQ(call.args, args);
    EXPECT_TRUE(call.lastArgumentExisted) << "started before the package was written";
  }
}

// ---------------------------------------------------------------------------
// The window while it saves

TEST_F(SkinSaveTest, PrevAndNextAreRefusedFromTheSavesFirstMoment) {
  int steps = 0;
  run->onStep = [&](int) {
    ++steps;
    EXPECT_TRUE(run->wizard.busy());
    EXPECT_FALSE(run->wizard.prevEnabled());
    run->wizard.GoBack();
    run->wizard.GoNext();  // would start a second save inside the first
    EXPECT_EQ(run->wizard.WizardStep(), 2);
  };
  ASSERT_TRUE(run->save(chosen()));
  EXPECT_EQ(steps, 5);
  EXPECT_FALSE(run->wizard.busy());
  EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{"Sunset.skm", "Sunset.ssk"}));
  EXPECT_EQ(run->dialogs.saveFiles.size(), 0u);
}

TEST(SkinSaveValuesTest, TheWritingPartTouchesNoEngineObject) {
  // What the save writes is taken before the writing starts: step 2's
  // engine objects emptied meanwhile (as going back and forth would) change
  // nothing in the files, and nothing freed is read (ASan).
  TempFolder out;
  fs::create_directories(out.path() / "reference");
  const Placement placement{ST_USEONLYMAIN, 2, 120, {30, 40}};
  auto reference = runAtStep2(kSamplePicture, placement);
  ASSERT_TRUE(reference->save(out.path() / "reference" / "Sunset.ssk"));

  auto run = runAtStep2(kSamplePicture, placement);
  run->setting.publishEngine();
  SkinSaver saver(run->context, run->setting.skinpress(), run->setting.imageControl(), run->setting.panel().schemes(),
                  run->environment, run->dialogs, run->page.sharedPicture());
  saver.setStarter([](const fs::path&, const std::vector<std::string>&) { return true; });
  ASSERT_TRUE(saver.prepare(out.path() / "Sunset.ssk"));
  run->setting.skinpress().ClearXml();
  run->setting.imageControl().DestroyImage();
  run->context.bitmaps.destroyAll();
  run->context.skinData = SkinData{};
  EXPECT_TRUE(saver.write());
  EXPECT_TRUE(saver.finish());
  EXPECT_TRUE(save_testing::sameFiles(save_testing::savedFiles(out.path() / "reference" / "Sunset.ssk"),
                                      save_testing::savedFiles(out.path() / "Sunset.ssk")));
}

// ---------------------------------------------------------------------------
// Nothing is lost

TEST(SkinSaveKeepsWorkTest, WithoutTheArchiveComponentNothingIsWritten) {
  TempFolder out;
  auto run = runAtStep2(kSamplePicture, Placement{});
  // Taken away after the wizard has reached step 2, so the save itself has to notice that it is
  // missing.
  run->program.removeArchive();
  EXPECT_FALSE(run->save(out.path() / "Sunset.ssk"));
  EXPECT_EQ(run->dialogs.messages, std::vector<std::string>{strings::text(strings::kArchiveComponentMissing)});
  EXPECT_EQ(namesIn(out.path()), std::set<std::string>{});
  // No work folder may remain either; a leftover "Sunset" folder would make the next save of that
  // name fail.
  EXPECT_EQ(namesIn(run->appData()), std::set<std::string>{});
  EXPECT_EQ(run->wizard.WizardStep(), 2);
  EXPECT_FALSE(run->wizard.closed());
}

TEST(SkinSaveKeepsWorkTest, ABrokenProjectArchiveIsNamedAndNothingStays) {
  // Variants of broken_packwell.cmake that break the project's packing
  // (those without a suffix break every packing, the project's comes first).
  // The same component cannot pack the project elsewhere either: the
  // message says plainly that the work could not be kept.
  for (const char* variant : {"nothing", "garbage", "empty", "truncated", "garbage_project", "truncated_project"}) {
    SCOPED_TRACE(variant);
    TempFolder out;
    auto run = runAtStep2(kSamplePicture, Placement{});
    run->program.useBrokenArchive(variant);
    EXPECT_FALSE(run->save(out.path() / "Sunset.ssk"));
    EXPECT_EQ(run->dialogs.messages,
              std::vector<std::string>{
                  failure(out.path() / "Sunset.skm", strings::text(strings::kReasonArchiveIncomplete), {})});
    EXPECT_EQ(leftovers(*run, out.path()), std::set<std::string>{});
    EXPECT_EQ(namesIn(out.path()), std::set<std::string>{});
    EXPECT_EQ(run->wizard.WizardStep(), 2);
    EXPECT_TRUE(run->started.empty());
  }
}

TEST(SkinSaveKeepsWorkTest, ABrokenSkinArchiveKeepsTheProjectOnceAndPlacesNeither) {
  for (const char* variant : {"nothing_skin", "garbage_skin", "truncated_skin"}) {
    SCOPED_TRACE(variant);
    TempFolder out;
    auto run = runAtStep2(kSamplePicture, Placement{});
    run->program.useBrokenArchive(variant);
    EXPECT_FALSE(run->save(out.path() / "Sunset.ssk"));
    const fs::path kept = run->appData() / "Sunset.skm";
    EXPECT_EQ(run->dialogs.messages,
              std::vector<std::string>{
                  failure(out.path() / "Sunset.ssk", strings::text(strings::kReasonArchiveIncomplete), kept)});
    EXPECT_EQ(keysOf(archiveFiles(kept)), (std::set<std::string>{"SkinMaker.bmp", "SkinMaker.xml"}));
    // A pair or nothing: the whole project is not placed without its skin.
    EXPECT_EQ(namesIn(out.path()), std::set<std::string>{});
    EXPECT_EQ(leftovers(*run, out.path()), std::set<std::string>{"Sunset.skm"});
    EXPECT_EQ(run->wizard.WizardStep(), 2);
    EXPECT_TRUE(run->started.empty()) << "the player was given a package that is not there";
  }
}

TEST(SkinSaveKeepsWorkTest, ASaveAfterAFailedOneWritesWhatAFirstSaveWrites) {
  // The user stays on step 2 after a failed save and saves again under
  // another name: nothing of the failed attempt may show in the new files.
  for (const char* variant : {"garbage_project", "nothing_skin"}) {
    SCOPED_TRACE(variant);
    TempFolder out;
    fs::create_directories(out.path() / "reference");
    // The yardstick is a first save by an untouched wizard with the same placement. It also uses
    // the name "Again", in another folder, because the title is written into the files.
    auto reference = runAtStep2(kSamplePicture, Placement{ST_USEONLYMAIN, 2, 120, {30, 40}});
    ASSERT_TRUE(reference->save(out.path() / "reference" / "Again.ssk"));

    auto run = runAtStep2(kSamplePicture, Placement{ST_USEONLYMAIN, 2, 120, {30, 40}});
    run->program.useBrokenArchive(variant);
    ASSERT_FALSE(run->save(out.path() / "Sunset.ssk"));
    // The same wizard goes on with a working component, so whatever the failed attempt left in
    // memory is still there for the second save to stumble over.
    run->program.useArchive(save_testing::kPackwellLibrary);
    ASSERT_TRUE(run->save(out.path() / "Again.ssk"));
    std::map<std::string, std::string> expected = save_testing::savedFiles(out.path() / "reference" / "Again.ssk");
    std::map<std::string, std::string> actual = save_testing::savedFiles(out.path() / "Again.ssk");
    // The project document once, with the settings and colours of this
    // save. Its copy of the main layout is the one the failed attempt's
    // writers finished (bitmap entries packed for Control.bmp, analyser
    // colours) when that attempt got as far as the window images.
    const auto expectedProject = parseLayout(expected.at("project/SkinMaker.xml"));
    const auto actualProject = parseLayout(actual.at("project/SkinMaker.xml"));
    ASSERT_EQ(actualProject->childCount(), 4u);
    // After "nothing_skin" the first two children are skipped, for the reason given above;
    // "garbage_project" fails before the window images, so all four are compared. The std::string
    // makes == compare the text rather than two pointers.
    for (std::size_t i = variant == std::string("nothing_skin") ? 2 : 0; i < 4; ++i)
      EXPECT_EQ(MakeXmlString(actualProject->childAt(i)), MakeXmlString(expectedProject->childAt(i))) << "child " << i;
    EXPECT_EQ(attr(controlNamed(*actualProject, "Display"), 2), "true");
    // The document has been compared piece by piece and may differ in the skipped children, so it
    // is taken out before the remaining files are compared as a whole.
    expected.erase("project/SkinMaker.xml");
    actual.erase("project/SkinMaker.xml");
    EXPECT_TRUE(save_testing::sameFiles(expected, actual));
  }
}

TEST(SkinSaveKeepsWorkTest, AComponentThatPacksOnlyFoldersSavesTheSameFiles) {
  // A component of the three original exports (no AddEntriesEx): the save
  // writes the files and packs the folders, and the pair holds what a save
  // packed from memory holds, byte for byte (saved to the same name, which
  // the project names).
  TempFolder out;
  auto memory = runAtStep2(kSamplePicture, Placement{ST_USEONLYMAIN, 2, 120, {30, 40}});
  ASSERT_TRUE(memory->save(out.path() / "Sunset.ssk"));
  const std::map<std::string, std::string> expected = save_testing::savedFiles(out.path() / "Sunset.ssk");
  fs::remove(out.path() / "Sunset.ssk");
  fs::remove(out.path() / "Sunset.skm");
  auto folders = runAtStep2(kSamplePicture, Placement{ST_USEONLYMAIN, 2, 120, {30, 40}});
  folders->program.useBrokenArchive("folders_only");
  ASSERT_TRUE(folders->save(out.path() / "Sunset.ssk"));
  EXPECT_TRUE(folders->dialogs.messages.empty());
  EXPECT_TRUE(save_testing::sameFiles(expected, save_testing::savedFiles(out.path() / "Sunset.ssk")));
  EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{"Sunset.skm", "Sunset.ssk"}));
}

TEST(SkinSaveKeepsWorkTest, AnOldPairIsNeitherTakenForTheNewOneNorLost) {
  // The same skin saved before: its package lists the very files the new
  // one would, so only a check of the new archive itself tells them apart.
  TempFolder out;
  auto first = runAtStep2(kSamplePicture, Placement{});
  ASSERT_TRUE(first->save(out.path() / "Sunset.ssk"));
  const std::string oldPackage = save_testing::readFile(out.path() / "Sunset.ssk");
  const std::string oldProject = save_testing::readFile(out.path() / "Sunset.skm");

  auto second = runAtStep2(kSamplePicture, Placement{});
  second->program.useBrokenArchive("nothing_skin");
  EXPECT_FALSE(second->save(out.path() / "Sunset.ssk"));
  EXPECT_TRUE(save_testing::readFile(out.path() / "Sunset.ssk") == oldPackage) << "the old package changed";
  EXPECT_TRUE(save_testing::readFile(out.path() / "Sunset.skm") == oldProject) << "the old project changed";
  EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{"Sunset.skm", "Sunset.ssk"}));
  EXPECT_FALSE(fs::exists(second->home.path() / "data" / "Trash" / "files" / "Sunset.ssk"));
}

TEST(SkinSaveKeepsWorkTest, AReplacedPairGoesToTheTrashAndNothingIsKeptPerSave) {
  TempFolder out;
  std::string oldPackage, oldProject;
  // The save dialog asked about the package each time; saving one name again
  // and again keeps nothing in the application-data folder.
  for (const Placement& placement : {Placement{}, Placement{ST_USEONLYMAIN, 2, 120, {30, 40}}, Placement{}}) {
    SCOPED_TRACE(placement.item);
    auto run = runAtStep2(kSamplePicture, placement);
    ASSERT_TRUE(run->save(out.path() / "Sunset.ssk"));
    EXPECT_TRUE(run->dialogs.questions.empty());
    EXPECT_TRUE(run->dialogs.messages.empty());
    EXPECT_EQ(leftovers(*run, out.path()), std::set<std::string>{});
    EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{"Sunset.skm", "Sunset.ssk"}));
    // The pair before is in the trash with what the desktop needs to put it back.
    const fs::path trash = run->home.path() / "data" / "Trash";
    if (!oldPackage.empty()) {
      EXPECT_TRUE(save_testing::readFile(trash / "files" / "Sunset.ssk") == oldPackage);
      EXPECT_TRUE(save_testing::readFile(trash / "files" / "Sunset.skm") == oldProject);
      const std::string info = save_testing::readFile(trash / "info" / "Sunset.ssk.trashinfo");
      EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + (out.path() / "Sunset.ssk").string() + "\nDeletionDate=", 0), 0u)
          << info;
      EXPECT_EQ(namesIn(trash / "files").size(), 2u);
      EXPECT_FALSE(save_testing::readFile(out.path() / "Sunset.ssk") == oldPackage);
    }
    oldPackage = save_testing::readFile(out.path() / "Sunset.ssk");
    oldProject = save_testing::readFile(out.path() / "Sunset.skm");
  }
}

TEST(SkinSaveKeepsWorkTest, AProjectAloneOfTheNameIsAskedAbout) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    TempFolder out;
    save_testing::writeFile(out.path() / "Sunset.skm", "an older project");
    auto run = runAtStep2(kSamplePicture, Placement{});
    run->dialogs.answerYes = yes;
    EXPECT_EQ(run->save(out.path() / "Sunset.ssk"), yes);
    EXPECT_EQ(run->dialogs.questions,
              std::vector<std::string>{message(strings::kAskReplaceProject, out.path() / "Sunset.skm")});
    EXPECT_TRUE(run->dialogs.messages.empty());
    const fs::path trashed = run->home.path() / "data" / "Trash" / "files" / "Sunset.skm";
    if (yes) {
      EXPECT_EQ(keysOf(archiveFiles(out.path() / "Sunset.skm")),
                (std::set<std::string>{"SkinMaker.bmp", "SkinMaker.xml"}));
      EXPECT_EQ(save_testing::readFile(trashed), "an older project");
      EXPECT_EQ(namesIn(out.path()), (std::set<std::string>{"Sunset.skm", "Sunset.ssk"}));
    } else {
      EXPECT_EQ(save_testing::readFile(out.path() / "Sunset.skm"), "an older project");
      EXPECT_EQ(namesIn(out.path()), std::set<std::string>{"Sunset.skm"});
      EXPECT_EQ(run->wizard.WizardStep(), 2);
    }
    EXPECT_EQ(leftovers(*run, out.path()), std::set<std::string>{});
  }
}

TEST(SkinSaveKeepsWorkTest, WithoutLeaveToReplaceAnExistingFileIsNamed) {
  for (const char* existing : {"Sunset.ssk", "Sunset.skm"}) {
    SCOPED_TRACE(existing);
    TempFolder out;
    save_testing::writeFile(out.path() / existing, "the user's");
    auto run = runAtStep2(kSamplePicture, Placement{});
    run->replace = SkinSaver::Replace::kNever;
    EXPECT_FALSE(run->save(out.path() / "Sunset.ssk"));
    EXPECT_EQ(run->dialogs.messages,
              std::vector<std::string>{message(strings::kFileExistsNotReplaced, out.path() / existing)});
    EXPECT_EQ(namesIn(out.path()), std::set<std::string>{existing});
    EXPECT_EQ(save_testing::readFile(out.path() / existing), "the user's");
  }
}

TEST(SkinSaveKeepsWorkTest, NoFileOfTheChosenNameIsLeftHalfWritten) {
  for (const char* variant : {"garbage", "truncated", "garbage_skin", "truncated_skin"}) {
    SCOPED_TRACE(variant);
    TempFolder out;
    auto run = runAtStep2(kSamplePicture, Placement{});
    run->program.useBrokenArchive(variant);
    EXPECT_FALSE(run->save(out.path() / "Sunset.ssk"));
    EXPECT_EQ(namesIn(out.path()), std::set<std::string>{});
    // What is kept is whole.
    for (const std::string& name : leftovers(*run, out.path()))
      EXPECT_EQ(archiveFiles(run->appData() / name).size(), 2u) << name;
  }
}

// ---------------------------------------------------------------------------
// Writes that fail

/// Writes through the real writer until the `failAt`th file (counted from
/// 0), which fails with `error`; counts the files it was given.
struct FailingWriter {
  int failAt = -1;
  int error = ENOSPC;
  int calls = 0;
  int operator()(const fs::path& file, std::span<const std::uint8_t> bytes) {
    if (calls++ == failAt) return error;
    return WriteNewFile(file, bytes);
  }
};

TEST(SkinSaveFaultTest, EveryFailedWriteFailsTheSaveWithItsReasonAndBlocksNothing) {
  // How many files one save writes: the project's two, then the skin's.
  auto counting = std::make_shared<FailingWriter>();
  {
    TempFolder out;
    auto run = runAtStep2(kSamplePicture, Placement{});
    run->writer = [counting](const fs::path& f, std::span<const std::uint8_t> b) { return (*counting)(f, b); };
    ASSERT_TRUE(run->save(out.path() / "Sunset.ssk"));
  }
  const int files = counting->calls;
  ASSERT_EQ(files, 2 + static_cast<int>(skinFileNames().size()));
  struct Reason {
    int error;
    int textId;
  };
  const Reason reasons[] = {{ENOSPC, strings::kReasonDiskFull},
                            {EROFS, strings::kReasonReadOnly},
                            {EACCES, strings::kReasonPermission},
                            {ENAMETOOLONG, strings::kReasonNameTooLong}};
  for (int failAt = 0; failAt < files; ++failAt) {
    const Reason& reason = reasons[static_cast<std::size_t>(failAt) % std::size(reasons)];
    SCOPED_TRACE("file " + std::to_string(failAt) + " fails with " + std::strerror(reason.error));
    TempFolder out;
    auto run = runAtStep2(kSamplePicture, Placement{});
    auto writer = std::make_shared<FailingWriter>(FailingWriter{failAt, reason.error, 0});
    run->writer = [writer](const fs::path& f, std::span<const std::uint8_t> b) { return (*writer)(f, b); };
    EXPECT_FALSE(run->save(out.path() / "Sunset.ssk"));
    // The project was kept whole in the application data: written there
    // again when its own write failed at the target.
    const fs::path kept = run->appData() / "Sunset.skm";
    const fs::path named = out.path() / (failAt < 2 ? "Sunset.skm" : "Sunset.ssk");
    ASSERT_EQ(run->dialogs.messages.size(), 1u);
    EXPECT_EQ(run->dialogs.messages[0], failure(named, strings::text(reason.textId), kept));
    EXPECT_EQ(keysOf(archiveFiles(kept)), (std::set<std::string>{"SkinMaker.bmp", "SkinMaker.xml"}));
    EXPECT_EQ(namesIn(out.path()), std::set<std::string>{});
    EXPECT_EQ(leftovers(*run, out.path()), std::set<std::string>{"Sunset.skm"});
    // The same name saves at once afterwards.
    run->writer = nullptr;
    run->dialogs.messages.clear();
    ASSERT_TRUE(run->save(out.path() / "Sunset.ssk"));
    EXPECT_EQ(keysOf(archiveFiles(out.path() / "Sunset.ssk")), skinFileNames());
  }
}

TEST(SkinSaveFaultTest, ReasonsAreTheUsersWords) {
  const std::pair<int, int> cases[] = {{ENOSPC, strings::kReasonDiskFull},  {EDQUOT, strings::kReasonDiskFull},
                                       {EROFS, strings::kReasonReadOnly},   {EACCES, strings::kReasonPermission},
                                       {EPERM, strings::kReasonPermission}, {ENAMETOOLONG, strings::kReasonNameTooLong},
                                       {ENOENT, strings::kPathNotFound}};
  for (const auto& [error, id] : cases) EXPECT_EQ(SaveReasonText(error), strings::text(id)) << std::strerror(error);
  // Anything else in the system's own words.
  EXPECT_NE(SaveReasonText(EIO).find(std::strerror(EIO)), std::string::npos);
}

// ---------------------------------------------------------------------------
// The project's picture

TEST(SkinSaveProjectPictureTest, AZoomedProjectKeepsThePictureAsOpened) {
  TempFolder out;
  // Separate folders allow both saves to use the name "Sunset" without the second one meeting the
  // first one's project.
  fs::create_directories(out.path() / "first");
  fs::create_directories(out.path() / "second");
  auto run = runAtStep2(kSamplePicture, Placement{ST_USEONLYMAIN, 4, 150, {40, 30}});
  ASSERT_TRUE(run->save(out.path() / "first" / "Sunset.ssk"));
  // Kept as raw bytes, so the second save can be compared exactly and not just by its pixels.
  const std::string firstPicture = archiveFiles(out.path() / "first" / "Sunset.skm").at("SkinMaker.bmp");
  CImage original;
  ASSERT_EQ(original.Load(kSamplePicture), ImageStatus::kOk);
  // Not the 825 x 750 the skin used: the reopen zooms it again.
  EXPECT_TRUE(testing_support::imagesEqual(original, decode(firstPicture)));

  // A separate wizard, so the picture and the zoom can come from the project file alone and not
  // from what the first run still holds in memory.
  WizardRun reopened;
  ASSERT_TRUE(reopened.loadProject(out.path() / "first" / "Sunset.skm"));
  EXPECT_EQ(reopened.data().ZoomPosition, 150);
  ASSERT_TRUE(reopened.toStep2());
  ASSERT_TRUE(reopened.save(out.path() / "second" / "Sunset.ssk"));
  // Storing the zoomed picture instead would have it zoomed again at each reopening, so it would
  // change from one save to the next.
  EXPECT_TRUE(archiveFiles(out.path() / "second" / "Sunset.skm").at("SkinMaker.bmp") == firstPicture)
      << "the reopened project's picture changed";
}

}  // namespace
