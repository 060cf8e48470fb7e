#include "app/core/base/picture_source.h"

#include <algorithm>
#include <utility>

namespace {

// Halving stops once a level would be smaller than this on either side: no
// skin area is smaller, so such a level would never be chosen.
constexpr std::int32_t kSmallestLevelWidth = 128;
constexpr std::int32_t kSmallestLevelHeight = 64;

}  // namespace

CImage HalveImage(const CImage& source) {
  CImage half;
  const std::int32_t w = source.GetWidth(), h = source.GetHeight();
  if (w < 2 || h < 2) return half;
  const std::int32_t hw = (w + 1) / 2, hh = (h + 1) / 2;
  if (!half.Create(hw, hh, 24)) return half;
  const std::int32_t bytes = source.GetBPP() / 8;
  const std::uint8_t* top = source.GetBits();
  const std::ptrdiff_t pitch = source.GetPitch();
  std::uint8_t* out = half.GetBits();
  const std::ptrdiff_t outPitch = half.GetPitch();
  for (std::int32_t y = 0; y < hh; ++y) {
    const std::uint8_t* r0 = top + static_cast<std::ptrdiff_t>(2 * y) * pitch;
    const std::uint8_t* r1 = 2 * y + 1 < h ? r0 + pitch : r0;
    std::uint8_t* d = out + static_cast<std::ptrdiff_t>(y) * outPitch;
    const std::int32_t pairs = w / 2;
    for (std::int32_t x = 0; x < pairs; ++x, r0 += 2 * bytes, r1 += 2 * bytes, d += 3) {
      for (int c = 0; c < 3; ++c)
        d[c] = static_cast<std::uint8_t>((r0[c] + r0[bytes + c] + r1[c] + r1[bytes + c] + 2) >> 2);
    }
    if (w % 2 != 0) {
      for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((r0[c] + r1[c] + 1) >> 1);
    }
  }
  return half;
}

std::shared_ptr<const PictureSource> PictureSource::open(const std::filesystem::path& path, SIZE boxSize,
                                                         ImageStatus& status) {
  CImage picture;
  status = picture.Load(path);
  if (status != ImageStatus::kOk) return nullptr;
  return fromImage(std::move(picture), boxSize);
}

std::shared_ptr<const PictureSource> PictureSource::fromImage(CImage picture, SIZE boxSize) {
  if (picture.IsNull()) return nullptr;
  std::shared_ptr<PictureSource> source(new PictureSource());
  source->levels_.push_back(std::move(picture));
  source->prepare(boxSize);
  return source;
}

void PictureSource::prepare(SIZE boxSize) {
  while (true) {
    const CImage& last = levels_.back();
    if ((last.GetWidth() + 1) / 2 < kSmallestLevelWidth || (last.GetHeight() + 1) / 2 < kSmallestLevelHeight) break;
    CImage half = HalveImage(last);
    if (half.IsNull()) break;
    levels_.push_back(std::move(half));
  }
  if (boxSize.cx <= 0 || boxSize.cy <= 0) return;
  const RECT fit = fitIntoBox(size(), RECT{0, 0, boxSize.cx, boxSize.cy});
  const std::int32_t fw = fit.right - fit.left, fh = fit.bottom - fit.top;
  if (fw <= 0 || fh <= 0 || !fitted_.Create(fw, fh, 24)) return;
  // Reduce first by whole halvings (box filter), then filter the rest: the
  // copy is only shown, and this keeps its cost far below the full filter's.
  const CImage* from = &levels_.front();
  for (const CImage& level : levels_) {
    if (level.GetWidth() >= fw && level.GetHeight() >= fh) from = &level;
  }
  from->Draw(fitted_, RECT{0, 0, fw, fh}, RECT{0, 0, from->GetWidth(), from->GetHeight()}, Interpolation::kBicubic);
}

RECT PictureSource::fitIntoBox(SIZE picture, const RECT& box) {
  const std::int64_t bw = std::int64_t{box.right} - box.left, bh = std::int64_t{box.bottom} - box.top;
  const std::int64_t pw = picture.cx, ph = picture.cy;
  if (bw <= 0 || bh <= 0 || pw <= 0 || ph <= 0) return RECT{box.left, box.top, box.left, box.top};
  if (bh * pw < ph * bw) {
    const std::int64_t w = pw * bh / ph;
    const std::int64_t left = box.left + (bw - w) / 2;
    return RECT{static_cast<std::int32_t>(left), box.top, static_cast<std::int32_t>(left + w), box.bottom};
  }
  const std::int64_t h = ph * bw / pw;
  const std::int64_t top = box.top + (bh - h) / 2;
  return RECT{box.left, static_cast<std::int32_t>(top), box.right, static_cast<std::int32_t>(top + h)};
}

void PictureSource::renderExact(CImage& dest, SIZE used, POINT start, Interpolation mode) const {
  if (dest.IsNull() || used.cx <= 0 || used.cy <= 0) return;
  const CImage& whole = picture();
  // Drawing the whole picture at the used size, shifted by the start point
  // and clipped to dest, maps every dest pixel exactly as the full-size draw
  // does; the clipping keeps the work to dest's pixels.
  const RECT target{-start.x, -start.y, used.cx - start.x, used.cy - start.y};
  whole.Draw(dest, target, RECT{0, 0, whole.GetWidth(), whole.GetHeight()}, mode);
}

void PictureSource::renderFast(CImage& dest, SIZE used, POINT start) const {
  if (dest.IsNull() || used.cx <= 0 || used.cy <= 0) return;
  const CImage* from = &levels_.front();
  for (const CImage& level : levels_) {
    if (level.GetWidth() >= used.cx && level.GetHeight() >= used.cy) from = &level;
  }
  const RECT target{-start.x, -start.y, used.cx - start.x, used.cy - start.y};
  from->Draw(dest, target, RECT{0, 0, from->GetWidth(), from->GetHeight()}, Interpolation::kBilinear);
}
