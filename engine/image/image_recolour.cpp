// Window recolouring of CImageControl: the template's window bitmaps painted
// in the user's colour scheme, and the scheme's text colours written into the
// windows' control entries.
#include "engine/image/image_control.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/image/colour.h"
#include "engine/image/key_colours.h"
#include "engine/image/layout_access.h"

// The control lists come from user-editable layout files: an entry lacking
// the child or attribute a write names is left as it is (attributes are never
// added), and a gradation's rectangle is clipped to the target. A window the
// store did not load (the lyric and playlist windows of a whole-picture skin,
// or a bitmap that failed to load) gives an empty target; the layout writes
// of its operation are still done, since they do not depend on the image.

namespace {

using namespace layout_access;
using namespace std::string_view_literals;

constexpr std::uint32_t kBandWindow = 6;

// Where the band's mini picture goes, twice.
constexpr POINT kMiniPlaces[2] = {{1, 1}, {1, 26}};

/// Builds the key colour table of the window bitmaps for one scheme.
key_colours::KeyColourTable windowKeys(const WindowColor& colours) {
  const COLORREF bg = HexToColor(colours.Bg);
  const COLORREF bg2 = HexToColor(colours.Bg2);
  const COLORREF bg3 = HexToColor(colours.Bg3);
  const int lightness = (GetRValue(bg) + GetGValue(bg) + GetBValue(bg)) / 3;
  key_colours::KeyColourTable table;
  table.add(RGB(255, 255, 255), bg2);
  table.add(RGB(0, 0, 0), bg3);
  table.add(RGB(255, 0, 0), lightness >= 128 ? bg2 : bg3);
  table.add(RGB(128, 0, 0), HexToColor(colours.Etc1));
  table.add(RGB(0, 128, 0), HexToColor(colours.Etc2));
  table.add(RGB(0, 0, 128), HexToColor(colours.Etc3));
  table.add(RGB(28, 128, 128), HexToColor(colours.Etc4));
  return table;
}

/// Paints one row of 24-bit pixels by key colour. Template bitmaps are mostly
/// flat areas, so the last source colour and its result are kept: a pixel
/// like the one before costs a compare and a store. Pixels move as 4-byte
/// words (the fourth byte is the next pixel's, rewritten right after), except
/// the row's last, whose next byte may lie beyond the image.
void paintRow24(const std::uint8_t* s, std::uint8_t* t, std::int32_t width, const key_colours::KeyColourTable& table,
                const std::uint8_t other[3]) {
  if (width <= 0) return;
  auto result = [&](const std::uint8_t* pixel) {
    const std::uint8_t* c = table.find(pixel);
    if (!c) c = other;
    return static_cast<std::uint32_t>(c[0]) | (static_cast<std::uint32_t>(c[1]) << 8) |
           (static_cast<std::uint32_t>(c[2]) << 16);
  };
  std::uint32_t lastSource = 0xFFFFFFFFu;  // no 24-bit value: the first pixel is looked up
  std::uint32_t lastResult = 0;
  for (std::int32_t x = 0; x + 1 < width; ++x, s += 3, t += 3) {
    std::uint32_t v;
    std::memcpy(&v, s, 4);
    v &= 0xFFFFFFu;
    if (v != lastSource) {
      lastSource = v;
      lastResult = result(s);
    }
    std::memcpy(t, &lastResult, 4);
  }
  const std::uint32_t last = result(s);
  t[0] = static_cast<std::uint8_t>(last);
  t[1] = static_cast<std::uint8_t>(last >> 8);
  t[2] = static_cast<std::uint8_t>(last >> 16);
}

/// Paints every control entry named "Gradation" (any case) of the list, in
/// list order, from the position entry's rectangle. An entry without a
/// position entry is skipped; missing position attributes read 0.
void paintGradations(CImage& target, const _tagXMLNode* controlList, COLORREF bg) {
  if (!controlList || target.IsNull()) return;
  for (const auto& control : controlList->children) {
    if (!sameNameIgnoringCase(textAttribute(control.get(), 0), u"Gradation")) continue;
    const _tagXMLNode* pos = positionEntry(control.get());
    if (!pos) continue;
    const i64 x = intAttribute(pos, 0);
    const i64 y = intAttribute(pos, 1);
    key_colours::paintGradation(target, x, y, x + intAttribute(pos, 2), y + intAttribute(pos, 3), bg);
  }
}

/// Attribute 2 of child `child` of a control entry ← text, when both exist.
void setProperty(_tagXMLNode* control, std::size_t child, std::u16string_view text) {
  setTextAttribute(control->childAt(child), 2, text);
}

/// Calls write(control) for each entry of the list whose name is `name`
/// exactly; with `firstOnly` for the first such entry only.
template <typename Write>
void forNamed(_tagXMLNode* controlList, std::u16string_view name, bool firstOnly, Write write) {
  if (!controlList) return;
  for (const auto& control : controlList->children) {
    if (textAttribute(control.get(), 0) != name) continue;
    write(control.get());
    if (firstOnly) return;
  }
}

/// "%02x%02x%02x" of a + (k * (b - a)) / 9 per channel.
std::u16string barStep(COLORREF a, COLORREF b, int k) {
  auto channel = [k](int from, int to) { return static_cast<std::uint8_t>(from + (k * (to - from)) / 9); };
  return ColorToHex(RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
                        channel(GetBValue(a), GetBValue(b))));
}

}  // namespace

CImage* CImageControl::SetWindowBgColor(CImage* target, const WindowColor& colours, std::uint32_t windowIndex,
                                        _tagXMLNode* controlList, CImage* mini) {
  if (target == nullptr) return target;  // nothing to paint into
  target->Destroy();
  const CImage* source = windowIndex < static_cast<std::uint32_t>(kWindowImageCount) ? &windowImages[windowIndex]
                                                                                    : nullptr;
  if (source && !source->IsNull() && target->Create(source->GetWidth(), source->GetHeight(), 24)) {
    const key_colours::KeyColourTable table = windowKeys(colours);
    const COLORREF bg = HexToColor(colours.Bg);
    const std::uint8_t other[3] = {GetBValue(bg), GetGValue(bg), GetRValue(bg)};
    if (source->GetBPP() == 24) {
      const std::uint8_t* s = source->GetBits();
      std::uint8_t* t = target->GetBits();
      for (std::int32_t y = 0; y < source->GetHeight(); ++y, s += source->GetPitch(), t += target->GetPitch()) {
        paintRow24(s, t, source->GetWidth(), table, other);
      }
    } else {
      key_colours::forEachPixelPair(*source, *target, source->GetWidth(), source->GetHeight(),
                                    [&](const std::uint8_t* sp, std::uint8_t* tp) {
                                      const std::uint8_t* c = table.find(sp);
                                      if (!c) c = other;
                                      tp[0] = c[0];
                                      tp[1] = c[1];
                                      tp[2] = c[2];
                                    });
    }
  }

  // The mini picture is handed over to the engine: it is released whenever
  // it would be pasted, also when the band bitmap is missing and the target
  // stays empty (the paste then has nowhere to go).
  if (windowIndex == kBandWindow && colours.MiniPicture == 1 && mini && !mini->IsNull()) {
    for (const POINT& at : kMiniPlaces) ImageCat(at.x, at.y, target, mini);
    mini->Destroy();
  }

  paintGradations(*target, controlList, HexToColor(colours.Bg));
  return target;
}

void CImageControl::SetEquealizerImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours) {
  SetWindowBgColor(target, colours, 1, nullptr, nullptr);
  if (!controlList) return;
  for (const auto& control : controlList->children) {
    if (sameNameIgnoringCase(textAttribute(control.get(), 0), u"StaticEQName")) {
      setProperty(control.get(), 2, colours.Font);
    }
  }
}

void CImageControl::SetLyricWindowImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours) {
  SetWindowBgColor(target, colours, 2, nullptr, nullptr);
  forNamed(controlList, u"LyricCustomControl"sv, false, [&](_tagXMLNode* c) {
    setProperty(c, 2, colours.FocusBg);
    setProperty(c, 3, colours.FocusTop);
    setProperty(c, 4, colours.FocusBottom);
    setProperty(c, 5, colours.Font);
  });
  forNamed(controlList, u"RegisterWnd"sv, false, [&](_tagXMLNode* c) {
    setProperty(c, 4, colours.FocusFont);
    setProperty(c, 5, colours.Font);
  });
}

void CImageControl::SetPlaylistImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours) {
  SetWindowBgColor(target, colours, 3, nullptr, nullptr);
  forNamed(controlList, u"Playlist"sv, false, [&](_tagXMLNode* c) {
    setProperty(c, 4, colours.FocusBg);
    setProperty(c, 5, colours.Font);
    setProperty(c, 6, colours.FocusFont);
    setProperty(c, 7, colours.FocusTop);
  });
  forNamed(controlList, u"MireloNotice"sv, false, [&](_tagXMLNode* c) {
    setProperty(c, 1, colours.FocusTop);
    setProperty(c, 2, colours.Font);
  });
  forNamed(controlList, u"TotalTime"sv, false, [&](_tagXMLNode* c) {
    // Attribute 0 of child 0, as the player's playlist layout reads it.
    setTextAttribute(c->childAt(0), 0, colours.FocusTop);
    setProperty(c, 2, colours.Font);
  });
}

void CImageControl::SetControl_ShadeImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours) {
  SetWindowBgColor(target, colours, 4, controlList, nullptr);
  forNamed(controlList, u"Display"sv, true, [&](_tagXMLNode* c) { setProperty(c, 2, colours.Font); });
}

void CImageControl::SetLyric_ShadeImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours) {
  SetWindowBgColor(target, colours, 5, controlList, nullptr);
  forNamed(controlList, u"Display"sv, true,
           [&](_tagXMLNode* c) { setTextAttribute(c->childAt(3), 0, colours.Font); });
}

void CImageControl::SetBandImage(CImage* target, _tagXMLNode* bandList, _tagXMLNode* bandVerticalList,
                                 const WindowColor& colours, CImage* mini) {
  SetWindowBgColor(target, colours, kBandWindow, bandList, mini);
  if (!bandList) return;
  // The title is looked for in the horizontal list only; the vertical form
  // has the same controls in the same order.
  for (std::size_t k = 0; k < bandList->childCount(); ++k) {
    _tagXMLNode* title = bandList->childAt(k);
    if (textAttribute(title, 0) != u"StaticTitle"sv) continue;
    setProperty(title, 2, colours.Font);
    if (_tagXMLNode* vertical = bandVerticalList ? bandVerticalList->childAt(k) : nullptr) {
      setProperty(vertical, 2, colours.Font);
    }
    return;
  }
}

void CImageControl::SetControlImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours,
                                    const Spectrum* /*spectrum*/) {
  SetWindowBgColor(target, colours, 0, nullptr, nullptr);
  for (std::u16string_view name : {u"Display"sv, u"DispBitrate"sv, u"DispFreq"sv}) {
    forNamed(controlList, name, false, [&](_tagXMLNode* c) { setProperty(c, 2, colours.Font); });
  }
  const COLORREF a = HexToColor(colours.Bg2);
  const COLORREF b = HexToColor(colours.Bg3);
  forNamed(controlList, u"Spectrum"sv, false, [&](_tagXMLNode* c) {
    setProperty(c, 4, colours.Bg);
    setProperty(c, 5, colours.Bg2);
    for (int k = 0; k < 8; ++k) setProperty(c, static_cast<std::size_t>(6 + k), barStep(a, b, k));
    setProperty(c, 14, colours.Bg3);
  });
}
