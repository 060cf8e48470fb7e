#include "app/core/pages/preview_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/base/resource_bitmaps.h"
#include "engine/image/colour.h"
#include "tests/app_core/preview_testing.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/image_testing.h"

namespace {

using testing_support::describeColour;
using testing_support::imagesEqual;
using testing_support::makeImage;
using testing_support::pixelAt;
using testing_support::setPixelAt;

std::string describeRect(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

// ---------------------------------------------------------------------------
// CPreviewDlg2: layout and sizes

/// The store's two arrays with images of chosen sizes; each image is filled
/// with its own colour so that a pixel tells which image it came from.
struct StoreImages {
  std::array<CImage, kWindowImageCount> previewPictures;
  std::array<CImage, kWindowImageCount> sampleImages;
};

struct Size {
  std::int32_t w, h;
};

StoreImages storeImages(Size main, Size equalizerPreview, const std::array<Size, 7>& samples) {
  StoreImages s;
  auto make = [](CImage& image, Size size, std::uint8_t tag) {
    if (size.w > 0 && size.h > 0) image = makeImage(size.w, size.h, RGB(tag, static_cast<std::uint8_t>(tag * 3), 90));
  };
  make(s.previewPictures[0], main, 200);
  make(s.previewPictures[1], equalizerPreview, 210);
  for (std::size_t i = 1; i < samples.size(); ++i)
    make(s.sampleImages[i], samples[i], static_cast<std::uint8_t>(i * 20));
  return s;
}

// The theme's sample sizes, except the equalizer sample, made 90 high so
// that it cannot stand in for the equalizer's preview picture (100 high).
constexpr std::array<Size, 7> kSamples = {{{0, 0}, {275, 90}, {275, 200}, {275, 200}, {275, 24}, {275, 35}, {140, 49}}};

struct LayoutCase {
  const char* name;
  Size main;
  std::int32_t rightColumnX, width, leftHeight, rightHeight, contentHeight;
};

TEST(MainOnlyPreviewLayout, ColumnsAndSizes) {
  // L = main height + 100 + 24 + 35 + 49; Rh = 400.
  const LayoutCase cases[] = {
      {"wide main", {300, 120}, 302, 577, 328, 400, 461},
      {"narrow main: the right column at 277, 275 counted", {200, 130}, 277, 552, 338, 400, 461},
      {"one pixel narrower than 275", {274, 100}, 277, 552, 308, 400, 461},
      {"exactly 275: both rules agree", {275, 100}, 277, 552, 308, 400, 461},
      {"equal columns: right height + 61", {275, 192}, 277, 552, 400, 400, 461},
      {"left one pixel higher: left height + 64", {275, 193}, 277, 552, 401, 400, 465},
      {"left much higher", {340, 400}, 342, 617, 608, 400, 672},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const StoreImages s = storeImages(c.main, {c.main.w, 100}, kSamples);
    const MainOnlyPreviewLayout layout = LayoutMainOnlyPreview(s.previewPictures, s.sampleImages);
    EXPECT_EQ(layout.rightColumnX, c.rightColumnX);
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(layout.leftHeight, c.leftHeight);
    EXPECT_EQ(layout.rightHeight, c.rightHeight);
    EXPECT_EQ(layout.contentHeight, c.contentHeight);
    EXPECT_EQ(layout.windowSize, (SIZE{c.width, c.contentHeight + 60}));
    EXPECT_EQ(layout.clientSize, (SIZE{c.width, c.contentHeight + 60 - kPreviewNonClientHeight}));
    const std::int32_t h = c.contentHeight;
    EXPECT_EQ(layout.buttons.ok, (RECT{c.width - 249, h - 10, c.width - 249 + 105, h + 15}))
        << describeRect(layout.buttons.ok);
    EXPECT_EQ(layout.buttons.cancel, (RECT{c.width - 122, h - 10, c.width - 122 + 105, h + 15}))
        << describeRect(layout.buttons.cancel);
    // The images end above the separator, and the separator above the buttons.
    const RECT line = PreviewLineRect(layout.clientSize);
    for (const PlacedImage& placed : layout.images) EXPECT_LT(placed.at.y + placed.image->GetHeight(), line.top);
    EXPECT_LT(line.bottom, layout.buttons.ok.top);
    EXPECT_LE(layout.buttons.ok.bottom, layout.clientSize.cy);
  }
}

TEST(MainOnlyPreviewLayout, SevenImagesInTwoColumnsOnePixelApart) {
  const StoreImages s = storeImages({300, 120}, {300, 100}, kSamples);
  const MainOnlyPreviewLayout layout = LayoutMainOnlyPreview(s.previewPictures, s.sampleImages);
  const struct {
    const CImage* image;
    POINT at;
  } expected[] = {
      {&s.previewPictures[0], {0, 0}},  {&s.sampleImages[1], {0, 121}}, {&s.sampleImages[4], {0, 212}},
      {&s.sampleImages[5], {0, 237}},   {&s.sampleImages[6], {0, 273}}, {&s.sampleImages[2], {302, 0}},
      {&s.sampleImages[3], {302, 201}},
  };
  ASSERT_EQ(layout.images.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    EXPECT_EQ(layout.images[i].image, expected[i].image);
    EXPECT_EQ(layout.images[i].at, expected[i].at);
  }
}

TEST(MainOnlyPreviewLayout, EmptyImagesCountNothing) {
  const StoreImages s;
  const MainOnlyPreviewLayout layout = LayoutMainOnlyPreview(s.previewPictures, s.sampleImages);
  EXPECT_EQ(layout.rightColumnX, 277);
  EXPECT_EQ(layout.width, 277);
  EXPECT_EQ(layout.contentHeight, 61);
  EXPECT_EQ(layout.images[4].at, (POINT{0, 4}));
}

TEST(MainOnlyPreviewLayout, BuiltSkinsOfTheBundledTemplates) {
  // Template 1 is 275 x 100, template 3 200 x 130: both give the right column
  // at 277 beside a left column lower than the right one.
  for (const std::int32_t number : {1, 3, 5}) {
    SCOPED_TRACE("template " + std::to_string(number));
    preview_testing::BuiltSkin skin(ST_USEONLYMAIN, number);
    const MainOnlyPreviewLayout layout = LayoutMainOnlyPreview(skin.images.previewPictures, skin.images.sampleImages);
    const SIZE main = skin.mainWindowSize();
    EXPECT_EQ(layout.images[0].image, &skin.images.previewPictures[0]);
    EXPECT_EQ(layout.images[5].image, &skin.images.sampleImages[2]);
    EXPECT_EQ(layout.rightColumnX, std::max(main.cx + 2, 277));
    EXPECT_EQ(layout.rightHeight, 400);
    EXPECT_EQ(layout.leftHeight, main.cy + 100 + 24 + 35 + 49);
    EXPECT_EQ(layout.contentHeight, 461);
    EXPECT_EQ(layout.width, 275 + std::max(main.cx, 275) + 2);
  }
}

// ---------------------------------------------------------------------------
// CPreviewDlg2: the separator

TEST(MainOnlyPreviewLine, ColourIsTheSurfaceLoweredBy50) {
  const struct {
    COLORREF surface, line;
  } cases[] = {
      {RGB(120, 60, 30), RGB(70, 10, 0)},
      {RGB(255, 255, 255), RGB(205, 205, 205)},
      {RGB(50, 51, 49), RGB(0, 1, 0)},  // 50 reaches 0 exactly, 49 stops there
      {RGB(0, 0, 0), RGB(0, 0, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(PreviewLineColour(c.surface), c.line) << describeColour(c.surface);
}

TEST(MainOnlyPreviewLine, SurfaceIsWhatThePicturesShowAtTheProbe) {
  StoreImages s = storeImages({300, 120}, {300, 100}, kSamples);
  setPixelAt(s.previewPictures[0], 50, 50, RGB(1, 2, 3));
  setPixelAt(s.sampleImages[2], 98, 10, RGB(4, 5, 6));
  const MainOnlyPreviewLayout layout = LayoutMainOnlyPreview(s.previewPictures, s.sampleImages);
  const COLORREF background = RGB(240, 240, 240);
  EXPECT_EQ(PreviewSurfaceColour(layout.images, kPreviewLineProbe, background), RGB(1, 2, 3));
  EXPECT_EQ(PreviewSurfaceColour(layout.images, POINT{400, 10}, background), RGB(4, 5, 6));
  // Between the columns and below the images lies the dialog itself.
  EXPECT_EQ(PreviewSurfaceColour(layout.images, POINT{301, 10}, background), background);
  EXPECT_EQ(PreviewSurfaceColour(layout.images, POINT{10, 120}, background), background);

  // Below a main picture lower than the probe, the equalizer's sample shows there.
  StoreImages low = storeImages({300, 40}, {300, 100}, kSamples);
  setPixelAt(low.sampleImages[1], 50, 9, RGB(7, 8, 9));
  const MainOnlyPreviewLayout lowLayout = LayoutMainOnlyPreview(low.previewPictures, low.sampleImages);
  EXPECT_EQ(PreviewSurfaceColour(lowLayout.images, kPreviewLineProbe, background), RGB(7, 8, 9));
}

TEST(MainOnlyPreviewLine, FiveInsideTheSides55AboveTheBottom) {
  EXPECT_EQ(PreviewLineRect(SIZE{552, 490}), (RECT{5, 435, 547, 436}));
  EXPECT_EQ(PreviewLineRect(SIZE{20, 60}), (RECT{5, 5, 15, 6}));
}

// ---------------------------------------------------------------------------
// CPreviewDlg: composite, masks, placement

TEST(AllWindowsPreviewTables, SizesPartsAndMasksByDetailType) {
  EXPECT_EQ(PreviewCompositeSize(0), (SIZE{550, 500}));
  EXPECT_EQ(PreviewCompositeSize(1), (SIZE{275, 500}));
  EXPECT_EQ(PreviewCompositeSize(2), (SIZE{550, 300}));
  for (const std::int32_t unknown : {-1, 3}) {
    EXPECT_EQ(PreviewCompositeSize(unknown), (SIZE{0, 0}));
    EXPECT_TRUE(PreviewCompositeParts(unknown).empty());
    EXPECT_TRUE(PreviewMasks(unknown).empty());
  }

  // Detail type 1 has no equalizer: nothing lies right of column 274.
  for (const PreviewCompositePart& part : PreviewCompositeParts(1)) {
    EXPECT_NE(part.skinPicture, 1);
    EXPECT_LT(part.at.x, 275);
  }
  for (const PreviewMask& mask : PreviewMasks(1)) EXPECT_LE(mask.area.right, 275);

  // Only the equalizer's mask leaves pure blue alone.
  for (const std::int32_t type : {0, 1, 2}) {
    for (const PreviewMask& mask : PreviewMasks(type)) {
      EXPECT_EQ(mask.paintsMainColour, mask.bitmapId != kBitmapPreviewMaskEqualizer) << mask.bitmapId;
    }
  }
}

/// Masks handed out by id; every request is recorded in order.
class FakeBitmaps : public ResourceBitmaps {
 public:
  std::map<int, std::shared_ptr<const CImage>> masks;
  std::vector<int> requested;

  std::shared_ptr<const CImage> bitmap(int id) override {
    requested.push_back(id);
    const auto found = masks.find(id);
    return found == masks.end() ? nullptr : found->second;
  }
};

TEST(AllWindowsPreviewMask, EachKeyColourHasItsRule) {
  const COLORREF fill = RGB(120, 60, 200);  // AddValue (220, 160, 255), DelValue (40, 0, 120)
  const COLORREF mainColour = RGB(0x30, 0x80, 0xc0);
  // A 3 x 2 mask over a 5 x 3 area at (2, 1): the area's pixels that the mask
  // does not reach are no key colour.
  CImage mask = makeImage(3, 2);
  const COLORREF keys[2][3] = {{RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 255)},
                               {RGB(128, 128, 128), RGB(254, 255, 255), RGB(0, 0, 254)}};
  for (std::int32_t j = 0; j < 2; ++j)
    for (std::int32_t i = 0; i < 3; ++i) setPixelAt(mask, i, j, keys[j][i]);

  for (const bool paintsMainColour : {true, false}) {
    SCOPED_TRACE(paintsMainColour ? "a mask with the main colour" : "the equalizer's mask");
    CImage composite = makeImage(8, 4, fill);
    ApplyPreviewMask(composite, &mask, PreviewMask{0, RECT{2, 1, 7, 4}, paintsMainColour}, mainColour);
    CImage expected = makeImage(8, 4, fill);
    setPixelAt(expected, 2, 1, RGB(220, 160, 255));
    setPixelAt(expected, 3, 1, RGB(40, 0, 120));
    if (paintsMainColour) setPixelAt(expected, 4, 1, mainColour);
    EXPECT_TRUE(imagesEqual(expected, composite));
  }
}

TEST(AllWindowsPreviewMask, StaysInsideItsAreaAndTheComposite) {
  const CImage white = makeImage(10, 10, RGB(255, 255, 255));
  CImage composite = makeImage(6, 5, RGB(10, 10, 10));
  // The area is smaller than the mask and reaches past the composite's edge.
  ApplyPreviewMask(composite, &white, PreviewMask{0, RECT{4, 3, 9, 4}, true}, 0);
  CImage expected = makeImage(6, 5, RGB(10, 10, 10));
  setPixelAt(expected, 4, 3, RGB(110, 110, 110));
  setPixelAt(expected, 5, 3, RGB(110, 110, 110));
  EXPECT_TRUE(imagesEqual(expected, composite));

  // No mask, or an empty one: nothing changes.
  const CImage before = composite;
  const CImage empty;
  ApplyPreviewMask(composite, nullptr, PreviewMask{0, RECT{0, 0, 6, 5}, true}, 0);
  ApplyPreviewMask(composite, &empty, PreviewMask{0, RECT{0, 0, 6, 5}, true}, 0);
  EXPECT_TRUE(imagesEqual(before, composite));
}

/// The masks of a detail type as the test states them: id, area (x, y, w, h),
/// and whether blue paints the main colour.
struct MaskArea {
  int id;
  std::int32_t x, y, w, h;
  bool blue;
};
std::vector<MaskArea> maskAreas(std::int32_t detailSkinType) {
  switch (detailSkinType) {
    case 0:
      return {{150, 275, 0, 275, 100, false}, {159, 0, 100, 550, 200, true}, {161, 0, 300, 550, 200, true}};
    case 1:
      return {{160, 0, 100, 275, 200, true}, {162, 0, 300, 275, 200, true}};
    default:
      return {{160, 0, 100, 275, 200, true}, {163, 275, 0, 275, 300, true}};
  }
}

/// Hand-made masks of the areas' sizes, cycling through the keys, a near
/// key and the neutral grey (a different phase per mask).
void fillFakeMasks(FakeBitmaps& bitmaps) {
  const COLORREF keys[] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 255), RGB(128, 128, 128), RGB(0, 0, 254)};
  for (const std::int32_t type : {0, 1, 2}) {
    for (const MaskArea& area : maskAreas(type)) {
      auto mask = std::make_shared<CImage>(makeImage(area.w, area.h));
      for (std::int32_t j = 0; j < area.h; ++j)
        for (std::int32_t i = 0; i < area.w; ++i) setPixelAt(*mask, i, j, keys[(i + 2 * j + area.id) % 5]);
      bitmaps.masks[area.id] = mask;
    }
  }
}

/// The composite computed from the whole-skin picture: every region of the
/// three arrangements is cut from the picture at its own place, so outside
/// the main window the composite is the picture itself; the main window is
/// M. Then each mask's rule per pixel.
CImage expectedComposite(preview_testing::BuiltSkin& skin, ResourceBitmaps& bitmaps) {
  CImage m;
  skin.images.GetTransparentControlImage(&m, skin.controlList());
  const SIZE whole = preview_testing::BuiltSkin::wholeSize(skin.data.DetailSkinType);
  CImage out = makeImage(whole.cx, whole.cy);
  for (std::int32_t y = 0; y < whole.cy; ++y) {
    for (std::int32_t x = 0; x < whole.cx; ++x) {
      setPixelAt(out, x, y, x < 275 && y < 100 ? pixelAt(m, x, y) : pixelAt(skin.picture, x, y));
    }
  }
  for (const MaskArea& area : maskAreas(skin.data.DetailSkinType)) {
    const std::shared_ptr<const CImage> mask = bitmaps.bitmap(area.id);
    for (std::int32_t j = 0; j < std::min(area.h, mask->GetHeight()); ++j) {
      for (std::int32_t i = 0; i < std::min(area.w, mask->GetWidth()); ++i) {
        const COLORREF key = pixelAt(*mask, i, j);
        const COLORREF c = pixelAt(out, area.x + i, area.y + j);
        if (key == RGB(255, 255, 255)) setPixelAt(out, area.x + i, area.y + j, AddValue(c));
        if (key == RGB(0, 0, 0)) setPixelAt(out, area.x + i, area.y + j, DelValue(c));
        if (key == RGB(0, 0, 255) && area.blue) setPixelAt(out, area.x + i, area.y + j, skin.data.MainColor);
      }
    }
  }
  return out;
}

/// Gives the Play button a fixed colour after the skin was drawn: M then
/// differs from the main preview picture there, so a composite built from
/// the preview picture alone would show.
void recolourPlayButton(preview_testing::BuiltSkin& skin) {
  for (const auto& control : skin.controlList()->children) {
    const std::u16string* name = control->attributeValueAt(0);
    if (name && *name == u"Play") {
      control->AddAttribute(u"Color", u"ff2000");
      return;
    }
  }
  ADD_FAILURE() << "no Play button";
}

TEST(AllWindowsPreviewComposite, EveryDetailTypeWithHandMadeMasks) {
  for (const std::int32_t type : {0, 1, 2}) {
    SCOPED_TRACE("detail type " + std::to_string(type));
    preview_testing::BuiltSkin skin(ST_USEALLWINDOW, 1, type);
    recolourPlayButton(skin);
    FakeBitmaps bitmaps;
    fillFakeMasks(bitmaps);
    const CImage composite = BuildPreviewComposite(skin.images, skin.layouts, skin.data, bitmaps);

    std::vector<int> ids;
    for (const MaskArea& area : maskAreas(type)) ids.push_back(area.id);
    EXPECT_EQ(bitmaps.requested, ids);  // each mask once, in order
    EXPECT_TRUE(imagesEqual(expectedComposite(skin, bitmaps), composite));
    std::int32_t recoloured = 0;  // the Play button at (32, 70), 26 x 18
    for (std::int32_t y = 70; y < 88; ++y)
      for (std::int32_t x = 32; x < 58; ++x)
        recoloured += pixelAt(composite, x, y) != pixelAt(skin.images.previewPictures[0], x, y);
    EXPECT_GT(recoloured, 0);
  }
}

TEST(AllWindowsPreviewComposite, TheProgramsMasks) {
  wizard_testing::FileBitmaps bitmaps;
  for (const std::int32_t type : {0, 1, 2}) {
    SCOPED_TRACE("detail type " + std::to_string(type));
    preview_testing::BuiltSkin skin(ST_USEALLWINDOW, 1, type);
    const CImage composite = BuildPreviewComposite(skin.images, skin.layouts, skin.data, bitmaps);
    EXPECT_TRUE(imagesEqual(expectedComposite(skin, bitmaps), composite));
    // Each arrangement's lyric and playlist masks paint some main colour.
    std::int32_t painted = 0;
    for (std::int32_t y = 0; y < composite.GetHeight(); ++y)
      for (std::int32_t x = 0; x < composite.GetWidth(); ++x)
        painted += pixelAt(composite, x, y) == skin.data.MainColor;
    EXPECT_GT(painted, 0);
  }
}

TEST(AllWindowsPreviewComposite, MissingMasksAndUnknownTypes) {
  preview_testing::BuiltSkin skin(ST_USEALLWINDOW, 1, 1);
  FakeBitmaps none;
  const CImage composite = BuildPreviewComposite(skin.images, skin.layouts, skin.data, none);
  ASSERT_EQ(composite.GetWidth(), 275);
  ASSERT_EQ(composite.GetHeight(), 500);
  EXPECT_EQ(pixelAt(composite, 10, 150), pixelAt(skin.picture, 10, 150));  // unshaded

  skin.data.DetailSkinType = 3;
  EXPECT_TRUE(BuildPreviewComposite(skin.images, skin.layouts, skin.data, none).IsNull());
}

TEST(AllWindowsPreviewPlace, CentredAboveTheButtonStrip) {
  const struct {
    SIZE client, composite;
    POINT at;
  } cases[] = {
      {{570, 580}, {550, 500}, {10, 25}},   {{570, 580}, {275, 500}, {147, 25}},
      {{570, 580}, {550, 300}, {10, 125}},  {{571, 581}, {550, 500}, {10, 25}},  // odd remainders are dropped
      {{501, 501}, {550, 500}, {-24, -14}},                                      // truncation toward zero
      {{570, 580}, {0, 0}, {285, 275}},
  };
  for (const auto& c : cases) {
    const POINT at = PreviewCompositeOrigin(c.client, c.composite);
    EXPECT_EQ(at, c.at) << c.client.cx << "x" << c.client.cy << " / " << c.composite.cx << "x" << c.composite.cy
                        << ": (" << at.x << ", " << at.y << ")";
  }
}

TEST(AllWindowsPreviewPlace, ButtonsBelowTheLargestComposite) {
  const PreviewButtons buttons = AllWindowsPreviewButtons(kAllWindowsPreviewClient);
  EXPECT_EQ(buttons.ok, (RECT{321, 541, 426, 566})) << describeRect(buttons.ok);
  EXPECT_EQ(buttons.cancel, (RECT{448, 541, 553, 566})) << describeRect(buttons.cancel);
  for (const std::int32_t type : {0, 1, 2}) {
    const SIZE composite = PreviewCompositeSize(type);
    const POINT at = PreviewCompositeOrigin(kAllWindowsPreviewClient, composite);
    EXPECT_GE(at.x, 0);
    EXPECT_LE(at.x + composite.cx, kAllWindowsPreviewClient.cx);
    EXPECT_LT(at.y + composite.cy, buttons.ok.top);
  }
}

}  // namespace
