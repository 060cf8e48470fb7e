// Background composition and sample recolouring of CImageControl.
#include "engine/image/image_control.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "engine/image/colour.h"
#include "platform/image.h"

namespace {

constexpr std::int32_t kSkinWidth = 275;  // width of the main window and the equalizer in a whole skin
constexpr std::int32_t kSkinHeight = 100;

struct Region {
  std::int32_t x, y, width, height;
};

// Regions of the whole-skin picture for the lyric and playlist windows; the
// main window always takes (0, 0) 275 x 100 and the equalizer (275, 0) or,
// for a 275-wide picture, (0, 0).
struct Arrangement {
  Region lyric;
  Region playlist;
};
constexpr Arrangement kWide = {{0, 100, 550, 200}, {0, 300, 550, 200}};    // 550 x 500
constexpr Arrangement kNarrow = {{0, 100, 275, 200}, {0, 300, 275, 200}};  // 275 x 500
constexpr Arrangement kShort = {{0, 100, 275, 200}, {275, 0, 275, 300}};   // 550 x 300

// The wizard only passes the three sizes above. Any other size takes the
// arrangement its shape is nearest to: a 275-wide picture the narrow one (as
// the equalizer rule already treats it), a 300-high picture the short one,
// everything else the wide one; regions reaching beyond the picture copy only
// what exists and stay black elsewhere.
const Arrangement& arrangementFor(std::int32_t width, std::int32_t height) {
  if (width == 275) return kNarrow;
  if (height == 300) return kShort;
  return kWide;
}

// Copies the w x h block at (sx, sy) of `source` to (0, 0) of `target`,
// clipped to both images, so that nothing outside either is read or written;
// a 32-bit source is converted.
void copyRegion(CImage& target, const CImage& source, std::int64_t sx, std::int64_t sy, std::int64_t w,
                std::int64_t h) {
  source.copyBlock(target, 0, 0, w, h, sx, sy);
}

// A black 24-bit picture; empty when a side is not positive.
void createBlack(CImage& image, std::int32_t width, std::int32_t height) {
  image.Destroy();
  if (width > 0 && height > 0) image.Create(width, height, 24);
}

// Fills `count` pixels of `bytesPerPixel` bytes with one colour (red, green,
// blue in `rgb`): the first pixel is written, then the filled part is copied
// onto the rest in doubling blocks, so a row costs a few memcpy calls.
// 32-bit pixels are written one by one so that their fourth byte stays.
void fillRow(std::uint8_t* p, std::size_t count, std::size_t bytesPerPixel, const std::uint8_t rgb[3]) {
  if (count == 0) return;
  if (bytesPerPixel != 3) {
    for (std::size_t i = 0; i < count; ++i, p += bytesPerPixel) {
      p[0] = rgb[2];
      p[1] = rgb[1];
      p[2] = rgb[0];
    }
    return;
  }
  p[0] = rgb[2];
  p[1] = rgb[1];
  p[2] = rgb[0];
  const std::size_t total = count * bytesPerPixel;
  for (std::size_t filled = bytesPerPixel; filled < total;) {
    const std::size_t n = std::min(filled, total - filled);
    std::memcpy(p + filled, p, n);
    filled += n;
  }
}

// Key colours of the sample bitmaps, packed as 0x00BBGGRR, and the colour text
// of WindowColor each one takes.
struct SampleKey {
  COLORREF key;
  std::u16string WindowColor::*entry;
};
constexpr SampleKey kSampleKeys[] = {
    {RGB(255, 255, 255), &WindowColor::FocusFont},
    {RGB(0, 0, 255), &WindowColor::FocusBottom},
    {RGB(0, 0, 0), &WindowColor::Font},
    {RGB(255, 0, 0), &WindowColor::FocusBg},
    {RGB(0, 255, 0), &WindowColor::FocusTop},
    {RGB(255, 255, 0), &WindowColor::Bg},
    {RGB(255, 0, 255), &WindowColor::Bg2},
    {RGB(0, 255, 255), &WindowColor::Bg3},
    {RGB(128, 0, 0), &WindowColor::Etc1},
    {RGB(0, 128, 0), &WindowColor::Etc2},
    {RGB(0, 0, 128), &WindowColor::Etc3},
    {RGB(128, 128, 128), &WindowColor::Etc4},
};

// Gradation areas of the shaded samples and the band sample (left, top,
// right, bottom), by window index 4, 5, 6.
constexpr RECT kSampleGradations[3] = {{97, 5, 212, 18}, {7, 7, 218, 28}, {3, 3, 101, 18}};

}  // namespace

void CImageControl::SetBGImage(const CImage* picture, std::int32_t skinType) {
  previewPictures[0].Destroy();
  cleanPictures[0].Destroy();
  previewPictures[1].Destroy();
  cleanPictures[1].Destroy();

  // A missing picture is treated as an empty one: the pictures are made
  // empty and nothing is copied.
  static const CImage kNoPicture;
  const CImage& source = picture ? *picture : kNoPicture;
  const std::int32_t width = source.GetWidth();
  const std::int32_t height = source.GetHeight();
  const bool wholeSkin = skinType != 0;  // as ReadImageSet: every type but ST_USEONLYMAIN spreads the picture
  const bool fillSkin = useTemplate == 1;

  const Arrangement& arrangement = arrangementFor(width, height);
  if (!wholeSkin) {
    mainWidth = width;
    mainHeight = height;
    createBlack(skinPictures[0], mainWidth, mainHeight);
  } else {
    mainWidth = kSkinWidth;
    mainHeight = kSkinHeight;
    createBlack(skinPictures[0], kSkinWidth, kSkinHeight);
    createBlack(skinPictures[1], kSkinWidth, kSkinHeight);
    createBlack(skinPictures[2], arrangement.lyric.width, arrangement.lyric.height);
    createBlack(skinPictures[3], arrangement.playlist.width, arrangement.playlist.height);
  }
  createBlack(previewPictures[0], mainWidth, mainHeight);
  createBlack(cleanPictures[0], mainWidth, mainHeight);
  createBlack(previewPictures[1], mainWidth, kSkinHeight);
  createBlack(cleanPictures[1], mainWidth, kSkinHeight);

  copyRegion(previewPictures[0], source, 0, 0, mainWidth, mainHeight);
  copyRegion(cleanPictures[0], source, 0, 0, mainWidth, mainHeight);
  if (fillSkin) copyRegion(skinPictures[0], source, 0, 0, mainWidth, mainHeight);
  if (!wholeSkin) return;

  const std::int32_t equalizerX = width != kSkinWidth ? kSkinWidth : 0;
  copyRegion(previewPictures[1], source, equalizerX, 0, kSkinWidth, kSkinHeight);
  copyRegion(cleanPictures[1], source, equalizerX, 0, kSkinWidth, kSkinHeight);
  if (fillSkin) copyRegion(skinPictures[1], source, equalizerX, 0, kSkinWidth, kSkinHeight);

  const Region& lyric = arrangement.lyric;
  const Region& playlist = arrangement.playlist;
  copyRegion(skinPictures[2], source, lyric.x, lyric.y, lyric.width, lyric.height);
  copyRegion(skinPictures[3], source, playlist.x, playlist.y, playlist.width, playlist.height);
}

void CImageControl::SetBandMiniImage(const CImage* mini) {
  ImageCat(1, 25, &sampleImages[6], mini);
  ImageCat(1, 25, &sampleSources[6], mini);
}

void CImageControl::SetSampleBgColor(const WindowColor& colours, std::int32_t windowIndex) {
  if (windowIndex < 0 || windowIndex >= kWindowImageCount) return;
  const CImage& source = sampleSources[static_cast<std::size_t>(windowIndex)];
  CImage& shown = sampleImages[static_cast<std::size_t>(windowIndex)];
  if (!source.IsNull() && !shown.IsNull()) {
    // Per channel value, the set of keys having it (bit k for key k): a pixel
    // is key k exactly when bit k survives the three masks, so a pixel costs
    // three lookups and no search.
    std::uint16_t red[256] = {}, green[256] = {}, blue[256] = {};
    std::uint8_t replacement[std::size(kSampleKeys)][3];  // blue, green, red bytes
    for (std::size_t k = 0; k < std::size(kSampleKeys); ++k) {
      const COLORREF key = kSampleKeys[k].key;
      red[GetRValue(key)] |= static_cast<std::uint16_t>(1u << k);
      green[GetGValue(key)] |= static_cast<std::uint16_t>(1u << k);
      blue[GetBValue(key)] |= static_cast<std::uint16_t>(1u << k);
      const COLORREF c = HexToColor(colours.*kSampleKeys[k].entry);
      replacement[k][0] = GetBValue(c);
      replacement[k][1] = GetGValue(c);
      replacement[k][2] = GetRValue(c);
    }

    // The two are loaded from one file; should they differ, only the pixels
    // both have are visited.
    const std::int32_t width = std::min(source.GetWidth(), shown.GetWidth());
    const std::int32_t height = std::min(source.GetHeight(), shown.GetHeight());
    auto recolour = [&](auto sourceBytes, auto shownBytes) {
      const std::uint8_t* s = source.GetBits();
      std::uint8_t* t = shown.GetBits();
      for (std::int32_t y = 0; y < height; ++y, s += source.GetPitch(), t += shown.GetPitch()) {
        const std::uint8_t* sp = s;
        std::uint8_t* tp = t;
        for (std::int32_t x = 0; x < width; ++x, sp += sourceBytes, tp += shownBytes) {
          const unsigned keys = blue[sp[0]] & green[sp[1]] & red[sp[2]];
          if (keys == 0) continue;  // not a key colour: the shown pixel keeps what it has
          const std::uint8_t* c = replacement[std::countr_zero(keys)];
          tp[0] = c[0];
          tp[1] = c[1];
          tp[2] = c[2];
        }
      }
    };
    // Constant strides for the usual 24-bit pair let the compiler unroll.
    if (source.GetBPP() == 24 && shown.GetBPP() == 24) {
      recolour(std::integral_constant<std::ptrdiff_t, 3>{}, std::integral_constant<std::ptrdiff_t, 3>{});
    } else {
      recolour(std::ptrdiff_t{source.GetBPP() / 8}, std::ptrdiff_t{shown.GetBPP() / 8});
    }
  }
  if (windowIndex >= 4) SetSampleGradation(windowIndex, kSampleGradations[windowIndex - 4], colours.Etc1);
}

void CImageControl::SetSampleGradation(std::int32_t windowIndex, const RECT& rect, std::u16string_view colour) {
  if (windowIndex < 0 || windowIndex >= kWindowImageCount) return;
  CImage& shown = sampleImages[static_cast<std::size_t>(windowIndex)];
  if (shown.IsNull()) return;

  const COLORREF base = HexToColor(colour);
  const std::int64_t top[3] = {std::min(GetRValue(base) + 50, 255), std::min(GetGValue(base) + 50, 255),
                               std::min(GetBValue(base) + 50, 255)};
  const std::int64_t bottom[3] = {std::max(GetRValue(base) - 50, 0), std::max(GetGValue(base) - 50, 0),
                                  std::max(GetBValue(base) - 50, 0)};
  // 64 bits: a hostile rectangle may span the whole 32-bit range.
  const std::int64_t n = static_cast<std::int64_t>(rect.bottom) - rect.top - 1;
  const std::int64_t r0 = std::max<std::int64_t>(rect.top, 0);
  const std::int64_t r1 = std::min<std::int64_t>(rect.bottom, shown.GetHeight());
  const std::int64_t c0 = std::max<std::int64_t>(rect.left, 0);
  const std::int64_t c1 = std::min<std::int64_t>(rect.right, shown.GetWidth());
  if (r0 >= r1 || c0 >= c1) return;

  const std::ptrdiff_t bpp = shown.GetBPP() / 8;
  for (std::int64_t r = r0; r < r1; ++r) {
    const std::int64_t i = r - rect.top;
    std::uint8_t value[3];
    for (int ch = 0; ch < 3; ++ch) {
      // A one-row rectangle (n = 0) has no step to divide by: it gets the top colour.
      value[ch] = static_cast<std::uint8_t>(n > 0 ? top[ch] - (i * (top[ch] - bottom[ch])) / n : top[ch]);
    }
    std::uint8_t* p =
        shown.GetBits() + static_cast<std::ptrdiff_t>(r) * shown.GetPitch() + static_cast<std::ptrdiff_t>(c0) * bpp;
    fillRow(p, static_cast<std::size_t>(c1 - c0), static_cast<std::size_t>(bpp), value);
  }
}
