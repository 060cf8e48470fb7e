#include "app/core/save/skin_save.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <optional>
#include <system_error>

#include "app/core/base/dialogs.h"
#include "app/core/desktop/environment.h"
#include "app/core/base/picture_source.h"
#include "app/core/base/window_index.h"
#include "app/core/base/window_schemes.h"
#include "app/core/save/zip_listing.h"
#include "app/strings/string_table.h"
#include "engine/image/colour.h"
#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_value.h"
#include "platform/files.h"
#include "platform/packwell_loader.h"
#include "platform/text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace window_index;

constexpr int kWindowImages = SkinBitmaps::kCount;
// How many names a project kept in the application-data folder may try
// ("Sunset.skm", "Sunset (2).skm", ...).
constexpr int kKeptProjectNames = 100;

std::u16string enginePath(const fs::path& path) { return EnginePath(path); }

// Today's date as the skin information wants it: year/month/day, no
// leading zeros; a part the local-time conversion cannot give is 0.
std::string todayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return "0/0/0";
  return std::to_string(local.tm_year + 1900) + "/" + std::to_string(local.tm_mon + 1) + "/" +
         std::to_string(local.tm_mday);
}

// Packs `folder` into a new file beside `beside` (same folder, a name no
// file had) and checks that the archive lists every file of the folder. The
// new file's path, or nothing, and then no file of it is left. Packing never
// writes to the final name itself: an old file there is neither taken for
// the new archive nor lost when packing fails.
std::optional<fs::path> packChecked(const fs::path& programFolder, const fs::path& folder, const fs::path& beside) {
  PackwellLibrary library;
  library.load(programFolder);
  if (!library.canPack()) return std::nullopt;
  std::string name = beside.string() + ".part-XXXXXX";
  const int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) return std::nullopt;
  ::close(descriptor);
  const fs::path packed = name;
  library.init();
  library.add(packed, folder);
  const std::optional<std::map<std::string, std::uint64_t>> listed = ListZipEntries(packed);
  if (!listed || *listed != ListFolderFiles(folder)) {
    std::error_code ec;
    fs::remove(packed, ec);
    return std::nullopt;
  }
  return packed;
}

}  // namespace

SavePaths SavePathsFor(const fs::path& chosen, const fs::path& appDataFolder) {
  SavePaths paths;
  // Only the file name loses its extension: a dot in a folder name stays.
  paths.savePath = chosen.parent_path() / chosen.stem();
  paths.title = chosen.stem().string();
  paths.projectFolder = appDataFolder / paths.title;
  paths.package = fs::path(paths.savePath.string() + ".ssk");
  paths.project = fs::path(paths.savePath.string() + ".skm");
  return paths;
}

bool StartDetached(const fs::path& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session: the player outlives the wizard and gets none of its signals.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, raw.data(), environ);
  posix_spawnattr_destroy(&attributes);
  return error == 0;
}

bool DeleteFolderTree(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  fs::remove_all(folder, ec);
  return !ec && !fs::exists(folder, ec);
}

bool MoveWithoutReplacing(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (fs::exists(to, ec)) return false;
  // A hard link fails when the name exists, so no other writer can be
  // overwritten between the check and the move.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno != EXDEV && errno != EPERM && errno != ENOTSUP) return false;
  // Another file system: copy under a temporary name beside the target, then
  // link that in.
  const fs::path temporary = fs::path(to.string() + ".part-" + std::to_string(::getpid()));
  fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return false;
  }
  const bool linked = ::link(temporary.c_str(), to.c_str()) == 0;
  fs::remove(temporary, ec);
  if (linked) fs::remove(from, ec);
  return linked;
}

SkinSaver::SkinSaver(WizardContext& context, CSkinpress& layouts, CImageControl& images, const WindowSchemes& schemes,
                     const AppEnvironment& environment, Dialogs& dialogs, std::shared_ptr<const PictureSource> picture)
    : context_(context),
      layouts_(layouts),
      images_(images),
      schemes_(schemes),
      environment_(environment),
      dialogs_(dialogs),
      picture_(std::move(picture)) {}

void SkinSaver::step(int textId) {
  if (progress_) progress_(textId);
}

bool SkinSaver::SaveSkin() {
  const std::optional<fs::path> chosen =
      dialogs_.saveFile(environment_.GetSaveInitialFolder(), strings::text(strings::kSkinFileFilter), "ssk");
  if (!chosen || chosen->empty()) return false;
  return saveTo(*chosen);
}

bool SkinSaver::createFolder(const fs::path& folder) {
  std::error_code ec;
  const std::string caption = strings::text(strings::kProgramName);
  if (fs::exists(folder, ec)) {
    dialogs_.showMessage(strings::text(strings::kFolderExists), caption);
    return false;
  }
  if (!fs::is_directory(folder.parent_path(), ec) || !fs::create_directory(folder, ec) || ec) {
    dialogs_.showMessage(strings::text(strings::kPathNotFound), caption);
    return false;
  }
  return true;
}

void SkinSaver::failed(const fs::path& keptFolder) {
  dialogs_.showMessage(strings::fill(strings::text(strings::kSaveFailedKeptFolder), {}, {keptFolder.string()}),
                       strings::text(strings::kProgramName));
}

bool SkinSaver::saveTo(const fs::path& chosen) {
  // Without the archive component nothing could be packed: say so before
  // anything is written.
  {
    PackwellLibrary archive;
    archive.load(environment_.GetProgramFolder());
    if (!archive.canPack()) {
      dialogs_.showMessage(strings::text(strings::kArchiveComponentMissing), strings::text(strings::kProgramName));
      return false;
    }
  }
  std::error_code ec;
  const fs::path appData = environment_.GetAppDataFolder();
  fs::create_directories(appData, ec);
  const SavePaths paths = SavePathsFor(chosen, appData);
  if (!createFolder(paths.savePath)) return false;
  if (!createFolder(paths.projectFolder)) {
    // The skin folder made a moment ago is still empty: leaving it would
    // refuse the next save under the same name.
    fs::remove(paths.savePath, ec);
    return false;
  }
  step(strings::kSaveStepProject);
  writeSkinConfig(paths);
  WritePreviewBitmap(paths);
  ImageMap imageMap;
  if (!writeProject(paths, imageMap)) {
    // The skin folder holds only the preview so far, made again by the next
    // save; left behind it would refuse the same name then.
    DeleteFolderTree(paths.savePath);
    return false;
  }
  step(strings::kSaveStepImages);
  writeWindowImages(imageMap);
  if (!WriteLayoutsAndApply(paths)) return false;
  layouts_.ClearXml();
  images_.ClearBmp();
  return true;
}

void SkinSaver::writeSkinConfig(const SavePaths& paths) {
  _tagXMLNode& root = layouts_.layoutRoots[kSkinConfigLayout];
  const std::u16string title = Utf8ToUtf16(paths.title);
  const std::u16string values[6] = {title, u"1.0.0.4", u"Quillon", Utf8ToUtf16(todayText()), title, title};
  for (std::size_t i = 0; i < 6; ++i) {
    _tagXMLNode* child = root.childAt(i);
    _tagXMLAttribute* attribute = child ? child->attributeAt(0) : nullptr;
    if (attribute) attribute->value = values[i];
  }
}

void SkinSaver::WritePreviewBitmap(const SavePaths& paths) {
  CImage preview;
  if (preview.Load(environment_.themeFolder() / "Preview.bmp") != ImageStatus::kOk) return;
  const CImage& main = images_.previewPictures[0];
  if (!main.IsNull())
    main.Draw(preview, RECT{16, 7, 16 + 200, 7 + 100}, RECT{0, 0, main.GetWidth(), main.GetHeight()},
              Interpolation::kBicubic);
  preview.Save(paths.savePath / "preview.bmp");
}

bool SkinSaver::writeProject(const SavePaths& paths, ImageMap& imageMap) {
  const SkinData& data = context_.skinData;
  // A failed save before this one left its project tree: built on it, the
  // document would hold the layout and the settings twice.
  CSkinpress::DestroyXml(&layouts_.projectRoot);
  layouts_.MakeSkinMakerConfigXml(enginePath(paths.savePath), data, &imageMap);
  layouts_.SetWindowColorXml(data.MainColor, data.MainColor);
  for (int window = 1; window <= 6; ++window) layouts_.SetWindowColorXml(schemes_.colours(window), window);
  CSkinpress::WriteXmlFile(enginePath(paths.projectFolder / "SkinMaker.xml"), &layouts_.projectRoot);

  // The picture as it was opened, also for a reopened project: a picture
  // saved at its zoomed size would be zoomed again by the next reopen.
  const fs::path pictureFile = paths.projectFolder / "SkinMaker.bmp";
  if (picture_) {
    picture_->picture().Save(pictureFile);
  } else {
    CImage picture;
    if (picture.Load(NativePath(data.ImagePath)) == ImageStatus::kOk) picture.Save(pictureFile);
  }

  step(strings::kSaveStepPacking);
  const std::optional<fs::path> packed =
      packChecked(environment_.GetProgramFolder(), paths.projectFolder, paths.project);
  if (!packed) {
    failed(paths.projectFolder);
    return false;
  }
  // An existing project is never replaced, neither at the target nor one an
  // earlier save kept in the application-data folder: the new one goes there
  // under the first name no file has.
  std::error_code ec;
  fs::path placed = paths.project;
  bool moved = MoveWithoutReplacing(*packed, placed);
  for (int n = 1; !moved && n <= kKeptProjectNames; ++n) {
    placed = fs::path(paths.projectFolder.string() + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".skm");
    moved = MoveWithoutReplacing(*packed, placed);
    if (!moved && !fs::exists(placed, ec)) break;  // not a taken name: the folder refuses the file
  }
  if (!moved) {
    fs::remove(*packed, ec);
    failed(paths.projectFolder);
    return false;
  }
  projectWritten_ = placed;
  if (placed != paths.project)
    dialogs_.showMessage(strings::fill(strings::text(strings::kProjectKeptElsewhere), {}, {placed.string()}),
                         strings::text(strings::kProgramName));
  if (!DeleteFolderTree(paths.projectFolder)) {
    failed(paths.projectFolder);
    return false;
  }
  return true;
}

void SkinSaver::writeWindowImages(ImageMap& imageMap) {
  // The same writers that draw the skin before it is saved.
  SkinSheetSources sources;
  sources.data = context_.skinData;
  for (int window = 0; window < kSkinSheetCount; ++window)
    sources.colours[static_cast<std::size_t>(window)] = schemes_.colours(window);
  sources.bandMini = schemes_.bandMiniPicture();
  sources.picture = picture_.get();
  sources.themeFolder = environment_.themeFolder();
  std::array<CImage*, kSkinSheetCount> targets{};
  for (int i = 0; i < kSkinSheetCount; ++i) targets[static_cast<std::size_t>(i)] = &context_.bitmaps.replace(i);
  WriteSkinSheets(sources, layouts_, images_, imageMap, targets);
}

bool SkinSaver::WriteLayoutsAndApply(const SavePaths& paths) {
  step(strings::kSaveStepLayouts);
  // The outline marks go from a copy: the layout stays as step 2 holds it,
  // so that a save tried again after a failure draws and writes the same.
  _tagXMLNode control;
  CSkinpress::CopyXml(&control, &layouts_.layoutRoots[0]);
  if (_tagXMLNode* controls = control.childAt(1)) layouts_.RemoveOutlineAttr(controls);
  int written = 0;
  for (int i = 0; i < kLayoutCount; ++i) {
    const std::string name = strings::text(strings::kLayoutNameBase + i);
    const CImage* image = i < kWindowImages ? context_.bitmaps.images[static_cast<std::size_t>(i)].get() : nullptr;
    if (i < kWindowImages && (!image || image->IsNull())) continue;
    CSkinpress::WriteXmlFile(enginePath(paths.savePath / (name + ".xml")),
                             i == 0 ? &control : &layouts_.layoutRoots[i]);
    if (image) {
      image->Save(paths.savePath / (name + ".bmp"));
      ++written;
    }
  }
  CopyStreamFiles(paths.savePath);
  step(strings::kSaveStepPacking);
  if (!PackFolder(paths.savePath, paths.package)) {
    failed(paths.savePath);
    return false;
  }
  if (written > 0 && startsPlayer_) {
    const std::u16string root = environment_.ReadPlayerRootDir();
    if (!root.empty()) {
      starter_(NativePath(root) / "Mirelo", {"/skin", paths.package.string()});
    } else {
      // No player here: show the skin with the viewer instead.
      const fs::path viewer = environment_.GetProgramFolder() / "mirelo-skin-view";
      std::error_code ec;
      if (fs::exists(viewer, ec)) starter_(viewer, {paths.package.string()});
    }
  }
  return true;
}

bool SkinSaver::PackFolder(const fs::path& folder, const fs::path& archive) {
  // The work folder goes only when the archive holds every one of its files;
  // the archive replaces an old one (the save dialog asked) only then.
  const std::optional<fs::path> packed = packChecked(environment_.GetProgramFolder(), folder, archive);
  if (!packed) return false;
  std::error_code ec;
  fs::rename(*packed, archive, ec);
  if (ec) {
    fs::remove(*packed, ec);
    return false;
  }
  return DeleteFolderTree(folder);
}

void SkinSaver::CopyStreamFiles(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(environment_.streamFolder(), ec)) {
    std::error_code copyError;
    fs::copy(entry.path(), folder / entry.path().filename(),
             fs::copy_options::overwrite_existing | fs::copy_options::recursive, copyError);
  }
}
