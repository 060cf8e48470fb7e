// Background composition and sample recolouring of CImageControl.
#include "engine/image/image_control.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/image/colour.h"
#include "engine/image/key_colours.h"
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
    key_colours::KeyColourTable table;
    for (const SampleKey& k : kSampleKeys) table.add(k.key, HexToColor(colours.*k.entry));
    // The two are loaded from one file; should they differ, only the pixels
    // both have are visited.
    const std::int32_t width = std::min(source.GetWidth(), shown.GetWidth());
    const std::int32_t height = std::min(source.GetHeight(), shown.GetHeight());
    key_colours::forEachPixelPair(source, shown, width, height, [&](const std::uint8_t* sp, std::uint8_t* tp) {
      // Not a key colour: the shown pixel keeps what it has.
      if (const std::uint8_t* c = table.find(sp)) {
        tp[0] = c[0];
        tp[1] = c[1];
        tp[2] = c[2];
      }
    });
  }
  if (windowIndex >= 4) SetSampleGradation(windowIndex, kSampleGradations[windowIndex - 4], colours.Etc1);
}

void CImageControl::SetSampleGradation(std::int32_t windowIndex, const RECT& rect, std::u16string_view colour) {
  if (windowIndex < 0 || windowIndex >= kWindowImageCount) return;
  CImage& shown = sampleImages[static_cast<std::size_t>(windowIndex)];
  if (shown.IsNull()) return;

  // 64 bits: a hostile rectangle may span the whole 32-bit range.
  key_colours::paintGradation(shown, rect.left, rect.top, rect.right, rect.bottom, HexToColor(colour));
}
