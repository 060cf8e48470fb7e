/*
 * Copies a platform image row by row into a Qt image whose bytes also run blue, green, red, so
 * channels keep their order and a 32-bit pixel's fourth byte is dropped.
 */
#include "app/ui/image_convert.h"

#include <cstring>

QImage ToQImage(const CImage& image) {
  if (image.IsNull()) return {};
  const int w = image.GetWidth(), h = image.GetHeight();
  QImage out(w, h, QImage::Format_BGR888);
  const int bytes = image.GetBPP() / 8;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* s = image.GetBits() + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
    uchar* d = out.scanLine(y);
    if (bytes == 3) {
      std::memcpy(d, s, static_cast<std::size_t>(w) * 3);
    } else {
      for (int x = 0; x < w; ++x, s += bytes, d += 3) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
      }
    }
  }
  return out;
}
