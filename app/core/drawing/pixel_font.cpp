#include "app/core/drawing/pixel_font.h"

#include <algorithm>
#include <array>
#include <cstddef>

void FillPixels(CImage& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, COLORREF colour) {
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(x + w, image.GetWidth());
  const std::int64_t bottom = std::min<std::int64_t>(y + h, image.GetHeight());
  if (left >= right || top >= bottom) return;
  const std::int32_t bytes = image.GetBPP() / 8;
  for (std::int64_t row = top; row < bottom; ++row) {
    std::uint8_t* p = image.GetBits() + row * image.GetPitch() + left * bytes;
    for (std::int64_t col = left; col < right; ++col, p += bytes) {
      p[0] = GetBValue(colour);
      p[1] = GetGValue(colour);
      p[2] = GetRValue(colour);
    }
  }
}

namespace {

// One byte per row, bit 4 the leftmost pixel.

using Glyph = std::array<std::uint8_t, kPixelFontHeight>;

constexpr std::array<Glyph, 26> kLetters = {{
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
}};

constexpr std::array<Glyph, 10> kDigits = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
}};

constexpr Glyph kColon = {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00};
constexpr Glyph kDash = {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00};
constexpr Glyph kDot = {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C};
constexpr Glyph kSlash = {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10};
constexpr Glyph kApostrophe = {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00};
constexpr Glyph kUnderscore = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F};
constexpr Glyph kBlank = {};
// Any other character: an open box, so that a name's length still shows.
constexpr Glyph kUnknown = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

const Glyph& glyphOf(char c) {
  if (c >= 'a' && c <= 'z') return kLetters[static_cast<std::size_t>(c - 'a')];
  if (c >= 'A' && c <= 'Z') return kLetters[static_cast<std::size_t>(c - 'A')];
  if (c >= '0' && c <= '9') return kDigits[static_cast<std::size_t>(c - '0')];
  if (c == '_') return kUnderscore;
  if (c == ':') return kColon;
  if (c == '-') return kDash;
  if (c == '.') return kDot;
  if (c == '/') return kSlash;
  if (c == '\'') return kApostrophe;
  if (c == ' ') return kBlank;
  return kUnknown;
}

// Every glyph pixel that lies inside `clip` (already cut to the image).
void drawClipped(CImage& image, std::int32_t x, std::int32_t y, std::string_view text, COLORREF colour,
                 const RECT& clip) {
  const std::int32_t bytes = image.GetBPP() / 8;
  for (const char c : text) {
    const Glyph& glyph = glyphOf(c);
    for (std::int32_t row = 0; row < kPixelFontHeight; ++row) {
      const std::int32_t py = y + row;
      if (py < clip.top || py >= clip.bottom) continue;
      std::uint8_t* line = image.GetBits() + static_cast<std::ptrdiff_t>(py) * image.GetPitch();
      for (std::int32_t col = 0; col < kPixelFontWidth; ++col) {
        const std::int32_t px = x + col;
        if (!(glyph[static_cast<std::size_t>(row)] & (0x10 >> col)) || px < clip.left || px >= clip.right) continue;
        std::uint8_t* p = line + static_cast<std::ptrdiff_t>(px) * bytes;
        p[0] = GetBValue(colour);
        p[1] = GetGValue(colour);
        p[2] = GetRValue(colour);
      }
    }
    x += kPixelFontAdvance;
  }
}

RECT clipTo(const CImage& image, const RECT& r) {
  return RECT{std::max<std::int32_t>(r.left, 0), std::max<std::int32_t>(r.top, 0),
              std::min<std::int32_t>(r.right, image.GetWidth()), std::min<std::int32_t>(r.bottom, image.GetHeight())};
}

}  // namespace

std::int32_t PixelTextWidth(std::string_view text) {
  return text.empty() ? 0 : static_cast<std::int32_t>(text.size()) * kPixelFontAdvance - 1;
}

void DrawPixelText(CImage& image, std::int32_t x, std::int32_t y, std::string_view text, COLORREF colour) {
  if (image.IsNull()) return;
  drawClipped(image, x, y, text, colour, RECT{0, 0, image.GetWidth(), image.GetHeight()});
}

void DrawPixelTextIn(CImage& image, const RECT& area, std::string_view text, COLORREF colour, bool centred) {
  if (image.IsNull()) return;
  const std::int64_t width = std::int64_t{area.right} - area.left - 4;
  if (width < kPixelFontWidth || area.bottom <= area.top) return;
  const std::size_t fits = static_cast<std::size_t>((width + 1) / kPixelFontAdvance);
  const std::string_view shown = text.substr(0, std::min(text.size(), fits));
  const std::int32_t x = centred ? area.left + (area.right - area.left - PixelTextWidth(shown)) / 2 : area.left + 2;
  const std::int32_t y = area.top + (area.bottom - area.top - kPixelFontHeight) / 2;
  drawClipped(image, x, y, shown, colour, clipTo(image, area));
}
