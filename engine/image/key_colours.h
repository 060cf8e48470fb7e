#pragma once

// Engine-internal (not exported): the pieces that the sample recolouring and
// the window recolouring share: telling a pixel's key colour in three table
// lookups, walking two images' pixels side by side, and painting a vertical
// gradation into a clipped rectangle.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/geometry.h"
#include "platform/image.h"

namespace key_colours {

/// Up to 16 exact key colours and the colour each one becomes. Per channel
/// value the table keeps the set of keys having it (bit k for key k): a pixel
/// is key k exactly when bit k survives the three masks, so a pixel costs
/// three lookups and no search. The first key added wins should two be equal.
class KeyColourTable {
 public:
  static constexpr std::size_t kMaxKeys = 16;

  /// Adds a key; keys beyond kMaxKeys are ignored.
  void add(COLORREF key, COLORREF replacement) {
    if (count_ == kMaxKeys) return;
    const auto bit = static_cast<std::uint16_t>(1u << count_);
    red_[GetRValue(key)] |= bit;
    green_[GetGValue(key)] |= bit;
    blue_[GetBValue(key)] |= bit;
    replacement_[count_][0] = GetBValue(replacement);
    replacement_[count_][1] = GetGValue(replacement);
    replacement_[count_][2] = GetRValue(replacement);
    ++count_;
  }

  /// The replacement's bytes (blue, green, red) for a pixel given by its
  /// bytes blue, green, red; null when the pixel is no key.
  const std::uint8_t* find(const std::uint8_t* pixel) const {
    const unsigned keys = blue_[pixel[0]] & green_[pixel[1]] & red_[pixel[2]];
    return keys == 0 ? nullptr : replacement_[std::countr_zero(keys)];
  }

 private:
  std::uint16_t red_[256] = {};
  std::uint16_t green_[256] = {};
  std::uint16_t blue_[256] = {};
  std::uint8_t replacement_[kMaxKeys][3] = {};
  std::size_t count_ = 0;
};

/// Calls visit(sourcePixel, targetPixel) for every pixel of the top-left
/// width x height block of both images, row by row through the bits and the
/// signed pitches. The caller keeps the block inside both images. The usual
/// 24-bit pair gets constant strides, so that the compiler can unroll.
template <typename Visit>
void forEachPixelPair(const CImage& source, CImage& target, std::int32_t width, std::int32_t height, Visit visit) {
  if (width <= 0 || height <= 0) return;
  auto walk = [&](auto sourceBytes, auto targetBytes) {
    const std::uint8_t* s = source.GetBits();
    std::uint8_t* t = target.GetBits();
    for (std::int32_t y = 0; y < height; ++y, s += source.GetPitch(), t += target.GetPitch()) {
      const std::uint8_t* sp = s;
      std::uint8_t* tp = t;
      for (std::int32_t x = 0; x < width; ++x, sp += sourceBytes, tp += targetBytes) visit(sp, tp);
    }
  };
  if (source.GetBPP() == 24 && target.GetBPP() == 24) {
    walk(std::integral_constant<std::ptrdiff_t, 3>{}, std::integral_constant<std::ptrdiff_t, 3>{});
  } else {
    walk(std::ptrdiff_t{source.GetBPP() / 8}, std::ptrdiff_t{target.GetBPP() / 8});
  }
}

/// Fills `count` pixels of `bytesPerPixel` bytes with one colour (red, green,
/// blue in `rgb`). 3-byte pixels: a 16-pixel pattern is built once and copied
/// in fixed 48-byte blocks, which the compiler turns into plain vector stores
/// (a row costs no library call but the tail's). 32-bit pixels are written
/// one by one so that their fourth byte stays.
inline void fillRow(std::uint8_t* p, std::size_t count, std::size_t bytesPerPixel, const std::uint8_t rgb[3]) {
  if (count == 0) return;
  if (bytesPerPixel != 3) {
    for (std::size_t i = 0; i < count; ++i, p += bytesPerPixel) {
      p[0] = rgb[2];
      p[1] = rgb[1];
      p[2] = rgb[0];
    }
    return;
  }
  constexpr std::size_t kBlock = 48;
  std::uint8_t pattern[kBlock];
  for (std::size_t i = 0; i < kBlock; i += 3) {
    pattern[i] = rgb[2];
    pattern[i + 1] = rgb[1];
    pattern[i + 2] = rgb[0];
  }
  const std::size_t total = count * 3;
  std::size_t done = 0;
  for (; total - done >= kBlock; done += kBlock) std::memcpy(p + done, pattern, kBlock);
  std::memcpy(p + done, pattern, total - done);
}

/// Paints rows top to bottom - 1, columns left to right - 1 of the image with
/// a vertical gradation from base + 50 (each channel at most 255) on the first
/// row to base - 50 (at least 0) on the last: row i gets, per channel,
/// top - (i * (top - bottom)) / (rows - 1), truncating toward zero. A one-row
/// rectangle has no step to divide by and gets the top colour. Only the part
/// inside the image is painted. 64-bit edges: a rectangle from a layout may
/// span the whole 32-bit range.
inline void paintGradation(CImage& image, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                           COLORREF base) {
  if (image.IsNull()) return;
  const std::int64_t first[3] = {std::min(GetRValue(base) + 50, 255), std::min(GetGValue(base) + 50, 255),
                                 std::min(GetBValue(base) + 50, 255)};
  const std::int64_t last[3] = {std::max(GetRValue(base) - 50, 0), std::max(GetGValue(base) - 50, 0),
                                std::max(GetBValue(base) - 50, 0)};
  const std::int64_t n = bottom - top - 1;
  const std::int64_t r0 = std::max<std::int64_t>(top, 0);
  const std::int64_t r1 = std::min<std::int64_t>(bottom, image.GetHeight());
  const std::int64_t c0 = std::max<std::int64_t>(left, 0);
  const std::int64_t c1 = std::min<std::int64_t>(right, image.GetWidth());
  if (r0 >= r1 || c0 >= c1) return;

  const std::ptrdiff_t bpp = image.GetBPP() / 8;
  std::uint8_t* const bits = image.GetBits();
  for (std::int64_t r = r0; r < r1; ++r) {
    const std::int64_t i = r - top;
    std::uint8_t value[3];
    for (int ch = 0; ch < 3; ++ch) {
      value[ch] = static_cast<std::uint8_t>(n > 0 ? first[ch] - (i * (first[ch] - last[ch])) / n : first[ch]);
    }
    std::uint8_t* p = bits + static_cast<std::ptrdiff_t>(r) * image.GetPitch() + static_cast<std::ptrdiff_t>(c0) * bpp;
    fillRow(p, static_cast<std::size_t>(c1 - c0), static_cast<std::size_t>(bpp), value);
  }
}

}  // namespace key_colours
