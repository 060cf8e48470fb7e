#pragma once

// Engine-internal (not exported): the row painter of the control drawing
// passes, which colours pixels of a 24- or 32-bit picture by their classes.

#include <cstddef>
#include <cstdint>

#include "platform/geometry.h"

/// Paints rows of pixels by class: 1 takes the light colour, 2 the shadow
/// colour, 4 the accent colour; any other value (0, 3, or garbage from a
/// damaged record) leaves the pixel's bytes exactly as they are. Only blue,
/// green and red are written; the fourth byte of a 32-bit pixel is never
/// touched. Rows of 3-byte pixels take an SSSE3 path where the processor has
/// it; everything else takes the scalar loop.
class ClassPainter {
 public:
  /// Which code paints 3-byte rows: the fastest the processor runs, or the
  /// scalar loop (for tests that compare the two).
  enum class Path { kFastest, kScalar };

  ClassPainter(COLORREF light, COLORREF shadow, COLORREF accent, Path path = Path::kFastest);

  /// Selects the shading painter.
  enum class Shading { kOwnColour };
  /// The shading painter: class 1 takes each pixel's own AddValue, class 2
  /// its own DelValue (per channel +100 and -80, saturated), class 4 the
  /// accent colour; other classes leave the pixel, as above.
  ClassPainter(Shading, COLORREF accent, Path path = Path::kFastest);
  // The class table points into the object itself.
  ClassPainter(const ClassPainter&) = delete;
  ClassPainter& operator=(const ClassPainter&) = delete;

  /// Paints `count` pixels of `bytesPerPixel` (3 or 4) bytes starting at
  /// `pixels`, pixel i by `classes[i]`. Reads exactly `count` classes and
  /// reads and writes only the bytes of those `count` pixels.
  void paintRow(std::uint8_t* pixels, const std::int32_t* classes, std::size_t count,
                std::ptrdiff_t bytesPerPixel) const;

  /// Paints `rows` rows as paintRow does: row j starts at
  /// `firstRow + j * pitch` (the pitch may be negative) and takes its classes
  /// from `classes + j * classStride`. The caller guarantees every row's
  /// pixels and classes lie inside their memory.
  void paintBlock(std::uint8_t* firstRow, std::ptrdiff_t pitch, std::size_t rows, const std::int32_t* classes,
                  std::size_t classStride, std::size_t count, std::ptrdiff_t bytesPerPixel) const;

  /// Whether this machine runs the vector path for 3-byte rows.
  static bool vectorAvailable();

 private:
  template <bool kShade>
  void paintRowAs(std::uint8_t* pixels, const std::int32_t* classes, std::size_t count,
                  std::ptrdiff_t bytesPerPixel) const;

  // The colours as blue, green, red bytes, by class; null: leave the pixel.
  std::uint8_t light_[3];
  std::uint8_t shadow_[3];
  std::uint8_t accent_[3];
  const std::uint8_t* byClass_[5];
  // For the vector path: the 48 bytes of 16 pixels of each colour, as three
  // 16-byte thirds; runs_[3 * third + colour], colours light, shadow, accent.
  alignas(16) std::uint8_t runs_[9][16];
  bool vector_;
  bool shade_;
};
