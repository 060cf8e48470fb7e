#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/core/base/wizard_context.h"
#include "app/core/drawing/skin_sheets.h"
#include "engine/image/analyser_colours.h"
#include "engine/layout/image_map.h"

class AppEnvironment;
class CImageControl;
class CSkinpress;
class Dialogs;
class PictureSource;
class WindowSchemes;

/// The paths of one save, from the file the user chose.
struct SavePaths {
  /// The chosen path without its file name's extension ("/a/my.skins/Sunset"
  /// from "/a/my.skins/Sunset.ssk"); the skin folder during the save.
  std::filesystem::path savePath;
  /// The save path's last component ("Sunset").
  std::string title;
  /// The application-data folder + "/" + title: the project's work folder.
  std::filesystem::path projectFolder;
  std::filesystem::path package;  // savePath + ".ssk"
  std::filesystem::path project;  // savePath + ".skm"
};
SavePaths SavePathsFor(const std::filesystem::path& chosen, const std::filesystem::path& appDataFolder);

/// The steps a save reports while it runs (string ids of their names).
using SaveProgress = std::function<void(int stepTextId)>;

/// How the player is started after a save; the default starts the program
/// detached with the arguments, without a shell. Tests replace it.
using ProgramStarter = std::function<bool(const std::filesystem::path& program, const std::vector<std::string>& args)>;
/// Starts `program` with `args` in a new session, not waited for.
bool StartDetached(const std::filesystem::path& program, const std::vector<std::string>& args);

/// Writes the packed skin and the project for the skin on step 2, then
/// starts the player (or the skin viewer when no player folder is known).
/// A working folder is removed only once its archive was written and lists
/// every file of the folder; otherwise the save fails, tells the user which
/// folder keeps the work, and nothing half-written carries a chosen name.
class SkinSaver {
 public:
  /// Every reference outlives the saver. `picture` is the decoded picture of
  /// the skin (the image load page's); `schemes` the windows' colours (the
  /// colour panel's).
  SkinSaver(WizardContext& context, CSkinpress& layouts, CImageControl& images, const WindowSchemes& schemes,
            const AppEnvironment& environment, Dialogs& dialogs, std::shared_ptr<const PictureSource> picture);

  /// Asks for the file, then saves. True when both files were written.
  bool SaveSkin();
  /// The save to a chosen file, without the dialog. True when both files
  /// were written (a project kept in the application-data folder because one
  /// existed at the target still counts, after telling the user).
  bool saveTo(const std::filesystem::path& chosen);

  void setProgress(SaveProgress progress) { progress_ = std::move(progress); }
  void setStarter(ProgramStarter starter) { starter_ = std::move(starter); }
  /// Whether a successful save starts the player (the wizard does; the
  /// command line does not).
  void setStartsPlayer(bool starts) { startsPlayer_ = starts; }
  /// Where the last successful save put the project (the target, or the
  /// application-data folder when the target existed).
  const std::filesystem::path& projectWritten() const { return projectWritten_; }

 private:
  bool createFolder(const std::filesystem::path& folder);
  void writeSkinConfig(const SavePaths& paths);
  void WritePreviewBitmap(const SavePaths& paths);
  bool writeProject(const SavePaths& paths, ImageMap& imageMap);
  void writeWindowImages(ImageMap& imageMap);
  bool WriteLayoutsAndApply(const SavePaths& paths);
  bool PackFolder(const std::filesystem::path& folder, const std::filesystem::path& archive);
  void CopyStreamFiles(const std::filesystem::path& folder);
  void failed(const std::filesystem::path& keptFolder);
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
  bool startsPlayer_ = true;
  std::filesystem::path projectWritten_;
};

/// Removes a folder with everything in it. True when it is gone.
bool DeleteFolderTree(const std::filesystem::path& folder);

/// Moves `from` to `to` unless `to` exists; never replaces a file, also when
/// the two lie on different file systems. True when moved.
bool MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
