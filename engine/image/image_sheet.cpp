#include "engine/image/image_control.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/image/class_block.h"
#include "engine/image/class_painter.h"
#include "engine/image/colour.h"
#include "engine/layout/layout_schema.h"
#include "engine/xml/xml_value.h"

// The control and equalizer sheets: the window's skin picture with, packed in
// rows below it, one recoloured cut-out per control state; the window's
// bitmap group is rewritten to say where each lies.
//
// The layouts are user-editable, so nothing here trusts them:
// - A control without a position entry contributes no image (its "Color" is
//   still taken away and a spectrum control still gets its colour texts).
//   A state or slider part whose bitmap entry is missing is left out, as are
//   a spectrum control without child 15 and any entry the group lacks;
//   attributes an entry lacks are never added.
// - Packer arithmetic runs in 64 bits; places are written saturated to 32.
// - The sheet's size is computed in 64 bits; a size CImage refuses (beyond
//   kMaxImagePixels or kMaxImageSide, or not positive) leaves the sheet empty
//   and the layout untouched.
// - A cut-out is never larger than the sheet in either direction: a bitmap
//   entry that asks for more is left out of the sheet (its place is still
//   packed and written), since no more of it than the sheet could ever show.
//   The part of a cut-out beyond the skin picture stays black.
// - Every paste is a block copy clipped at the sheet's edges.

namespace {

using namespace layout_schema;
using class_block::BaseColour;
using class_block::RecordIndex;
using class_block::recordList;

using i64 = std::int64_t;

// Keeps packer sums far from the 64-bit range whatever the tree holds; every
// value beyond it lies outside any sheet and is written saturated anyway.
constexpr i64 kPackerBound = i64{1} << 48;

i64 bounded(i64 v) { return std::clamp(v, -kPackerBound, kPackerBound); }

/// The row packer: images left to right in rows of width `width`, one pixel
/// apart. The row height grows before the row test, so the image that closes
/// a row counts in that row's height although it goes to the next one; a new
/// row always starts at x = 1.
struct RowPacker {
  i64 x = 1;
  i64 y = 0;
  i64 rowHeight = 0;
  i64 width = 0;

  struct Place {
    i64 x, y;
  };

  Place place(i64 w, i64 h) {
    rowHeight = std::max(rowHeight, h);
    if (x + w > width) {
      y = bounded(y + rowHeight + 1);
      x = 1;
      rowHeight = h;
    }
    const Place at{x, y};
    x = bounded(x + w + 1);
    return at;
  }
};

/// Child 0 of child 0 of the root; null when the layout lacks it.
_tagXMLNode* bitmapGroupOf(_tagXMLNode* root) {
  _tagXMLNode* list = root ? root->childAt(0) : nullptr;
  return list ? list->childAt(0) : nullptr;
}

_tagXMLNode* controlListOf(_tagXMLNode* root) { return root ? root->childAt(1) : nullptr; }

enum class Family { kOther, kButtonLike, kSlider, kCustom };

/// The control writer's families; kinds without regard to case.
Family controlFamily(std::u16string_view kind) {
  if (sameNameIgnoringCase(kind, u"Button") || sameNameIgnoringCase(kind, u"MenuButton") ||
      sameNameIgnoringCase(kind, u"Toggle") || sameNameIgnoringCase(kind, u"Static")) {
    return Family::kButtonLike;
  }
  if (sameNameIgnoringCase(kind, u"Slider")) return Family::kSlider;
  if (sameNameIgnoringCase(kind, u"Custom")) return Family::kCustom;
  return Family::kOther;
}

/// The equalizer's families: no "MenuButton", no "Custom".
Family equalizerFamily(std::u16string_view kind) {
  if (sameNameIgnoringCase(kind, u"Button") || sameNameIgnoringCase(kind, u"Toggle") ||
      sameNameIgnoringCase(kind, u"Static")) {
    return Family::kButtonLike;
  }
  if (sameNameIgnoringCase(kind, u"Slider")) return Family::kSlider;
  return Family::kOther;
}

bool isStatic(std::u16string_view kind) { return sameNameIgnoringCase(kind, u"Static"); }

/// The first attribute named "drawOutline" (any case) decides; its value
/// "true" (any case) sets the flag.
bool outlineFlag(const _tagXMLNode* control) {
  for (const auto& a : control->attributes) {
    if (sameNameIgnoringCase(a->name, u"drawOutline")) return sameNameIgnoringCase(a->value, u"true");
  }
  return false;
}

/// The bitmap name of a state child: attribute 0 when it is named "bitmap"
/// exactly; null otherwise.
const std::u16string* stateName(const _tagXMLNode* child) {
  const _tagXMLAttribute* a = child->attributeAt(0);
  return a && a->name == u"bitmap" ? &a->value : nullptr;
}

/// The image the caller's map holds for a name, exact match; a null pointer
/// held in the map counts as no image.
const CImage* mapImage(const ImageMap* map, std::u16string_view name) {
  // An empty map (the usual case) needs no key built.
  if (!map || map->empty()) return nullptr;
  const auto it = map->find(std::u16string(name));
  return it != map->end() ? it->second : nullptr;
}

enum class SliderPart { kNone, kTrack, kThumb };

/// A slider child by its element name, exact case.
SliderPart sliderPart(const _tagXMLNode* child) {
  if (child->name == u"bground" || child->name == u"advanced") return SliderPart::kTrack;
  if (child->name == u"thumb" || child->name == u"thumbDown") return SliderPart::kThumb;
  return SliderPart::kNone;
}

/// A control's place and size from its position entry.
struct Box {
  std::int32_t x = 0, y = 0, w = 0, h = 0;
};

std::optional<Box> positionBox(const _tagXMLNode* control) {
  const _tagXMLNode* pos = positionEntry(control);
  if (!pos) return std::nullopt;
  return Box{intAttribute(pos, 0), intAttribute(pos, 1), intAttribute(pos, 2), intAttribute(pos, 3)};
}

/// A negative value counts from the window's far edge.
std::int32_t fromEdge(std::int32_t v, std::int32_t extent) { return v < 0 ? Saturate32(i64{v} + extent) : v; }

/// Creates the sheet in 64-bit arithmetic, black except for the block that
/// pasting `background` at (x, y) (clipped to the sheet) will cover, which
/// is left for that paste to write; false (sheet empty) when CImage refuses
/// the size.
bool createSheet(CImage& sheet, i64 w, i64 h, const CImage& background, i64 x, i64 y) {
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) return false;
  // Read before creating: the background may be the sheet itself, which is
  // then empty until created (and pastes nothing but black).
  const i64 bw = &background == &sheet || background.IsNull() ? 0 : background.GetWidth();
  const i64 bh = &background == &sheet || background.IsNull() ? 0 : background.GetHeight();
  if (!sheet.createUncleared(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), 24)) return false;
  i64 x0 = std::max<i64>(x, 0), x1 = std::min(x + bw, w);
  const i64 y0 = std::max<i64>(y, 0), y1 = std::min(y + bh, h);
  if (x0 >= x1) x0 = x1 = 0;
  const std::size_t rowBytes = static_cast<std::size_t>(-sheet.GetPitch());
  std::uint8_t* row = sheet.GetBits();
  for (i64 j = 0; j < h; ++j, row += sheet.GetPitch()) {
    if (j < y0 || j >= y1) {
      std::memset(row, 0, rowBytes);
      continue;
    }
    // The padding at the row's end is cleared too: the file gets every byte.
    std::memset(row, 0, static_cast<std::size_t>(x0) * 3);
    std::memset(row + x1 * 3, 0, rowBytes - static_cast<std::size_t>(x1) * 3);
  }
  return true;
}

/// Entry 0 gets the picture's size, entries 1 and 2 its width.
void writeBackgroundSizes(_tagXMLNode* group, const CImage& picture) {
  if (!group) return;
  setIntAttribute(group->childAt(0), 3, picture.GetWidth());
  setIntAttribute(group->childAt(0), 4, picture.GetHeight());
  setIntAttribute(group->childAt(1), 3, picture.GetWidth());
  setIntAttribute(group->childAt(2), 3, picture.GetWidth());
}

void writePlace(_tagXMLNode* entry, RowPacker::Place at) {
  setIntAttribute(entry, 1, at.x);
  setIntAttribute(entry, 2, at.y);
}

void writeSize(_tagXMLNode* entry, i64 w, i64 h) {
  setIntAttribute(entry, 3, w);
  setIntAttribute(entry, 4, h);
}

}  // namespace

// --- cut-outs ---------------------------------------------------------------

CImage* CImageControl::GetButtonImage(CImage* target, ImageRect rect, const CImage* source) {
  if (!target) return target;
  if (target == source) {
    // Recreating the target would free the source first.
    const CImage copy = *source;
    return GetButtonImage(target, rect, &copy);
  }
  // A size CImage refuses (not positive, beyond kMaxImagePixels) leaves the
  // target empty.
  if (!target->Create(rect.width, rect.height, 24)) return target;
  if (source) source->copyBlock(*target, 0, 0, rect.width, rect.height, rect.left, rect.top);
  return target;
}

namespace {

/// What one cut-out needs besides its rectangle.
struct CutOutStyle {
  const COLORREF* fixed = nullptr;  ///< the control's fixed colour, or none
  bool outline = false;
};

/// Copies the cut-out of the box of `picture` into the sheet at `at`, the
/// part beyond the picture black, clipped to the sheet: rows [j0, j1) and
/// columns [i0, i1) of the cut-out are the ones that land on it.
void copyCutOut(CImage& sheet, const CImage& picture, const Box& box, RowPacker::Place at, i64 i0, i64 i1, i64 j0,
                i64 j1) {
  const i64 picW = picture.IsNull() ? 0 : picture.GetWidth();
  const i64 picH = picture.IsNull() ? 0 : picture.GetHeight();
  // Columns of the cut-out that the picture covers, within [i0, i1).
  const i64 s0 = std::clamp<i64>(-i64{box.x}, i0, i1);
  const i64 s1 = std::clamp<i64>(picW - box.x, s0, i1);
  const std::ptrdiff_t srcBytes = picture.GetBPP() / 8;
  const std::uint8_t* srcBits = picture.GetBits();
  std::uint8_t* dstRow = sheet.GetBits() + static_cast<std::ptrdiff_t>(at.y + j0) * sheet.GetPitch() +
                         static_cast<std::ptrdiff_t>(at.x + i0) * 3;
  for (i64 j = j0; j < j1; ++j, dstRow += sheet.GetPitch()) {
    const i64 y = box.y + j;
    if (y < 0 || y >= picH || s0 >= s1) {
      std::memset(dstRow, 0, static_cast<std::size_t>(i1 - i0) * 3);
      continue;
    }
    if (s0 > i0) std::memset(dstRow, 0, static_cast<std::size_t>(s0 - i0) * 3);
    std::uint8_t* d = dstRow + (s0 - i0) * 3;
    const std::uint8_t* src = srcBits + static_cast<std::ptrdiff_t>(y) * picture.GetPitch() +
                              static_cast<std::ptrdiff_t>(box.x + s0) * srcBytes;
    if (srcBytes == 3) {
      std::memcpy(d, src, static_cast<std::size_t>(s1 - s0) * 3);
    } else {
      for (i64 i = s0; i < s1; ++i, d += 3, src += srcBytes) {
        d[0] = src[0];
        d[1] = src[1];
        d[2] = src[2];
      }
    }
    if (i1 > s1) std::memset(dstRow + (s1 - i0) * 3, 0, static_cast<std::size_t>(i1 - s1) * 3);
  }
}

/// The cut-out of the box of `picture`, recoloured with the entry's classes
/// and pasted into the sheet at `at`. Refused (nothing pasted) when larger
/// than the sheet.
void pasteCutOut(CImageControl& self, CImage& sheet, const CImage& picture, const Box& box,
                 const EachImageContents& entry, CutOutStyle style, RowPacker::Place at) {
  if (box.w <= 0 || box.h <= 0 || box.w > sheet.GetWidth() || box.h > sheet.GetHeight()) return;
  if (style.outline || &picture == &sheet || sheet.GetBPP() != 24) {
    // Through a cut-out image of its own: the outline's colour is read from
    // the recoloured cut-out, which may lie partly off the sheet.
    CImage cut;
    self.GetButtonImage(&cut, ImageRect{box.x, box.y, box.w, box.h}, &picture);
    if (cut.IsNull()) return;
    self.AddImage(&cut, entry.classes, style.fixed);
    if (style.outline) {
      // The ring on the cut-out's own border pixels: a rectangle of the whole
      // cut-out would put the closed outline one pixel outside it, where the
      // image has no pixels, and the flag would show nothing.
      const COLORREF colour = style.fixed ? *style.fixed : cut.GetPixel(0, 0);
      self.DrawOutline(RECT{1, 1, box.w - 1, box.h - 1}, &cut, colour);
    }
    cut.copyBlock(sheet, at.x, at.y, cut.GetWidth(), cut.GetHeight());
    return;
  }

  // Straight into its slot: the same pixels as cutting, recolouring and
  // pasting a cut-out image, without making one.
  const i64 i0 = std::max<i64>(0, -at.x), i1 = std::min<i64>(box.w, sheet.GetWidth() - at.x);
  const i64 j0 = std::max<i64>(0, -at.y), j1 = std::min<i64>(box.h, sheet.GetHeight() - at.y);
  if (i0 >= i1 || j0 >= j1) return;
  copyCutOut(sheet, picture, box, at, i0, i1, j0, j1);

  // The contrast colour comes from the cut-out's first pixel before it is
  // recoloured: the picture's pixel there, black beyond the picture.
  const COLORREF contrast = self.AutoChangeValue(style.fixed ? *style.fixed : picture.GetPixel(box.x, box.y));
  // Class (i, j) is classes[j * w + i]; a short array leaves the rest as cut.
  const i64 available = static_cast<i64>(entry.classes.size());
  const i64 fullRows = std::min<i64>(j1, available / box.w);
  const std::ptrdiff_t pitch = sheet.GetPitch();
  std::uint8_t* first =
      sheet.GetBits() + static_cast<std::ptrdiff_t>(at.y + j0) * pitch + static_cast<std::ptrdiff_t>(at.x + i0) * 3;
  auto paint = [&](const ClassPainter& painter) {
    if (fullRows > j0) {
      painter.paintBlock(first, pitch, static_cast<std::size_t>(fullRows - j0), entry.classes.data() + j0 * box.w + i0,
                         static_cast<std::size_t>(box.w), static_cast<std::size_t>(i1 - i0), 3);
    }
    const i64 j = std::max(fullRows, j0);
    const i64 end = std::min(i1, available - j * box.w);
    if (j < j1 && end > i0) {
      painter.paintRow(first + static_cast<std::ptrdiff_t>(j - j0) * pitch, entry.classes.data() + j * box.w + i0,
                       static_cast<std::size_t>(end - i0), 3);
    }
  };
  if (style.fixed) {
    paint(ClassPainter(self.AddValue(*style.fixed), self.DelValue(*style.fixed), contrast));
  } else {
    paint(ClassPainter(ClassPainter::Shading::kOwnColour, contrast));
  }
}

/// One slot of the control's size: the entry gets that size and the slot's
/// place, and the recoloured cut-out of the control's box goes there.
void packCutOut(CImageControl& self, CImage& sheet, const CImage& picture, const Box& box,
                const EachImageContents& record, CutOutStyle style, RowPacker& packer) {
  writeSize(record.node, box.w, box.h);
  const RowPacker::Place at = packer.place(box.w, box.h);
  pasteCutOut(self, sheet, picture, box, record, style, at);
  writePlace(record.node, at);
}

/// A slider thumb: the image map's image for its name in that image's size,
/// else a cut-out of the entry's size at the slider's top-left corner (a
/// thumb larger than the slider takes pixels beyond it). The entry gets the
/// slot's place and the thumb's size.
void packThumb(CImageControl& self, CImage& sheet, const CImage& picture, const Box& slider,
               const EachImageContents& record, const CImage* image, CutOutStyle style, RowPacker& packer) {
  const Box thumb{slider.x, slider.y, image ? image->GetWidth() : intAttribute(record.node, 3),
                  image ? image->GetHeight() : intAttribute(record.node, 4)};
  const RowPacker::Place at = packer.place(thumb.w, thumb.h);
  if (image) {
    image->copyBlock(sheet, at.x, at.y, image->GetWidth(), image->GetHeight());
  } else {
    pasteCutOut(self, sheet, picture, thumb, record, style, at);
  }
  writePlace(record.node, at);
  writeSize(record.node, thumb.w, thumb.h);
}

}  // namespace

// --- the control sheet -------------------------------------------------------

namespace {

/// CalcControlBmpHeight with the writer's record index.
POINT controlSheetSize(const CImage& clean, _tagXMLNode* root, const ImageMap* imageMap, const RecordIndex& records) {
  RowPacker packer{1, i64{clean.GetHeight()} + 2, 0, clean.GetWidth()};
  _tagXMLNode* controls = controlListOf(root);
  if (controls) {
    for (const auto& entry : controls->children) {
      const _tagXMLNode* c = entry.get();
      const Family family = controlFamily(textAttribute(c, 1));
      if (family != Family::kButtonLike && family != Family::kSlider) continue;
      const std::optional<Box> box = positionBox(c);
      if (!box) continue;  // the writer makes nothing of it either
      for (std::size_t k = 1; k < c->childCount(); ++k) {
        const _tagXMLNode* child = c->childAt(k);
        if (family == Family::kButtonLike) {
          // One slot per child, whatever it is; the writer fills only the
          // "bitmap" ones, so the sheet may be taller than needed.
          packer.place(box->w, box->h);
          continue;
        }
        const SliderPart part = sliderPart(child);
        if (part == SliderPart::kTrack) {
          packer.place(box->w, box->h);
        } else if (part == SliderPart::kThumb) {
          const std::u16string* name = child->attributeValueAt(0);
          if (!name) continue;
          if (const CImage* image = mapImage(imageMap, *name)) {
            packer.place(image->GetWidth(), image->GetHeight());
          } else if (const EachImageContents* record = records.find(*name); record && record->node) {
            packer.place(intAttribute(record->node, 3), intAttribute(record->node, 4));
          }
        }
      }
    }
  }
  return POINT{clean.GetWidth(), Saturate32(packer.y)};
}

}  // namespace

POINT CImageControl::CalcControlBmpHeight(_tagXMLNode* root, const ImageMap* imageMap) {
  // The records are looked up as FindImage (name, 0) finds them.
  return controlSheetSize(cleanPictures[0], root, imageMap, RecordIndex(recordList(imageContents, 0)));
}

void CImageControl::WriteTransparentControlImage(const std::u16string& /*path*/, CImage* sheet, _tagXMLNode* root,
                                                 const ImageMap* imageMap, const Spectrum* spectrum) {
  if (!sheet) return;
  sheet->Destroy();
  if (!root) return;
  // FindImage (name, 0) through one index for the size and the writing: the
  // writer changes the entries' places and sizes, never their names.
  const RecordIndex records(recordList(imageContents, 0));
  const POINT size = controlSheetSize(cleanPictures[0], root, imageMap, records);
  // Background at entry 0's place; a group without entry 0 reads (0, 0).
  const CImage& skin = skinPictures[0];
  _tagXMLNode* group = bitmapGroupOf(root);
  _tagXMLNode* background = group ? group->childAt(0) : nullptr;
  const std::int32_t x0 = intAttribute(background, 1);
  const std::int32_t y0 = intAttribute(background, 2);
  if (!createSheet(*sheet, i64{size.x} + 20, i64{size.y} + 20, skin, x0, y0)) return;
  ImageCat(x0, y0, sheet, &skin);
  writeBackgroundSizes(group, skin);

  RowPacker packer{x0, i64{y0} + skin.GetHeight() + 1, 0, skin.GetWidth()};
  _tagXMLNode* controls = controlListOf(root);
  if (!controls) return;
  for (const auto& entry : controls->children) {
    _tagXMLNode* c = entry.get();
    const std::u16string_view kind = textAttribute(c, 1);
    const Family family = controlFamily(kind);
    if (family == Family::kOther) continue;

    // The fixed colour is taken out of the layout: the saved skin has it in
    // its pixels now.
    std::optional<COLORREF> fixed;
    if (const _tagXMLAttribute* colour = colourAttribute(c)) {
      fixed = HexToColor(colour->value);
      c->RemoveAttribute(colour);
    }
    const COLORREF* fixedColour = fixed ? &*fixed : nullptr;
    const bool outline = outlineFlag(c);

    if (family == Family::kCustom && spectrum) {
      // Child 4 the light colour, children 5 to 14 the bar colours 0 to 9.
      setTextAttribute(c->childAt(4), 2, spectrum->lightColor);
      for (std::size_t k = 0; k < spectrum->barColors.size(); ++k) {
        setTextAttribute(c->childAt(5 + k), 2, spectrum->barColors[k]);
      }
    }

    const std::optional<Box> box = positionBox(c);
    if (!box) continue;

    if (family == Family::kCustom) {
      const _tagXMLNode* child = c->childAt(15);
      if (!child || textAttribute(child, 1) != u"bitmap") continue;
      const EachImageContents* record = records.find(textAttribute(child, 2));
      if (!record || !record->node) continue;
      packCutOut(*this, *sheet, skin, *box, *record, CutOutStyle{fixedColour, false}, packer);
      continue;
    }

    for (std::size_t k = 1; k < c->childCount(); ++k) {
      const _tagXMLNode* child = c->childAt(k);
      if (family == Family::kButtonLike) {
        const std::u16string* name = stateName(child);
        const EachImageContents* record = name ? records.find(*name) : nullptr;
        if (!record || !record->node) continue;
        writeSize(record->node, box->w, box->h);
        const RowPacker::Place at = packer.place(box->w, box->h);
        if (const CImage* image = mapImage(imageMap, *name)) {
          // Placed as the control's size, pasted at its own.
          image->copyBlock(*sheet, at.x, at.y, image->GetWidth(), image->GetHeight());
        } else {
          pasteCutOut(*this, *sheet, skin, *box, *record, CutOutStyle{fixedColour, outline && isStatic(kind)}, at);
        }
        writePlace(record->node, at);
        continue;
      }

      const SliderPart part = sliderPart(child);
      if (part == SliderPart::kNone) continue;
      const std::u16string* name = child->attributeValueAt(0);
      const EachImageContents* record = name ? records.find(*name) : nullptr;
      if (!record || !record->node) continue;
      if (part == SliderPart::kTrack) {
        packCutOut(*this, *sheet, skin, *box, *record, CutOutStyle{fixedColour, outline}, packer);
      } else {
        packThumb(*this, *sheet, skin, *box, *record, mapImage(imageMap, *name), CutOutStyle{fixedColour, false},
                  packer);
      }
    }
  }
}

void CImageControl::GetTransparentControlImage(CImage* target, _tagXMLNode* controlList) {
  if (!target) return;
  const CImage& preview = previewPictures[0];
  if (!target->Create(preview.GetWidth(), preview.GetHeight(), 24)) {
    // No preview picture: nothing to show.
    target->Destroy();
    return;
  }
  preview.BitBlt(*target, 0, 0, preview.GetWidth(), preview.GetHeight());
  if (!controlList) return;
  const RecordIndex records(recordList(imageContents, 0));
  class_block::drawControlPass(*this, *target, *controlList, cleanPictures[0], records, BaseColour::kFixedOrClean);
}

// --- group colours -----------------------------------------------------------

COLORREF CImageControl::GetGroupColor(std::u16string_view groupName) const {
  for (const auto& [name, colour] : groupColors) {
    if (equalsIgnoreCase(name, groupName)) return colour;
  }
  return 0;
}

void CImageControl::ChangeGroupColor(_tagXMLNode* groupElement, std::int32_t windowIndex) {
  // Without a name, a position entry or a preview of that window there is
  // nothing to take the colour from.
  const std::u16string* key = groupElement ? groupElement->attributeValueAt(0) : nullptr;
  const _tagXMLNode* pos = groupElement ? groupElement->childAt(0) : nullptr;
  if (!key || !pos || windowIndex < 0 || windowIndex >= kWindowImageCount) return;
  const COLORREF colour =
      previewPictures[static_cast<std::size_t>(windowIndex)].GetPixel(intAttribute(pos, 0), intAttribute(pos, 1));
  for (auto& [name, value] : groupColors) {
    if (equalsIgnoreCase(name, *key)) value = colour;
  }
}

// --- the equalizer sheet -----------------------------------------------------

namespace {

/// CalcEqualizerBmpHeight with the writer's record index.
POINT equalizerSheetSize(const CImage& clean, _tagXMLNode* root, const ImageMap* imageMap, const RecordIndex& records) {
  writeBackgroundSizes(bitmapGroupOf(root), clean);
  RowPacker packer{1, i64{clean.GetHeight()} + 2, 0, clean.GetWidth()};
  _tagXMLNode* controls = controlListOf(root);
  if (controls) {
    for (const auto& entry : controls->children) {
      const _tagXMLNode* c = entry.get();
      const Family family = equalizerFamily(textAttribute(c, 1));
      if (family == Family::kOther) continue;
      // Sizes as written: negative values are not converted here.
      const std::optional<Box> box = positionBox(c);
      if (!box) continue;
      for (std::size_t k = 1; k < c->childCount(); ++k) {
        const _tagXMLNode* child = c->childAt(k);
        if (family == Family::kButtonLike) {
          if (stateName(child)) packer.place(box->w, box->h);
          continue;
        }
        const SliderPart part = sliderPart(child);
        if (part == SliderPart::kTrack) {
          packer.place(box->w, box->h);
        } else if (part == SliderPart::kThumb) {
          const std::u16string* name = child->attributeValueAt(0);
          if (!name) continue;
          const EachImageContents* record = records.find(*name);
          _tagXMLNode* node = record ? record->node : nullptr;
          const CImage* image = mapImage(imageMap, *name);
          if (!image && !node) continue;
          const i64 w = image ? image->GetWidth() : intAttribute(node, 3);
          const i64 h = image ? image->GetHeight() : intAttribute(node, 4);
          writePlace(node, packer.place(w, h));
          writeSize(node, w, h);
        }
      }
    }
  }
  return POINT{clean.GetWidth(), Saturate32(packer.y)};
}

}  // namespace

POINT CImageControl::CalcEqualizerBmpHeight(_tagXMLNode* root, const ImageMap* imageMap) {
  // FindImage (name, 1) through an index; only places and sizes change.
  return equalizerSheetSize(cleanPictures[1], root, imageMap, RecordIndex(recordList(imageContents, 1)));
}

void CImageControl::WriteTransparentEqualizerImage(const std::u16string& /*path*/, CImage* sheet, _tagXMLNode* root,
                                                   const ImageMap* imageMap) {
  if (!sheet) return;
  sheet->Destroy();
  if (!root) return;
  // One index for the size and the writing; only places and sizes change.
  const RecordIndex records(recordList(imageContents, 1));
  const POINT size = equalizerSheetSize(cleanPictures[1], root, imageMap, records);
  // The background always at (1, 1); entry 0 keeps its own x and y.
  const CImage& skin = skinPictures[1];
  if (!createSheet(*sheet, i64{size.x} + 20, i64{size.y} + 70, skin, 1, 1)) return;
  ImageCat(1, 1, sheet, &skin);
  writeBackgroundSizes(bitmapGroupOf(root), skin);

  RowPacker packer{1, i64{skin.GetHeight()} + 2, 0, skin.GetWidth()};
  _tagXMLNode* controls = controlListOf(root);
  if (!controls) return;
  const _tagXMLNode* window = positionEntry(controls->childAt(0));
  const std::int32_t winW = intAttribute(window, 2);
  const std::int32_t winH = intAttribute(window, 3);
  for (const auto& entry : controls->children) {
    const _tagXMLNode* c = entry.get();
    const std::u16string_view kind = textAttribute(c, 1);
    const Family family = equalizerFamily(kind);
    if (family == Family::kOther) continue;
    std::optional<Box> box = positionBox(c);
    if (!box) continue;
    box = Box{fromEdge(box->x, winW), fromEdge(box->y, winH), fromEdge(box->w, winW), fromEdge(box->h, winH)};
    // "Color" plays no part here: every cut-out keeps its own colours.
    const bool outline = family == Family::kButtonLike && isStatic(kind) && outlineFlag(c);

    for (std::size_t k = 1; k < c->childCount(); ++k) {
      const _tagXMLNode* child = c->childAt(k);
      const std::u16string* name = nullptr;
      SliderPart part = SliderPart::kTrack;
      if (family == Family::kButtonLike) {
        name = stateName(child);
      } else {
        part = sliderPart(child);
        if (part != SliderPart::kNone) name = child->attributeValueAt(0);
      }
      const EachImageContents* record = name ? records.find(*name) : nullptr;
      if (!record || !record->node) continue;
      if (part == SliderPart::kTrack) {
        // Button states and slider tracks alike; only a static's may have an outline.
        packCutOut(*this, *sheet, skin, *box, *record, CutOutStyle{nullptr, outline}, packer);
      } else {
        packThumb(*this, *sheet, skin, *box, *record, mapImage(imageMap, *name), CutOutStyle{}, packer);
      }
    }
  }
}
