#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/layout/window_color.h"
#include "platform/geometry.h"
#include "platform/image.h"

/// The twelve colour items of a window, in the panel's order.
enum class ColourItem : int {
  kBg,
  kBg2,
  kBg3,
  kFont,
  kFocusBg,
  kFocusFont,
  kFocusTop,
  kFocusBottom,
  kEtc1,
  kEtc2,
  kEtc3,
  kEtc4,
};
inline constexpr int kColourItemCount = 12;

/// The item named like a colour field ("Bg", "FocusTop", any case).
std::optional<ColourItem> ColourItemNamed(std::string_view name);

/// The colours of a skin besides its picture: the schemes of the seven
/// windows (0 to 6) and the band window's mini picture. The colour panel
/// edits them, the save paints and writes them, the package check reads them
/// back from a project.
class WindowSchemes {
 public:
  /// The default schemes of every window from the main background colour:
  /// Bg the colour, Bg2 and the bright items AddValue of it, Bg3 and the dark
  /// ones DelValue, Etc1 to Etc4 the colour; the lyric window's focus items
  /// all FocusTop, the playlist's FocusBg and FocusFont its Bg. Earlier
  /// edits are lost; the mini picture stays.
  void derive(COLORREF colour);

  /// The scheme of window 0..6; the index is not checked.
  WindowColor& colours(int window) { return colours_[static_cast<std::size_t>(window)]; }
  const WindowColor& colours(int window) const { return colours_[static_cast<std::size_t>(window)]; }
  const std::array<WindowColor, 7>& all() const { return colours_; }

  /// The colour text field of `item` in a scheme.
  static std::u16string& field(WindowColor& scheme, ColourItem item);
  static const std::u16string& field(const WindowColor& scheme, ColourItem item);

  /// The band mini picture; null before one was chosen. The save passes a
  /// copy to the engine, which releases the bitmap of the image it is given.
  const CImage* bandMiniPicture() const { return bandMini_.get(); }
  void setBandMiniPicture(std::unique_ptr<CImage> picture) { bandMini_ = std::move(picture); }

 private:
  std::array<WindowColor, 7> colours_{};
  std::unique_ptr<CImage> bandMini_;
};
