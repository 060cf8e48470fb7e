#include "app/core/base/window_schemes.h"

#include <string>

#include "app/core/base/window_index.h"
#include "engine/image/colour.h"
#include "engine/xml/xml_value.h"
#include "platform/text.h"

namespace {

/// The field of a scheme that an item edits.
std::u16string WindowColor::*const kFields[kColourItemCount] = {
    &WindowColor::Bg,      &WindowColor::Bg2,       &WindowColor::Bg3,      &WindowColor::Font,
    &WindowColor::FocusBg, &WindowColor::FocusFont, &WindowColor::FocusTop, &WindowColor::FocusBottom,
    &WindowColor::Etc1,    &WindowColor::Etc2,      &WindowColor::Etc3,     &WindowColor::Etc4,
};

}  // namespace

std::optional<ColourItem> ColourItemNamed(std::string_view name) {
  static constexpr std::u16string_view kNames[kColourItemCount] = {
      u"Bg",       u"Bg2",         u"Bg3",  u"Font", u"FocusBg", u"FocusFont",
      u"FocusTop", u"FocusBottom", u"Etc1", u"Etc2", u"Etc3",    u"Etc4"};
  const std::u16string wanted = Utf8ToUtf16(std::string(name));
  for (int i = 0; i < kColourItemCount; ++i)
    if (equalsIgnoreCase(wanted, kNames[i])) return static_cast<ColourItem>(i);
  return std::nullopt;
}

void WindowSchemes::derive(COLORREF colour) {
  const std::u16string base = ColorToHex(colour);
  const std::u16string bright = ColorToHex(AddValue(colour));
  const std::u16string dark = ColorToHex(DelValue(colour));
  for (WindowColor& c : colours_) {
    c.Bg = base;
    c.Bg2 = bright;
    c.Bg3 = dark;
    c.Font = dark;
    c.FocusBg = dark;
    c.FocusFont = bright;
    c.FocusTop = bright;
    c.FocusBottom = dark;
    c.Etc1 = c.Etc2 = c.Etc3 = c.Etc4 = base;
  }
  WindowColor& lyric = colours_[window_index::kLyricWindow];
  lyric.FocusBg = lyric.FocusFont = lyric.FocusBottom = lyric.FocusTop;
  WindowColor& playlist = colours_[window_index::kPlaylistWindow];
  playlist.FocusBg = playlist.FocusFont = playlist.Bg;
}

std::u16string& WindowSchemes::field(WindowColor& scheme, ColourItem item) {
  return scheme.*kFields[static_cast<int>(item)];
}

const std::u16string& WindowSchemes::field(const WindowColor& scheme, ColourItem item) {
  return scheme.*kFields[static_cast<int>(item)];
}
