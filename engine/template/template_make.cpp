#include "engine/template/template_make.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/layout/layout_schema.h"
#include "engine/xml/xml_text.h"
#include "platform/files.h"
#include "platform/image.h"

namespace {

// The three classes a template's class bitmap marks.
constexpr std::int32_t kClassOther = 0;
constexpr std::int32_t kClassWhite = 1;
constexpr std::int32_t kClassBlack = 2;

// Entries 0 to 2 of a template's bitmap group are the window's own bitmaps,
// not control images.
constexpr std::size_t kFirstControlEntry = 3;

// Fills the classes of the rectangle (x, y, w, h) from the class image,
// row by row. The rectangle is clipped to the image once; the array is
// zero (class 0) where it reaches outside.
void classify(const CImage& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
              std::vector<std::int32_t>& classes) {
  const std::int32_t bytesPerPixel = image.GetBPP() / 8;
  if (image.IsNull() || bytesPerPixel < 3) return;
  const std::int64_t c0 = std::max<std::int64_t>(x, 0);
  const std::int64_t c1 = std::min<std::int64_t>(x + w, image.GetWidth());
  const std::int64_t r0 = std::max<std::int64_t>(y, 0);
  const std::int64_t r1 = std::min<std::int64_t>(y + h, image.GetHeight());
  if (c0 >= c1 || r0 >= r1) return;
  const std::uint8_t* top = image.GetBits();
  const std::ptrdiff_t pitch = image.GetPitch();
  for (std::int64_t r = r0; r < r1; ++r) {
    const std::uint8_t* p =
        top + static_cast<std::ptrdiff_t>(r) * pitch + static_cast<std::ptrdiff_t>(c0) * bytesPerPixel;
    std::int32_t* out = classes.data() + (r - y) * w + (c0 - x);
    for (std::int64_t c = c0; c < c1; ++c, p += bytesPerPixel) {
      const std::uint8_t b = p[0], g = p[1], rd = p[2];
      *out++ = (b == 0 && g == 0 && rd == 0)         ? kClassBlack
               : (b == 255 && g == 255 && rd == 255) ? kClassWhite
                                                     : kClassOther;
    }
  }
}

}  // namespace

CTemplateMake::CTemplateMake() = default;

// The records go first: they point into the tree.
CTemplateMake::~CTemplateMake() { Finalize(); }

std::int32_t CTemplateMake::Load(const std::u16string& path, const CImage* image, std::int32_t windowIndex,
                                 std::int32_t height) {
  if (LoadTemplateXml(path) == 0) return 0;
  if (windowIndex == 2 || windowIndex == 3) ApplyHeight(windowIndex, height);
  return LoadControlXml(image) != 0 ? 1 : 0;
}

std::int32_t CTemplateMake::LoadTemplateXml(const std::u16string& path) {
  templatePathName = path;
  const std::optional<std::u16string> text = ReadTextFile(path);
  if (!text) return 0;
  ParseTemplateText(*text, &templateRoot);
  return 1;
}

void CTemplateMake::ApplyHeight(std::int32_t windowIndex, std::int32_t height) {
  const std::size_t first = windowIndex == 2 ? 17 : windowIndex == 3 ? 9 : 0;
  _tagXMLNode* group = layout_schema::bitmapGroup(templateRoot);
  if (!group) return;
  // An entry without a y value (attribute 2) is skipped.
  for (std::size_t i = first; i < group->childCount(); ++i) {
    layout_schema::addToAttribute(*group->children[i], 2, height);
  }
}

std::int32_t CTemplateMake::LoadControlXml(const CImage* image) {
  std::int64_t windowWidth = 0;
  std::int64_t windowHeight = 0;
  CImage loaded;
  const CImage* classImage = image;
  if (image) {
    windowWidth = image->GetWidth();
    windowHeight = std::int64_t{image->GetHeight()} - 50;
  } else {
    // The class bitmap lies beside the layout: "template3.xml" -> "template3.bmp".
    // A missing or unreadable one leaves every pixel class 0.
    if (templatePathName.size() >= 3) {
      const std::u16string bitmapPath = templatePathName.substr(0, templatePathName.size() - 3) + u"bmp";
      if (loaded.Load(NativePath(bitmapPath)) == ImageStatus::kOk) classImage = &loaded;
    }
    // Without a window entry holding width and height, relative values are
    // measured against 0 and stay negative, which leaves such rectangles empty.
    if (const _tagXMLNode* window = layout_schema::windowPosition(templateRoot)) {
      windowWidth = layout_schema::intAttributeIfPresent(*window, 2).value_or(0);
      windowHeight = layout_schema::intAttributeIfPresent(*window, 3).value_or(0);
    }
  }

  _tagXMLNode* group = layout_schema::bitmapGroup(templateRoot);
  if (!group) return 1;
  const std::int64_t imagePixels =
      classImage ? std::int64_t{classImage->GetWidth()} * classImage->GetHeight() : std::int64_t{0};
  const std::int64_t entryCap = std::max(imagePixels, kTemplateClassFloor);
  std::int64_t used = 0;
  for (std::size_t i = kFirstControlEntry; i < group->childCount(); ++i) {
    _tagXMLNode* entry = group->children[i].get();
    // An entry without all of x, y, width and height gets no record.
    if (entry->attributeCount() < 5) continue;
    std::int64_t x = std::int64_t{*layout_schema::intAttributeIfPresent(*entry, 1)} - 1;
    std::int64_t y = std::int64_t{*layout_schema::intAttributeIfPresent(*entry, 2)} - 1;
    std::int64_t w = *layout_schema::intAttributeIfPresent(*entry, 3);
    std::int64_t h = *layout_schema::intAttributeIfPresent(*entry, 4);
    if (x < 0) x += windowWidth;
    if (w < 0) w += windowWidth;
    if (y < 0) y += windowHeight;
    if (h < 0) h += windowHeight;

    auto record = std::make_unique<EachImageContents>();
    record->node = entry;
    // A rectangle that is still empty or inverted holds no pixel. One that
    // holds more pixels than the class image could justify, or that would
    // take the template past its budget, gets no array either.
    const std::int64_t count = (w > 0 && h > 0) ? w * h : 0;
    if (count > 0 && count <= entryCap && used + count <= kTemplateClassBudget) {
      used += count;
      record->classes.assign(static_cast<std::size_t>(count), kClassOther);
      if (classImage) classify(*classImage, x, y, w, h, record->classes);
    }
    templateContents.push_back(std::move(record));
  }
  return 1;
}

void CTemplateMake::Finalize() { templateContents.clear(); }
