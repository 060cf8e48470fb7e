#include "app/core/helpers/skin_check.h"

#include <stdlib.h>

#include <system_error>

#include "app/core/base/window_schemes.h"
#include "app/core/desktop/environment.h"
#include "app/core/drawing/skin_view.h"
#include "app/strings/string_table.h"
#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_text.h"
#include "engine/xml/xml_value.h"
#include "platform/file_operations.h"
#include "platform/files.h"
#include "platform/packwell_loader.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

// A temporary folder removed with everything in it when the object goes.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "mirelo-check-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    if (!path_.empty()) DeleteFolderTree(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

PackageCheck CheckPackageReadability(const fs::path& package, const AppEnvironment& environment) {
  PackageCheck result;
  std::error_code ec;
  if (!fs::is_regular_file(package, ec)) {
    result.error = "no such file";
    return result;
  }
  PackwellLibrary archive;
  archive.load(environment.GetProgramFolder());
  if (!archive.canUnpack()) {
    result.error = "the archive component (libPackwell.so) is missing";
    return result;
  }
  archive.init();
  // The same drawing the step-2 list judges, from the package's own files;
  // its errors name the package, not the folder it was unpacked into.
  SkinView view;
  view.setOptions(kReadabilityDrawing);
  if (view.load(package, archive) != SkinViewStatus::kOk) {
    result.error = view.errorMessage();
    return result;
  }
  // Without the main window there is nothing to judge the display texts on:
  // a check that finds nothing must not pass.
  if (!view.findWindow("Control")) {
    result.error = "the main window (Control.xml, Control.bmp) is missing or cannot be drawn";
    for (const SkinFinding& finding : view.findings())
      if (finding.window == "Control" || finding.window.rfind("Control.", 0) == 0) {
        result.error += ": " + finding.message;
        break;
      }
    return result;
  }

  WindowSchemes projectSchemes;
  // The schemes and the skin type from the project saved beside the skin:
  // only its document is unpacked, never the photo beside it.
  const fs::path project = fs::path(package).replace_extension(".skm");
  if (fs::is_regular_file(project, ec)) {
    ScratchFolder unpacked;
    if (!unpacked.path().empty() && archive.extract(project, unpacked.path(), "SkinMaker.xml") == 0) {
      const std::u16string document = EnginePath(unpacked.path() / "SkinMaker.xml");
      SkinData data;
      if (ReadSkinDataFile(document, data)) {
        CSkinpress config;
        config.ReadConfigXml(document);
        // The schemes by their item's window name; each field by its name.
        static constexpr std::u16string_view kItems[7] = {u"Control",       u"Equalizer",   u"Lyric", u"Playlist",
                                                          u"Control_Shade", u"Lyric_Shade", u"Band"};
        if (const _tagXMLNode* schemes = config.configRoot.childAt(3)) {
          for (const auto& item : schemes->children) {
            const std::u16string* name = item->attributeValueAt(0);
            for (int w = 0; name && w < 7; ++w) {
              if (!equalsIgnoreCase(*name, kItems[w])) continue;
              for (const auto& field : item->children) {
                const _tagXMLAttribute* value = field->attributeAt(0);
                if (!value) continue;
                if (const auto which = ColourItemNamed(Utf16ToUtf8(value->name)))
                  WindowSchemes::field(projectSchemes.colours(w), *which) = value->value;
              }
            }
          }
        }
        result.skinType = data.SkinType;
        result.schemesKnown = true;
      }
    }
  }
  const ReadabilityInput input =
      ReadabilityInputOf(view.files(), view.windows(), projectSchemes.all(), result.skinType);
  for (ReadabilityItem& item : CheckReadability(input)) {
    if (!result.schemesKnown && item.backdrop != Backdrop::kPicture) continue;
    result.items.push_back(std::move(item));
  }
  result.ok = true;
  return result;
}
