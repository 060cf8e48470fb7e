#include "engine/image/colour.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/image/image_control.h"
#include "platform/image.h"

namespace {

constexpr int kLightStep = 100;
constexpr int kShadowStep = 80;

constexpr std::uint8_t lighten(std::uint8_t channel, int step) {
  return static_cast<std::uint8_t>(std::min(channel + step, 255));
}
constexpr std::uint8_t darken(std::uint8_t channel, int step) {
  return static_cast<std::uint8_t>(std::max(channel - step, 0));
}

constexpr COLORREF shifted(COLORREF c, int step) {
  // Only used where the caller knows no channel leaves 0..255.
  return RGB(static_cast<std::uint8_t>(GetRValue(c) + step), static_cast<std::uint8_t>(GetGValue(c) + step),
             static_cast<std::uint8_t>(GetBValue(c) + step));
}

constexpr int lightness(COLORREF c) { return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3; }

std::uint32_t wrappingPow(std::uint32_t base, std::uint32_t exponent) {
  // Square-and-multiply gives the same product modulo 2^32 as multiplying
  // `exponent` times, without a loop of up to four billion steps.
  std::uint32_t result = 1;
  while (exponent != 0) {
    if (exponent & 1u) result *= base;
    base *= base;
    exponent >>= 1;
  }
  return result;
}

// Writes one pixel's blue, green, red bytes.
inline void putPixel(std::uint8_t* p, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  p[0] = b;
  p[1] = g;
  p[2] = r;
}

// The pixel memory of a 24- or 32-bit image, for the outline writers.
struct PixelView {
  std::uint8_t* bits = nullptr;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::ptrdiff_t pitch = 0;
  std::ptrdiff_t bytesPerPixel = 0;

  explicit PixelView(CImage* image) {
    if (image == nullptr || image->IsNull() || (image->GetBPP() != 24 && image->GetBPP() != 32)) return;
    bits = image->GetBits();
    width = image->GetWidth();
    height = image->GetHeight();
    pitch = image->GetPitch();
    bytesPerPixel = image->GetBPP() / 8;
  }
  bool valid() const { return bits != nullptr; }

  // Columns [x0, x1) of row y, clipped once; nothing when the row lies outside.
  void horizontal(std::int64_t x0, std::int64_t x1, std::int64_t y, COLORREF c) const {
    if (y < 0 || y >= height) return;
    x0 = std::max<std::int64_t>(x0, 0);
    x1 = std::min<std::int64_t>(x1, width);
    if (x0 >= x1) return;
    std::uint8_t* p = bits + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x0) * bytesPerPixel;
    for (std::int64_t x = x0; x < x1; ++x, p += bytesPerPixel) putPixel(p, GetRValue(c), GetGValue(c), GetBValue(c));
  }

  // Rows [y0, y1) of column x, clipped once.
  void vertical(std::int64_t x, std::int64_t y0, std::int64_t y1, COLORREF c) const {
    if (x < 0 || x >= width) return;
    y0 = std::max<std::int64_t>(y0, 0);
    y1 = std::min<std::int64_t>(y1, height);
    if (y0 >= y1) return;
    std::uint8_t* p = bits + static_cast<std::ptrdiff_t>(y0) * pitch + static_cast<std::ptrdiff_t>(x) * bytesPerPixel;
    for (std::int64_t y = y0; y < y1; ++y, p += pitch) putPixel(p, GetRValue(c), GetGValue(c), GetBValue(c));
  }
};

}  // namespace

COLORREF AddValue(COLORREF colour) {
  return RGB(lighten(GetRValue(colour), kLightStep), lighten(GetGValue(colour), kLightStep),
             lighten(GetBValue(colour), kLightStep));
}

COLORREF DelValue(COLORREF colour) {
  return RGB(darken(GetRValue(colour), kShadowStep), darken(GetGValue(colour), kShadowStep),
             darken(GetBValue(colour), kShadowStep));
}

COLORREF AutoColorConvert(COLORREF colour) { return lightness(colour) <= 128 ? AddValue(colour) : DelValue(colour); }

COLORREF ReverseAutoColorConvert(COLORREF colour) {
  return lightness(colour) <= 128 ? DelValue(colour) : AddValue(colour);
}

void ContrastByClass(CImage* image, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                     std::span<const std::int32_t> classes, std::int32_t classColumns) {
  if (!image || image->IsNull() || width <= 0 || height <= 0 || width > classColumns) return;
  const std::int64_t bytes = image->GetBPP() / 8;
  if (bytes != 3 && bytes != 4) return;
  const auto size = static_cast<std::int64_t>(classes.size());
  if (size < width) return;
  const std::int64_t x = left, y = top;
  const std::int64_t i0 = std::max<std::int64_t>(0, -x), j0 = std::max<std::int64_t>(0, -y);
  const std::int64_t i1 = std::min<std::int64_t>(width, image->GetWidth() - x);
  // Row j reads classes up to j * classColumns + width - 1.
  const std::int64_t j1 = std::min({std::int64_t{height}, image->GetHeight() - y, (size - width) / classColumns + 1});
  if (i0 >= i1) return;
  const std::ptrdiff_t pitch = image->GetPitch();
  std::uint8_t* const bits = image->GetBits();
  for (std::int64_t j = j0; j < j1; ++j) {
    std::uint8_t* p = bits + static_cast<std::ptrdiff_t>(y + j) * pitch + static_cast<std::ptrdiff_t>((x + i0) * bytes);
    const std::int32_t* cls = classes.data() + j * classColumns;
    for (std::int64_t i = i0; i < i1; ++i, p += bytes) {
      const std::int32_t kind = cls[i];
      if (kind != kClassLight && kind != kClassShadow) continue;
      const COLORREF colour = RGB(p[2], p[1], p[0]);
      const COLORREF changed = kind == kClassShadow ? AutoColorConvert(colour) : ReverseAutoColorConvert(colour);
      p[0] = GetBValue(changed);
      p[1] = GetGValue(changed);
      p[2] = GetRValue(changed);
    }
  }
}

void DrawOutLine(CImage* image, const RECT& rect, std::int32_t useGivenColour, COLORREF colour) {
  const PixelView view(image);
  if (!view.valid()) return;
  const COLORREF line = useGivenColour != 0 ? colour : AutoColorConvert(image->GetPixel(rect.left, rect.top));
  // 64 bits: a hostile rectangle may span the whole 32-bit range.
  const std::int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  if (right - left > 0) {
    view.horizontal(left, right, top - 1, line);
    view.horizontal(left, right, bottom, line);
  }
  if (bottom - top > 0) {
    view.vertical(left - 1, top, bottom, line);
    view.vertical(right, top, bottom, line);
  }
}

// Member forms: the same results as the free forms.

COLORREF CImageControl::AddValue(COLORREF colour) const { return ::AddValue(colour); }

COLORREF CImageControl::DelValue(COLORREF colour) const { return ::DelValue(colour); }

COLORREF CImageControl::AutoChangeValue(COLORREF colour) const { return ::AutoColorConvert(colour); }

COLORREF CImageControl::ReverseAutoColorConvert(COLORREF colour) const { return ::ReverseAutoColorConvert(colour); }

std::u16string* CImageControl::GetDarkBrightColorHexStr(COLORREF colour, std::u16string out[3]) const {
  if (out == nullptr) return out;
  const int sum = GetRValue(colour) + GetGValue(colour) + GetBValue(colour);
  out[0] = ColorToHex(colour);
  if (sum < 90) {
    // Every channel is below 90, so +100 stays within a byte.
    out[1] = ColorToHex(shifted(colour, 50));
    out[2] = ColorToHex(shifted(colour, 100));
  } else if (sum <= 675) {
    out[1] = ColorToHex(::DelValue(colour));
    out[2] = ColorToHex(::AddValue(colour));
  } else {
    // Every channel is at least 676 - 510 = 166, so -100 stays within a byte.
    out[1] = ColorToHex(shifted(colour, -100));
    out[2] = ColorToHex(shifted(colour, -50));
  }
  return out;
}

std::int32_t CImageControl::StrhexToInt(std::u16string_view text) const {
  return static_cast<std::int32_t>(StrhexValue(text));
}

void CImageControl::Set24BitPixel(std::uint8_t* pixel, COLORREF colour) const {
  if (pixel == nullptr) return;
  putPixel(pixel, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

std::uint32_t CImageControl::Pow(std::uint32_t base, std::uint32_t exponent) const {
  return wrappingPow(base, exponent);
}

void CImageControl::DrawOutline(const RECT& rect, CImage* image, COLORREF colour) const {
  const PixelView view(image);
  if (!view.valid()) return;
  const COLORREF line = ::AutoColorConvert(colour);
  const std::int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  // Closed form: the lines run one pixel further at each end, so the four
  // corners are drawn.
  if (right - left + 1 >= 0) {
    view.horizontal(left - 1, right + 1, top - 1, line);
    view.horizontal(left - 1, right + 1, bottom, line);
  }
  if (bottom - top + 1 >= 0) {
    view.vertical(left - 1, top - 1, bottom + 1, line);
    view.vertical(right, top - 1, bottom + 1, line);
  }
}
