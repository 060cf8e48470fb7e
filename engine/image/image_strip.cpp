// The lyric and playlist window images of a whole-picture skin: the window's
// picture on top and, below it, the controls' state images derived from a
// template strip, whose pure black and pure white pixels mark where a state
// image is darker or lighter than its base colour.
#include "engine/image/image_control.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/image/colour.h"
#include "engine/image/key_colours.h"
#include "engine/layout/layout_schema.h"

// Rectangles come from user-editable layouts and are clipped once, before
// each pixel loop, so that nothing outside the target, the strip or the
// picture is read or written: a target pixel whose strip pixel or picture
// pixel lies outside its image keeps what it has (black, or the picture
// pasted at (1, 1)). A null or empty picture counts as a 0 x 0 picture and a
// null strip as an empty one; a null target gets no image, but the layout's
// colour properties are still written. A control entry or bitmap entry that
// lacks an attribute reads it as 0 (or an empty name, which no entry has
// unless it is unnamed itself), and one without a position entry draws no
// state images.

namespace {

using namespace layout_schema;
using i64 = std::int64_t;

/// AddValue and DelValue of one channel, as byte tables.
struct ChannelSteps {
  std::array<std::uint8_t, 256> lighter{};
  std::array<std::uint8_t, 256> darker{};
  constexpr ChannelSteps() {
    for (int c = 0; c < 256; ++c) {
      lighter[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::min(c + 100, 255));
      darker[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::max(c - 80, 0));
    }
  }
};
constexpr ChannelSteps kSteps;

/// An image's pixel memory with its size; empty (0 x 0) for a null image.
struct View {
  const std::uint8_t* bits = nullptr;
  std::ptrdiff_t pitch = 0;
  std::ptrdiff_t bytes = 0;
  i64 width = 0;
  i64 height = 0;

  View() = default;
  explicit View(const CImage* image) {
    if (!image || image->IsNull()) return;
    bits = image->GetBits();
    pitch = image->GetPitch();
    bytes = image->GetBPP() / 8;
    width = image->GetWidth();
    height = image->GetHeight();
  }
  const std::uint8_t* at(i64 x, i64 y) const {
    return bits + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * bytes;
  }
};

/// The half-open range [from, to) of offsets i in [0, n) for which
/// origin + i lies in [0, size), intersected with the range given.
void clipAxis(i64& from, i64& to, i64 origin, i64 size) {
  from = std::max(from, -origin);
  to = std::min(to, size - origin);
}

/// Writes `base` through the strip rule into one pixel: darker where the strip
/// pixel is pure black, lighter where it is pure white, unchanged elsewhere.
inline void stripPixel(std::uint8_t* t, const std::uint8_t* s, const std::uint8_t* base) {
  if ((s[0] | s[1] | s[2]) == 0) {
    t[0] = kSteps.darker[base[0]];
    t[1] = kSteps.darker[base[1]];
    t[2] = kSteps.darker[base[2]];
  } else if ((s[0] & s[1] & s[2]) == 0xFF) {
    t[0] = kSteps.lighter[base[0]];
    t[1] = kSteps.lighter[base[1]];
    t[2] = kSteps.lighter[base[2]];
  } else {
    t[0] = base[0];
    t[1] = base[1];
    t[2] = base[2];
  }
}

/// The images one writer works on, and the strip's offset: the strip holds
/// at row k what the window image holds at row k + h0.
struct Canvas {
  CImage* target = nullptr;
  View strip;
  View picture;
  i64 h0 = 0;
};

/// The bitmap rectangle (ex, ey, ew, eh) of a bitmap entry.
struct EntryRect {
  i64 x, y, w, h;
};

EntryRect entryRect(const _tagXMLNode* entry) {
  return {intAttribute(entry, 1), intAttribute(entry, 2), intAttribute(entry, 3), intAttribute(entry, 4)};
}

/// A state image: target pixel (ex + i, ey + k) from strip pixel
/// (ex + i, ey - h0 + k) with the picture's pixel (px + i, py + k) as base.
void drawState(const Canvas& canvas, const EntryRect& e, i64 px, i64 py) {
  if (!canvas.target || canvas.target->IsNull()) return;
  const View target(canvas.target);
  i64 i0 = 0, i1 = e.w, k0 = 0, k1 = e.h;
  clipAxis(i0, i1, e.x, target.width);
  clipAxis(i0, i1, e.x, canvas.strip.width);
  clipAxis(i0, i1, px, canvas.picture.width);
  clipAxis(k0, k1, e.y, target.height);
  clipAxis(k0, k1, e.y - canvas.h0, canvas.strip.height);
  clipAxis(k0, k1, py, canvas.picture.height);
  if (i0 >= i1 || k0 >= k1) return;
  std::uint8_t* tBits = canvas.target->GetBits();
  for (i64 k = k0; k < k1; ++k) {
    std::uint8_t* t = tBits + static_cast<std::ptrdiff_t>(e.y + k) * target.pitch +
                      static_cast<std::ptrdiff_t>(e.x + i0) * target.bytes;
    const std::uint8_t* s = canvas.strip.at(e.x + i0, e.y - canvas.h0 + k);
    const std::uint8_t* p = canvas.picture.at(px + i0, py + k);
    for (i64 i = i0; i < i1; ++i, t += target.bytes, s += canvas.strip.bytes, p += canvas.picture.bytes) {
      stripPixel(t, s, p);
    }
  }
}

/// A state image of the display control: as drawState with one base colour.
void drawStateInColour(const Canvas& canvas, const EntryRect& e, COLORREF colour) {
  if (!canvas.target || canvas.target->IsNull()) return;
  const View target(canvas.target);
  i64 i0 = 0, i1 = e.w, k0 = 0, k1 = e.h;
  clipAxis(i0, i1, e.x, target.width);
  clipAxis(i0, i1, e.x, canvas.strip.width);
  clipAxis(k0, k1, e.y, target.height);
  clipAxis(k0, k1, e.y - canvas.h0, canvas.strip.height);
  if (i0 >= i1 || k0 >= k1) return;
  const std::uint8_t base[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
  std::uint8_t* tBits = canvas.target->GetBits();
  for (i64 k = k0; k < k1; ++k) {
    std::uint8_t* t = tBits + static_cast<std::ptrdiff_t>(e.y + k) * target.pitch +
                      static_cast<std::ptrdiff_t>(e.x + i0) * target.bytes;
    const std::uint8_t* s = canvas.strip.at(e.x + i0, e.y - canvas.h0 + k);
    for (i64 i = i0; i < i1; ++i, t += target.bytes, s += canvas.strip.bytes) stripPixel(t, s, base);
  }
}

/// Fills the part of the rectangle inside the target with one colour.
void fillInColour(CImage* target, const EntryRect& e, COLORREF colour) {
  if (!target || target->IsNull()) return;
  const i64 x0 = std::max<i64>(e.x, 0);
  const i64 x1 = std::min<i64>(e.x + e.w, target->GetWidth());
  const i64 y0 = std::max<i64>(e.y, 0);
  const i64 y1 = std::min<i64>(e.y + e.h, target->GetHeight());
  if (x0 >= x1 || y0 >= y1) return;
  const std::uint8_t rgb[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  const std::ptrdiff_t bytes = target->GetBPP() / 8;
  for (i64 y = y0; y < y1; ++y) {
    std::uint8_t* p = target->GetBits() + static_cast<std::ptrdiff_t>(y) * target->GetPitch() +
                      static_cast<std::ptrdiff_t>(x0) * bytes;
    key_colours::fillRow(p, static_cast<std::size_t>(x1 - x0), static_cast<std::size_t>(bytes), rgb);
  }
}

/// Creates the target as a black image of the picture's size plus the
/// margins and pastes the picture at (1, 1). A size the platform refuses
/// leaves the target empty.
void createTarget(CImage* target, const CImage* picture, std::int32_t marginX, std::int32_t marginY) {
  if (!target) return;
  target->Destroy();
  const bool hasPicture = picture && !picture->IsNull();
  const i64 w = (hasPicture ? picture->GetWidth() : 0) + i64{marginX};
  const i64 h = (hasPicture ? picture->GetHeight() : 0) + i64{marginY};
  if (w > kMaxImageSide || h > kMaxImageSide) return;
  if (!target->Create(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), 24)) return;
  if (hasPicture) picture->BitBlt(*target, 1, 1, picture->GetWidth(), picture->GetHeight());
}

const _tagXMLNode* bitmapGroup(const _tagXMLNode* root) {
  const _tagXMLNode* list = root ? root->childAt(0) : nullptr;
  return list ? list->childAt(0) : nullptr;
}

/// Calls visit(entry) for the bitmap entries named `name` (any case): all of
/// them, or with `firstOnly` the first.
template <typename Visit>
void forBitmapsNamed(const _tagXMLNode* group, std::u16string_view name, bool firstOnly, Visit visit) {
  if (!group) return;
  for (const auto& entry : group->children) {
    const std::u16string_view entryName = textAttribute(entry.get(), 0);
    if (entryName.size() != name.size() || !equalsIgnoreCase(entryName, name)) continue;
    visit(entry.get());
    if (firstOnly) return;
  }
}

/// Kinds the writers tell apart, by attribute 1 without regard to case.
enum class Kind { kButtonLike, kSlider, kCustom, kStatic, kOther };

Kind kindOf(const _tagXMLNode* control) {
  const std::u16string_view kind = textAttribute(control, 1);
  if (sameNameIgnoringCase(kind, u"Button") || sameNameIgnoringCase(kind, u"Toggle")) return Kind::kButtonLike;
  if (sameNameIgnoringCase(kind, u"Slider")) return Kind::kSlider;
  if (sameNameIgnoringCase(kind, u"Custom")) return Kind::kCustom;
  if (sameNameIgnoringCase(kind, u"Static")) return Kind::kStatic;
  return Kind::kOther;
}

/// The state images of a button-like control or a slider: each child after
/// the position entry (from `firstChild` on) names a bitmap by its attribute
/// 0; every entry of that name (or, with `firstOnly`, the first) is drawn
/// with the picture under the control as base.
void drawControlStates(const Canvas& canvas, const _tagXMLNode* group, const _tagXMLNode* control,
                       std::size_t firstChild, bool firstOnly) {
  const _tagXMLNode* pos = positionEntry(control);
  if (!pos) return;
  const i64 px = intAttribute(pos, 0);
  const i64 py = intAttribute(pos, 1);
  for (std::size_t j = firstChild; j < control->childCount(); ++j) {
    const std::u16string* name = control->childAt(j)->attributeValueAt(0);
    if (!name) continue;
    forBitmapsNamed(group, *name, firstOnly,
                    [&](const _tagXMLNode* entry) { drawState(canvas, entryRect(entry), px, py); });
  }
}

/// What a display property gets, by its name; the first row that matches wins.
enum class Shade { kLighter, kDarker, kPlain };
struct PropertyColour {
  std::u16string_view name;
  Shade shade;
};
constexpr PropertyColour kPropertyColours[] = {
    {u"FaceColor[0]", Shade::kLighter},          {u"FaceTopColor[0]", Shade::kLighter},
    {u"FaceBottomColor[0]", Shade::kLighter},    {u"FontColor[0]", Shade::kDarker},
    {u"HighlightColor[0]", Shade::kDarker},      {u"NameActivateColor[0]", Shade::kLighter},
    {u"NameInActivateColor[0]", Shade::kDarker}, {u"TextColor[0]", Shade::kDarker},
    {u"ActiveColor[0]", Shade::kDarker},         {u"BgColor[0]", Shade::kPlain},
    {u"Background[0]", Shade::kPlain},
};

bool sameText(std::u16string_view a, std::u16string_view b) { return a.size() == b.size() && equalsIgnoreCase(a, b); }

/// The display control: its bitmap properties drawn from the strip in the
/// user's colour (the two background bitmaps filled with it), then each
/// property's value set to its colour text.
void drawDisplay(const Canvas& canvas, const _tagXMLNode* group, _tagXMLNode* control, COLORREF colour,
                 const std::u16string texts[3]) {
  for (const auto& childOwner : control->children) {
    _tagXMLNode* child = childOwner.get();
    for (std::size_t a = 0; a < child->attributeCount(); ++a) {
      if (!sameNameIgnoringCase(child->attributes[a]->value, u"bitmap")) continue;
      const std::u16string* name = child->attributeValueAt(a + 1);
      if (!name) continue;
      forBitmapsNamed(group, *name, false, [&](const _tagXMLNode* entry) {
        const std::u16string_view entryName = textAttribute(entry, 0);
        if (sameNameIgnoringCase(entryName, u"MIRSKIN_LYRIC_MAIN") ||
            sameNameIgnoringCase(entryName, u"MIRSKIN_LYRIC_REGISTER_WND_BG")) {
          fillInColour(canvas.target, entryRect(entry), colour);
        } else {
          drawStateInColour(canvas, entryRect(entry), colour);
        }
      });
    }
    const std::u16string_view property = textAttribute(child, 0);
    for (const PropertyColour& row : kPropertyColours) {
      if (!sameText(property, row.name)) continue;
      setTextAttribute(child, 2, texts[static_cast<int>(row.shade)]);
      break;
    }
  }
}

Canvas canvasFor(CImage* target, const CImage* picture, const CImage* strip) {
  Canvas canvas;
  canvas.target = target && !target->IsNull() ? target : nullptr;
  canvas.strip = View(strip);
  canvas.picture = View(picture);
  canvas.h0 = canvas.picture.height + 2;
  return canvas;
}

}  // namespace

void CImageControl::WriteTransparentLyricImage(CImage* target, const CImage* picture, const CImage* strip,
                                               _tagXMLNode* root, COLORREF colour) {
  createTarget(target, picture, 50, 50);
  const Canvas canvas = canvasFor(target, picture, strip);
  _tagXMLNode* controls = root ? root->childAt(1) : nullptr;
  if (!controls) return;
  const _tagXMLNode* group = bitmapGroup(root);
  // Indexed by Shade: lighter, darker, plain.
  const std::u16string texts[3] = {ColorToHex(::AddValue(colour)), ColorToHex(::DelValue(colour)), ColorToHex(colour)};

  for (const auto& controlOwner : controls->children) {
    _tagXMLNode* control = controlOwner.get();
    if (control->attributeCount() < 2) continue;
    switch (kindOf(control)) {
      case Kind::kButtonLike:
        drawControlStates(canvas, group, control, 1, true);
        break;
      case Kind::kSlider:
        // A slider's child 1 is never drawn.
        drawControlStates(canvas, group, control, 2, true);
        break;
      case Kind::kCustom:
        drawDisplay(canvas, group, control, colour, texts);
        break;
      case Kind::kStatic:
        if (sameNameIgnoringCase(textAttribute(control, 0), u"TotalTime")) {
          setTextAttribute(control->childAt(1), 0, texts[0]);
          setTextAttribute(control->childAt(2), 2, texts[1]);
        }
        break;
      case Kind::kOther:
        break;
    }
  }
}

void CImageControl::WriteTransparentPlaylistImage(CImage* target, const CImage* picture, const CImage* strip,
                                                  _tagXMLNode* root) {
  createTarget(target, picture, 10, 50);
  const Canvas canvas = canvasFor(target, picture, strip);
  const _tagXMLNode* controls = root ? root->childAt(1) : nullptr;
  if (!controls || !canvas.target) return;
  const _tagXMLNode* group = bitmapGroup(root);
  for (const auto& control : controls->children) {
    if (control->attributeCount() < 2 || kindOf(control.get()) != Kind::kButtonLike) continue;
    drawControlStates(canvas, group, control.get(), 1, false);
  }
}
