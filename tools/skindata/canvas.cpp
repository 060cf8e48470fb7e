/*
 * Draws artwork as a grid of roles and turns it into 24-bit images. RoleCanvas holds one role per
 * pixel, and its shape, text and paste methods change only that grid; colours come in at render,
 * which looks each role up in the palette it is given. The three palettes are built once, on first
 * use, and shared by reference. Shapes with rounded corners all rest on one integer corner test,
 * so fills, frames and discs of equal size and radius cover the same outline.
 */
#include "tools/skindata/canvas.h"

#include <algorithm>
#include <cstddef>

namespace skindata {

namespace {

// Plain face colours. Each lies far from every key colour of every table, so
// a face pixel can never be mistaken for a key by any reader.
constexpr COLORREF kClassFace = RGB(104, 112, 120);
// The guide greys are used by the class and the window palette alike, and neither is in
// AllKeyColours.
constexpr COLORREF kClassGuide = RGB(78, 86, 94);
constexpr COLORREF kClassGuide2 = RGB(150, 158, 166);
constexpr COLORREF kWindowFace = RGB(150, 156, 164);
constexpr COLORREF kSampleFrame = RGB(60, 64, 70);

// Every role first gets the face colour and only some are then overwritten. A role foreign to
// class bitmaps, such as kEtc1, therefore renders as plain face.
Palette makeClassPalette() {
  Palette p{};
  p.fill(kClassFace);
  p[kLight] = RGB(255, 255, 255);
  p[kShadow] = RGB(0, 0, 0);
  p[kAccent] = RGB(255, 0, 0);
  p[kGuide] = kClassGuide;
  p[kGuide2] = kClassGuide2;
  return p;
}

Palette makeWindowPalette() {
  Palette p{};
  p.fill(kWindowFace);
  p[kLight] = RGB(255, 255, 255);
  p[kShadow] = RGB(0, 0, 0);
  p[kAccent] = RGB(255, 0, 0);
  p[kEtc1] = RGB(128, 0, 0);
  p[kEtc2] = RGB(0, 128, 0);
  p[kEtc3] = RGB(0, 0, 128);
  p[kEtc4] = RGB(28, 128, 128);
  p[kGuide] = kClassGuide;
  p[kGuide2] = kClassGuide2;
  return p;
}

// The non-sample roles and kSFrame keep the frame grey. Art drawn with kFace or kLight must be
// converted to sample roles first, or it turns into solid frame colour.
Palette makeSamplePalette() {
  Palette p{};
  p.fill(kSampleFrame);
  p[kSFocusFont] = RGB(255, 255, 255);
  p[kSFocusBottom] = RGB(0, 0, 255);
  p[kSFont] = RGB(0, 0, 0);
  p[kSFocusBg] = RGB(255, 0, 0);
  p[kSFocusTop] = RGB(0, 255, 0);
  p[kSBg] = RGB(255, 255, 0);
  p[kSBg2] = RGB(255, 0, 255);
  p[kSBg3] = RGB(0, 255, 255);
  p[kSEtc1] = RGB(128, 0, 0);
  p[kSEtc2] = RGB(0, 128, 0);
  p[kSEtc3] = RGB(0, 0, 128);
  p[kSEtc4] = RGB(128, 128, 128);
  return p;
}

// 3 x 5 glyphs, one string of 15 cells per character, rows top to bottom.
struct Glyph {
  char c;
  const char* cells;
};

// The blank must remain the last entry, because glyphCells falls back to it for characters the
// table lacks.
constexpr Glyph kGlyphs[] = {
    {'A', ".#.#.#####.##.#"}, {'B', "##.#.###.#.###."}, {'C', ".###..#..#...##"}, {'D', "##.#.##.##.###."},
    {'E', "####..##.#..###"}, {'F', "####..##.#..#.."}, {'G', ".###..#.##.#.##"}, {'H', "#.##.#####.##.#"},
    {'I', "###.#..#..#.###"}, {'J', "..#..#..##.#.#."}, {'K', "#.##.###.#.##.#"}, {'L', "#..#..#..#..###"},
    {'M', "#.########.##.#"}, {'N', "##.#.##.##.##.#"}, {'O', ".#.#.##.##.#.#."}, {'P', "##.#.###.#..#.."},
    {'Q', ".#.#.##.##.#.##"}, {'R', "##.#.###.#.##.#"}, {'S', ".###...#...###."}, {'T', "###.#..#..#..#."},
    {'U', "#.##.##.##.####"}, {'V', "#.##.##.##.#.#."}, {'W', "#.##.########.#"}, {'X', "#.##.#.#.#.##.#"},
    {'Y', "#.##.#.#..#..#."}, {'Z', "###..#.#.#..###"}, {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"},
    {'2', "##...#.#.#..###"}, {'3', "##...#.#...###."}, {'4', "#.##.####..#..#"}, {'5', "####..##...###."},
    {'6', ".###..####.####"}, {'7', "###..#.#..#..#."}, {'8', "####.#####.####"}, {'9', "####.####..###."},
    {':', "....#.....#...."}, {'.', ".............#."}, {'-', "......###......"}, {'/', "..#..#.#..#.#.."},
    {' ', "..............."},
};

// Lower case is folded to upper case, so "a" and "A" look alike. The result always points to 15
// cells and is never null.
const char* glyphCells(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return g.cells;
  return kGlyphs[std::size(kGlyphs) - 1].cells;
}

}  // namespace

const Palette& ClassPalette() {
  static const Palette p = makeClassPalette();
  return p;
}
const Palette& WindowPalette() {
  static const Palette p = makeWindowPalette();
  return p;
}
const Palette& SamplePalette() {
  static const Palette p = makeSamplePalette();
  return p;
}

// This list is kept by hand apart from the palettes, so a new key colour there must be added here
// too. Colours shared by several tables, such as white, appear once.
const std::vector<COLORREF>& AllKeyColours() {
  static const std::vector<COLORREF> keys = {
      RGB(255, 255, 255), RGB(0, 0, 0),      RGB(255, 0, 0),     RGB(128, 0, 0), RGB(0, 128, 0),
      RGB(0, 0, 128),     RGB(28, 128, 128), RGB(0, 0, 255),     RGB(0, 255, 0), RGB(255, 255, 0),
      RGB(255, 0, 255),   RGB(0, 255, 255),  RGB(128, 128, 128),
  };
  return keys;
}

// Negative sizes become 0. The pixel count uses the clamped members, which relies on width_ and
// height_ being declared before pixels_.
RoleCanvas::RoleCanvas(int width, int height, Role fillRole)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fillRole) {}

// Outside the canvas the answer is kFace, so a caller can't tell that apart from a real face
// pixel.
Role RoleCanvas::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kFace;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void RoleCanvas::set(int x, int y, Role role) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = role;
}

void RoleCanvas::fill(int x, int y, int w, int h, Role role) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  for (int r = y0; r < y1; ++r)
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(r) * width_ + x0,
              pixels_.begin() + static_cast<std::ptrdiff_t>(r) * width_ + x1, role);
}

namespace {
// True when (i, j) of a w x h box lies outside its rounded corners.
bool outsideCorner(int i, int j, int w, int h, int radius) {
  if (radius <= 0) return false;
  // cx and cy count pixels from the start of the corner zone towards the edge, and -1 means
  // outside the zone. With radius 3 and width 24, columns 0, 1, 2 give 2, 1, 0 and columns 21 to
  // 23 give 0 to 2. Only a pixel in both zones can be cut.
  const int cx = i < radius ? radius - 1 - i : (i >= w - radius ? i - (w - radius) : -1);
  const int cy = j < radius ? radius - 1 - j : (j >= h - radius ? j - (h - radius) : -1);
  if (cx < 0 || cy < 0) return false;
  // Pixel centres compared against the corner circle, in doubled units.
  const int dx = 2 * cx + 1, dy = 2 * cy + 1, r2 = 2 * radius;
  // With radius 3 the limit is 36 - 3 = 33. Pixel (2, 1) gives 25 + 9 = 34 and is cut, while (2,
  // 0) gives 26 and stays, so each corner loses three pixels. Radius 2 cuts one pixel and radius 1
  // none.
  return dx * dx + dy * dy > r2 * r2 - radius;
}
}  // namespace

void RoleCanvas::roundFill(int x, int y, int w, int h, int radius, Role role) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (!outsideCorner(i, j, w, h, radius)) set(x + i, y + j, role);
}

void RoleCanvas::roundFrame(int x, int y, int w, int h, int radius, Role topLeft, Role bottomRight) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      if (outsideCorner(i, j, w, h, radius)) continue;
      // A pixel is on the outline when it touches the box edge or has a cut neighbour; the second
      // case closes the line around the corners. The box tests come first, so the neighbour tests
      // see only positions inside the box.
      const bool edge = i == 0 || j == 0 || i == w - 1 || j == h - 1 || outsideCorner(i - 1, j, w, h, radius) ||
                        outsideCorner(i + 1, j, w, h, radius) || outsideCorner(i, j - 1, w, h, radius) ||
                        outsideCorner(i, j + 1, w, h, radius);
      if (!edge) continue;
      // Above the rising diagonal counts as the top-left half.
      const bool upper = i * h + j * w < w * h;
      set(x + i, y + j, upper ? topLeft : bottomRight);
    }
}

void RoleCanvas::disc(int x, int y, int diameter, Role role) {
  // Rounding up makes odd sizes work: diameter 5 gets radius 3, and its columns lie 2, 1, 0, 1, 2
  // from the middle, which keeps the disc symmetrical.
  roundFill(x, y, diameter, diameter, (diameter + 1) / 2, role);
}

void RoleCanvas::triangle(int x, int y, int w, int h, bool right, Role role) {
  // Column c spans the rows whose distance from the middle fits its width.
  for (int c = 0; c < w; ++c) {
    // Reach shrinks towards the tip. For w = 4, h = 7 pointing right it runs 4, 3, 2, 1, so half
    // is 3, 2, 1, 0 and the columns are 7, 5, 3 and 1 rows high. An even h has no middle row, so
    // the loop below stops one row earlier.
    const int reach = right ? w - c : c + 1;  // columns from the tip
    const int half = (reach * h) / (2 * w);
    const int mid = h / 2;
    for (int r = mid - half; r <= mid + half - ((h + 1) % 2); ++r) set(x + c, y + r, role);
  }
}

int RoleCanvas::text(int x, int y, std::string_view s, Role role) {
  int cx = x;
  for (char c : s) {
    const char* cells = glyphCells(c);
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < 3; ++k)
        if (cells[r * 3 + k] == '#') set(cx + k, y + r, role);
    cx += 4;
  }
  // Each character advances four columns, and the gap after the last one is taken off: two letters
  // give 8 - 1 = 7, the same as TextWidth.
  return s.empty() ? 0 : cx - x - 1;
}

void RoleCanvas::paste(const RoleCanvas& source, int x, int y, Role skip) {
  for (int j = 0; j < source.height_; ++j)
    for (int i = 0; i < source.width_; ++i) {
      // Roles are copied as they are. The default skip value, kRoleCount, is not a drawing role,
      // so by default every pixel is copied.
      const Role r = source.pixels_[static_cast<std::size_t>(j) * source.width_ + i];
      if (r != skip) set(x + i, y + j, r);
    }
}

void RoleCanvas::replace(int x, int y, int w, int h, Role from, Role to) {
  // The bounds are clipped before at() is asked, so its kFace answer for outside positions can't
  // match `from`.
  for (int j = std::max(y, 0); j < std::min(y + h, height_); ++j)
    for (int i = std::max(x, 0); i < std::min(x + w, width_); ++i)
      if (at(i, j) == from) set(i, j, to);
}

CImage RoleCanvas::render(const Palette& palette) const {
  CImage image;
  // An empty canvas or a failed Create gives back the image without pixels drawn, so callers must
  // be ready for one.
  if (width_ == 0 || height_ == 0 || !image.Create(width_, height_, 24)) return image;
  std::uint8_t* row = image.GetBits();
  for (int y = 0; y < height_; ++y, row += image.GetPitch()) {
    std::uint8_t* p = row;
    for (int x = 0; x < width_; ++x, p += 3) {
      const COLORREF c = palette[pixels_[static_cast<std::size_t>(y) * width_ + x]];
      // The bytes go out blue, green, red. Rows advance by the pitch, not by 3 * width, since a
      // row may be padded.
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  }
  return image;
}

int TextWidth(std::string_view s) { return s.empty() ? 0 : static_cast<int>(s.size()) * 4 - 1; }

}  // namespace skindata
