#include "engine/image/class_block.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/image/class_painter.h"
#include "engine/image/colour.h"
#include "engine/layout/layout_schema.h"
#include "engine/xml/xml_value.h"

namespace class_block {

using namespace layout_schema;

// Cell (i, j) of the block is classes[j * w + i] and lands on pixel (left + i, top + j). The
// ranges i0 to i1 and j0 to j1 exclude their ends; with left = -3, i0 is 3, so the three columns
// left of the image are skipped.
ClassBlock clipClassBlock(CImage& image, i64 left, i64 top, i64 w, i64 h, const std::vector<std::int32_t>& classes) {
  ClassBlock b;
  if (image.IsNull() || w <= 0 || h <= 0 || classes.empty()) return b;
  const i64 size = static_cast<i64>(classes.size());
  b.i0 = std::max<i64>(0, -left);
  b.i1 = std::min<i64>(w, image.GetWidth() - left);
  b.j0 = std::max<i64>(0, -top);
  // Rows from ceil(size / w) on start beyond the array; stopping there also
  // keeps j * w far from overflowing.
  b.j1 = std::min({h, image.GetHeight() - top, (size + w - 1) / w});
  if (b.i0 >= b.i1 || b.j0 >= b.j1) {
    // An empty column range is turned into an empty row range too, so callers need to test only j0
    // against j1.
    b.j1 = b.j0;
    return b;
  }
  // Row j is whole while j * w + i1 <= size; the next row is cut by the
  // array's end, and the one after it would start beyond i1 - w <= i0.
  b.jFull = std::clamp<i64>(size >= b.i1 ? (size - b.i1) / w + 1 : 0, b.j0, b.j1);
  // With w = 4 and 10 classes, fully visible, there are three rows: jFull is 2 and partialEnd is
  // 10 - 8 = 2, so the last row paints cells 0 and 1 only.
  b.partialEnd = b.jFull < b.j1 ? std::min(b.i1, size - b.jFull * w) : b.i0;
  b.pitch = image.GetPitch();
  b.bytes = image.GetBPP() / 8;
  // Addresses cell (0, 0), which is off the image when left or top is negative; add i0 and j0
  // before touching a pixel.
  b.bits = image.GetBits() + static_cast<std::ptrdiff_t>(top) * b.pitch + static_cast<std::ptrdiff_t>(left) * b.bytes;
  return b;
}

void paintFixed(CImage& image, i64 left, i64 top, i64 w, i64 h, const std::vector<std::int32_t>& classes,
                COLORREF light, COLORREF shadow, COLORREF accent) {
  const ClassBlock b = clipClassBlock(image, left, top, w, h, classes);
  if (b.j0 >= b.j1) return;
  const ClassPainter painter(light, shadow, accent);
  std::uint8_t* const first = b.bits + static_cast<std::ptrdiff_t>(b.i0) * b.bytes;
  const std::int32_t* const cls = classes.data() + b.i0;
  const auto count = static_cast<std::size_t>(b.i1 - b.i0);
  if (b.jFull > b.j0) {
    painter.paintBlock(first + static_cast<std::ptrdiff_t>(b.j0) * b.pitch, b.pitch,
                       static_cast<std::size_t>(b.jFull - b.j0), cls + b.j0 * w, static_cast<std::size_t>(w), count,
                       b.bytes);
  }
  // The cut row may end left of the first visible column, in which case nothing of it is painted.
  if (b.jFull < b.j1 && b.partialEnd > b.i0) {
    painter.paintRow(first + static_cast<std::ptrdiff_t>(b.jFull) * b.pitch, cls + b.jFull * w,
                     static_cast<std::size_t>(b.partialEnd - b.i0), b.bytes);
  }
}

// Clamping to just beyond the image edges also makes the narrowing to 32-bit coordinates lossless.
void outlineClipped(const CImageControl& self, i64 left, i64 top, i64 right, i64 bottom, CImage& image,
                    COLORREF colour) {
  if (image.IsNull()) return;
  const i64 w = image.GetWidth();
  const i64 h = image.GetHeight();
  // A line outside the image stays outside, a line that crosses it keeps its
  // visible part.
  const RECT r{static_cast<std::int32_t>(std::clamp<i64>(left, -1, w + 1)),
               static_cast<std::int32_t>(std::clamp<i64>(top, -1, h + 1)),
               static_cast<std::int32_t>(std::clamp<i64>(right, -1, w + 1)),
               static_cast<std::int32_t>(std::clamp<i64>(bottom, -1, h + 1))};
  self.DrawOutline(r, &image, colour);
}

KindClass classifyKind(std::u16string_view kind) {
  KindClass k;
  // Every named kind has five or six units: any other length is a plain kind.
  if (kind.size() == 5) {
    k.containerAnyCase = equalsLowerAscii(kind, u"frame");
  } else if (kind.size() == 6) {
    switch (lowerAscii(kind[0])) {
      case u's':
        k.outline = equalsLowerAscii(kind, u"static") || equalsLowerAscii(kind, u"slider");
        break;
      case u'c':
        k.outline = equalsLowerAscii(kind, u"custom");
        break;
      case u'b':
        k.containerAnyCase = equalsLowerAscii(kind, u"border");
        break;
      default:
        break;
    }
  }
  // "FRAME" sets only containerAnyCase, while "Frame" sets both flags.
  k.containerExact = k.containerAnyCase && (kind == u"Frame" || kind == u"Border");
  return k;
}

Placement placementOf(const _tagXMLNode* control) {
  Placement p;
  const _tagXMLNode* pos = positionEntry(control);
  if (!pos) return p;
  // Missing attributes read 0.
  const i64 v[4] = {intAttribute(pos, 0), intAttribute(pos, 1), intAttribute(pos, 2), intAttribute(pos, 3)};
  p.valid = true;
  p.hidden = isHiddenPosition(pos);
  p.rect = RECT{static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]), Saturate32(v[0] + v[2]),
                Saturate32(v[1] + v[3])};
  return p;
}

bool isSpectrum(const _tagXMLNode* control) { return sameNameIgnoringCase(textAttribute(control, 0), u"Spectrum"); }

const std::u16string* bitmapName(const _tagXMLNode* control) {
  const _tagXMLNode* child = control ? control->childAt(1) : nullptr;
  return child ? child->attributeValueAt(0) : nullptr;
}

// An index out of range yields null, which RecordIndex accepts as an empty list.
const RecordList* recordList(const std::vector<RecordList>& lists, std::int32_t list) {
  if (list < 0 || static_cast<std::size_t>(list) >= lists.size()) return nullptr;
  return &lists[static_cast<std::size_t>(list)];
}

RecordIndex::RecordIndex(const RecordList* records) {
  if (!records) return;
  entries_.reserve(records->size());
  for (const auto& record : *records) {
    const std::u16string* name = record && record->node ? record->node->attributeValueAt(0) : nullptr;
    if (name) entries_.push_back(Entry{keyOf(*name), *name, record.get()});
  }
  // Sorted by key, list order kept among equal keys: a lookup bisects to its
  // key and the first equal name there is the first in list order.
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

const EachImageContents* RecordIndex::find(std::u16string_view name) const {
  const std::uint64_t key = keyOf(name);
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& e, std::uint64_t k) { return e.key < k; });
  // Different names can share a key, as "button1" and "button2" do, so the whole name is compared
  // along the run of equal keys.
  for (; it != entries_.end() && it->key == key; ++it) {
    if (it->name == name) return it->record;
  }
  return nullptr;
}

// Packs the length, capped at 0xFFFF, into the low 16 bits and the first three units above it:
// "ab" becomes 0x0000006200610002. Equal names always get equal keys, but key order is not
// alphabetical.
std::uint64_t RecordIndex::keyOf(std::u16string_view name) {
  std::uint64_t key = static_cast<std::uint16_t>(std::min<std::size_t>(name.size(), 0xFFFF));
  for (std::size_t k = 0; k < 3 && k < name.size(); ++k) key |= std::uint64_t{name[k]} << (16 * (k + 1));
  return key;
}

void drawControlPass(const CImageControl& self, CImage& target, const _tagXMLNode& controlList, const CImage& clean,
                     const RecordIndex& records, BaseColour baseRule) {
  for (const auto& entry : controlList.children) {
    // The pass reads the tree only; colourAttribute wants a mutable element.
    _tagXMLNode* c = entry.get();
    // A control without a position entry has no place to be drawn at.
    const Placement place = placementOf(c);
    if (!place.valid) continue;
    const RECT& r = place.rect;
    COLORREF base = 0;
    if (!isSpectrum(c)) {
      const _tagXMLAttribute* fixed = baseRule == BaseColour::kFixedOrClean ? colourAttribute(c) : nullptr;
      // Sampled from the clean image, not the target, so that controls already drawn in this pass
      // do not tint later ones when the two are separate images.
      base = fixed ? HexToColor(fixed->value) : clean.GetPixel(r.left, r.top);
    }
    const KindClass kind = classifyKind(textAttribute(c, 1));
    if (kind.outline) {
      if (!place.hidden) outlineClipped(self, r.left, r.top, r.right, r.bottom, target, base);
      continue;
    }
    if (kind.containerAnyCase || place.hidden) continue;
    const std::u16string* name = bitmapName(c);
    const EachImageContents* record = name ? records.find(*name) : nullptr;
    if (!record) continue;
    // Widened first, since a saturated right edge minus a negative left exceeds 32 bits. The
    // unclipped width is passed on because it is also the row stride of the class array.
    const i64 w = i64{r.right} - r.left;
    const i64 h = i64{r.bottom} - r.top;
    paintFixed(target, r.left, r.top, w, h, record->classes, self.AddValue(base), self.DelValue(base),
               self.AutoChangeValue(base));
  }
}

}  // namespace class_block
