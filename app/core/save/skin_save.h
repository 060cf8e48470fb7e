#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/core/base/wizard_context.h"
#include "app/core/drawing/skin_sheets.h"
#include "engine/image/analyser_colours.h"
#include "engine/layout/image_map.h"
#include "platform/image.h"

class AppEnvironment;
class CImageControl;
class CSkinpress;
class Dialogs;
class PackwellLibrary;
class PictureSource;
class SaveWork;
class WindowSchemes;

/// The paths of one save, from the file the user chose.
struct SavePaths {
  /// The chosen path without its file name's extension ("/a/my.skins/Sunset"
  /// from "/a/my.skins/Sunset.ssk").
  std::filesystem::path savePath;
  /// The save path's last component ("Sunset").
  std::string title;
  /// The folder the two files go into (the save path's parent).
  std::filesystem::path folder;
  std::filesystem::path package;  // savePath + ".ssk"
  std::filesystem::path project;  // savePath + ".skm"
};
SavePaths SavePathsFor(const std::filesystem::path& chosen);

/// What the save dialog proposes: `folder` with the photo's name and ".ssk"
/// ("Sunset.ssk" for ".../Sunset.jpg"), or `folder` alone without a photo.
std::filesystem::path ProposedSkinPath(const std::filesystem::path& folder, std::u16string_view photo);

/// The user's words for why a file could not be written: an errno value
/// (disk full, read-only, name too long, permission, a missing folder, or
/// the system's own text for anything else).
std::string SaveReasonText(int error);

/// Undoes and removes what saves killed before they ended left (their
/// notes in the application-data folder name their work folders); run at
/// start-up. Every save also does it first.
void CleanKilledSaves(const AppEnvironment& environment);

/// Sees one new file of a save (its path in the work folder and its bytes)
/// and answers 0 or the errno of the failure. Without one, a component that
/// packs from memory gets the bytes directly (no file is written) and an
/// older one gets the files written to disk; tests put in one that fails.
using SaveFileWriter = std::function<int(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)>;

/// The steps a save reports while it runs (string ids of their names).
using SaveProgress = std::function<void(int stepTextId)>;

/// How the player is started after a save; the default starts the program
/// detached with the arguments, without a shell. Tests replace it.
using ProgramStarter = std::function<bool(const std::filesystem::path& program, const std::vector<std::string>& args)>;
/// Starts `program` with `args` in a new session, not waited for.
bool StartDetached(const std::filesystem::path& program, const std::vector<std::string>& args);

/// Writes the packed skin and the project for the skin on step 2, then
/// starts the player (or the skin viewer when no player folder is known).
/// Both files are built in a private work folder beside the target, every
/// write is checked and each archive is compared with the list of files the
/// save wrote (names, sizes and CRC-32 of the bytes written); only then are
/// they linked in, as a pair. An old pair is replaced only when the user
/// allowed it, and it goes to the desktop trash. A failed save says why and
/// keeps the project in the application-data folder when it can.
class SkinSaver {
 public:
  /// When the two files of the chosen name may be replaced.
  enum class Replace {
    kConfirmedByDialog,  // the save dialog asked about the .ssk; a .skm alone is asked about
    kAlways,             // the command line's --overwrite
    kNever,              // refused with a message naming the file
  };

  /// Every reference outlives the saver. `picture` is the decoded picture of
  /// the skin (the image load page's); `schemes` the windows' colours (the
  /// colour panel's).
  SkinSaver(WizardContext& context, CSkinpress& layouts, CImageControl& images, const WindowSchemes& schemes,
            const AppEnvironment& environment, Dialogs& dialogs, std::shared_ptr<const PictureSource> picture);

  /// Asks for the file, then saves. True when both files were written.
  bool SaveSkin();
  /// The save to a chosen file, without the dialog: prepare, write, finish.
  /// True when both files were written and stand at the chosen name.
  bool saveTo(const std::filesystem::path& chosen);

  /// The save's first part, on the thread that owns the engine objects:
  /// asks what is to be asked, then takes everything the files are made of
  /// as values (the documents as bytes, the window bitmaps as copies; the
  /// picture, immutable, is shared). False when the save does not go on (the user said no, no
  /// archive component; the user was told).
  bool prepare(const std::filesystem::path& chosen);
  /// The second part, on any thread: writes, packs, checks and places the
  /// pair from the values `prepare` took; touches no engine object, so the
  /// window may go on drawing meanwhile. Messages go through the dialogs.
  bool write();
  /// The last part, on the engine objects' thread: starts the player after a
  /// successful write and releases the engine's save state. Returns what
  /// `write` returned.
  bool finish();

  void setProgress(SaveProgress progress) { progress_ = std::move(progress); }
  void setStarter(ProgramStarter starter) { starter_ = std::move(starter); }
  void setReplace(Replace replace) { replace_ = replace; }
  void setFileWriter(SaveFileWriter writer) { writer_ = std::move(writer); }
  /// Whether a failed save keeps the project in the application-data folder
  /// (the wizard does: it is the user's clicking; the command line does not,
  /// its command can be run again).
  void setKeepsProject(bool keeps) { keepsProject_ = keeps; }
  /// Whether a successful save starts the player (the wizard does; the
  /// command line does not).
  void setStartsPlayer(bool starts) { startsPlayer_ = starts; }
  /// Where the last successful save put the project.
  const std::filesystem::path& projectWritten() const { return projectWritten_; }
  /// Where the last failed save kept the project; empty when it kept none.
  const std::filesystem::path& projectKept() const { return projectKept_; }

 private:
  struct Fault;
  class FileSet;
  bool mayReplace(const SavePaths& paths);
  void writeSkinConfig(const SavePaths& paths);
  std::vector<std::uint8_t> WritePreviewBitmap();
  void buildProjectDocument(const SavePaths& paths, ImageMap& imageMap);
  void writeWindowImages();
  Fault writeProject(const std::filesystem::path& workFolder);
  Fault WriteLayoutsAndApply(const std::filesystem::path& workFolder);
  Fault packVerified(const std::filesystem::path& folder, const std::filesystem::path& archive, const FileSet& files,
                     const std::filesystem::path& named);
  Fault placePair(const SavePaths& paths, SaveWork& work);
  bool failed(const SavePaths& paths, const Fault& fault, SaveWork* work);
  std::filesystem::path keepProject(const SavePaths& paths, const std::filesystem::path& archive);
  void startPlayer(const SavePaths& paths);
  std::filesystem::path notesFolder() const;
  void step(int textId);

  WizardContext& context_;
  CSkinpress& layouts_;
  CImageControl& images_;
  const WindowSchemes& schemes_;
  const AppEnvironment& environment_;
  Dialogs& dialogs_;
  std::shared_ptr<const PictureSource> picture_;
  SaveProgress progress_;
  ProgramStarter starter_ = StartDetached;
  SaveFileWriter writer_;
  Replace replace_ = Replace::kConfirmedByDialog;
  bool startsPlayer_ = true;
  bool keepsProject_ = true;
  // One save's state: what `prepare` took, as values.
  bool prepared_ = false;
  bool written_ = false;
  SavePaths paths_;
  std::vector<std::filesystem::path> replaceable_;
  std::vector<std::uint8_t> preview_;
  std::string projectXml_;
  /// The picture as it was opened: the page's own, shared (it never changes).
  std::shared_ptr<const CImage> projectPicture_;
  /// The archive component, loaded by `prepare` for the whole save.
  std::shared_ptr<PackwellLibrary> archive_;
  /// Whether the component packs from memory (else folders are packed).
  bool packsFromMemory_ = false;
  /// Each layout's bytes (empty: not part of the skin) and window bitmap.
  std::vector<std::string> layoutBytes_;
  std::vector<CImage> windowBitmaps_;
  int windowCount_ = 0;
  bool projectPacked_ = false;
  std::filesystem::path projectWritten_;
  std::filesystem::path projectKept_;
};
