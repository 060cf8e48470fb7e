// Window recolouring of CImageControl: the template's window bitmaps painted
// in the user's colour scheme, and the scheme's text colours written into the
// windows' control entries.
#include "engine/image/image_control.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/image/colour.h"
#include "engine/image/key_colours.h"
#include "engine/layout/layout_schema.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The control lists come from user-editable layout files: an entry lacking
// the child or attribute a write names is left as it is (attributes are never
// added), and a gradation's rectangle is clipped to the target. A window the
// store did not load (the lyric and playlist windows of a whole-picture skin,
// or a bitmap that failed to load) gives an empty target; the layout writes
// of its operation are still done, since they do not depend on the image.

namespace {

using namespace layout_schema;
using i64 = std::int64_t;
using namespace std::string_view_literals;

constexpr std::uint32_t kBandWindow = 6;

// Where the band's mini picture goes, twice.
constexpr POINT kMiniPlaces[2] = {{1, 1}, {1, 26}};

/// The seven key colours of the window bitmaps and what each becomes in one
/// scheme; result[0] is what every other colour becomes (Bg), result[k + 1]
/// the replacement of key k.
struct WindowKeys {
  static constexpr COLORREF kKeys[7] = {RGB(255, 255, 255), RGB(0, 0, 0),   RGB(255, 0, 0),   RGB(128, 0, 0),
                                        RGB(0, 128, 0),     RGB(0, 0, 128), RGB(28, 128, 128)};
  COLORREF result[8] = {};
  key_colours::KeyColourTable table;

  explicit WindowKeys(const WindowColor& colours) {
    const COLORREF bg = HexToColor(colours.Bg);
    const COLORREF bg2 = HexToColor(colours.Bg2);
    const COLORREF bg3 = HexToColor(colours.Bg3);
    const int lightness = (GetRValue(bg) + GetGValue(bg) + GetBValue(bg)) / 3;
    const COLORREF replacements[7] = {bg2,
                                      bg3,
                                      lightness >= 128 ? bg2 : bg3,
                                      HexToColor(colours.Etc1),
                                      HexToColor(colours.Etc2),
                                      HexToColor(colours.Etc3),
                                      HexToColor(colours.Etc4)};
    result[0] = bg;
    for (int k = 0; k < 7; ++k) {
      result[k + 1] = replacements[k];
      table.add(kKeys[k], replacements[k]);
    }
  }
};

static_assert(std::endian::native == std::endian::little, "pixel words are read as blue, green, red, next");

/// Paints one row of 24-bit pixels by key colour. Template bitmaps are mostly
/// flat areas, so the last source colour and its result are kept: a pixel
/// like the one before costs a compare and a store. Pixels move as 4-byte
/// words (the fourth byte is the next pixel's, rewritten right after), except
/// the row's last, whose next byte may lie beyond the image.
void paintRow24(const std::uint8_t* s, std::uint8_t* t, std::int32_t width, const key_colours::KeyColourTable& table,
                const std::uint8_t other[3]) {
  if (width <= 0) return;
  auto result = [&](const std::uint8_t* pixel) {
    const std::uint8_t* c = table.find(pixel);
    if (!c) c = other;
    return static_cast<std::uint32_t>(c[0]) | (static_cast<std::uint32_t>(c[1]) << 8) |
           (static_cast<std::uint32_t>(c[2]) << 16);
  };
  std::uint32_t lastSource = 0xFFFFFFFFu;  // no 24-bit value: the first pixel is looked up
  std::uint32_t lastResult = 0;
  for (std::int32_t x = 0; x + 1 < width; ++x, s += 3, t += 3) {
    std::uint32_t v;
    std::memcpy(&v, s, 4);
    v &= 0xFFFFFFu;
    if (v != lastSource) {
      lastSource = v;
      lastResult = result(s);
    }
    std::memcpy(t, &lastResult, 4);
  }
  const std::uint32_t last = result(s);
  t[0] = static_cast<std::uint8_t>(last);
  t[1] = static_cast<std::uint8_t>(last >> 8);
  t[2] = static_cast<std::uint8_t>(last >> 16);
}

#if defined(__x86_64__)

// The vector constants are 32 bytes wide, the same 16 bytes in both halves:
// the 256-bit path reads them whole (each 128-bit lane shuffles alone), the
// 128-bit path reads their first half.

/// pshufb selectors between 16 pixels of 3 bytes (48 bytes in three
/// registers) and one register per channel: split[c][v] gathers channel c's
/// bytes that lie in register v, join[v][c] puts channel c's bytes back into
/// register v; 0x80 selects nothing.
struct ChannelShuffles {
  alignas(32) std::uint8_t split[3][3][32] = {};
  alignas(32) std::uint8_t join[3][3][32] = {};
  constexpr ChannelShuffles() {
    for (int c = 0; c < 3; ++c) {
      for (int v = 0; v < 3; ++v) {
        for (int i = 0; i < 32; ++i) {
          const int p = i % 16;
          const int from = 3 * p + c - 16 * v;  // byte of pixel p's channel c within register v
          split[c][v][i] = static_cast<std::uint8_t>(from >= 0 && from < 16 ? from : 0x80);
          const int g = 16 * v + p;  // byte p of register v holds channel g % 3 of pixel g / 3
          join[v][c][i] = static_cast<std::uint8_t>(g % 3 == c ? g / 3 : 0x80);
        }
      }
    }
  }
};
constexpr ChannelShuffles kShuffles;

constexpr std::uint8_t channelOf(COLORREF colour, int c) {
  return c == 0 ? GetBValue(colour) : (c == 1 ? GetGValue(colour) : GetRValue(colour));
}

/// The distinct values each channel takes among the keys (ten in all, rather
/// than one compare per key and channel), and which of them each key has.
struct KeyChannelValues {
  std::uint8_t values[3][7] = {};
  int count[3] = {};
  int index[7][3] = {};
  constexpr KeyChannelValues() {
    for (int k = 0; k < 7; ++k) {
      for (int c = 0; c < 3; ++c) {
        const std::uint8_t v = channelOf(WindowKeys::kKeys[k], c);
        int j = 0;
        while (j < count[c] && values[c][j] != v) ++j;
        if (j == count[c]) values[c][count[c]++] = v;
        index[k][c] = j;
      }
    }
  }
};
constexpr KeyChannelValues kKeyValues;

/// The compared channel values and key numbers, the same for every scheme.
struct KeyVectors {
  alignas(32) std::uint8_t values[3][7][32] = {};  // channel value j of channel c in every byte
  alignas(32) std::uint8_t numbers[7][32] = {};    // k + 1 in every byte
  constexpr KeyVectors() {
    for (int c = 0; c < 3; ++c) {
      for (int j = 0; j < kKeyValues.count[c]; ++j) {
        for (int i = 0; i < 32; ++i) values[c][j][i] = kKeyValues.values[c][j];
      }
    }
    for (int k = 0; k < 7; ++k) {
      for (int i = 0; i < 32; ++i) numbers[k][i] = static_cast<std::uint8_t>(k + 1);
    }
  }
};
constexpr KeyVectors kKeyVectors;

/// The result tables of one scheme (the constant vectors are built once, not
/// per call).
struct VectorKeys {
  const std::uint8_t (&values)[3][7][32] = kKeyVectors.values;
  const std::uint8_t (&numbers)[7][32] = kKeyVectors.numbers;
  alignas(32) std::uint8_t tables[3][32] = {};      // channel c of result n at byte n of each half
  alignas(64) std::uint8_t wideTables[3][64] = {};  // the same in each quarter, for the 512-bit path

  explicit VectorKeys(const WindowKeys& keys) {
    for (int c = 0; c < 3; ++c) {
      for (int n = 0; n < 8; ++n) {
        tables[c][n] = tables[c][16 + n] = channelOf(keys.result[n], c);
        for (int q = 0; q < 4; ++q) wideTables[c][16 * q + n] = tables[c][n];
      }
    }
  }
};

#define SKINPRESS_SSSE3 __attribute__((target("ssse3"), always_inline)) inline

SKINPRESS_SSSE3 __m128i half(const std::uint8_t (&bytes)[32]) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}

/// Paints the row's pixels 16 at a time as long as 16 remain: the pixels are
/// split into one register per channel, each pixel's key number (0 for none,
/// k + 1 for key k) is found by comparing with the keys' channel values, and
/// the number picks the result's channels with a table shuffle. Returns how
/// many pixels it painted.
__attribute__((target("ssse3"))) std::int32_t paintRowSsse3(const std::uint8_t* s, std::uint8_t* t, std::int32_t width,
                                                            const VectorKeys& keys) {
  std::int32_t x = 0;
  for (; x + 16 <= width; x += 16, s += 48, t += 48) {
    const __m128i in[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32))};
    __m128i equal[3][7];
    for (int c = 0; c < 3; ++c) {
      const __m128i channel = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(in[0], half(kShuffles.split[c][0])),
                                                        _mm_shuffle_epi8(in[1], half(kShuffles.split[c][1]))),
                                           _mm_shuffle_epi8(in[2], half(kShuffles.split[c][2])));
      for (int j = 0; j < kKeyValues.count[c]; ++j) equal[c][j] = _mm_cmpeq_epi8(channel, half(keys.values[c][j]));
    }
    // The keys differ from one another, so at most one matches a pixel.
    __m128i found = _mm_setzero_si128();
    for (int k = 0; k < 7; ++k) {
      const __m128i match =
          _mm_and_si128(_mm_and_si128(equal[0][kKeyValues.index[k][0]], equal[1][kKeyValues.index[k][1]]),
                        equal[2][kKeyValues.index[k][2]]);
      found = _mm_or_si128(found, _mm_and_si128(match, half(keys.numbers[k])));
    }
    __m128i out[3];
    for (int c = 0; c < 3; ++c) out[c] = _mm_shuffle_epi8(half(keys.tables[c]), found);
    for (int v = 0; v < 3; ++v) {
      const __m128i joined = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(out[0], half(kShuffles.join[v][0])),
                                                       _mm_shuffle_epi8(out[1], half(kShuffles.join[v][1]))),
                                          _mm_shuffle_epi8(out[2], half(kShuffles.join[v][2])));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 16 * v), joined);
    }
  }
  return x;
}

#undef SKINPRESS_SSSE3

#define SKINPRESS_AVX2 __attribute__((target("avx2"), always_inline)) inline

SKINPRESS_AVX2 __m256i whole(const std::uint8_t (&bytes)[32]) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}

/// The same for 32 pixels at a time: two runs of 16 pixels, one per 128-bit
/// lane, since the byte shuffles do not cross lanes.
__attribute__((target("avx2"))) std::int32_t paintRowAvx2(const std::uint8_t* s, std::uint8_t* t, std::int32_t width,
                                                          const VectorKeys& keys) {
  std::int32_t x = 0;
  for (; x + 32 <= width; x += 32, s += 96, t += 96) {
    __m256i in[3];
    for (int v = 0; v < 3; ++v) {
      in[v] =
          _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * v))),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 48 + 16 * v)), 1);
    }
    __m256i equal[3][7];
    for (int c = 0; c < 3; ++c) {
      const __m256i channel = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(in[0], whole(kShuffles.split[c][0])),
                                                              _mm256_shuffle_epi8(in[1], whole(kShuffles.split[c][1]))),
                                              _mm256_shuffle_epi8(in[2], whole(kShuffles.split[c][2])));
      for (int j = 0; j < kKeyValues.count[c]; ++j) {
        equal[c][j] = _mm256_cmpeq_epi8(channel, whole(keys.values[c][j]));
      }
    }
    __m256i found = _mm256_setzero_si256();
    for (int k = 0; k < 7; ++k) {
      const __m256i match =
          _mm256_and_si256(_mm256_and_si256(equal[0][kKeyValues.index[k][0]], equal[1][kKeyValues.index[k][1]]),
                           equal[2][kKeyValues.index[k][2]]);
      found = _mm256_or_si256(found, _mm256_and_si256(match, whole(keys.numbers[k])));
    }
    __m256i out[3];
    for (int c = 0; c < 3; ++c) out[c] = _mm256_shuffle_epi8(whole(keys.tables[c]), found);
    for (int v = 0; v < 3; ++v) {
      const __m256i joined = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(out[0], whole(kShuffles.join[v][0])),
                                                             _mm256_shuffle_epi8(out[1], whole(kShuffles.join[v][1]))),
                                             _mm256_shuffle_epi8(out[2], whole(kShuffles.join[v][2])));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 16 * v), _mm256_castsi256_si128(joined));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 48 + 16 * v), _mm256_extracti128_si256(joined, 1));
    }
  }
  return x;
}

#undef SKINPRESS_AVX2

/// Byte selectors of the 512-bit path between 64 pixels (192 bytes in three
/// registers) and one register per channel, for the byte permutes of
/// AVX-512 VBMI: split[c] picks channel c of pixel p from the first two
/// registers (indexes under 128), splitHigh[c] from the third (the lanes
/// `splitHighLanes[c]` marks); join[v] picks byte v * 64 + i of the pixels
/// from the channel registers of channels 0 and 1 (the second at +64), and
/// joinHigh[v] those of channel 2 (the lanes `joinHighLanes[v]` marks).
struct WideShuffles {
  alignas(64) std::uint8_t split[3][64] = {};
  alignas(64) std::uint8_t splitHigh[3][64] = {};
  std::uint64_t splitHighLanes[3] = {};
  alignas(64) std::uint8_t join[3][64] = {};
  std::uint64_t joinHighLanes[3] = {};
  constexpr WideShuffles() {
    for (int c = 0; c < 3; ++c) {
      for (int p = 0; p < 64; ++p) {
        const int from = 3 * p + c;
        split[c][p] = static_cast<std::uint8_t>(from < 128 ? from : 0);
        splitHigh[c][p] = static_cast<std::uint8_t>(from >= 128 ? from - 128 : 0);
        if (from >= 128) splitHighLanes[c] |= std::uint64_t{1} << p;
      }
    }
    for (int v = 0; v < 3; ++v) {
      for (int i = 0; i < 64; ++i) {
        const int g = 64 * v + i;
        const int channel = g % 3, pixel = g / 3;
        join[v][i] = static_cast<std::uint8_t>(channel == 1 ? 64 + pixel : pixel);
        if (channel == 2) joinHighLanes[v] |= std::uint64_t{1} << i;
      }
    }
  }
};
constexpr WideShuffles kWide;

#define SKINPRESS_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline

SKINPRESS_VBMI __m512i wide(const std::uint8_t (&bytes)[64]) {
  return _mm512_load_si512(reinterpret_cast<const void*>(bytes));
}

/// The same for 64 pixels at a time with AVX-512: whole-register byte
/// permutes split and join the channels, and the compares give masks.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) std::int32_t paintRowVbmi(const std::uint8_t* s, std::uint8_t* t,
                                                                                 std::int32_t width,
                                                                                 const VectorKeys& keys) {
  std::int32_t x = 0;
  for (; x + 64 <= width; x += 64, s += 192, t += 192) {
    const __m512i in0 = _mm512_loadu_si512(s);
    const __m512i in1 = _mm512_loadu_si512(s + 64);
    const __m512i in2 = _mm512_loadu_si512(s + 128);
    __mmask64 equal[3][7] = {};
    for (int c = 0; c < 3; ++c) {
      const __m512i low = _mm512_permutex2var_epi8(in0, wide(kWide.split[c]), in1);
      const __m512i channel = _mm512_mask_permutexvar_epi8(low, kWide.splitHighLanes[c], wide(kWide.splitHigh[c]), in2);
      for (int j = 0; j < kKeyValues.count[c]; ++j) {
        equal[c][j] = _mm512_cmpeq_epi8_mask(channel, _mm512_set1_epi8(static_cast<char>(kKeyValues.values[c][j])));
      }
    }
    __m512i found = _mm512_setzero_si512();
    for (int k = 0; k < 7; ++k) {
      const __mmask64 match =
          equal[0][kKeyValues.index[k][0]] & equal[1][kKeyValues.index[k][1]] & equal[2][kKeyValues.index[k][2]];
      found = _mm512_mask_mov_epi8(found, match, _mm512_set1_epi8(static_cast<char>(k + 1)));
    }
    __m512i out[3];
    for (int c = 0; c < 3; ++c) {
      out[c] = _mm512_shuffle_epi8(wide(keys.wideTables[c]), found);
    }
    for (int v = 0; v < 3; ++v) {
      const __m512i joined = _mm512_permutex2var_epi8(out[0], wide(kWide.join[v]), out[1]);
      _mm512_storeu_si512(t + 64 * v,
                          _mm512_mask_permutexvar_epi8(joined, kWide.joinHighLanes[v], wide(kWide.join[v]), out[2]));
    }
  }
  return x;
}

#undef SKINPRESS_VBMI

/// Which vector paths the processor has, asked once.
struct VectorPaths {
  bool ssse3 = __builtin_cpu_supports("ssse3");
  bool avx2 = __builtin_cpu_supports("avx2");
  bool vbmi =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
};

/// Paints the pixels of a row that the vector paths take; returns how many.
std::int32_t paintRowVector(const std::uint8_t* s, std::uint8_t* t, std::int32_t width, const VectorKeys& keys) {
  static const VectorPaths paths;
  std::int32_t done = 0;
  if (paths.vbmi) done = paintRowVbmi(s, t, width, keys);
  if (paths.avx2) done += paintRowAvx2(s + 3 * done, t + 3 * done, width - done, keys);
  if (paths.ssse3) done += paintRowSsse3(s + 3 * done, t + 3 * done, width - done, keys);
  return done;
}

#else

struct VectorKeys {
  explicit VectorKeys(const WindowKeys&) {}
};
std::int32_t paintRowVector(const std::uint8_t*, std::uint8_t*, std::int32_t, const VectorKeys&) { return 0; }

#endif

/// Zeroes the bytes after each row's last pixel, which no painter writes.
void clearRowPadding(CImage& image) {
  const std::size_t used = static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetBPP() / 8);
  const std::size_t rowBytes = static_cast<std::size_t>(-image.GetPitch());
  if (used == rowBytes) return;
  std::uint8_t* row = image.GetBits();
  for (std::int32_t y = 0; y < image.GetHeight(); ++y, row += image.GetPitch()) {
    std::memset(row + used, 0, rowBytes - used);
  }
}

/// Paints every control entry named "Gradation" (any case) of the list, in
/// list order, from the position entry's rectangle. An entry without a
/// position entry is skipped; missing position attributes read 0.
void paintGradations(CImage& target, const _tagXMLNode* controlList, COLORREF bg) {
  if (!controlList || target.IsNull()) return;
  for (const auto& control : controlList->children) {
    if (!sameNameIgnoringCase(textAttribute(control.get(), 0), u"Gradation")) continue;
    const _tagXMLNode* pos = positionEntry(control.get());
    if (!pos) continue;
    const i64 x = intAttribute(pos, 0);
    const i64 y = intAttribute(pos, 1);
    key_colours::paintGradation(target, x, y, x + intAttribute(pos, 2), y + intAttribute(pos, 3), bg);
  }
}

/// Attribute 2 of child `child` of a control entry ← text, when both exist.
void setProperty(_tagXMLNode* control, std::size_t child, std::u16string_view text) {
  setTextAttribute(control->childAt(child), 2, text);
}

/// Calls write(control) for each entry of the list whose name is `name`
/// exactly; with `firstOnly` for the first such entry only.
template <typename Write>
void forNamed(_tagXMLNode* controlList, std::u16string_view name, bool firstOnly, Write write) {
  if (!controlList) return;
  for (const auto& control : controlList->children) {
    if (textAttribute(control.get(), 0) != name) continue;
    write(control.get());
    if (firstOnly) return;
  }
}

/// "%02x%02x%02x" of a + (k * (b - a)) / 9 per channel.
std::u16string barStep(COLORREF a, COLORREF b, int k) {
  auto channel = [k](int from, int to) { return static_cast<std::uint8_t>(from + (k * (to - from)) / 9); };
  return ColorToHex(RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
                        channel(GetBValue(a), GetBValue(b))));
}

}  // namespace

CImage* CImageControl::SetWindowBgColor(CImage* target, const WindowColor& colours, std::uint32_t windowIndex,
                                        _tagXMLNode* controlList, CImage* mini) {
  if (target == nullptr) return target;  // nothing to paint into
  const CImage* source =
      windowIndex < static_cast<std::uint32_t>(kWindowImageCount) ? &windowImages[windowIndex] : nullptr;
  // A target painted again at the same size keeps its buffer (no free and
  // malloc per call): every pixel is painted below, so only the rows'
  // padding is cleared.
  const bool reuse = source && source != target && !source->IsNull() && target->GetBPP() == 24 &&
                     target->GetWidth() == source->GetWidth() && target->GetHeight() == source->GetHeight();
  if (!reuse) target->Destroy();
  if (source && !source->IsNull() &&
      (reuse || target->createUncleared(source->GetWidth(), source->GetHeight(), 24))) {
    clearRowPadding(*target);
    const WindowKeys keys(colours);
    const std::uint8_t other[3] = {GetBValue(keys.result[0]), GetGValue(keys.result[0]), GetRValue(keys.result[0])};
    if (source->GetBPP() == 24) {
      const VectorKeys vectorKeys(keys);
      const std::uint8_t* s = source->GetBits();
      std::uint8_t* t = target->GetBits();
      const std::int32_t width = source->GetWidth();
      const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
      const std::uint8_t* previous = nullptr;
      for (std::int32_t y = 0; y < source->GetHeight(); ++y, s += source->GetPitch(), t += target->GetPitch()) {
        // Template windows are mostly flat areas, so a row often repeats the
        // one above: its painted copy is then copied rather than painted again.
        if (previous && std::memcmp(s, previous, rowBytes) == 0) {
          std::memcpy(t, t - target->GetPitch(), rowBytes);
        } else {
          const std::int32_t done = paintRowVector(s, t, width, vectorKeys);
          paintRow24(s + 3 * done, t + 3 * done, width - done, keys.table, other);
        }
        previous = s;
      }
    } else {
      key_colours::forEachPixelPair(*source, *target, source->GetWidth(), source->GetHeight(),
                                    [&](const std::uint8_t* sp, std::uint8_t* tp) {
                                      const std::uint8_t* c = keys.table.find(sp);
                                      if (!c) c = other;
                                      tp[0] = c[0];
                                      tp[1] = c[1];
                                      tp[2] = c[2];
                                    });
    }
  }

  // The mini picture is handed over to the engine: it is released whenever
  // it would be pasted, also when the band bitmap is missing and the target
  // stays empty (the paste then has nowhere to go).
  if (windowIndex == kBandWindow && colours.MiniPicture == 1 && mini && !mini->IsNull()) {
    for (const POINT& at : kMiniPlaces) ImageCat(at.x, at.y, target, mini);
    mini->Destroy();
  }

  paintGradations(*target, controlList, HexToColor(colours.Bg));
  return target;
}

void CImageControl::SetEquealizerImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours) {
  SetWindowBgColor(target, colours, 1, nullptr, nullptr);
  if (!controlList) return;
  for (const auto& control : controlList->children) {
    if (sameNameIgnoringCase(textAttribute(control.get(), 0), u"StaticEQName")) {
      setProperty(control.get(), 2, colours.Font);
    }
  }
}

void CImageControl::SetLyricWindowImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours) {
  SetWindowBgColor(target, colours, 2, nullptr, nullptr);
  forNamed(controlList, u"LyricCustomControl"sv, false, [&](_tagXMLNode* c) {
    setProperty(c, 2, colours.FocusBg);
    setProperty(c, 3, colours.FocusTop);
    setProperty(c, 4, colours.FocusBottom);
    setProperty(c, 5, colours.Font);
  });
  forNamed(controlList, u"RegisterWnd"sv, false, [&](_tagXMLNode* c) {
    setProperty(c, 4, colours.FocusFont);
    setProperty(c, 5, colours.Font);
  });
}

void CImageControl::SetPlaylistImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours) {
  SetWindowBgColor(target, colours, 3, nullptr, nullptr);
  forNamed(controlList, u"Playlist"sv, false, [&](_tagXMLNode* c) {
    setProperty(c, 4, colours.FocusBg);
    setProperty(c, 5, colours.Font);
    setProperty(c, 6, colours.FocusFont);
    setProperty(c, 7, colours.FocusTop);
  });
  forNamed(controlList, u"MireloNotice"sv, false, [&](_tagXMLNode* c) {
    setProperty(c, 1, colours.FocusTop);
    setProperty(c, 2, colours.Font);
  });
  forNamed(controlList, u"TotalTime"sv, false, [&](_tagXMLNode* c) {
    // The time colour is attribute 0 of child 1, where the picture-skin
    // writer puts it too. Child 0 is the position entry: a colour text there
    // would replace the field's left edge.
    setTextAttribute(c->childAt(1), 0, colours.FocusTop);
    setProperty(c, 2, colours.Font);
  });
}

void CImageControl::SetControl_ShadeImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours) {
  SetWindowBgColor(target, colours, 4, controlList, nullptr);
  forNamed(controlList, u"Display"sv, true, [&](_tagXMLNode* c) { setProperty(c, 2, colours.Font); });
}

void CImageControl::SetLyric_ShadeImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours) {
  SetWindowBgColor(target, colours, 5, controlList, nullptr);
  forNamed(controlList, u"Display"sv, true, [&](_tagXMLNode* c) { setTextAttribute(c->childAt(3), 0, colours.Font); });
}

void CImageControl::SetBandImage(CImage* target, _tagXMLNode* bandList, _tagXMLNode* bandVerticalList,
                                 const WindowColor& colours, CImage* mini) {
  SetWindowBgColor(target, colours, kBandWindow, bandList, mini);
  if (!bandList) return;
  // The title is looked for in the horizontal list only; the vertical form
  // has the same controls in the same order.
  for (std::size_t k = 0; k < bandList->childCount(); ++k) {
    _tagXMLNode* title = bandList->childAt(k);
    if (textAttribute(title, 0) != u"StaticTitle"sv) continue;
    setProperty(title, 2, colours.Font);
    if (_tagXMLNode* vertical = bandVerticalList ? bandVerticalList->childAt(k) : nullptr) {
      setProperty(vertical, 2, colours.Font);
    }
    return;
  }
}

void CImageControl::SetControlImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours,
                                    const Spectrum* /*spectrum*/) {
  SetWindowBgColor(target, colours, 0, nullptr, nullptr);
  for (std::u16string_view name : {u"Display"sv, u"DispBitrate"sv, u"DispFreq"sv}) {
    forNamed(controlList, name, false, [&](_tagXMLNode* c) { setProperty(c, 2, colours.Font); });
  }
  const COLORREF a = HexToColor(colours.Bg2);
  const COLORREF b = HexToColor(colours.Bg3);
  forNamed(controlList, u"Spectrum"sv, false, [&](_tagXMLNode* c) {
    setProperty(c, 4, colours.Bg);
    setProperty(c, 5, colours.Bg2);
    for (int k = 0; k < 8; ++k) setProperty(c, static_cast<std::size_t>(6 + k), barStep(a, b, k));
    setProperty(c, 14, colours.Bg3);
  });
}
