#include "app/core/base/picture_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Halving stops once a level would be smaller than this on either side: no
// skin area is smaller, so such a level would never be chosen.
constexpr std::int32_t kSmallestLevelWidth = 128;
constexpr std::int32_t kSmallestLevelHeight = 64;

}  // namespace

namespace {

/// Output pixels [from, to) of one halved row from the rows r0 and r1 (the
/// same row when the picture's last row is odd), `bytes` per source pixel.
void halveRowPlain(const std::uint8_t* r0, const std::uint8_t* r1, std::uint8_t* d, std::int32_t from, std::int32_t to,
                   std::int32_t bytes) {
  r0 += static_cast<std::ptrdiff_t>(2 * from) * bytes;
  r1 += static_cast<std::ptrdiff_t>(2 * from) * bytes;
  d += static_cast<std::ptrdiff_t>(from) * 3;
  for (std::int32_t x = from; x < to; ++x, r0 += 2 * bytes, r1 += 2 * bytes, d += 3) {
    for (int c = 0; c < 3; ++c)
      d[c] = static_cast<std::uint8_t>((r0[c] + r0[bytes + c] + r1[c] + r1[bytes + c] + 2) >> 2);
  }
}

#if defined(__x86_64__)

/// The six sums of channel pairs that `order` gathers from the 16 bytes at `row`.
__attribute__((target("ssse3"), always_inline)) inline __m128i pairSums(const std::uint8_t* row, __m128i order) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
  return _mm_maddubs_epi16(_mm_shuffle_epi8(v, order), _mm_set1_epi8(1));
}

/// The same for 3-byte pixels, four output pixels (eight source pixels, 24
/// bytes of each row) at a time: the channel bytes of each pixel pair are
/// shuffled next to each other and summed in 16 bits, so the result is the
/// plain path's to the bit. Returns how many output pixels it made; every
/// access lies inside the 24 bytes of each step.
__attribute__((target("ssse3"))) std::int32_t halveRow24Ssse3(const std::uint8_t* r0, const std::uint8_t* r1,
                                                              std::uint8_t* d, std::int32_t pairs) {
  // Bytes 0..11 of a load at +0 and bytes 12..23 of a load at +8 (its 4..15),
  // each as six pairs (channel c of pixel 2p next to channel c of 2p + 1).
  const __m128i low = _mm_setr_epi8(0, 3, 1, 4, 2, 5, 6, 9, 7, 10, 8, 11, -1, -1, -1, -1);
  const __m128i high = _mm_setr_epi8(4, 7, 5, 8, 6, 9, 10, 13, 11, 14, 12, 15, -1, -1, -1, -1);
  // The six result bytes of each half, packed to twelve.
  const __m128i compact = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1);
  const __m128i two = _mm_set1_epi16(2);
  std::int32_t x = 0;
  for (; x + 4 <= pairs; x += 4, r0 += 24, r1 += 24, d += 12) {
    const __m128i a = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(pairSums(r0, low), pairSums(r1, low)), two), 2);
    const __m128i b =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(pairSums(r0 + 8, high), pairSums(r1 + 8, high)), two), 2);
    const __m128i out = _mm_shuffle_epi8(_mm_packus_epi16(a, b), compact);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), out);
    const std::int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(out, 8));
    std::memcpy(d + 8, &last, 4);
  }
  return x;
}

bool hasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

#endif

}  // namespace

CImage HalveImage(const CImage& source) {
  CImage half;
  const std::int32_t w = source.GetWidth(), h = source.GetHeight();
  if (w < 2 || h < 2) return half;
  const std::int32_t hw = (w + 1) / 2, hh = (h + 1) / 2;
  // Every pixel is written below and the row padding cleared: no clearing
  // first (a level of a large photo is tens of megabytes).
  if (!half.createUncleared(hw, hh, 24)) return half;
  const std::int32_t bytes = source.GetBPP() / 8;
  const std::uint8_t* top = source.GetBits();
  const std::ptrdiff_t pitch = source.GetPitch();
  std::uint8_t* out = half.GetBits();
  const std::ptrdiff_t outPitch = half.GetPitch();
  const std::size_t used = static_cast<std::size_t>(hw) * 3;
  const std::size_t padding = static_cast<std::size_t>(-outPitch) - used;
  const std::int32_t pairs = w / 2;
  for (std::int32_t y = 0; y < hh; ++y) {
    const std::uint8_t* r0 = top + static_cast<std::ptrdiff_t>(2 * y) * pitch;
    const std::uint8_t* r1 = 2 * y + 1 < h ? r0 + pitch : r0;
    std::uint8_t* d = out + static_cast<std::ptrdiff_t>(y) * outPitch;
    std::int32_t done = 0;
#if defined(__x86_64__)
    if (bytes == 3 && hasSsse3()) done = halveRow24Ssse3(r0, r1, d, pairs);
#endif
    halveRowPlain(r0, r1, d, done, pairs, bytes);
    if (w % 2 != 0) {
      const std::uint8_t* s0 = r0 + static_cast<std::ptrdiff_t>(w - 1) * bytes;
      const std::uint8_t* s1 = r1 + static_cast<std::ptrdiff_t>(w - 1) * bytes;
      std::uint8_t* last = d + static_cast<std::ptrdiff_t>(pairs) * 3;
      for (int c = 0; c < 3; ++c) last[c] = static_cast<std::uint8_t>((s0[c] + s1[c] + 1) >> 1);
    }
    if (padding != 0) std::memset(d + used, 0, padding);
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

std::optional<PictureGlimpse> PictureSource::glimpse(const std::filesystem::path& path, SIZE boxSize,
                                                     ImageStatus& status) {
  const RECT box{0, 0, std::max(boxSize.cx, 1), std::max(boxSize.cy, 1)};
  // The fitted copy's size cannot be known before the header is read; the
  // whole box is asked for, which the fitted copy never exceeds.
  CImage reduced;
  PictureGlimpse glimpse;
  status = reduced.LoadReduced(path, SIZE{box.right, box.bottom}, glimpse.size);
  if (status != ImageStatus::kOk) return std::nullopt;
  const RECT fit = fitIntoBox(glimpse.size, box);
  const std::int32_t fw = fit.right - fit.left, fh = fit.bottom - fit.top;
  if (fw > 0 && fh > 0 && glimpse.fitted.Create(fw, fh, 24)) {
    reduced.Draw(glimpse.fitted, RECT{0, 0, fw, fh}, RECT{0, 0, reduced.GetWidth(), reduced.GetHeight()},
                 Interpolation::kBicubic);
  }
  return glimpse;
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
