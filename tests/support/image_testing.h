#pragma once

// Helpers for tests that reason about single pixels. Pixels are read through
// the bits address and signed pitch, independently of CImage::GetPixel, so a
// test also proves that (x, y) means the same pixel as the engine's loops.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "platform/image.h"

namespace testing_support {

/// A bottom-up image of the given size filled with one colour.
inline CImage makeImage(std::int32_t width, std::int32_t height, COLORREF fill = 0, std::int32_t bpp = 24) {
  CImage image;
  if (!image.Create(width, height, bpp)) ADD_FAILURE() << "cannot create " << width << "x" << height;
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = image.GetBits() + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint8_t* p = row + x * (bpp / 8);
      p[0] = GetBValue(fill);
      p[1] = GetGValue(fill);
      p[2] = GetRValue(fill);
    }
  }
  return image;
}

/// Pixel (x, y) read straight from the pixel memory.
inline COLORREF pixelAt(const CImage& image, std::int32_t x, std::int32_t y) {
  const std::uint8_t* p =
      image.GetBits() + static_cast<std::ptrdiff_t>(y) * image.GetPitch() + x * (image.GetBPP() / 8);
  return RGB(p[2], p[1], p[0]);
}

/// Writes pixel (x, y) straight into the pixel memory.
inline void setPixelAt(CImage& image, std::int32_t x, std::int32_t y, COLORREF colour) {
  std::uint8_t* p = image.GetBits() + static_cast<std::ptrdiff_t>(y) * image.GetPitch() + x * (image.GetBPP() / 8);
  p[0] = GetBValue(colour);
  p[1] = GetGValue(colour);
  p[2] = GetRValue(colour);
}

inline std::string describeColour(COLORREF c) {
  std::ostringstream out;
  out << "(" << int(GetRValue(c)) << ", " << int(GetGValue(c)) << ", " << int(GetBValue(c)) << ")";
  return out.str();
}

/// Compares two images pixel by pixel and names the first pixel that differs.
inline ::testing::AssertionResult imagesEqual(const CImage& expected, const CImage& actual) {
  if (expected.GetWidth() != actual.GetWidth() || expected.GetHeight() != actual.GetHeight()) {
    return ::testing::AssertionFailure() << "size " << actual.GetWidth() << "x" << actual.GetHeight() << ", expected "
                                         << expected.GetWidth() << "x" << expected.GetHeight();
  }
  for (std::int32_t y = 0; y < expected.GetHeight(); ++y) {
    for (std::int32_t x = 0; x < expected.GetWidth(); ++x) {
      const COLORREF e = pixelAt(expected, x, y);
      const COLORREF a = pixelAt(actual, x, y);
      if (e != a) {
        return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << "): " << describeColour(a)
                                             << ", expected " << describeColour(e);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
