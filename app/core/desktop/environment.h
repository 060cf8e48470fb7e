#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the program finds its own data and the user's folders and settings.
// Plain values computed from the program's path and the environment
// variables, so tests point every folder at a temporary one.

/// Reads one environment variable; empty when it is unset.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;

/// The process's own environment (getenv). HOME, when unset, falls back to
/// the user's entry in the password database.
EnvironmentReader ProcessEnvironment();

class AppEnvironment {
 public:
  /// `programPath` is the executable's full path; `env` reads HOME,
  /// XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_DATA_HOME, XDG_RUNTIME_DIR and
  /// TMPDIR. The documents folder's setting is read from user-dirs.dirs.
  AppEnvironment(std::filesystem::path programPath, EnvironmentReader env);
  /// The running program (/proc/self/exe, symlinks resolved) in the process
  /// environment.
  static AppEnvironment FromProcess();

  /// The executable's full path.
  const std::filesystem::path& programPath() const { return programPath_; }
  /// The executable's folder, ending in a separator.
  std::filesystem::path GetProgramFolder() const;
  /// GetProgramFolder() + "theme/Basic13/", "template/template/", "stream/".
  std::filesystem::path themeFolder() const;
  std::filesystem::path templatesFolder() const;
  std::filesystem::path streamFolder() const;
  /// The program's icon: "MireloSkinMaker.png" in the program folder.
  std::filesystem::path iconFile() const;
  /// $XDG_DATA_HOME/Quillon/MireloSkinMaker (default ~/.local/share), no
  /// trailing separator.
  std::filesystem::path GetAppDataFolder() const;
  /// The XDG documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs), else HOME.
  std::filesystem::path documentsFolder() const;
  /// The player's folder ("RootDir" of Quillon/Mirelo.conf in XDG_CONFIG_HOME,
  /// then XDG_CONFIG_DIRS; a file without it, unreadable or larger than
  /// kMaxConfigFileBytes passes on to the next); empty when none holds it.
  std::u16string ReadPlayerRootDir() const;
  /// The save dialog's first folder: always the documents folder here (the
  /// system counts as newer than major version 5).
  std::filesystem::path GetSaveInitialFolder() const;
  /// The settings file $XDG_CONFIG_HOME/Quillon/MireloSkinMaker.conf.
  std::filesystem::path settingsFile() const;
  /// "recentOpenPath" from the settings file; empty when unset or unreadable.
  /// A settings file that cannot be opened for reading and writing counts as
  /// missing, as the program opens its settings for both; so does one larger
  /// than kMaxConfigFileBytes.
  std::optional<std::filesystem::path> readRecentOpenPath() const;
  /// Stores "recentOpenPath" in the settings file (INI, [General]), creating
  /// the file and its folder when missing; its other keys and sections are
  /// kept. Nothing is stored where the file cannot be rewritten (not a regular
  /// file, no write access, larger than kMaxConfigFileBytes).
  void writeRecentOpenPath(const std::filesystem::path& folder) const;

  /// HOME when it is an absolute path, else "/".
  std::filesystem::path homeFolder() const;
  /// XDG_CONFIG_HOME, default HOME/.config. Like every XDG variable, an empty
  /// or relative value counts as unset.
  std::filesystem::path configHome() const;
  /// XDG_DATA_HOME, default HOME/.local/share.
  std::filesystem::path dataHome() const;
  /// The absolute entries of XDG_CONFIG_DIRS in order; /etc/xdg when none is.
  std::vector<std::filesystem::path> configDirs() const;
  /// XDG_RUNTIME_DIR, else the temporary folder (TMPDIR, else /tmp).
  std::filesystem::path runtimeFolder() const;

  /// The variable reader, for the other environment services.
  const EnvironmentReader& env() const { return env_; }

 private:
  std::filesystem::path programPath_;
  EnvironmentReader env_;
};
