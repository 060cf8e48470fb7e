#include "engine/image/image_control.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/image/class_painter.h"
#include "engine/image/colour.h"
#include "engine/xml/xml_value.h"
#include "platform/files.h"
#include "platform/image.h"

namespace {

// An entry's class array is never larger than the window bitmap it describes:
// a bitmap entry that covers more pixels than the whole bitmap can only come
// from a damaged layout, and it gets an empty array instead (consumers check
// indexes against classes.size(), so it simply contributes nothing). When the
// bitmap could not be loaded, all classes would be 0 anyway; entries up to
// this many pixels still get their (all-zero) array, larger ones none.
constexpr std::int64_t kClassCapWithoutBitmap = 1024 * 1024;

// Window bitmap and sample file names, by window index.
struct WindowFiles {
  const char16_t* bitmap;
  const char16_t* sample;
};
constexpr WindowFiles kThemeFiles[kWindowImageCount] = {
    {u"/Control.bmp", u"/ControlSample.bmp"},
    {u"/Equalizer.bmp", u"/EqualizerSample.bmp"},
    {u"/Lyric.bmp", u"/LyricSample.bmp"},
    {u"/Playlist.bmp", u"/PlaylistSample.bmp"},
    {u"/Control_Shade.bmp", u"/Control_ShadeSample.bmp"},
    {u"/Lyric_Shade.bmp", u"/Lyric_ShadeSample.bmp"},
    {u"/MireloBand.bmp", u"/MireloBandSample.bmp"},
};

// The class of one pixel from its blue, green, red bytes packed as
// 0x00RRGGBB. Four whole-colour comparisons summed rather than chained, so no
// branch depends on the pixel (sprite edges switch class every few pixels,
// which a branch would mispredict); the comparison stays on the exact colour.
constexpr std::int32_t classOfPacked(std::uint32_t bgr) {
  return static_cast<std::int32_t>((bgr == 0xFFFFFFu) * kClassLight + (bgr == 0x000000u) * kClassShadow +
                                   (bgr == 0x0000FFu) * kClassBlue + (bgr == 0xFF0000u) * kClassAccent);
}

// Classes of `count` pixels of one row. Every pixel but the row's last is read
// as one 32-bit word (its three bytes and the next byte, which lies inside the
// row or its padding); the last is read byte by byte, as it may end the image.
template <std::ptrdiff_t kBytes>
void classifyRow(const std::uint8_t* p, std::int32_t* out, std::int64_t count) {
  if (count <= 0) return;
  for (std::int64_t i = 0; i + 1 < count; ++i, p += kBytes) {
    // Written byte by byte; the compiler makes it one load.
    const std::uint32_t word = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    out[i] = classOfPacked(word & 0xFFFFFFu);
  }
  out[count - 1] = classOfPacked(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                 (static_cast<std::uint32_t>(p[2]) << 16));
}

std::int64_t decimalAttribute(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* value = node ? node->attributeValueAt(index) : nullptr;
  return value ? parseDecimal(*value) : 0;
}

void loadImage(CImage& image, const std::u16string& path) {
  // A file that cannot be loaded leaves the image empty (Load does that).
  // Load itself falls back to the case-insensitive lookup when the exact name
  // does not open, so the path is not resolved here as well.
  image.Load(NativePath(path));
}

/// Paints the image's pixels by their classes, class (x, y) being
/// classes[y * width + x]. Pixels without a class entry (a short array) stay
/// as they are.
void addClasses(CImage& image, std::span<const std::int32_t> classes, const ClassPainter& painter) {
  const std::int64_t width = image.GetWidth();
  const std::int64_t available = static_cast<std::int64_t>(classes.size());
  const std::int64_t wholeRows = std::min<std::int64_t>(image.GetHeight(), available / width);
  const std::ptrdiff_t pitch = image.GetPitch();
  const std::ptrdiff_t bytes = image.GetBPP() / 8;
  painter.paintBlock(image.GetBits(), pitch, static_cast<std::size_t>(wholeRows), classes.data(),
                     static_cast<std::size_t>(width), static_cast<std::size_t>(width), bytes);
  const std::int64_t rest = available - wholeRows * width;
  if (wholeRows < image.GetHeight() && rest > 0) {
    painter.paintRow(image.GetBits() + static_cast<std::ptrdiff_t>(wholeRows) * pitch,
                     classes.data() + wholeRows * width, static_cast<std::size_t>(std::min(rest, width)), bytes);
  }
}

}  // namespace

CImageControl::CImageControl() = default;

CImageControl::~CImageControl() {
  RemoveImage();
  groupColors.clear();
}

void CImageControl::ReadImageSet(const std::u16string& themeFolder, _tagXMLNode* layoutRoots,
                                 const std::u16string& templatePath, std::int32_t skinType) {
  // The template's files share its layout file's name without the extension.
  const std::u16string templateBase = templatePath.substr(0, templatePath.size() >= 4 ? templatePath.size() - 4 : 0);
  for (int i = 0; i < kWindowImageCount; ++i) {
    if (skinType != 0 && (i == 2 || i == 3)) continue;
    std::u16string bitmapPath;
    std::u16string samplePath;
    if (i == 0 && useTemplate == 1) {
      bitmapPath = templateBase + u".bmp";
      samplePath = templateBase + u"_Sample.bmp";
    } else if (i == 6 && useTemplate == 1) {
      bitmapPath = templateBase + kThemeFiles[i].bitmap;
      samplePath = templateBase + kThemeFiles[i].sample;
    } else {
      bitmapPath = themeFolder + kThemeFiles[i].bitmap;
      samplePath = themeFolder + kThemeFiles[i].sample;
    }
    loadImage(windowImages[i], bitmapPath);
    loadImage(sampleImages[i], samplePath);
    // The untouched copy is the same file; copying the decoded image saves a
    // second decode.
    sampleSources[i] = sampleImages[i];

    currentImage = &windowImages[i];
    // A root without a bitmap list or group still gets its (empty) list, so
    // that list positions keep following the window order.
    _tagXMLNode* bitmapList = layoutRoots ? layoutRoots[i].childAt(0) : nullptr;
    ReadImage(bitmapList ? bitmapList->childAt(0) : nullptr);
  }
}

void CImageControl::ReadImage(_tagXMLNode* bitmapGroup) {
  std::vector<std::unique_ptr<EachImageContents>> list;
  if (bitmapGroup == nullptr) {
    imageContents.push_back(std::move(list));
    return;
  }

  // Window size from the window entry's position entry; 0 when the layout
  // lacks it, so relative values then stay negative and fall outside.
  const _tagXMLNode* root = bitmapGroup->parent ? bitmapGroup->parent->parent : nullptr;
  const _tagXMLNode* controlList = root ? root->childAt(1) : nullptr;
  const _tagXMLNode* windowEntry = controlList ? controlList->childAt(0) : nullptr;
  const _tagXMLNode* windowPosition = windowEntry ? windowEntry->childAt(0) : nullptr;
  const std::int64_t windowWidth = decimalAttribute(windowPosition, 2);
  const std::int64_t windowHeight = decimalAttribute(windowPosition, 3);

  const CImage* image = currentImage;
  const bool haveBitmap = image != nullptr && !image->IsNull() && image->GetBPP() >= 24;
  const std::int64_t bitmapWidth = haveBitmap ? image->GetWidth() : 0;
  const std::int64_t bitmapHeight = haveBitmap ? image->GetHeight() : 0;
  const std::int64_t cap = haveBitmap ? bitmapWidth * bitmapHeight : kClassCapWithoutBitmap;

  list.reserve(bitmapGroup->childCount());
  for (const auto& child : bitmapGroup->children) {
    _tagXMLNode* entry = child.get();
    auto record = std::make_unique<EachImageContents>();
    record->node = entry;
    // An entry with fewer than five attributes is listed (it may still be
    // found by name) but has no rectangle, hence no classes.
    if (entry->attributeCount() >= 5) {
      std::int64_t x = decimalAttribute(entry, 1);
      std::int64_t y = decimalAttribute(entry, 2);
      std::int64_t width = decimalAttribute(entry, 3);
      std::int64_t height = decimalAttribute(entry, 4);
      if (x < 0) x += windowWidth;
      if (width < 0) width += windowWidth;
      if (y < 0) y += windowHeight;
      if (height < 0) height += windowHeight;
      // Still negative after the window size is added: an empty rectangle.
      if (width > 0 && height > 0 && width * height <= cap) {
        record->classes.assign(static_cast<std::size_t>(width * height), kClassUnchanged);
        // Only the part of the rectangle inside the bitmap is read; the rest
        // keeps class 0.
        const std::int64_t r0 = std::max<std::int64_t>(y, 0), r1 = std::min(y + height, bitmapHeight);
        const std::int64_t c0 = std::max<std::int64_t>(x, 0), c1 = std::min(x + width, bitmapWidth);
        if (haveBitmap && r0 < r1 && c0 < c1) {
          const std::ptrdiff_t bpp = image->GetBPP() / 8;
          const std::ptrdiff_t pitch = image->GetPitch();
          const std::uint8_t* first = image->GetBits() + static_cast<std::ptrdiff_t>(c0) * bpp;
          std::int32_t* out = record->classes.data() + (r0 - y) * width + (c0 - x);
          for (std::int64_t row = r0; row < r1; ++row, out += width) {
            const std::uint8_t* p = first + static_cast<std::ptrdiff_t>(row) * pitch;
            if (bpp == 3) {
              classifyRow<3>(p, out, c1 - c0);
            } else {
              classifyRow<4>(p, out, c1 - c0);
            }
          }
        }
      }
    }
    list.push_back(std::move(record));
  }
  imageContents.push_back(std::move(list));
}

CImage* CImageControl::GetWindowImage(std::int32_t index) {
  if (index < 0 || index >= kWindowImageCount) return nullptr;
  return &windowImages[static_cast<std::size_t>(index)];
}

EachImageContents* CImageControl::FindImage(std::u16string_view name, std::int32_t position) {
  if (position < 0 || static_cast<std::size_t>(position) >= imageContents.size()) return nullptr;
  for (const auto& record : imageContents[static_cast<std::size_t>(position)]) {
    const std::u16string* value = record->node ? record->node->attributeValueAt(0) : nullptr;
    if (value != nullptr && *value == name) return record.get();
  }
  return nullptr;
}

EachImageContents* CImageControl::GetImageNode(std::u16string_view name, std::int32_t position) {
  return FindImage(name, position);
}

void CImageControl::ImageCat(std::int32_t x, std::int32_t y, CImage* target, const CImage* source) {
  if (target == nullptr || source == nullptr) return;
  // The platform copy clips to the target and handles a copy within one image.
  source->BitBlt(*target, x, y, source->GetWidth(), source->GetHeight());
}

void CImageControl::AddImage(CImage* image, std::span<const std::int32_t> classes, const COLORREF* colour) {
  if (image == nullptr || image->IsNull() || image->GetBPP() < 24) return;
  const COLORREF contrast = AutoChangeValue(colour ? *colour : image->GetPixel(0, 0));
  // With a given colour the light and shadow colours are the same for every
  // pixel (its AddValue and DelValue); without one each pixel is stepped from
  // its own colour. Each pixel depends only on itself and these colours, so
  // walking rows (rather than columns first) gives the same image.
  if (colour) {
    const ClassPainter painter(::AddValue(*colour), ::DelValue(*colour), contrast);
    addClasses(*image, classes, painter);
  } else {
    const ClassPainter painter(ClassPainter::Shading::kOwnColour, contrast);
    addClasses(*image, classes, painter);
  }
}

void CImageControl::RemoveImage() { imageContents.clear(); }

void CImageControl::ClearBmp() {
  for (auto* images : {&windowImages, &spareImages, &previewPictures, &cleanPictures, &sampleImages, &sampleSources}) {
    for (CImage& image : *images) image.Destroy();
  }
  // The lyric and playlist pictures (2 and 3) stay until DestroyImage.
  skinPictures[0].Destroy();
  skinPictures[1].Destroy();
  RemoveImage();
}

void CImageControl::DestroyImage() {
  ClearBmp();
  skinPictures[2].Destroy();
  skinPictures[3].Destroy();
}
