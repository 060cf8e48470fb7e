#pragma once

// Shared fixtures of the save, reopen and job tests: a program folder made of
// links to the bundled data and an archive component, the wizard walked to
// step 2 with a saver whose player start is recorded, and the archive
// helpers that list and unpack what a save wrote with the real component.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "app/core/desktop/environment.h"
#include "app/core/pages/image_load_page.h"
#include "app/core/pages/skin_setting_page.h"
#include "app/core/pages/wizard.h"
#include "app/core/save/skin_save.h"
#include "platform/packwell_loader.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/archive/zip_builder.h"
#include "tests/support/temp_folder.h"

namespace save_testing {

namespace fs = std::filesystem;

inline const fs::path kDataFolder = fs::path(SKINPRESS_SOURCE_DIR) / "data";
/// The built archive component.
inline const fs::path kPackwellLibrary = PACKWELL_LIBRARY;
/// The bundled 550 x 500 sample photo.
inline const fs::path kSamplePicture = kDataFolder / "sample" / "landscape.bmp";
/// The files of the bundled stream folder, copied into every skin.
inline const std::vector<std::string> kStreamFiles = {"license.txt", "readme.txt"};
/// The thirteen layout names, in the order of the window index.
inline const std::vector<std::string> kLayoutNames = {
    "Control",        "Equalizer",        "Lyric",           "Playlist",        "Control_Shade",
    "Lyric_Shade",    "MireloBand",       "MireloBand_Vert", "MireloBandChild", "MireloBandChild_Vert",
    "MireloBandInfo", "MireloBandNotify", "SkinConfig"};

/// A file's bytes; empty when it cannot be read.
inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Every regular file under `folder` by its relative path ("/" between
/// components), with its bytes.
inline std::map<std::string, std::string> folderFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file()) files[fs::relative(it->path(), folder).generic_string()] = readFile(it->path());
  }
  return files;
}

/// The names of the entries a ZIP archive lists, read with the archive
/// tests' own reader (not the program's listing).
inline std::vector<std::string> archiveNames(const fs::path& archive) {
  std::vector<std::string> names;
  for (const archive_testing::ZipListing& entry : archive_testing::listZip(readFile(archive)))
    names.push_back(entry.name);
  return names;
}

/// Unpacks `archive` with the real component into `folder` (made fresh).
inline bool unpackInto(const fs::path& archive, const fs::path& folder) {
  PackwellLibrary library;
  library.load(kPackwellLibrary.parent_path());
  if (!library.canUnpack()) return false;
  library.init();
  return library.extract(archive, folder) == PACKWELL_OK;
}

/// The files an archive holds, unpacked with the real component.
inline std::map<std::string, std::string> archiveFiles(const fs::path& archive) {
  testing_support::TempFolder folder;
  if (!unpackInto(archive, folder.path() / "out")) {
    ADD_FAILURE() << "cannot unpack " << archive;
    return {};
  }
  return folderFiles(folder.path() / "out");
}

/// Packs `folder` into `archive` with the real component.
inline bool packFolder(const fs::path& folder, const fs::path& archive) {
  PackwellLibrary library;
  library.load(kPackwellLibrary.parent_path());
  if (!library.canPack()) return false;
  library.init();
  return library.add(archive, folder) == PACKWELL_OK;
}

/// A SkinConfig document with its date's value blanked, for comparing saves
/// made on different days.
inline std::string withoutDate(const std::string& skinConfig) {
  static const std::regex kDate(R"(<Date value="[^"]*")");
  return std::regex_replace(skinConfig, kDate, "<Date value=\"\"");
}

/// What two saves of one skin must share: every file of the package and,
/// under "project/", of the project beside it, the date aside.
inline std::map<std::string, std::string> savedFiles(const fs::path& package) {
  std::map<std::string, std::string> files = archiveFiles(package);
  files["SkinConfig.xml"] = withoutDate(files["SkinConfig.xml"]);
  for (auto& [name, bytes] : archiveFiles(fs::path(package).replace_extension(".skm")))
    files["project/" + name] = bytes;
  return files;
}

/// Whether two saves wrote the same files; names the first that differs.
inline ::testing::AssertionResult sameFiles(const std::map<std::string, std::string>& expected,
                                            const std::map<std::string, std::string>& actual) {
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) return ::testing::AssertionFailure() << name << " is missing";
    if (found->second != bytes) return ::testing::AssertionFailure() << name << " differs";
  }
  for (const auto& [name, bytes] : actual)
    if (!expected.count(name)) return ::testing::AssertionFailure() << name << " is extra";
  return ::testing::AssertionSuccess();
}

/// A program folder in a temporary folder: theme/, template/, stream/ and
/// sample/ link to the bundled data, libPackwell.so to an archive component
/// (the real one unless a test changes it).
class ProgramFolder {
 public:
  ProgramFolder() {
    for (const char* data : {"theme", "template", "stream", "sample"})
      fs::create_directory_symlink(kDataFolder / data, folder() / data);
    useArchive(kPackwellLibrary);
  }
  const fs::path& folder() const { return temp_.path(); }
  /// The program's own path: what the environment derives the folder from.
  fs::path programPath() const { return folder() / "MireloSkinMaker"; }
  /// libPackwell.so becomes a link to `library`.
  void useArchive(const fs::path& library) {
    removeArchive();
    fs::create_symlink(library, folder() / PackwellLibrary::kFileName);
  }
  /// A variant of tests/app_core/broken_packwell.cmake.
  void useBrokenArchive(const std::string& variant) {
    useArchive(fs::path(BROKEN_PACKWELL_DIR) / variant / PackwellLibrary::kFileName);
  }
  void removeArchive() {
    std::error_code ec;
    fs::remove(folder() / PackwellLibrary::kFileName, ec);
  }
  /// A file named like the skin viewer: the save only looks for it.
  void addViewer() { writeFile(folder() / "mirelo-skin-view", "#!/bin/sh\n"); }

 private:
  testing_support::TempFolder temp_;
};

/// One start of another program that a save asked for.
struct StartCall {
  fs::path program;
  std::vector<std::string> args;
  /// Whether the last argument named an existing file when the start was asked for.
  bool lastArgumentExisted = false;
};

/// The wizard of one run, headless: the image load page, the skin setting
/// page and the step machine over a ProgramFolder and a home of its own.
/// Next on step 2 saves with a SkinSaver whose program starts are recorded
/// (nothing is ever started) and whose progress steps are recorded.
class WizardRun {
 public:
  explicit WizardRun(int skinType = ST_USEONLYMAIN)
      : environment(wizard_testing::TestEnvironment(program.programPath(), home.path())),
        page(context, environment, dialogs, bitmaps),
        setting(context, environment, dialogs),
        wizard(context, page, dialogs,
               SkinSettingStep{[this] { setting.enter(page.sharedPicture()); }, [this] { return finish(); },
                               [this] { return setting.enteredWith(page.sharedPicture().get()); },
                               [this] { return setting.canUndo(); }}) {
    context.skinData.SkinType = skinType;
    wizard.GoNext();
  }
  WizardRun(const WizardRun&) = delete;
  WizardRun& operator=(const WizardRun&) = delete;

  /// Load Image on step 1 with `picture` chosen in the file dialog.
  bool loadPicture(const fs::path& picture) {
    dialogs.files.push_back(picture);
    return page.LoadImage();
  }
  /// Load Skin on step 1 with `project` chosen in the file dialog.
  bool loadProject(const fs::path& project) {
    dialogs.files.push_back(project);
    return page.LoadProject();
  }
  /// Clicks the list item that carries `value` (a template number, or a
  /// layout variant for skin type 1). False when none carries it.
  bool selectItem(int value) {
    const auto& items = page.templateList().items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (static_cast<int>(items[i].value) != value) continue;
      page.templateList().click(i);
      page.SelectTemplate();
      return true;
    }
    return false;
  }
  /// Next from step 1: builds the skin. True when step 2 was reached.
  bool toStep2() {
    wizard.GoNext();
    return wizard.WizardStep() == 2;
  }
  /// Next on step 2 with `chosen` answered in the save dialog. True when the
  /// save succeeded (the wizard then closes).
  bool save(const fs::path& chosen) {
    dialogs.saveFiles.push_back(chosen);
    wizard.GoNext();
    return wizard.saved();
  }
  /// The player's folder as the player's own settings file names it.
  void setPlayerRoot(const fs::path& root) {
    writeFile(home.path() / "config" / "Quillon" / "Mirelo.conf", "[General]\nRootDir=" + root.string() + "\n");
  }
  /// The application-data folder (where project work folders and the
  /// unpack folder lie).
  fs::path appData() const { return environment.GetAppDataFolder(); }
  fs::path unpackFolder() const { return appData() / "currentSkin"; }
  const SkinData& data() const { return context.skinData; }

  testing_support::TempFolder home;
  ProgramFolder program;
  AppEnvironment environment;
  wizard_testing::AnsweredDialogs dialogs;
  wizard_testing::FileBitmaps bitmaps;
  WizardContext context;
  ImageLoadPage page;
  SkinSettingPage setting;
  Wizard wizard;

  /// Program starts the saves asked for.
  std::vector<StartCall> started;
  /// The progress steps of the saves (string ids), in order.
  std::vector<int> steps;
  /// Called at every progress step, while the save runs.
  std::function<void(int stepTextId)> onStep;
  /// Where the last save put its project.
  fs::path projectWritten;
  /// The saves' file writer (empty: the real one) and leave to replace.
  SaveFileWriter writer;
  SkinSaver::Replace replace = SkinSaver::Replace::kConfirmedByDialog;

 private:
  bool finish() {
    setting.publishEngine();
    SkinSaver saver(context, setting.skinpress(), setting.imageControl(), setting.panel().schemes(), environment, dialogs,
                    page.sharedPicture());
    saver.setStarter([this](const fs::path& startedProgram, const std::vector<std::string>& args) {
      std::error_code ec;
      started.push_back(StartCall{startedProgram, args, !args.empty() && fs::exists(args.back(), ec)});
      return true;
    });
    saver.setProgress([this](int id) {
      steps.push_back(id);
      if (onStep) onStep(id);
    });
    if (writer) saver.setFileWriter(writer);
    saver.setReplace(replace);
    const bool saved = saver.SaveSkin();
    projectWritten = saver.projectWritten();
    return saved;
  }
};

/// A run that has loaded `picture`, picked `item` (template or layout
/// variant), zoomed, placed the start and reached step 2.
struct Placement {
  int skinType = ST_USEONLYMAIN;
  int item = 1;
  int zoom = 100;
  POINT start{0, 0};
};
inline std::unique_ptr<WizardRun> runAtStep2(const fs::path& picture, const Placement& placement) {
  auto run = std::make_unique<WizardRun>(placement.skinType);
  EXPECT_TRUE(run->loadPicture(picture));
  EXPECT_TRUE(run->selectItem(placement.item)) << "item " << placement.item << " not offered";
  EXPECT_EQ(run->page.zoomTo(placement.zoom), placement.zoom);
  run->page.placeAt(placement.start);
  EXPECT_TRUE(run->toStep2());
  return run;
}

}  // namespace save_testing
