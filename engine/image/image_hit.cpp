#include "engine/image/image_control.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/image/class_block.h"
#include "engine/image/colour.h"
#include "engine/layout/layout_schema.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_value.h"

// Hit testing and moving of the player's controls on the window previews.
//
// Every number here comes from a user-editable layout file. Sums such as
// left + width are formed in 64 bits and saturated to 32 bits, and every pixel
// loop is clipped once, before it starts, to the picture it writes, to the
// picture it reads and to the class array it reads. A control whose rectangle
// is larger than its bitmap entry's class array keeps its pixels where the
// array has no entry (the class index runs past the array's end).

namespace {

using namespace layout_schema;
using i64 = std::int64_t;

// Blue, green, red of `c` into p[0], p[1], p[2].
void putColour(std::uint8_t* p, COLORREF c) {
  p[0] = GetBValue(c);
  p[1] = GetGValue(c);
  p[2] = GetRValue(c);
}
using namespace class_block;
using namespace std::string_view_literals;

/// The position rectangle of a control or extra-list entry; none when the
/// entry has no position entry. Missing attributes of the position entry read 0.
std::optional<RECT> positionRect(const _tagXMLNode* entry) {
  const _tagXMLNode* pos = positionEntry(entry);
  if (!pos) return std::nullopt;
  const i64 left = intAttribute(pos, 0);
  const i64 top = intAttribute(pos, 1);
  return RECT{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), Saturate32(left + intAttribute(pos, 2)),
              Saturate32(top + intAttribute(pos, 3))};
}

std::u16string_view kindOf(const _tagXMLNode* control) { return textAttribute(control, 1); }

bool isContainerExact(std::u16string_view kind) { return kind == u"Frame"sv || kind == u"Border"sv; }

bool isContainerAnyCase(std::u16string_view kind) {
  return sameNameIgnoringCase(kind, u"Frame") || sameNameIgnoringCase(kind, u"Border");
}

bool isHidden(const _tagXMLNode* control) { return isHiddenPosition(positionEntry(control)); }

/// Copies the pixels of the block (left, top, w, h) from `source` to the same
/// place of `target`, clipped to both.
void copySamePlace(const CImage& source, CImage& target, i64 left, i64 top, i64 w, i64 h) {
  source.copyBlock(target, left, top, w, h, left, top);
}

}  // namespace

// --- rectangles and groups ------------------------------------------------

ImageRect CImageControl::GetLayoutRect(const _tagXMLNode* control) const {
  // A control without a position entry reads as (0, 0, 0, 0).
  const _tagXMLNode* pos = positionEntry(control);
  return ImageRect{intAttribute(pos, 0), intAttribute(pos, 1), intAttribute(pos, 2), intAttribute(pos, 3)};
}

ImageRect CImageControl::GetBitmapRect(const _tagXMLNode* bitmapEntry) const {
  return ImageRect{intAttribute(bitmapEntry, 1), intAttribute(bitmapEntry, 2), intAttribute(bitmapEntry, 3),
                   intAttribute(bitmapEntry, 4)};
}

RECT CImageControl::GetButtonRect(const _tagXMLNode* control) const {
  // Without a position entry the control occupies no pixel.
  return positionRect(control).value_or(RECT{});
}

std::int32_t CImageControl::IsGroupMember(const _tagXMLNode* control) const {
  if (!control) return -1;
  for (std::size_t k = 2; k < control->attributeCount(); ++k) {
    if (equalsIgnoreCase(control->attributes[k]->name, u"group"sv)) return static_cast<std::int32_t>(k);
  }
  return -1;
}

RECT CImageControl::GetGroupRect(const _tagXMLNode* control) const {
  constexpr RECT kNone{-1, -1, -1, -1};
  const _tagXMLNode* root = control && control->parent ? control->parent->parent : nullptr;
  if (!root || root->childCount() < 3) return kNone;
  const std::int32_t k = IsGroupMember(control);
  if (k < 0) return kNone;
  const std::u16string_view group = *control->attributeValueAt(static_cast<std::size_t>(k));
  for (const auto& entry : root->childAt(2)->children) {
    const std::u16string* name = entry->attributeValueAt(0);
    if (!name || !equalsIgnoreCase(*name, group)) continue;
    // An entry without a position entry cannot be the group's place: go on.
    if (const std::optional<RECT> r = positionRect(entry.get())) return *r;
  }
  return kNone;
}

// --- hit tests ------------------------------------------------------------

_tagXMLNode* CImageControl::GetImageInPoint(CSkinpress* /*layouts*/, POINT point, std::int32_t list) {
  // The control of a bitmap entry is found from the entry's own tree, so the
  // layout set is not consulted directly.
  const auto* records = recordList(imageContents, list);
  if (!records) return nullptr;
  for (const auto& record : *records) {
    if (!record || !record->node) continue;
    _tagXMLNode* control = CSkinpress::FindBitmaptoLayout(record->node);
    if (!control || isContainerExact(kindOf(control)) || isHidden(control)) continue;
    const std::optional<RECT> r = positionRect(control);
    if (r && PtInRect(*r, point)) return control;
  }
  return nullptr;
}

_tagXMLNode* CImageControl::GetGroupInPoint(CSkinpress* layouts, POINT point, std::int32_t window) {
  if (!layouts || window < 0 || window >= kLayoutCount) return nullptr;
  const _tagXMLNode& root = layouts->layoutRoots[window];
  if (root.childCount() < 3) return nullptr;
  for (const auto& entry : root.childAt(2)->children) {
    const std::optional<RECT> r = positionRect(entry.get());
    if (r && PtInRect(*r, point)) return entry.get();
  }
  return nullptr;
}

std::int32_t CImageControl::ExistImageInRect(CSkinpress* /*layouts*/, const _tagXMLNode* moving, const RECT& rect,
                                             std::int32_t list) {
  const auto* records = recordList(imageContents, list);
  if (!records) return 0;
  const std::u16string* movingName = moving ? moving->attributeValueAt(0) : nullptr;
  for (const auto& record : *records) {
    if (!record || !record->node) continue;
    const _tagXMLNode* control = CSkinpress::FindBitmaptoLayout(record->node);
    if (!control || control == moving) continue;
    // Same name as the moving control: itself under another bitmap entry, or
    // a namesake; neither is an obstacle.
    const std::u16string* name = control->attributeValueAt(0);
    if (name && movingName && equalsIgnoreCase(*name, *movingName)) continue;
    if (isContainerExact(kindOf(control)) || isHidden(control)) continue;
    const std::optional<RECT> r = positionRect(control);
    if (r && RectInRegion(rect, *r)) return 1;
  }
  return 0;
}

std::int32_t CImageControl::ExistGroupInRect(CSkinpress* layouts, const _tagXMLNode* moving, const RECT& rect,
                                             std::int32_t window) {
  if (!layouts || window < 0 || window >= kLayoutCount) return 0;
  const _tagXMLNode& root = layouts->layoutRoots[window];
  if (root.childCount() < 3) return 0;
  const std::u16string* movingName = moving ? moving->attributeValueAt(0) : nullptr;
  for (const auto& entry : root.childAt(2)->children) {
    if (entry.get() == moving) continue;
    const std::u16string* name = entry->attributeValueAt(0);
    if (name && movingName && equalsIgnoreCase(*name, *movingName)) continue;
    const std::optional<RECT> r = positionRect(entry.get());
    if (r && RectInRegion(rect, *r)) return 1;
  }
  for (const auto& control : root.childAt(1)->children) {
    // Hidden controls are obstacles here, unlike in ExistImageInRect.
    if (isContainerAnyCase(kindOf(control.get())) || IsGroupMember(control.get()) >= 0) continue;
    const std::optional<RECT> r = positionRect(control.get());
    if (r && RectInRegion(rect, *r)) return 1;
  }
  return 0;
}

// --- drawing --------------------------------------------------------------

void CImageControl::DisplayTransparentControlButtons(_tagXMLNode* controlList) {
  if (!controlList) return;
  // Nothing in the pass changes the records or their names, so list 0 is
  // indexed once for the whole pass.
  const RecordIndex records(recordList(imageContents, 0));
  drawControlPass(*this, previewPictures[0], *controlList, cleanPictures[0], records, BaseColour::kCleanPixel);
}

void CImageControl::DisplayTransparentEqualizerButtons(_tagXMLNode* controlList) {
  if (!controlList) return;
  CImage& preview = previewPictures[1];
  for (const auto& entry : controlList->children) {
    const _tagXMLNode* control = entry.get();
    const _tagXMLNode* pos = positionEntry(control);
    if (!pos) continue;  // nothing to place it by
    const i64 x = intAttribute(pos, 0);
    const i64 y = intAttribute(pos, 1);
    const i64 w = intAttribute(pos, 2);
    const i64 h = intAttribute(pos, 3);
    const std::u16string_view kind = kindOf(control);
    if (sameNameIgnoringCase(kind, u"Static") || sameNameIgnoringCase(kind, u"Slider")) {
      if (!isHidden(control)) {
        const COLORREF base = cleanPictures[1].GetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        outlineClipped(*this, x, y, x + w - 1, y + h - 1, preview, base);
      }
      continue;
    }
    if (kind == u"Frame"sv || kind == u"Border"sv || kind == u"Custom"sv) continue;
    const std::u16string* name = bitmapName(control);
    const EachImageContents* record = name ? FindImage(*name, 1) : nullptr;
    if (!record) continue;
    const COLORREF accent = AutoChangeValue(preview.GetPixel(0, 0));
    forClassRows(preview, x, y, w, h, record->classes,
                 [&](std::uint8_t* p, const std::int32_t* cls, i64 count, std::ptrdiff_t bytes) {
                   for (i64 i = 0; i < count; ++i, p += bytes) {
                     const std::int32_t pixelClass = cls[i];
                     if (pixelClass == kClassLight) {
                       putColour(p, AddValue(RGB(p[2], p[1], p[0])));
                     } else if (pixelClass == kClassShadow) {
                       putColour(p, DelValue(RGB(p[2], p[1], p[0])));
                     } else if (pixelClass == kClassAccent) {
                       putColour(p, accent);
                     }
                   }
                 });
  }
}

// --- moving ---------------------------------------------------------------

RECT CImageControl::MoveButton(_tagXMLNode* control, RECT rect, std::int32_t window, const CImage* image,
                               const COLORREF* colour) {
  // Outside the per-window arrays there is no picture to draw on: nothing
  // happens, as for a hidden control. The same for a control without a
  // position entry, which has no place to move from or to write.
  if (!control || window < 0 || window >= kWindowImageCount) return RECT{};
  _tagXMLNode* pos = control->childAt(0);
  if (!pos) return RECT{};

  // 1. Clamp, keeping the size, in this order; the left and top edges win.
  const i64 maxRight = i64{mainWidth} - 1;
  const i64 maxBottom = (window == 0 ? i64{mainHeight} : 100) - 1;
  i64 left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  if (right > maxRight) {
    left -= right - maxRight;
    right = maxRight;
  }
  if (bottom > maxBottom) {
    top -= bottom - maxBottom;
    bottom = maxBottom;
  }
  if (left < 1) {
    right += 1 - left;
    left = 1;
  }
  if (top < 1) {
    bottom += 1 - top;
    top = 1;
  }
  const RECT used{Saturate32(left), Saturate32(top), Saturate32(right), Saturate32(bottom)};
  left = used.left;
  top = used.top;

  // 2-3. The old place; a hidden control only has its place written.
  const Placement place = placementOf(control);
  const RECT old = place.rect;
  if (place.hidden) {
    setIntAttribute(pos, 0, left);
    setIntAttribute(pos, 1, top);
    return RECT{};
  }

  // 4. Restore the old rectangle and its outline ring. Windows 4 to 6 have no
  // skin picture: with the template in use they restore from their clean
  // picture instead.
  CImage& P = previewPictures[static_cast<std::size_t>(window)];
  const CImage& clean = cleanPictures[static_cast<std::size_t>(window)];
  const i64 x0 = old.left, y0 = old.top, x1 = old.right, y1 = old.bottom;
  // Without the template the old rectangle is also block-copied from the
  // clean picture; that copy lies inside the ring's block and writes the same
  // bytes through the same platform copy, so the one copy does both.
  const CImage& source = useTemplate == 1 && window < static_cast<std::int32_t>(skinPictures.size())
                             ? skinPictures[static_cast<std::size_t>(window)]
                             : clean;
  copySamePlace(source, P, x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2);

  // 5. The new size and the control's classes. The spectrum control names its
  // bitmap in child 15.
  const i64 newW = i64{used.right} - used.left;
  const i64 newH = i64{used.bottom} - used.top;
  const bool spectrum = isSpectrum(control);
  const std::u16string* name = nullptr;
  if (spectrum) {
    const _tagXMLNode* child = control->childAt(15);
    name = child ? child->attributeValueAt(2) : nullptr;
  } else {
    name = bitmapName(control);
  }
  const EachImageContents* record = name ? FindImage(*name, window) : nullptr;

  // 6. Draw the control at its new place.
  COLORREF base = 0;
  if (!image) {
    _tagXMLAttribute* fixed = colourAttribute(control);
    if (colour) {
      base = *colour;
      if (fixed) {
        fixed->value = ColorToHex(base);
      } else {
        control->AddAttribute(u"Color", ColorToHex(base));
      }
    } else if (fixed) {
      base = HexToColor(fixed->value);
    } else {
      base = P.GetPixel(old.left, old.top);
    }
    if (record) {
      paintFixed(P, left, top, newW, newH, record->classes, AddValue(base), DelValue(base), AutoChangeValue(base));
    }
  } else {
    image->copyBlock(P, left, top, newW, newH);
  }

  // 7. Outline kinds.
  const std::u16string_view kind = kindOf(control);
  if (classifyKind(kind).outline) outlineClipped(*this, used.left, used.top, used.right, used.bottom, P, base);

  // 8. The whole image over the control (not for a slider, exact case). A
  // clipped block copy puts the same pixels where the platform's pixel-by-pixel
  // read and write would.
  i64 writtenW = newW;
  i64 writtenH = newH;
  if (image && kind != u"Slider"sv) {
    image->copyBlock(P, left, top, image->GetWidth(), image->GetHeight());
    writtenW = image->GetWidth();
    writtenH = image->GetHeight();
  }

  // 9. The new place into the layout.
  setIntAttribute(pos, 0, left);
  setIntAttribute(pos, 1, top);
  setIntAttribute(pos, 2, writtenW);
  setIntAttribute(pos, 3, writtenH);

  // 10. The spectrum bitmap starts one pixel left of and above the control.
  if (spectrum && record && record->node) {
    setIntAttribute(record->node, 1, left - 1);
    setIntAttribute(record->node, 2, top - 1);
    setIntAttribute(record->node, 3, writtenW);
    setIntAttribute(record->node, 4, writtenH);
  }
  return used;
}
