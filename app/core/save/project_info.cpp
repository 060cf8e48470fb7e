#include "app/core/save/project_info.h"

#include <stdlib.h>

#include <system_error>

#include "app/core/desktop/environment.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_text.h"
#include "platform/file_operations.h"
#include "platform/files.h"
#include "platform/packwell_loader.h"
#include "platform/text.h"

std::optional<SkinData> ReadProjectSettings(const std::filesystem::path& file, const AppEnvironment& environment,
                                            std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no such file";
    return std::nullopt;
  }
  PackwellLibrary archive;
  archive.load(environment.GetProgramFolder());
  if (!archive.canUnpack()) {
    error = "the archive component (libPackwell.so) is missing";
    return std::nullopt;
  }
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "mirelo-project-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a temporary folder";
    return std::nullopt;
  }
  const std::filesystem::path folder = pattern;
  archive.init();
  archive.extract(file, folder);
  SkinData data;
  bool read = false;
  if (std::filesystem::is_regular_file(folder / "SkinMaker.bmp", ec)) {
    if (const std::optional<std::u16string> text = ReadTextFile(EnginePath(folder / "SkinMaker.xml"))) {
      _tagXMLNode root;
      ParseLayoutText(*text, &root);
      // As Load Skin judges it: the settings must stand at their place.
      read = root.childAt(2) != nullptr;
      if (read) ReadSkinData(root, data);
    }
  }
  DeleteFolderTree(folder);
  if (!read) {
    error = "not a project of this program";
    return std::nullopt;
  }
  return data;
}
