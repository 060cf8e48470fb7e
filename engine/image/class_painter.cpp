#include "engine/image/class_painter.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int kShadeLight = 100;  // AddValue's step
constexpr int kShadeDark = 80;    // DelValue's step

/// One row of 3- or 4-byte pixels, one well-predicted test per pixel in the
/// long runs of one class that sprites hold. When shading, classes 1 and 2
/// take the pixel's own AddValue and DelValue instead of their colours.
template <std::ptrdiff_t kBytes, bool kShade>
void paintScalar(std::uint8_t* p, const std::int32_t* cls, std::size_t count, const std::uint8_t* const (&byClass)[5]) {
  for (std::size_t i = 0; i < count; ++i, p += kBytes) {
    const auto c = static_cast<std::uint32_t>(cls[i]);
    if constexpr (kShade) {
      if (c == 1) {
        for (int k = 0; k < 3; ++k)
          p[k] = static_cast<std::uint8_t>(p[k] > 255 - kShadeLight ? 255 : p[k] + kShadeLight);
        continue;
      }
      if (c == 2) {
        for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(p[k] < kShadeDark ? 0 : p[k] - kShadeDark);
        continue;
      }
    }
    const std::uint8_t* colour = c < 5 ? byClass[c] : nullptr;
    if (colour) {
      p[0] = colour[0];
      p[1] = colour[1];
      p[2] = colour[2];
    }
  }
}

void toBytes(COLORREF c, std::uint8_t (&out)[3]) {
  out[0] = GetBValue(c);
  out[1] = GetGValue(c);
  out[2] = GetRValue(c);
}

#if defined(__x86_64__)

// Helpers of the vector path; always inlined into the ssse3 functions.
#define SKINPRESS_SSSE3 __attribute__((target("ssse3"), always_inline)) inline

/// Selectors that repeat each of 16 class bytes three times, one per 16-byte
/// third of the 48 bytes of 16 pixels.
SKINPRESS_SSSE3 __m128i spread(int part) {
  switch (part) {
    case 0:
      return _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    case 1:
      return _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    default:
      return _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  }
}

/// Class words as signed bytes. Saturation maps every value outside
/// -128..127 to -128 or 127, so a byte is 1, 2 or 4 only where the class is.
SKINPRESS_SSSE3 __m128i classBytes(__m128i c0, __m128i c1, __m128i c2, __m128i c3) {
  return _mm_packs_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c3));
}

SKINPRESS_SSSE3 __m128i loadClasses(const std::int32_t* cls) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(cls));
}

SKINPRESS_SSSE3 __m128i loadRun(const std::uint8_t* run) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(run));
}

/// 16 pixel bytes: where `spreadClasses` (each pixel's class byte repeated
/// for its three bytes) is 1, 2 or 4 the byte of that colour's run, elsewhere
/// the byte as it is.
template <bool kShade>
SKINPRESS_SSSE3 __m128i select16(__m128i pixels, __m128i spreadClasses, const std::uint8_t* light,
                                 const std::uint8_t* shadow, const std::uint8_t* accent) {
  if constexpr (kShade) {
    // Byte tables by class: the saturating step up (class 1) and down
    // (class 2) and the accent mask (class 4). Classes outside 0..15 (any
    // byte the packing saturated, negative ones included) read entry 15,
    // which changes nothing. A step of 0 leaves a byte as it is, so one add
    // and one subtract are exactly AddValue, DelValue or no change.
    const __m128i index = _mm_min_epu8(spreadClasses, _mm_set1_epi8(15));
    const __m128i up = _mm_shuffle_epi8(_mm_setr_epi8(0, kShadeLight, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), index);
    const __m128i down =
        _mm_shuffle_epi8(_mm_setr_epi8(0, 0, kShadeDark, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), index);
    const __m128i m4 = _mm_shuffle_epi8(_mm_setr_epi8(0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), index);
    const __m128i stepped = _mm_subs_epu8(_mm_adds_epu8(pixels, up), down);
    return _mm_or_si128(_mm_andnot_si128(m4, stepped), _mm_and_si128(m4, loadRun(accent)));
  } else {
    const __m128i m1 = _mm_cmpeq_epi8(spreadClasses, _mm_set1_epi8(1));
    const __m128i m2 = _mm_cmpeq_epi8(spreadClasses, _mm_set1_epi8(2));
    const __m128i m4 = _mm_cmpeq_epi8(spreadClasses, _mm_set1_epi8(4));
    const __m128i painted = _mm_or_si128(_mm_or_si128(m1, m2), m4);
    __m128i out = _mm_andnot_si128(painted, pixels);
    out = _mm_or_si128(out, _mm_and_si128(m1, loadRun(light)));
    out = _mm_or_si128(out, _mm_and_si128(m2, loadRun(shadow)));
    return _mm_or_si128(out, _mm_and_si128(m4, loadRun(accent)));
  }
}

/// Fills the 16-byte colour runs with whole-register stores, so that the
/// painter's loads of them forward from the store buffer.
__attribute__((target("ssse3"))) void fillRuns(const std::uint8_t (&light)[3], const std::uint8_t (&shadow)[3],
                                               const std::uint8_t (&accent)[3], std::uint8_t (&runs)[9][16]) {
  const std::uint8_t* colours[3] = {light, shadow, accent};
  for (int k = 0; k < 3; ++k) {
    // From a general register: a vector built byte by byte goes through
    // memory and stalls on store forwarding.
    const __m128i c = _mm_cvtsi32_si128(colours[k][0] | colours[k][1] << 8 | colours[k][2] << 16);
    // Third `part` of a 48-byte run starts at channel (16 * part) % 3.
    const __m128i phases[3] = {_mm_setr_epi8(0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0),
                               _mm_setr_epi8(1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1),
                               _mm_setr_epi8(2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2)};
    for (int part = 0; part < 3; ++part) {
      _mm_store_si128(reinterpret_cast<__m128i*>(runs[3 * part + k]), _mm_shuffle_epi8(c, phases[part]));
    }
  }
}

/// A row of 3-byte pixels: steps of 16 pixels (48 bytes, three 16-byte loads
/// and stores), then of 4 pixels (12 bytes, an 8-byte and a 4-byte load and
/// store), then at most 3 pixels in the scalar loop. Every access lies inside
/// the row's bytes and its classes.
template <bool kShade>
SKINPRESS_SSSE3 void paintVectorRow(std::uint8_t* p, const std::int32_t* cls, std::size_t count,
                                    const std::uint8_t (&runs)[9][16], const std::uint8_t* const (&byClass)[5]) {
  std::size_t i = 0;
  for (; count - i >= 16; i += 16) {
    const std::int32_t* c = cls + i;
    const __m128i k = classBytes(loadClasses(c), loadClasses(c + 4), loadClasses(c + 8), loadClasses(c + 12));
    const __m128i any =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(k, _mm_set1_epi8(1)), _mm_cmpeq_epi8(k, _mm_set1_epi8(2))),
                     _mm_cmpeq_epi8(k, _mm_set1_epi8(4)));
    if (_mm_movemask_epi8(any) == 0) continue;  // nothing painted: no stores
    for (int part = 0; part < 3; ++part) {
      __m128i* at = reinterpret_cast<__m128i*>(p + 3 * i + 16 * part);
      const __m128i out = select16<kShade>(_mm_loadu_si128(at), _mm_shuffle_epi8(k, spread(part)), runs[3 * part],
                                           runs[3 * part + 1], runs[3 * part + 2]);
      _mm_storeu_si128(at, out);
    }
  }
  for (; count - i >= 4; i += 4) {
    const __m128i c = loadClasses(cls + i);
    const __m128i k = classBytes(c, c, c, c);
    std::uint8_t* at = p + 3 * i;
    std::int32_t high;
    __builtin_memcpy(&high, at + 8, 4);
    const __m128i pixels =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), _mm_cvtsi32_si128(high));
    // The first 12 selector bytes are those of the 16-pixel step's first third.
    const __m128i out = select16<kShade>(pixels, _mm_shuffle_epi8(k, spread(0)), runs[0], runs[1], runs[2]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), out);
    high = _mm_cvtsi128_si32(_mm_srli_si128(out, 8));
    __builtin_memcpy(at + 8, &high, 4);
  }
  paintScalar<3, kShade>(p + 3 * i, cls + i, count - i, byClass);
}

template <bool kShade>
__attribute__((target("ssse3"))) void paintVector(std::uint8_t* p, const std::int32_t* cls, std::size_t count,
                                                  const std::uint8_t (&runs)[9][16],
                                                  const std::uint8_t* const (&byClass)[5]) {
  paintVectorRow<kShade>(p, cls, count, runs, byClass);
}

/// A block of rows in one call: the selectors and the row loop stay in
/// registers instead of being set up again for every short row.
template <bool kShade>
__attribute__((target("ssse3"))) void paintVectorBlock(std::uint8_t* p, std::ptrdiff_t pitch, std::size_t rows,
                                                       const std::int32_t* cls, std::size_t classStride,
                                                       std::size_t count, const std::uint8_t (&runs)[9][16],
                                                       const std::uint8_t* const (&byClass)[5]) {
  for (std::size_t j = 0; j < rows; ++j, p += pitch, cls += classStride)
    paintVectorRow<kShade>(p, cls, count, runs, byClass);
}

#undef SKINPRESS_SSSE3

bool cpuHasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

#endif  // __x86_64__

}  // namespace

ClassPainter::ClassPainter(COLORREF light, COLORREF shadow, COLORREF accent, Path path)
    : byClass_{nullptr, light_, shadow_, nullptr, accent_},
      vector_(path == Path::kFastest && vectorAvailable()),
      shade_(false) {
  toBytes(light, light_);
  toBytes(shadow, shadow_);
  toBytes(accent, accent_);
#if defined(__x86_64__)
  if (vector_) fillRuns(light_, shadow_, accent_, runs_);
#endif
}

ClassPainter::ClassPainter(Shading, COLORREF accent, Path path) : ClassPainter(0, 0, accent, path) { shade_ = true; }

bool ClassPainter::vectorAvailable() {
#if defined(__x86_64__)
  return cpuHasSsse3();
#else
  return false;
#endif
}

void ClassPainter::paintRow(std::uint8_t* pixels, const std::int32_t* classes, std::size_t count,
                            std::ptrdiff_t bytesPerPixel) const {
  if (shade_) {
    paintRowAs<true>(pixels, classes, count, bytesPerPixel);
  } else {
    paintRowAs<false>(pixels, classes, count, bytesPerPixel);
  }
}

template <bool kShade>
void ClassPainter::paintRowAs(std::uint8_t* pixels, const std::int32_t* classes, std::size_t count,
                              std::ptrdiff_t bytesPerPixel) const {
  if (bytesPerPixel != 3) {
    paintScalar<4, kShade>(pixels, classes, count, byClass_);
    return;
  }
#if defined(__x86_64__)
  if (vector_) {
    paintVector<kShade>(pixels, classes, count, runs_, byClass_);
    return;
  }
#endif
  paintScalar<3, kShade>(pixels, classes, count, byClass_);
}

void ClassPainter::paintBlock(std::uint8_t* firstRow, std::ptrdiff_t pitch, std::size_t rows,
                              const std::int32_t* classes, std::size_t classStride, std::size_t count,
                              std::ptrdiff_t bytesPerPixel) const {
#if defined(__x86_64__)
  if (vector_ && bytesPerPixel == 3) {
    if (shade_) {
      paintVectorBlock<true>(firstRow, pitch, rows, classes, classStride, count, runs_, byClass_);
      return;
    }
    paintVectorBlock<false>(firstRow, pitch, rows, classes, classStride, count, runs_, byClass_);
    return;
  }
#endif
  for (std::size_t j = 0; j < rows; ++j, firstRow += pitch, classes += classStride) {
    paintRow(firstRow, classes, count, bytesPerPixel);
  }
}
