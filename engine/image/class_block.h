#pragma once

// Engine-internal (not exported): the pieces of the control drawing pass that
// the preview writers share. A control's rectangle comes from a user-editable
// layout, so every block is clipped once, before its loop, to the picture it
// writes and to the class array it reads; a rectangle larger than the array
// keeps its pixels where the array has no entry.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/image_control.h"
#include "engine/xml/xml_node.h"
#include "platform/geometry.h"
#include "platform/image.h"

namespace class_block {

using i64 = std::int64_t;

/// The w x h block at (left, top) of the image, class (i, j) being
/// classes[j * w + i], clipped once to the image and to the class array: rows
/// [j0, jFull) are whole columns [i0, i1); row jFull, when it is below j1,
/// ends early at column `partialEnd` with the array. Empty when j0 >= j1.
struct ClassBlock {
  i64 i0 = 0, i1 = 0, j0 = 0, j1 = 0, jFull = 0, partialEnd = 0;
  std::uint8_t* bits = nullptr;
  std::ptrdiff_t pitch = 0, bytes = 0;
};

ClassBlock clipClassBlock(CImage& image, i64 left, i64 top, i64 w, i64 h, const std::vector<std::int32_t>& classes);

/// Calls paintRow(first pixel, first class, count, bytes per pixel) for each
/// row of the clipped block.
template <typename PaintRow>
void forClassRows(CImage& image, i64 left, i64 top, i64 w, i64 h, const std::vector<std::int32_t>& classes,
                  PaintRow paintRow) {
  const ClassBlock b = clipClassBlock(image, left, top, w, h, classes);
  for (i64 j = b.j0; j < b.j1; ++j) {
    const i64 end = j < b.jFull ? b.i1 : (j == b.jFull ? b.partialEnd : b.i0);
    if (end <= b.i0) break;
    paintRow(b.bits + static_cast<std::ptrdiff_t>(j) * b.pitch + static_cast<std::ptrdiff_t>(b.i0) * b.bytes,
             classes.data() + j * w + b.i0, end - b.i0, b.bytes);
  }
}

/// Paints light, shadow and accent by class into the block, the whole rows in
/// one painter call. Classes 0 and 3 (and anything else a damaged record
/// holds) leave the pixel.
void paintFixed(CImage& image, i64 left, i64 top, i64 w, i64 h, const std::vector<std::int32_t>& classes,
                COLORREF light, COLORREF shadow, COLORREF accent);

/// DrawOutline with the rectangle first pulled into the band one pixel
/// around the image. The visible pixels stay the same; an enormous rectangle
/// from a damaged layout costs no walk over billions of skipped pixels.
void outlineClipped(const CImageControl& self, i64 left, i64 top, i64 right, i64 bottom, CImage& image,
                    COLORREF colour);

/// What a kind text is, found in one pass over it; the operations differ in
/// whether containers are compared with regard to case, so both are told.
struct KindClass {
  bool outline = false;           // "Static", "Slider" or "Custom", any case
  bool containerAnyCase = false;  // "Frame" or "Border", any case
  bool containerExact = false;    // "Frame" or "Border" exactly
};

KindClass classifyKind(std::u16string_view kind);

/// A control's position entry read once: its rectangle and whether it is
/// hidden (exactly five attributes, the fifth "false" in any case). `valid`
/// is false when the control has no position entry; missing attributes read 0.
struct Placement {
  bool valid = false;
  bool hidden = false;
  RECT rect{};
};

Placement placementOf(const _tagXMLNode* control);

/// Attribute 0 equals "Spectrum" without regard to case.
bool isSpectrum(const _tagXMLNode* control);

/// Attribute 0 of child 1: the bitmap a drawn control takes its classes from.
/// Null when the control has no such child or attribute.
const std::u16string* bitmapName(const _tagXMLNode* control);

using RecordList = std::vector<std::unique_ptr<EachImageContents>>;

/// The window's records, or null when the list does not exist.
const RecordList* recordList(const std::vector<RecordList>& lists, std::int32_t list);

/// The bitmap names of one record list, flattened once for many lookups: the
/// first record (in list order) whose name equals a given one, as FindImage
/// finds it, but found by bisecting on a 64-bit key (length and first three
/// units) instead of a walk through every element and attribute. The
/// records and their names must not change while the index is used.
class RecordIndex {
 public:
  explicit RecordIndex(const RecordList* records);
  const EachImageContents* find(std::u16string_view name) const;

 private:
  struct Entry {
    std::uint64_t key;
    std::u16string_view name;
    const EachImageContents* record;
  };
  static std::uint64_t keyOf(std::u16string_view name);
  std::vector<Entry> entries_;
};

/// How a drawing pass picks a control's base colour.
enum class BaseColour {
  kCleanPixel,    ///< the clean picture at the control's top-left corner
  kFixedOrClean,  ///< the control's "Color" attribute when it has one, else as above
};

/// The main window's drawing pass over a control list, onto `target`: every
/// visible "Static", "Slider" and "Custom" (any case) gets its closed outline,
/// "Frame" and "Border" (any case) nothing, every other visible control its
/// bitmap's classes painted in AddValue, DelValue and AutoChangeValue of its
/// base colour (black for the spectrum control). Controls without a position
/// entry or without a record in `records` are left out.
void drawControlPass(const CImageControl& self, CImage& target, const _tagXMLNode& controlList, const CImage& clean,
                     const RecordIndex& records, BaseColour baseRule);

}  // namespace class_block
