#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry.h"

class CImage;

// The preview masks. A mask tells each pixel of a preview what to become:
// lighter, darker, the skin's main colour, or left alone. Masks are drawn as
// such shades and only turned into key colours when written, so one drawing
// serves both colour conventions. Every edge is whole pixels: an in-between
// colour would be read as "leave alone" and break a line.

namespace artwork {

/// What a mask pixel does to the preview pixel under it.
enum class Shade : std::uint8_t { kLeave, kLight, kShadow, kMain };

/// How a mask's colours are read. The preview dialog lightens under white
/// and darkens under black; the image load page does the reverse. Both fill
/// pure blue with the main colour and leave every other colour alone.
enum class MaskRule { kWhiteLightens, kBlackLightens };

/// The colour a mask uses for pixels it leaves alone: far from every key.
inline constexpr COLORREF kLeaveColour = RGB(128, 128, 128);
/// The key colours.
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kPureBlue = RGB(0, 0, 255);

/// The colour that stands for a shade under a rule.
COLORREF maskColour(Shade shade, MaskRule rule);

/// A grid of shades, all kLeave at first. Drawing is clipped to the grid.
class ShadeMap {
 public:
  ShadeMap(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  Shade at(int x, int y) const { return cells_[static_cast<std::size_t>(y) * width_ + x]; }

  /// Fills the pixels [x0, x1) x [y0, y1).
  void fill(int x0, int y0, int x1, int y1, Shade shade);
  /// Fills the pixels of [x0, x1) x [y0, y1) whose centres lie inside the
  /// rectangle with corners rounded by radius r.
  void fillRounded(int x0, int y0, int x1, int y1, int r, Shade shade);
  /// Changes only the pixels that already hold `from`.
  void replace(int x0, int y0, int x1, int y1, Shade from, Shade to);

  /// The mask as a 24-bit image under the rule.
  CImage toImage(MaskRule rule) const;

 private:
  int width_;
  int height_;
  std::vector<Shade> cells_;
};

/// Draws one player window's design into a mask. The design is laid out in
/// the window's own units (its size in the finished skin); the view places
/// the window at a unit offset in the mask and divides every unit position
/// by 1 or 2, so the same design serves full-size and half-size previews.
/// Edge lines stay one pixel wide at either scale.
class WindowView {
 public:
  /// The window of w x h units whose top-left lies at (left, top) units from
  /// the mask's origin, drawn at 1/divisor scale.
  WindowView(ShadeMap& map, int left, int top, int w, int h, int divisor);

  int w() const { return w_; }
  int h() const { return h_; }
  /// True at full scale, where small glyphs are worth drawing.
  bool detailed() const { return divisor_ == 1; }

  /// Fills the units [x0, x1) x [y0, y1); at least one pixel each way.
  void rect(int x0, int y0, int x1, int y1, Shade shade);
  /// As rect, with rounded corners of r units.
  void rounded(int x0, int y0, int x1, int y1, int r, Shade shade);
  /// One-pixel lines along the edges of [x0, x1) x [y0, y1): `topLeft` on
  /// the top and left edges, `bottomRight` on the bottom and right edges.
  void bevel(int x0, int y0, int x1, int y1, Shade topLeft, Shade bottomRight);
  /// A disc of radius r units around (cx, cy).
  void disc(int cx, int cy, int r, Shade shade);

 private:
  int px(int x) const { return (left_ + x) / divisor_; }
  int py(int y) const { return (top_ + y) / divisor_; }

  ShadeMap& map_;
  int left_;
  int top_;
  int w_;
  int h_;
  int divisor_;
};

}  // namespace artwork
