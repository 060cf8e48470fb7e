#include "app/core/save/skin_save.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <system_error>
#include <thread>

#include <zlib.h>

#include "app/core/base/dialogs.h"
#include "app/core/base/picture_source.h"
#include "app/core/base/window_index.h"
#include "app/core/base/window_schemes.h"
#include "app/core/desktop/environment.h"
#include "app/core/desktop/trash.h"
#include "app/core/save/save_work.h"
#include "app/core/save/zip_listing.h"
#include "app/strings/string_table.h"
#include "engine/image/colour.h"
#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_value.h"
#include "platform/bmp_codec.h"
#include "platform/file_operations.h"
#include "platform/files.h"
#include "platform/packwell_loader.h"
#include "platform/text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace window_index;

constexpr int kWindowImages = SkinBitmaps::kCount;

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

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::uint32_t crcOf(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

// The CRC-32 of `head` then `rows`, a picture's rows in parts on a few
// threads (a 72 MB picture takes 10 ms on one), joined.
std::uint32_t crcOfPicture(std::span<const std::uint8_t> head, std::span<const std::uint8_t> rows) {
  constexpr std::size_t kParts = 4;
  constexpr std::size_t kThreadsFrom = std::size_t{4} << 20;
  uLong crc = crc32_z(0, head.data(), head.size());
  if (rows.size() < kThreadsFrom) return static_cast<std::uint32_t>(crc32_z(crc, rows.data(), rows.size()));
  const std::size_t part = rows.size() / kParts;
  std::array<uLong, kParts> crcs{};
  const auto crcOfPart = [&](std::size_t i) {
    const std::size_t from = i * part;
    const std::size_t to = i + 1 == kParts ? rows.size() : from + part;
    crcs[i] = crc32_z(0, rows.data() + from, to - from);
  };
  std::vector<std::thread> helpers;
  for (std::size_t i = 1; i < kParts; ++i) helpers.emplace_back(crcOfPart, i);
  crcOfPart(0);
  for (std::thread& helper : helpers) helper.join();
  for (std::size_t i = 0; i < kParts; ++i) {
    const std::size_t length = i + 1 == kParts ? rows.size() - i * part : part;
    crc = crc32_combine(crc, crcs[i], static_cast<z_off_t>(length));
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace

fs::path ProposedSkinPath(const fs::path& folder, std::u16string_view photo) {
  const fs::path stem = NativePath(photo).stem();
  if (stem.empty()) return folder;
  return folder / fs::path(stem).concat(".ssk");
}

SavePaths SavePathsFor(const fs::path& chosen) {
  SavePaths paths;
  // Only the file name loses its extension: a dot in a folder name stays.
  paths.savePath = chosen.parent_path() / chosen.stem();
  paths.title = chosen.stem().string();
  paths.folder = chosen.parent_path().empty() ? fs::path(".") : chosen.parent_path();
  paths.package = fs::path(paths.savePath.string() + ".ssk");
  paths.project = fs::path(paths.savePath.string() + ".skm");
  return paths;
}

std::string SaveReasonText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return strings::text(strings::kReasonDiskFull);
    case EROFS:
      return strings::text(strings::kReasonReadOnly);
    case ENAMETOOLONG:
      return strings::text(strings::kReasonNameTooLong);
    case EACCES:
    case EPERM:
      return strings::text(strings::kReasonPermission);
    case ENOENT:
    case ENOTDIR:
      return strings::text(strings::kPathNotFound);
    default:
      return strings::fill(strings::text(strings::kReasonSystem), {}, {std::strerror(error)});
  }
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

// What went wrong in one save: the system's reason (errno) and/or one of
// the save's own reasons, and the file of the pair it concerns.
struct SkinSaver::Fault {
  int error = 0;
  int reasonId = 0;
  fs::path file;
  explicit operator bool() const { return error != 0 || reasonId != 0; }
};

// The files one archive is to hold, each listed with the size and CRC-32 of
// its bytes. With a component that packs from memory (`inMemory`) the bytes
// stay in memory for it: copies of small files, and for a 24-bit picture
// only its BMP header beside the picture's own rows, which then go to the
// archive in one pass. Otherwise every file is written into the folder for
// the component to pack. A writer set by a test sees every file either way
// and may fail it. After the first failure nothing more is taken.
class SkinSaver::FileSet {
 public:
  FileSet(fs::path folder, const SaveFileWriter& writer, bool inMemory)
      : folder_(std::move(folder)), writer_(writer), inMemory_(inMemory) {}

  bool write(const std::string& name, std::span<const std::uint8_t> bytes) {
    if (error_ != 0) return false;
    if (writer_)
      error_ = writer_(folder_ / name, bytes);
    else if (!inMemory_)
      error_ = WriteNewFile(folder_ / name, bytes);
    if (error_ != 0) return false;
    expected_[name] = ZipEntryInfo{bytes.size(), crcOf(bytes)};
    if (inMemory_) {
      Entry& entry = entries_.emplace_back();
      entry.name = name;
      entry.owned.assign(bytes.begin(), bytes.end());
      entry.pieces.push_back(PackwellBytes{entry.owned.data(), entry.owned.size()});
    }
    return true;
  }
  bool write(const std::string& name, const std::string& bytes) { return write(name, bytesOf(bytes)); }
  /// An image as BMP; an image that cannot be encoded counts as a failed
  /// write. In memory, a 24-bit image is not copied: it must then stay
  /// unchanged until the archive is packed.
  bool writeImage(const std::string& name, const CImage& image) {
    if (error_ != 0) return false;
    std::array<std::uint8_t, kBmpHeaderBytes> header{};
    std::span<const std::uint8_t> rows;
    if (inMemory_ && !writer_ && bmpFileParts(image, header, rows)) {
      Entry& entry = entries_.emplace_back();
      entry.name = name;
      entry.owned.assign(header.begin(), header.end());
      entry.pieces = {PackwellBytes{entry.owned.data(), entry.owned.size()}, PackwellBytes{rows.data(), rows.size()}};
      expected_[name] = ZipEntryInfo{header.size() + rows.size(), crcOfPicture(header, rows)};
      return true;
    }
    std::vector<std::uint8_t> bytes;
    if (image.SaveToMemory(bytes) != ImageStatus::kOk) {
      error_ = EIO;
      return false;
    }
    return write(name, bytes);
  }

  const fs::path& folder() const { return folder_; }
  int error() const { return error_; }
  bool inMemory() const { return inMemory_; }
  const std::map<std::string, ZipEntryInfo>& expected() const { return expected_; }
  /// The entries for the component, in the order they were written; valid
  /// while this set and the images it was given live unchanged.
  std::vector<PackwellMemoryEntry> memoryEntries() const {
    std::vector<PackwellMemoryEntry> list;
    for (const Entry& entry : entries_)
      list.push_back(PackwellMemoryEntry{entry.name.c_str(), entry.pieces.data(),
                                         static_cast<std::uint32_t>(entry.pieces.size()), 0});
    return list;
  }

 private:
  struct Entry {
    std::string name;
    std::vector<std::uint8_t> owned;
    std::vector<PackwellBytes> pieces;
  };
  fs::path folder_;
  const SaveFileWriter& writer_;
  bool inMemory_;
  int error_ = 0;
  std::map<std::string, ZipEntryInfo> expected_;
  // A deque: an entry's name and bytes stay where they are as more come.
  std::deque<Entry> entries_;
};

namespace {
fs::path notesFolderOf(const AppEnvironment& environment) { return environment.GetAppDataFolder() / "saves"; }
}  // namespace

void CleanKilledSaves(const AppEnvironment& environment) { CleanSaveLeftovers(notesFolderOf(environment)); }

fs::path SkinSaver::notesFolder() const { return notesFolderOf(environment_); }

bool SkinSaver::mayReplace(const SavePaths& paths) {
  replaceable_.clear();
  std::error_code ec;
  const bool package = fs::exists(fs::symlink_status(paths.package, ec));
  const bool project = fs::exists(fs::symlink_status(paths.project, ec));
  if (!package && !project) return true;
  const std::string caption = strings::text(strings::kProgramName);
  switch (replace_) {
    case Replace::kNever:
      dialogs_.showMessage(strings::fill(strings::text(strings::kFileExistsNotReplaced), {},
                                         {(package ? paths.package : paths.project).string()}),
                           caption);
      return false;
    case Replace::kConfirmedByDialog:
      // The dialog asked about the package; a project alone of that name
      // belongs to the pair as much, so it is asked about too.
      if (!package &&
          !dialogs_.askYesNo(strings::fill(strings::text(strings::kAskReplaceProject), {}, {paths.project.string()}),
                             caption))
        return false;
      break;
    case Replace::kAlways:
      break;
  }
  replaceable_ = {paths.package, paths.project};
  return true;
}

bool SkinSaver::saveTo(const fs::path& chosen) {
  if (!prepare(chosen)) return false;
  write();
  return finish();
}

bool SkinSaver::prepare(const fs::path& chosen) {
  prepared_ = false;
  written_ = false;
  projectWritten_.clear();
  projectKept_.clear();
  projectPacked_ = false;
  // Without the archive component nothing could be packed: say so before
  // anything is written.
  // Loaded once for the whole save: loading and unloading it for each
  // archive took the loader's lock each time, which parallel makes share.
  archive_ = std::make_shared<PackwellLibrary>();
  archive_->load(environment_.GetProgramFolder());
  if (!archive_->canPack()) {
    archive_.reset();
    dialogs_.showMessage(strings::text(strings::kArchiveComponentMissing), strings::text(strings::kProgramName));
    return false;
  }
  packsFromMemory_ = archive_->canPackEntries();
  std::error_code ec;
  fs::create_directories(environment_.GetAppDataFolder(), ec);
  paths_ = SavePathsFor(chosen);
  // What killed saves left, here and wherever they were saving to.
  CleanSaveLeftovers(notesFolder(), {paths_.folder});
  if (!mayReplace(paths_)) {
    archive_.reset();
    return false;
  }

  step(strings::kSaveStepProject);
  writeSkinConfig(paths_);
  preview_ = WritePreviewBitmap();
  ImageMap imageMap;
  buildProjectDocument(paths_, imageMap);
  // The picture as it was opened, also for a reopened project: a picture
  // saved at its zoomed size would be zoomed again by the next reopen.
  // The opened picture is shared, not copied: it never changes once open.
  projectPicture_.reset();
  if (picture_) {
    projectPicture_ = std::shared_ptr<const CImage>(picture_, &picture_->picture());
  } else {
    auto loaded = std::make_shared<CImage>();
    if (loaded->Load(NativePath(context_.skinData.ImagePath)) == ImageStatus::kOk) projectPicture_ = std::move(loaded);
  }
  writeWindowImages();
  prepared_ = true;
  return true;
}

bool SkinSaver::write() {
  written_ = false;
  if (!prepared_) return false;
  const SavePaths& paths = paths_;
  int error = 0;
  std::unique_ptr<SaveWork> work = SaveWork::create(paths.folder, notesFolder(), error);
  if (!work) return failed(paths, Fault{error, 0, paths.package}, nullptr);
  if (Fault fault = writeProject(work->folder())) {
    if (fault.file.empty()) fault.file = paths.project;
    return failed(paths, fault, work.get());
  }
  step(strings::kSaveStepImages);
  if (Fault fault = WriteLayoutsAndApply(work->folder())) return failed(paths, fault, work.get());
  if (Fault fault = placePair(paths, *work)) return failed(paths, fault, work.get());
  work.reset();
  projectWritten_ = paths.project;
  written_ = true;
  return true;
}

bool SkinSaver::finish() {
  if (!prepared_) return false;
  prepared_ = false;
  // The values go; what the save took from the engine objects goes with them.
  layoutBytes_.clear();
  windowBitmaps_.clear();
  projectPicture_.reset();
  archive_.reset();
  if (!written_) return false;
  if (windowCount_ > 0) startPlayer(paths_);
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

std::vector<std::uint8_t> SkinSaver::WritePreviewBitmap() {
  std::vector<std::uint8_t> bytes;
  CImage preview;
  if (preview.Load(environment_.themeFolder() / "Preview.bmp") != ImageStatus::kOk) return bytes;
  const CImage& main = images_.previewPictures[0];
  if (!main.IsNull())
    main.Draw(preview, RECT{16, 7, 16 + 200, 7 + 100}, RECT{0, 0, main.GetWidth(), main.GetHeight()},
              Interpolation::kBicubic);
  if (preview.SaveToMemory(bytes) != ImageStatus::kOk) bytes.clear();
  return bytes;
}

void SkinSaver::buildProjectDocument(const SavePaths& paths, ImageMap& imageMap) {
  const SkinData& data = context_.skinData;
  // A failed save before this one left its project tree: built on it, the
  // document would hold the layout and the settings twice.
  CSkinpress::DestroyXml(&layouts_.projectRoot);
  layouts_.MakeSkinMakerConfigXml(enginePath(paths.savePath), data, &imageMap);
  layouts_.SetWindowColorXml(data.MainColor, data.MainColor);
  for (int window = 1; window <= 6; ++window) layouts_.SetWindowColorXml(schemes_.colours(window), window);
  projectXml_ = Utf16ToCp949(CSkinpress::MakeXmlString(&layouts_.projectRoot));
}

SkinSaver::Fault SkinSaver::writeProject(const fs::path& workFolder) {
  const fs::path folder = workFolder / "project";
  if (::mkdir(folder.c_str(), 0700) != 0) return Fault{errno, 0, {}};
  FileSet files(folder, writer_, packsFromMemory_);
  files.write("SkinMaker.xml", projectXml_);
  if (!projectPicture_ || projectPicture_->IsNull()) return Fault{0, strings::kReasonCannotOpen, {}};
  files.writeImage("SkinMaker.bmp", *projectPicture_);
  if (files.error() != 0) return Fault{files.error(), 0, {}};
  step(strings::kSaveStepPacking);
  Fault fault = packVerified(folder, workFolder / "project.skm", files, {});
  projectPacked_ = !fault;
  return fault;
}

SkinSaver::Fault SkinSaver::packVerified(const fs::path& folder, const fs::path& archive, const FileSet& files,
                                         const fs::path& named) {
  if (!archive_ || !archive_->canPack()) return Fault{0, strings::kArchiveComponentMissing, named};
  const PackwellLibrary& library = *archive_;
  library.init();
  errno = 0;
  const std::int32_t status =
      files.inMemory() ? library.addEntries(archive, files.memoryEntries()) : library.add(archive, folder);
  // The component leaves the system's reason of a failed write in errno.
  const int reason = errno;
  if (status != PACKWELL_OK && reason != 0 && status != PACKWELL_ERR_LIMIT) return Fault{reason, 0, named};
  // Whatever the component answered, the archive must hold exactly what was
  // written, byte for byte as far as the CRC tells: its central directory
  // against the sizes and CRC-32 taken here, without reading the data back.
  const std::optional<std::map<std::string, ZipEntryInfo>> listed = ListZipContents(archive);
  if (status != PACKWELL_OK || !listed || *listed != files.expected()) {
    std::error_code ec;
    fs::remove(archive, ec);
    return Fault{0, strings::kReasonArchiveIncomplete, named};
  }
  return Fault{};
}

void SkinSaver::writeWindowImages() {
  // The same writers that draw the skin before it is saved, on copies of the
  // layouts: step 2's own objects stay as they are, and a save tried again
  // writes the same.
  const SkinSheetSources sources =
      SheetSourcesOf(context_.skinData, schemes_, picture_.get(), environment_.themeFolder());
  SkinFiles files = WriteSkinInMemory(sources, layouts_, images_);
  layoutBytes_.assign(kLayoutCount, std::string());
  windowBitmaps_.assign(kWindowImages, CImage());
  windowCount_ = 0;
  for (int i = 0; i < kLayoutCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (i < kWindowImages) {
      if (files.bitmaps[at].IsNull()) continue;
      windowBitmaps_[at] = std::move(files.bitmaps[at]);
      ++windowCount_;
    }
    layoutBytes_[at] = Utf16ToCp949(CSkinpress::MakeXmlString(&files.layouts->layoutRoots[i]));
  }
}

SkinSaver::Fault SkinSaver::WriteLayoutsAndApply(const fs::path& workFolder) {
  step(strings::kSaveStepLayouts);
  const fs::path folder = workFolder / "skin";
  if (::mkdir(folder.c_str(), 0700) != 0) return Fault{errno, 0, {}};
  FileSet files(folder, writer_, packsFromMemory_);
  if (!preview_.empty()) files.write("preview.bmp", preview_);
  for (int i = 0; i < kLayoutCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // A window without its image is not part of the skin.
    if (i < kWindowImages && windowBitmaps_[at].IsNull()) continue;
    const std::string name = strings::text(strings::kLayoutNameBase + i);
    files.write(name + ".xml", layoutBytes_[at]);
    if (i < kWindowImages) files.writeImage(name + ".bmp", windowBitmaps_[at]);
  }
  // The stream files as they are; one that cannot be read is left out, as
  // the folder may hold things that are not files.
  std::error_code ec;
  for (const fs::path& entry : ListFolder(environment_.streamFolder())) {
    std::string bytes;
    if (!fs::is_regular_file(entry, ec) || ReadWholeFile(entry, bytes) != 0) continue;
    files.write(entry.filename().string(), bytes);
  }
  if (files.error() != 0) return Fault{files.error(), 0, {}};
  step(strings::kSaveStepPacking);
  return packVerified(folder, workFolder / "skin.ssk", files, {});
}

SkinSaver::Fault SkinSaver::placePair(const SavePaths& paths, SaveWork& work) {
  const fs::path newProject = work.folder() / "project.skm";
  const fs::path newPackage = work.folder() / "skin.ssk";
  std::vector<TrashedFile> trashed;
  const auto undo = [&] {
    for (auto it = trashed.rbegin(); it != trashed.rend(); ++it) RestoreFromTrash(*it);
  };
  // The old pair goes only now that the new one is whole, and to the trash,
  // so that an unwanted replace can be undone.
  std::error_code ec;
  for (const fs::path& old : {paths.package, paths.project}) {
    if (!fs::exists(fs::symlink_status(old, ec))) continue;
    if (std::find(replaceable_.begin(), replaceable_.end(), old) == replaceable_.end()) {
      undo();
      return Fault{0, strings::kReasonAppeared, old};
    }
    int error = 0;
    const std::optional<TrashedFile> moved = MoveToTrash(old, environment_.dataHome() / "Trash", error);
    if (!moved) {
      undo();
      return Fault{error, strings::kReasonTrashRefused, old};
    }
    work.noteTrashed(*moved);
    trashed.push_back(*moved);
  }
  // Linked in without replacing: another save that placed the same name
  // meanwhile keeps its files and this one says so.
  if (const int error = MoveWithoutReplacing(newProject, paths.project); error != 0) {
    undo();
    return Fault{error, error == EEXIST ? strings::kReasonAppeared : 0, paths.project};
  }
  work.notePlaced(paths.project);
  if (const int error = MoveWithoutReplacing(newPackage, paths.package); error != 0) {
    ::rename(paths.project.c_str(), newProject.c_str());
    undo();
    return Fault{error, error == EEXIST ? strings::kReasonAppeared : 0, paths.package};
  }
  work.notePlaced(paths.package);
  work.commit();
  return Fault{};
}

fs::path SkinSaver::keepProject(const SavePaths& paths, const fs::path& archive) {
  // How many names a kept project may try ("Sunset.skm", "Sunset (2).skm", ...).
  constexpr int kKeptProjectNames = 100;
  const fs::path appData = environment_.GetAppDataFolder();
  for (int n = 1; n <= kKeptProjectNames; ++n) {
    const fs::path placed = appData / (paths.title + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".skm");
    const int error = MoveWithoutReplacing(archive, placed);
    if (error == 0) return placed;
    if (error != EEXIST) break;
  }
  return {};
}

bool SkinSaver::failed(const SavePaths& paths, const Fault& fault, SaveWork* work) {
  // The user's work is the project: kept once, in the application-data
  // folder, when it was packed whole, or packed there again when the target
  // could not take it.
  fs::path kept;
  if (!keepsProject_) projectPacked_ = false;
  if (work && projectPacked_) kept = keepProject(paths, work->folder() / "project.skm");
  if (kept.empty() && keepsProject_ && !projectXml_.empty()) {
    int error = 0;
    const fs::path appData = environment_.GetAppDataFolder();
    if (std::unique_ptr<SaveWork> spare = SaveWork::create(appData, notesFolder(), error)) {
      if (!writeProject(spare->folder())) kept = keepProject(paths, spare->folder() / "project.skm");
    }
  }
  projectKept_ = kept;
  const fs::path named = fault.file.empty() ? paths.package : fault.file;
  std::string reason;
  if (fault.reasonId == strings::kReasonTrashRefused)
    reason = strings::fill(strings::text(fault.reasonId), {}, {SaveReasonText(fault.error)});
  else if (fault.reasonId != 0)
    reason = strings::text(fault.reasonId);
  else
    reason = SaveReasonText(fault.error);
  std::string text = strings::fill(strings::text(strings::kSaveFailedBecause), {}, {named.string(), reason});
  if (keepsProject_) {
    text += "\r\n";
    text += kept.empty() ? strings::text(strings::kWorkNotKept)
                         : strings::fill(strings::text(strings::kWorkKeptAt), {}, {kept.string()});
  }
  dialogs_.showMessage(text, strings::text(strings::kProgramName));
  return false;
}

void SkinSaver::startPlayer(const SavePaths& paths) {
  if (!startsPlayer_) return;
  const std::u16string root = environment_.ReadPlayerRootDir();
  if (!root.empty()) {
    const fs::path player = NativePath(root) / "Mirelo";
    std::error_code ec;
    if (fs::is_regular_file(player, ec) && ::access(player.c_str(), X_OK) == 0) {
      starter_(player, {"/skin", paths.package.string()});
      return;
    }
    // The settings name a player that is not there (any more): the user
    // still sees the skin, and learns why not in the player.
    dialogs_.showMessage(strings::fill(strings::text(strings::kPlayerNotThere), {}, {player.string()}),
                         strings::text(strings::kProgramName));
  }
  // No player here: show the skin with the viewer instead.
  const fs::path viewer = environment_.GetProgramFolder() / "mirelo-skin-view";
  std::error_code ec;
  if (fs::exists(viewer, ec)) starter_(viewer, {paths.package.string()});
}
