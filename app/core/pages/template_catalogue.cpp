#include "app/core/pages/template_catalogue.h"

#include <algorithm>
#include <utility>

#include "app/core/desktop/environment.h"
#include "app/strings/string_table.h"
#include "engine/layout/layout_schema.h"
#include "engine/layout/skinpress.h"
#include "engine/template/template_make.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

// Whole skin sizes of the three layouts of an all-windows skin.
constexpr SIZE kWholeSizes[3] = {{550, 500}, {275, 500}, {550, 300}};

std::string formatSizes(int w1, int h1, int w2, int h2) {
  return strings::fill(strings::text(strings::kMinimumSizeFormat), {w1, h1, w2, h2});
}

}  // namespace

std::vector<OfferedTemplate> ListTemplates(const std::filesystem::path& folder) {
  std::vector<OfferedTemplate> templates;
  for (const std::filesystem::path& file : ListFolder(folder)) {
    const std::string name = file.filename().string();
    if (name.find("Preview") == std::string::npos || name.size() < 9) continue;
    const int digit = name[8] - '0';
    // Only digits with a name in the string table ("템플릿1" to "템플릿8").
    if (digit < 1 || digit > 8) continue;
    auto preview = std::make_shared<CImage>();
    if (preview->Load(file) != ImageStatus::kOk) continue;
    templates.push_back(OfferedTemplate{digit, file, std::move(preview)});
  }
  return templates;
}

bool TemplateCatalogue::LargeEnough(SIZE picture, int skinType) {
  const SIZE s = picture;
  if (skinType == ST_USEALLWINDOW) return (s.cx >= 275 && s.cy >= 500) || (s.cx >= 550 && s.cy >= 300);
  return (s.cx >= 200 && s.cy >= 130) || (s.cx >= 255 && s.cy >= 100);
}

std::string TemplateCatalogue::TooSmallMessage(int skinType) {
  if (skinType == ST_USEALLWINDOW)
    return strings::text(strings::kImageTooSmallAllWindows) + formatSizes(275, 500, 550, 300);
  return strings::text(strings::kImageTooSmall) + formatSizes(200, 130, 255, 100);
}

std::vector<OfferedTemplate> TemplateCatalogue::offeredFor(SIZE picture) const {
  std::vector<OfferedTemplate> offered = ListTemplates(environment_.templatesFolder());
  std::erase_if(offered, [picture](const OfferedTemplate& t) {
    return picture.cx < t.preview->GetWidth() || picture.cy < t.preview->GetHeight();
  });
  return offered;
}

std::vector<int> TemplateCatalogue::LayoutsFor(SIZE picture) {
  if (picture.cx < 275 || picture.cy < 500) return {2};
  if (picture.cx < 550 || picture.cy < 300) return {1};
  return {0, 1, 2};
}

SIZE TemplateCatalogue::WholeSkinSize(int detail) { return kWholeSizes[std::clamp(detail, 0, 2)]; }

std::unique_ptr<CTemplateMake> TemplateCatalogue::load(int number, const std::filesystem::path& projectDocument) const {
  auto loaded = std::make_unique<CTemplateMake>();
  const std::filesystem::path templateFile =
      environment_.templatesFolder() / ("template" + std::to_string(number) + ".xml");
  if (projectDocument.empty()) {
    loaded->Load(EnginePath(templateFile), nullptr, 0, 0);
  } else {
    CImage classes;
    const bool known = classes.Load(std::filesystem::path(templateFile).replace_extension(".bmp")) == ImageStatus::kOk;
    loaded->Load(EnginePath(projectDocument), known ? &classes : nullptr, 0, 0);
  }
  ConvertNegativeSize(loaded->GetTemplateXml());
  return loaded;
}

SIZE TemplateCatalogue::SkinSizeOf(CTemplateMake& loaded) {
  const _tagXMLNode* position = layout_schema::windowPosition(*loaded.GetTemplateXml());
  return SIZE{layout_schema::intAttribute(position, 2), layout_schema::intAttribute(position, 3)};
}
