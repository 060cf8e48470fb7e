#include "app/core/pages/project_opening.h"

#include <optional>
#include <string>
#include <system_error>

#include "app/core/desktop/environment.h"
#include "app/core/save/project_info.h"
#include "app/strings/string_table.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_text.h"
#include "platform/file_operations.h"
#include "platform/files.h"
#include "platform/packwell_loader.h"
#include "platform/text.h"

ProjectOpening OpenProjectFile(const AppEnvironment& environment, const std::filesystem::path& file,
                               const SkinData& current, SIZE pictureBox) {
  ProjectOpening opening;
  opening.settings = current;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    opening.messageId = strings::kFileMissing;
    return opening;
  }
  const std::filesystem::path unpack = environment.GetAppDataFolder() / "currentSkin";
  if (std::filesystem::exists(unpack, ec)) DeleteFolderTree(unpack);
  std::filesystem::create_directories(unpack, ec);
  {
    PackwellLibrary archive;
    archive.load(environment.GetProgramFolder());
    if (archive.canUnpack()) {
      archive.init();
      archive.extract(file, unpack, kProjectEntries);
    }
  }
  const std::filesystem::path document = unpack / "SkinMaker.xml";
  const std::filesystem::path picture = unpack / "SkinMaker.bmp";
  if (!std::filesystem::is_regular_file(document, ec) || !std::filesystem::is_regular_file(picture, ec)) {
    opening.messageId = strings::kNotAProject;
    return opening;
  }
  opening.folder = unpack / "";
  opening.settings.OpenedFolder = EnginePath(opening.folder);
  opening.settings.ImagePath = EnginePath(picture);
  const std::optional<std::u16string> text = ReadTextFile(EnginePath(document));
  if (!text) return opening;  // the load ends quietly, the paths stay set
  _tagXMLNode root;
  ParseLayoutText(*text, &root);
  // Without its settings at their place the document is no project of this
  // program, whatever the two file names say (garbage, or some other XML).
  if (!root.childAt(2)) {
    opening.messageId = strings::kNotAProject;
    return opening;
  }
  ReadSkinData(root, opening.settings);
  opening.readable = true;
  opening.picture = PictureSource::open(picture, pictureBox, opening.pictureStatus);
  return opening;
}
