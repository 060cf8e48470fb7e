// Feeds arbitrary bytes to the image decoders. Whatever decodes must also
// save, read back to the same pixels, and survive scaled drawing.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/image.h"
#include "platform/jpeg_codec.h"

namespace {

bool samePixels(const CImage& a, const CImage& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBPP() != b.GetBPP()) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(a.GetWidth()) * static_cast<std::size_t>(a.GetBPP() / 8);
  for (std::int32_t y = 0; y < a.GetHeight(); ++y) {
    if (std::memcmp(a.GetBits() + static_cast<std::ptrdiff_t>(y) * a.GetPitch(),
                    b.GetBits() + static_cast<std::ptrdiff_t>(y) * b.GetPitch(), rowBytes) != 0)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CImage image;
  const ImageStatus status = image.LoadFromMemory({data, size});
  if (isJpeg({data, size})) {
    // The reduced decode refuses what the whole decode refuses, and tells
    // the whole decode's size; its picture is never larger.
    CImage reduced;
    SIZE wholeSize{};
    const SIZE atLeast{size > 0 ? data[size - 1] % 64 : 0, size > 1 ? data[size - 2] % 64 : 0};
    if (decodeJpegReduced({data, size}, atLeast, reduced, wholeSize) != status) __builtin_trap();
    if (status == ImageStatus::kOk &&
        (wholeSize != SIZE{image.GetWidth(), image.GetHeight()} || reduced.GetWidth() > image.GetWidth() ||
         reduced.GetHeight() > image.GetHeight()))
      __builtin_trap();
  }
  if (status != ImageStatus::kOk) {
    if (!image.IsNull()) __builtin_trap();  // a failed load leaves nothing behind
    return 0;
  }
  if (image.GetBPP() != 24 || image.GetWidth() <= 0 || image.GetHeight() <= 0) __builtin_trap();

  std::vector<std::uint8_t> bmp;
  if (image.SaveToMemory(bmp) != ImageStatus::kOk) __builtin_trap();
  CImage back;
  if (back.LoadFromMemory(bmp) != ImageStatus::kOk || !samePixels(image, back)) __builtin_trap();

  // A small preview of the whole picture, and an odd piece of it partly
  // outside both images.
  CImage preview;
  if (!preview.Create(24, 17, 24)) __builtin_trap();
  const RECT whole{0, 0, image.GetWidth(), image.GetHeight()};
  image.Draw(preview, RECT{0, 0, 24, 17}, whole, Interpolation::kBicubic);
  image.Draw(preview, RECT{-3, 5, 30, 9}, RECT{1, -2, 4, image.GetHeight() + 3}, Interpolation::kBilinear);
  image.Draw(preview, RECT{7, -1, 12, 40}, RECT{0, 0, 3, 2}, Interpolation::kNearest);
  image.BitBlt(preview, -2, -2, 30, 30, 1, 1);
  return 0;
}
