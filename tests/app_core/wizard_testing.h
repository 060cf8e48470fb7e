#pragma once

// Test doubles for the wizard's core: answered dialogs, the built-in bitmaps
// read from app/resources, and an environment whose folders are a test's.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/base/dialogs.h"
#include "app/core/desktop/environment.h"
#include "app/core/base/resource_bitmaps.h"
#include "platform/image.h"

namespace wizard_testing {

inline const std::filesystem::path kSourceDir = SKINPRESS_SOURCE_DIR;
/// The bundled data folder laid out as a program folder (theme/, template/,
/// stream/, sample/).
inline const std::filesystem::path kBundledProgram = kSourceDir / "data" / "MireloSkinMaker";

/// Dialogs answered from queues; every message and question is recorded.
class AnsweredDialogs : public Dialogs {
 public:
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::deque<std::optional<std::filesystem::path>> files;
  std::vector<std::filesystem::path> openFolders;
  std::deque<std::optional<COLORREF>> colours;
  std::deque<std::optional<std::filesystem::path>> saveFiles;
  bool answerYes = false;

  void showMessage(const std::string& text, const std::string&) override { messages.push_back(text); }
  bool askYesNo(const std::string& text, const std::string&) override {
    questions.push_back(text);
    return answerYes;
  }
  std::optional<std::filesystem::path> openFile(const std::filesystem::path& folder, const std::string&) override {
    openFolders.push_back(folder);
    if (files.empty()) return std::nullopt;
    auto answer = files.front();
    files.pop_front();
    return answer;
  }
  std::optional<COLORREF> chooseColour(COLORREF) override {
    if (colours.empty()) return std::nullopt;
    auto answer = colours.front();
    colours.pop_front();
    return answer;
  }
  std::optional<std::filesystem::path> saveFile(const std::filesystem::path& folder, const std::string&,
                                                const std::string&) override {
    openFolders.push_back(folder);
    if (saveFiles.empty()) return std::nullopt;
    auto answer = saveFiles.front();
    saveFiles.pop_front();
    return answer;
  }
};

/// The built-in bitmaps from app/resources/bitmaps.
class FileBitmaps : public ResourceBitmaps {
 public:
  std::shared_ptr<const CImage> bitmap(int id) override {
    if (auto found = cache_.find(id); found != cache_.end()) return found->second;
    std::shared_ptr<CImage> image;
    const std::string prefix = std::to_string(id) + "_";
    for (const auto& entry : std::filesystem::directory_iterator(kSourceDir / "app/resources/bitmaps")) {
      if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
      image = std::make_shared<CImage>();
      if (image->Load(entry.path()) != ImageStatus::kOk) ADD_FAILURE() << "cannot load " << entry.path();
      break;
    }
    cache_[id] = image;
    return image;
  }

 private:
  std::map<int, std::shared_ptr<const CImage>> cache_;
};

/// An environment for a program at `programPath`, with the user's folders
/// (config, data, documents, runtime) under `home`.
inline AppEnvironment TestEnvironment(const std::filesystem::path& programPath, const std::filesystem::path& home) {
  const std::map<std::string, std::string> vars = {
      {"HOME", home.string()},
      {"XDG_CONFIG_HOME", (home / "config").string()},
      {"XDG_DATA_HOME", (home / "data").string()},
      {"XDG_CONFIG_DIRS", (home / "etc").string()},
      {"XDG_RUNTIME_DIR", (home / "run").string()},
  };
  return AppEnvironment(programPath, [vars](std::string_view name) -> std::optional<std::string> {
    auto found = vars.find(std::string(name));
    if (found == vars.end()) return std::nullopt;
    return found->second;
  });
}

#ifdef PACKWELL_LIBRARY
/// A program folder as the install lays it out, under `root`: the bundled
/// data folders and the archive component beside the program. Returns the
/// program's path.
inline std::filesystem::path ProgramWithArchive(const std::filesystem::path& root) {
  const std::filesystem::path folder = root / "program";
  std::filesystem::create_directories(folder);
  for (const char* name : {"theme", "template", "stream", "sample"})
    std::filesystem::create_directory_symlink(kSourceDir / "data" / name, folder / name);
  std::filesystem::create_symlink(PACKWELL_LIBRARY, folder / "libPackwell.so");
  return folder / "MireloSkinMaker";
}
#endif

/// A picture whose pixels all differ from their neighbours, so that any
/// misplaced copy or resample shows.
inline CImage PatternPicture(std::int32_t width, std::int32_t height) {
  CImage image;
  if (!image.Create(width, height, 24)) ADD_FAILURE() << "cannot create " << width << "x" << height;
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = image.GetBits() + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
    for (std::int32_t x = 0; x < width; ++x) {
      row[x * 3 + 0] = static_cast<std::uint8_t>(x * 7 + y * 3);
      row[x * 3 + 1] = static_cast<std::uint8_t>(x * 5 + y * 11);
      row[x * 3 + 2] = static_cast<std::uint8_t>((x ^ y) * 13);
    }
  }
  return image;
}

/// Writes a pattern picture as a BMP file and returns its path.
inline std::filesystem::path WritePicture(const std::filesystem::path& folder, std::int32_t width, std::int32_t height,
                                          const std::string& name = {}) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path path =
      folder / (name.empty() ? std::to_string(width) + "x" + std::to_string(height) + ".bmp" : name);
  if (PatternPicture(width, height).Save(path) != ImageStatus::kOk) ADD_FAILURE() << "cannot write " << path;
  return path;
}

}  // namespace wizard_testing
