#include "app/core/save/project_info.h"

#include <stdlib.h>

#include <system_error>

#include "app/core/desktop/environment.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_text.h"
#include "engine/xml/xml_value.h"
#include "platform/file_operations.h"
#include "platform/files.h"
#include "platform/image.h"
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
  const std::int32_t unpacked = archive.extract(file, folder, kProjectEntries);
  SkinData data;
  bool read = false;
  CImage picture;
  ImageStatus pictureStatus = ImageStatus::kCannotOpen;
  // As reopening: what counts is whether the two files came out whole.
  if (std::filesystem::is_regular_file(folder / "SkinMaker.bmp", ec)) {
    if (const std::optional<std::u16string> text = ReadTextFile(EnginePath(folder / "SkinMaker.xml"))) {
      _tagXMLNode root;
      ParseLayoutText(*text, &root);
      // As Load Skin judges it: the settings must stand at their place.
      read = root.childAt(2) != nullptr;
      if (read) ReadSkinData(root, data);
    }
    // And the picture must decode, or reopening it fails.
    if (read) pictureStatus = picture.Load(folder / "SkinMaker.bmp");
  }
  DeleteFolderTree(folder);
  if (!read && unpacked != PACKWELL_OK) {
    error = "cannot be unpacked: " + PackwellUnpackReason(unpacked);
    return std::nullopt;
  }
  if (!read) {
    error = "not a project of this program";
    return std::nullopt;
  }
  if (pictureStatus != ImageStatus::kOk) {
    error = "its picture SkinMaker.bmp cannot be read: " + std::string(ImageStatusText(pictureStatus));
    return std::nullopt;
  }
  return data;
}

std::optional<ProjectColours> ReadProjectColours(const std::filesystem::path& document) {
  CSkinpress config;
  // The save writes the schemes with the equalizer's own picture off: the
  // main window's two colours, then windows 1 to 6.
  config.SetUseEqualizerImage(0);
  config.ReadConfigXml(EnginePath(document));
  const _tagXMLNode* schemes = config.configRoot.childAt(3);
  if (!schemes || schemes->childCount() < 7) return std::nullopt;
  ProjectColours colours;
  const _tagXMLNode* main = schemes->childAt(0);
  const std::u16string* name = main ? main->attributeValueAt(0) : nullptr;
  const _tagXMLNode* first = main ? main->childAt(0) : nullptr;
  const std::u16string* value = first ? first->attributeValueAt(0) : nullptr;
  if (!name || !equalsIgnoreCase(*name, u"Control") || !value || value->size() != 6) return std::nullopt;
  colours.main = HexToColor(*value);
  config.readWindowColor(&colours.windows[1], 6);
  return colours;
}
