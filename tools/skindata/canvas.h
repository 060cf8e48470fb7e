#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/image.h"

// Artwork is drawn as roles, not colours: every pixel says what it is (light
// edge, shadow, accent, a colour-scheme area, plain face). One drawing is then
// rendered with the palette of the file it goes into (template class bitmap,
// theme window bitmap, strip, sample), so the key colours are exact by
// construction and no drawing helper can blend into them.

namespace skindata {

/// What a pixel of the artwork stands for.
enum Role : std::uint8_t {
  kFace = 0,  ///< plain face: the user's picture or the window's Bg
  kLight,     ///< light edge / light mark
  kShadow,    ///< shadow edge / dark mark
  kAccent,    ///< contrast colour (glyphs in the hover state, LEDs)
  kEtc1,      ///< colour-scheme areas of the theme windows
  kEtc2,
  kEtc3,
  kEtc4,
  kGuide,  ///< drawing aid in class bitmaps, read as "unchanged"
  kGuide2,
  // Sample roles: one per entry of the colour scheme.
  kSBg,
  kSBg2,
  kSBg3,
  kSFont,
  kSFocusBg,
  kSFocusFont,
  kSFocusTop,
  kSFocusBottom,
  kSEtc1,
  kSEtc2,
  kSEtc3,
  kSEtc4,
  kSFrame,  ///< sample outline that no colour replaces
  kRoleCount
};

/// Colour of every role in one kind of file.
using Palette = std::array<COLORREF, kRoleCount>;

/// Template class bitmaps and strips: light white, shadow black, accent pure red.
const Palette& ClassPalette();
/// Theme window bitmaps: light white (Bg2), shadow black (Bg3), accent red,
/// the four Etc keys; the face a grey that is no key colour.
const Palette& WindowPalette();
/// Sample bitmaps: each sample role its own key colour.
const Palette& SamplePalette();
/// Every key colour of the three tables (window bitmaps, class bitmaps, samples).
const std::vector<COLORREF>& AllKeyColours();

/// A drawing of roles. All operations clip to the canvas.
class RoleCanvas {
 public:
  RoleCanvas(int width, int height, Role fill = kFace);

  int width() const { return width_; }
  int height() const { return height_; }
  Role at(int x, int y) const;
  void set(int x, int y, Role role);

  void fill(int x, int y, int w, int h, Role role);
  /// Filled rectangle with corners cut by `radius` (integer circle test).
  void roundFill(int x, int y, int w, int h, int radius, Role role);
  /// One-pixel outline of the rounded rectangle: top and left in `topLeft`,
  /// bottom and right in `bottomRight` (a bevel when they differ).
  void roundFrame(int x, int y, int w, int h, int radius, Role topLeft, Role bottomRight);
  void hline(int x, int y, int w, Role role) { fill(x, y, w, 1, role); }
  void vline(int x, int y, int h, Role role) { fill(x, y, 1, h, role); }
  /// Filled disc of the given diameter with its bounding box at (x, y).
  void disc(int x, int y, int diameter, Role role);
  /// Triangle pointing right (dx > 0) or left, inside w x h at (x, y).
  void triangle(int x, int y, int w, int h, bool right, Role role);
  /// Text in the 3 x 5 pixel font (upper case, digits, a few signs), one
  /// column between letters. Returns the width drawn.
  int text(int x, int y, std::string_view s, Role role);
  /// Copies another drawing at (x, y); `skip` pixels of the source are not copied.
  void paste(const RoleCanvas& source, int x, int y, Role skip = kRoleCount);
  /// Replaces every pixel of role `from` by `to` inside the rectangle.
  void replace(int x, int y, int w, int h, Role from, Role to);

  /// The drawing rendered with a palette into a new 24-bit image.
  CImage render(const Palette& palette) const;

 private:
  int width_;
  int height_;
  std::vector<Role> pixels_;
};

/// Width of a text in the pixel font.
int TextWidth(std::string_view s);

}  // namespace skindata
