#include "app/core/pages/preview_layout.h"

#include <algorithm>

#include "app/core/base/resource_bitmaps.h"
#include "app/core/drawing/finished_skin.h"
#include "engine/image/colour.h"
#include "engine/layout/skinpress.h"

namespace {

RECT placedRect(std::int32_t left, std::int32_t top, SIZE size) {
  return RECT{left, top, left + size.cx, top + size.cy};
}

std::uint8_t lowered(std::uint8_t channel) { return static_cast<std::uint8_t>(std::max(channel - 50, 0)); }

// Skin type 1's composites, by detail type. The skin pictures are those of
// the store: 1 equalizer, 2 lyric, 3 playlist.
constexpr PreviewCompositePart kParts550x500[] = {
    {kPreviewMainPicture, {0, 0}}, {1, {275, 0}}, {2, {0, 100}}, {3, {0, 300}}};
constexpr PreviewCompositePart kParts275x500[] = {{kPreviewMainPicture, {0, 0}}, {2, {0, 100}}, {3, {0, 300}}};
constexpr PreviewCompositePart kParts550x300[] = {{kPreviewMainPicture, {0, 0}}, {2, {0, 100}}, {3, {275, 0}}};

constexpr PreviewMask kMasks550x500[] = {
    {kBitmapPreviewMaskEqualizer, {275, 0, 550, 100}, false},
    {kBitmapPreviewMaskLyric550, {0, 100, 550, 300}, true},
    {kBitmapPreviewMaskPlaylist550x200, {0, 300, 550, 500}, true},
};
constexpr PreviewMask kMasks275x500[] = {
    {kBitmapPreviewMaskLyric275, {0, 100, 275, 300}, true},
    {kBitmapPreviewMaskPlaylist275x200, {0, 300, 275, 500}, true},
};
constexpr PreviewMask kMasks550x300[] = {
    {kBitmapPreviewMaskLyric275, {0, 100, 275, 300}, true},
    {kBitmapPreviewMaskPlaylist275x300, {275, 0, 550, 300}, true},
};

}  // namespace

// ---------------------------------------------------------------------------
// CPreviewDlg2

MainOnlyPreviewLayout LayoutMainOnlyPreview(std::span<const CImage, kWindowImageCount> previewPictures,
                                            std::span<const CImage, kWindowImageCount> sampleImages) {
  return LayoutMainOnlyPreview(previewPictures[0], previewPictures, sampleImages);
}

MainOnlyPreviewLayout LayoutMainOnlyPreview(const CImage& main,
                                            std::span<const CImage, kWindowImageCount> previewPictures,
                                            std::span<const CImage, kWindowImageCount> sampleImages) {
  MainOnlyPreviewLayout layout;

  // Left column: each image 1 pixel below the previous one.
  const CImage* left[] = {&main, &sampleImages[1], &sampleImages[4], &sampleImages[5], &sampleImages[6]};
  std::int32_t y = 0;
  std::size_t n = 0;
  for (const CImage* image : left) {
    layout.images[n++] = PlacedImage{image, POINT{0, y}};
    y += image->GetHeight() + 1;
  }

  layout.rightColumnX = main.GetWidth() < kPreviewMinMainWidth ? kPreviewNarrowRightColumn : main.GetWidth() + 2;
  layout.images[n++] = PlacedImage{&sampleImages[2], POINT{layout.rightColumnX, 0}};
  layout.images[n++] = PlacedImage{&sampleImages[3], POINT{layout.rightColumnX, sampleImages[2].GetHeight() + 1}};

  layout.width = sampleImages[2].GetWidth() + std::max(main.GetWidth(), kPreviewMinMainWidth) + 2;
  layout.leftHeight = main.GetHeight() + previewPictures[1].GetHeight() + sampleImages[4].GetHeight() +
                      sampleImages[5].GetHeight() + sampleImages[6].GetHeight();
  layout.rightHeight = sampleImages[2].GetHeight() + sampleImages[3].GetHeight();
  layout.contentHeight = layout.leftHeight > layout.rightHeight ? layout.leftHeight + 64 : layout.rightHeight + 61;

  const std::int32_t w = layout.width;
  const std::int32_t h = layout.contentHeight;
  layout.windowSize = SIZE{w, h + 60};
  layout.clientSize = SIZE{w, h + 60 - kPreviewNonClientHeight};
  layout.buttons.ok = placedRect(w - 249, h - 10, kPreviewButtonSize);
  layout.buttons.cancel = placedRect(w - 122, h - 10, kPreviewButtonSize);
  return layout;
}

COLORREF PreviewSurfaceColour(std::span<const PlacedImage> images, POINT point, COLORREF background) {
  COLORREF colour = background;
  for (const PlacedImage& placed : images) {
    if (!placed.image) continue;
    const RECT r = placedRect(placed.at.x, placed.at.y, SIZE{placed.image->GetWidth(), placed.image->GetHeight()});
    if (PtInRect(r, point)) colour = placed.image->GetPixel(point.x - placed.at.x, point.y - placed.at.y);
  }
  return colour;
}

COLORREF PreviewLineColour(COLORREF surface) {
  return RGB(lowered(GetRValue(surface)), lowered(GetGValue(surface)), lowered(GetBValue(surface)));
}

RECT PreviewLineRect(SIZE client) {
  const std::int32_t y = client.cy - 55;
  return RECT{5, y, client.cx - 5, y + 1};
}

// ---------------------------------------------------------------------------
// CPreviewDlg

SIZE PreviewCompositeSize(std::int32_t detailSkinType) {
  switch (detailSkinType) {
    case 0:
      return SIZE{550, 500};
    case 1:
      return SIZE{275, 500};
    case 2:
      return SIZE{550, 300};
    default:
      return SIZE{0, 0};
  }
}

std::span<const PreviewCompositePart> PreviewCompositeParts(std::int32_t detailSkinType) {
  switch (detailSkinType) {
    case 0:
      return kParts550x500;
    case 1:
      return kParts275x500;
    case 2:
      return kParts550x300;
    default:
      return {};
  }
}

std::span<const PreviewMask> PreviewMasks(std::int32_t detailSkinType) {
  switch (detailSkinType) {
    case 0:
      return kMasks550x500;
    case 1:
      return kMasks275x500;
    case 2:
      return kMasks550x300;
    default:
      return {};
  }
}

void ApplyPreviewMask(CImage& composite, const CImage* mask, const PreviewMask& rule, COLORREF mainColour) {
  if (!mask || mask->IsNull() || composite.IsNull()) return;
  // The area, cut to the composite and to what the mask covers; a mask
  // pixel that does not exist is no key colour.
  const std::int32_t left = std::max(rule.area.left, 0);
  const std::int32_t top = std::max(rule.area.top, 0);
  const std::int32_t right = std::min({rule.area.right, composite.GetWidth(), rule.area.left + mask->GetWidth()});
  const std::int32_t bottom = std::min({rule.area.bottom, composite.GetHeight(), rule.area.top + mask->GetHeight()});
  if (right <= left || bottom <= top) return;

  const std::int32_t maskBytes = mask->GetBPP() / 8;
  const std::int32_t bytes = composite.GetBPP() / 8;
  for (std::int32_t y = top; y < bottom; ++y) {
    const std::uint8_t* m = mask->GetBits() + static_cast<std::ptrdiff_t>(y - rule.area.top) * mask->GetPitch() +
                            static_cast<std::ptrdiff_t>(left - rule.area.left) * maskBytes;
    std::uint8_t* p = composite.GetBits() + static_cast<std::ptrdiff_t>(y) * composite.GetPitch() +
                      static_cast<std::ptrdiff_t>(left) * bytes;
    for (std::int32_t x = left; x < right; ++x, m += maskBytes, p += bytes) {
      const COLORREF key = RGB(m[2], m[1], m[0]);
      COLORREF colour;
      if (key == RGB(255, 255, 255)) {
        colour = AddValue(RGB(p[2], p[1], p[0]));
      } else if (key == RGB(0, 0, 0)) {
        colour = DelValue(RGB(p[2], p[1], p[0]));
      } else if (key == RGB(0, 0, 255) && rule.paintsMainColour) {
        colour = mainColour;
      } else {
        continue;
      }
      p[0] = GetBValue(colour);
      p[1] = GetGValue(colour);
      p[2] = GetRValue(colour);
    }
  }
}

CImage BuildPreviewComposite(CImageControl& images, CSkinpress& layouts, const SkinData& data,
                             ResourceBitmaps& bitmaps) {
  CImage composite;
  const SIZE size = PreviewCompositeSize(data.DetailSkinType);
  if (size.cx == 0 || !composite.Create(size.cx, size.cy, 24)) return composite;

  // Child 1 of the Control layout is its control list; without one M is the
  // preview picture as it is.
  CImage main;
  images.GetTransparentControlImage(&main, layouts.layoutRoots[0].childAt(1));
  for (const PreviewCompositePart& part : PreviewCompositeParts(data.DetailSkinType)) {
    const CImage& source = part.skinPicture == kPreviewMainPicture
                               ? main
                               : images.skinPictures[static_cast<std::size_t>(part.skinPicture)];
    source.BitBlt(composite, part.at.x, part.at.y, source.GetWidth(), source.GetHeight());
  }
  for (const PreviewMask& mask : PreviewMasks(data.DetailSkinType)) {
    const std::shared_ptr<const CImage> bitmap = bitmaps.bitmap(mask.bitmapId);
    ApplyPreviewMask(composite, bitmap.get(), mask, data.MainColor);
  }
  return composite;
}

CImage BuildSavedSkinComposite(const FinishedSkin& skin, std::int32_t detailSkinType) {
  CImage composite;
  const SIZE size = PreviewCompositeSize(detailSkinType);
  if (size.cx == 0 || !composite.Create(size.cx, size.cy, 24)) return composite;
  for (const PreviewCompositePart& part : PreviewCompositeParts(detailSkinType)) {
    // The parts name the store's skin pictures, which are the windows of the
    // same index; M is the main window.
    const std::int32_t index = part.skinPicture == kPreviewMainPicture ? 0 : part.skinPicture;
    if (const SkinWindowView* window = skin.window(index))
      window->image.BitBlt(composite, part.at.x, part.at.y, window->image.GetWidth(), window->image.GetHeight());
  }
  return composite;
}

POINT PreviewCompositeOrigin(SIZE client, SIZE composite) {
  return POINT{(client.cx - composite.cx) / 2, (client.cy - 30 - composite.cy) / 2};
}

PreviewButtons AllWindowsPreviewButtons(SIZE client) {
  // CPreviewDlg2 puts its buttons 122 and 249 from its right edge and
  // 39 above its client area's bottom; this dialog matches it.
  const std::int32_t top = client.cy - (60 - kPreviewNonClientHeight) - 10;
  return PreviewButtons{placedRect(client.cx - 249, top, kPreviewButtonSize),
                        placedRect(client.cx - 122, top, kPreviewButtonSize)};
}
