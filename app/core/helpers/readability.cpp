#include "app/core/helpers/readability.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "app/core/base/window_index.h"
#include "app/core/drawing/finished_skin.h"
#include "app/core/base/window_schemes.h"
#include "engine/image/colour.h"
#include "engine/image/image_control.h"
#include "engine/layout/skin_data.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
#include "platform/image.h"
#include "platform/int_math.h"

namespace {

using i64 = std::int64_t;

using namespace window_index;

// ---------------------------------------------------------------------------
// Colour spaces

/// sRGB channel value (0..255) to linear light, the standard curve.
double linearise(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

const std::array<double, 256>& linearTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = linearise(i / 255.0);
    return t;
  }();
  return table;
}

struct Linear {
  double r, g, b;
};

Linear linearOf(COLORREF colour) {
  const auto& t = linearTable();
  return {t[GetRValue(colour)], t[GetGValue(colour)], t[GetBValue(colour)]};
}

double luminanceOf(const Linear& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

double ratioOfLuminances(double a, double b) {
  const double lighter = std::max(a, b);
  const double darker = std::min(a, b);
  return (lighter + 0.05) / (darker + 0.05);
}

std::uint8_t encodeChannel(double linear) {
  const double v = std::clamp(linear, 0.0, 1.0);
  const double encoded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(std::clamp(encoded, 0.0, 1.0) * 255.0));
}

// OKLab's two matrices, linear sRGB <-> cone response and cube roots <-> Lab.
Linear oklabToLinear(double L, double a, double b) {
  const double l = L + 0.3963377774 * a + 0.2158037573 * b;
  const double m = L - 0.1055613458 * a - 0.0638541728 * b;
  const double s = L - 0.0894841775 * a - 1.2914855480 * b;
  const double l3 = l * l * l, m3 = m * m * m, s3 = s * s * s;
  return {4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3,
          -1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3,
          -0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3};
}

bool inGamut(const Linear& c) {
  // The matrices' rounding puts white a hair outside [0, 1].
  constexpr double kSlack = 1e-7;
  return c.r >= -kSlack && c.r <= 1 + kSlack && c.g >= -kSlack && c.g <= 1 + kSlack && c.b >= -kSlack &&
         c.b <= 1 + kSlack;
}

// ---------------------------------------------------------------------------
// The fix

/// The luminances a text may take over a set of background luminances and
/// still pass: fewer than `rank` of them (rank = ceil(n / 10)) may contrast
/// less than the target. A background luminance b fails a text of luminance
/// y when (b + 0.05) lies strictly between (y + 0.05) / t and (y + 0.05) * t.
/// A plain background is a set of one, which the text must pass.
class PassingLuminances {
 public:
  PassingLuminances(const std::vector<double>& sorted, double target)
      : sorted_(sorted), t_(target), rank_((sorted.size() + 9) / 10) {}

  /// The lowest passing luminance at or above y; none up to white.
  std::optional<double> upFrom(double y) const {
    if (failing(y) < rank_) return y;
    // Going up, a background luminance b stops failing once y + 0.05 reaches
    // (b + 0.05) * t: the first such point with few enough failures left.
    for (auto i = std::upper_bound(sorted_.begin(), sorted_.end(), (y + 0.05) / t_ - 0.05); i != sorted_.end();) {
      const double b = *i;
      const double level = (b + 0.05) * t_ - 0.05;
      if (level > 1.0 + 1e-12) return std::nullopt;
      const auto past = std::upper_bound(i, sorted_.end(), b);
      const auto top = std::lower_bound(past, sorted_.end(), (b + 0.05) * t_ * t_ - 0.05);
      if (static_cast<std::size_t>(top - past) < rank_) return level;
      i = past;
    }
    return std::nullopt;
  }

  /// The highest passing luminance at or below y; none down to black.
  std::optional<double> downFrom(double y) const {
    if (failing(y) < rank_) return y;
    for (auto i = std::lower_bound(sorted_.begin(), sorted_.end(), (y + 0.05) * t_ - 0.05); i != sorted_.begin();) {
      const double b = *std::prev(i);
      const double level = (b + 0.05) / t_ - 0.05;
      if (level < -1e-12) return std::nullopt;
      const auto first = std::lower_bound(sorted_.begin(), i, b);
      const auto bottom = std::upper_bound(sorted_.begin(), first, (b + 0.05) / t_ / t_ - 0.05);
      if (static_cast<std::size_t>(first - bottom) < rank_) return std::max(level, 0.0);
      i = first;
    }
    return std::nullopt;
  }

 private:
  std::size_t failing(double y) const {
    const auto low = std::upper_bound(sorted_.begin(), sorted_.end(), (y + 0.05) / t_ - 0.05);
    const auto high = std::lower_bound(low, sorted_.end(), (y + 0.05) * t_ - 0.05);
    return static_cast<std::size_t>(high - low);
  }

  const std::vector<double>& sorted_;
  double t_;
  std::size_t rank_;
};

// Lightness is walked in steps of this size, then the first step that gets
// there is bisected: finer than any visible difference, and a fix costs a
// few hundred conversions.
constexpr double kLightnessStep = 1.0 / 128;
constexpr int kBisections = 12;
// A passing luminance that no colour of the text's hue hits (the band is
// narrower than an 8-bit step) sends the search on to the next band.
constexpr int kBandsTried = 32;

/// The fix of a failing text: `passing` says which luminances can pass and
/// `contrast` measures a colour against the background.
template <typename Contrast>
COLORREF fixLightness(COLORREF text, double target, const PassingLuminances& passing, const Contrast& contrast) {
  const auto passes = [&](COLORREF c) { return contrast(c) >= target; };
  const OkLch start = ToOkLch(text);
  const auto candidate = [&](double L) { return FromOkLchInGamut(L, start.C, start.h); };
  const auto luminance = [&](double L) { return RelativeLuminance(candidate(L)); };

  // The lightness nearest `from` on the way to `end` (0 or 1) whose colour
  // `reached` accepts.
  const auto nearest = [&](double from, double end, const auto& reached) -> std::optional<double> {
    const double direction = end > from ? 1.0 : -1.0;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(end - from) / kLightnessStep)));
    double before = from;
    for (int k = 1; k <= steps; ++k) {
      const double L = k == steps ? end : from + direction * k * kLightnessStep;
      if (!reached(L)) {
        before = L;
        continue;
      }
      double after = L;
      for (int i = 0; i < kBisections; ++i) {
        const double mid = (before + after) / 2;
        (reached(mid) ? after : before) = mid;
      }
      return after;
    }
    return std::nullopt;
  };

  struct Found {
    COLORREF colour;
    double change;
  };
  const auto search = [&](bool up) -> std::optional<Found> {
    double from = start.L;
    double y = RelativeLuminance(text);
    for (int band = 0; band < kBandsTried; ++band) {
      const std::optional<double> goal = up ? passing.upFrom(y) : passing.downFrom(y);
      if (!goal) return std::nullopt;
      const std::optional<double> L = up ? nearest(from, 1.0, [&](double l) { return luminance(l) >= *goal; })
                                         : nearest(from, 0.0, [&](double l) { return luminance(l) <= *goal; });
      if (!L) return std::nullopt;
      const COLORREF c = candidate(*L);
      if (passes(c)) return Found{c, std::abs(*L - start.L)};
      const double reachedY = RelativeLuminance(c);
      if (up ? reachedY <= y : reachedY >= y) return std::nullopt;
      from = *L;
      y = reachedY;
    }
    return std::nullopt;
  };

  const std::optional<Found> lighter = search(true);
  const std::optional<Found> darker = search(false);
  if (lighter && darker) return lighter->change <= darker->change ? lighter->colour : darker->colour;
  if (lighter) return lighter->colour;
  if (darker) return darker->colour;
  // Not even black or white reaches the target: the one that comes closer.
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  return contrast(white) >= contrast(black) ? white : black;
}

// ---------------------------------------------------------------------------
// Reading the engine

RECT clipToPicture(const CImage* picture, const RECT& r) {
  if (!picture || picture->IsNull()) return {};
  return IntersectRects(r, RECT{0, 0, picture->GetWidth(), picture->GetHeight()});
}

/// A control's position entry as a rectangle, negative values resolved
/// against `size` as the save resolves them; none without four values.
std::optional<RECT> positionOf(const _tagXMLNode& control, SIZE size) {
  const _tagXMLNode* position = control.childAt(0);
  if (!position || position->attributeCount() < 4) return std::nullopt;
  i64 v[4];
  for (std::size_t i = 0; i < 4; ++i) {
    v[i] = parseDecimal(*position->attributeValueAt(i));
    if (v[i] < 0) v[i] += i % 2 == 0 ? size.cx : size.cy;
  }
  return RECT{Saturate32(v[0]), Saturate32(v[1]), Saturate32(v[0] + v[2]), Saturate32(v[1] + v[3])};
}

SIZE sizeOf(const CImage& picture) { return {picture.GetWidth(), picture.GetHeight()}; }

const _tagXMLNode* controlList(const CSkinpress& layouts, int layout) { return layouts.layoutRoots[layout].childAt(1); }

/// The first control of a layout named exactly `name`.
const _tagXMLNode* controlNamed(const CSkinpress& layouts, int layout, std::u16string_view name) {
  const _tagXMLNode* list = controlList(layouts, layout);
  if (!list) return nullptr;
  for (const auto& control : list->children) {
    if (const std::u16string* n = control->attributeValueAt(0); n && *n == name) return control.get();
  }
  return nullptr;
}

TextArea textAreaOf(const CSkinpress& layouts, int layout, std::u16string_view name, const CImage& picture) {
  TextArea area{&picture, {}, std::nullopt};
  if (const _tagXMLNode* control = controlNamed(layouts, layout, name)) {
    if (const std::optional<RECT> rect = positionOf(*control, sizeOf(picture))) area.rect = *rect;
  }
  return area;
}

bool isDisplay(std::u16string_view name) {
  // The time is read as much as the title; the page leaves its colour as
  // the template has it, so only the check and its fix look after it.
  return equalsIgnoreCase(name, u"Display") || equalsIgnoreCase(name, u"DispTime") ||
         equalsIgnoreCase(name, u"DispBitrate") || equalsIgnoreCase(name, u"DispFreq");
}

// ---------------------------------------------------------------------------
// The check

/// A text against its window's scheme, for the windows whose panel shows both
/// colours.
struct SchemePair {
  int window;
  const char16_t* item;
  std::u16string WindowColor::*text;
  std::u16string WindowColor::*background;
  Backdrop backdrop;
};
constexpr SchemePair kSchemePairs[] = {
    {1, u"Font", &WindowColor::Font, &WindowColor::Bg, Backdrop::kBg},
    {2, u"Font", &WindowColor::Font, &WindowColor::Bg, Backdrop::kBg},
    {2, u"FocusFont", &WindowColor::FocusFont, &WindowColor::FocusBg, Backdrop::kFocusBg},
    {3, u"Font", &WindowColor::Font, &WindowColor::Bg, Backdrop::kBg},
    {3, u"FocusFont", &WindowColor::FocusFont, &WindowColor::FocusBg, Backdrop::kFocusBg},
    {6, u"Font", &WindowColor::Font, &WindowColor::Bg, Backdrop::kBg},
};

/// A checked text with what the fix needs: where its colour is kept and,
/// over a picture, the pixels it was measured against.
struct Checked {
  ReadabilityItem item;
  PictureBackdrop backdrop;
  std::u16string WindowColor::*field = nullptr;        // a scheme text
  std::size_t display = static_cast<std::size_t>(-1);  // or a display text
};

Checked againstColour(int window, const char16_t* item, COLORREF text, Backdrop backdrop, COLORREF background,
                      double target) {
  Checked c;
  c.item.window = window;
  c.item.item = item;
  c.item.text = text;
  c.item.backdrop = backdrop;
  c.item.background = background;
  c.item.ratio = ContrastRatio(text, background);
  c.item.passes = c.item.ratio >= target;
  c.item.bestRatio = c.item.passes ? c.item.ratio : ContrastRatio(FixTextColour(text, background, target), background);
  c.item.colourCanFix = c.item.bestRatio >= target;
  return c;
}

std::optional<Checked> overPicture(int window, std::u16string item, COLORREF text, const TextArea& area,
                                   double target) {
  Checked c;
  c.backdrop = PictureBackdrop(area.picture, area.rect);
  if (c.backdrop.empty()) return std::nullopt;
  const PictureBackdrop::Worst worst = c.backdrop.worst(text);
  c.item.window = window;
  c.item.item = std::move(item);
  c.item.text = text;
  c.item.backdrop = Backdrop::kPicture;
  c.item.background = worst.pixel;
  c.item.area = clipToPicture(area.picture, area.rect);
  c.item.panel = c.item.area;
  c.item.ratio = worst.ratio;
  c.item.passes = worst.ratio >= target;
  c.item.bestRatio =
      c.item.passes ? c.item.ratio : c.backdrop.worst(FixTextColour(text, c.backdrop, target)).ratio;
  c.item.colourCanFix = c.item.bestRatio >= target;
  return c;
}

std::vector<Checked> check(const ReadabilityInput& input, double target) {
  std::vector<Checked> out;
  for (std::size_t i = 0; i < input.displays.size(); ++i) {
    const DisplayText& d = input.displays[i];
    if (std::optional<Checked> c = overPicture(0, d.name, d.colour, {input.mainPicture, d.rect, std::nullopt}, target)) {
      c->display = i;
      if (!IsRectEmpty(d.panel)) c->item.panel = clipToPicture(input.mainPicture, d.panel);
      out.push_back(std::move(*c));
    }
  }
  const bool pictured = input.skinType == ST_USEALLWINDOW;
  for (const SchemePair& pair : kSchemePairs) {
    const WindowColor& scheme = input.colours[static_cast<std::size_t>(pair.window)];
    const COLORREF text = HexToColor(scheme.*pair.text);
    if (pictured && (pair.window == kLyricWindow || pair.window == kPlaylistWindow)) {
      // The photo is these windows' face: their text lies on it, and their
      // schemes' backgrounds are not painted.
      if (pair.text != &WindowColor::Font) continue;
      const TextArea& area = pair.window == kLyricWindow ? input.lyricText : input.playlistText;
      if (std::optional<Checked> c = overPicture(pair.window, pair.item, area.colour.value_or(text), area, target)) {
        c->field = pair.text;
        out.push_back(std::move(*c));
      }
      continue;
    }
    Checked c = againstColour(pair.window, pair.item, text, pair.backdrop, HexToColor(scheme.*pair.background), target);
    c.field = pair.text;
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace

void BlendTowards(CImage& picture, const RECT& area, COLORREF towards, double alpha) {
  const RECT r = clipToPicture(&picture, area);
  if (IsRectEmpty(r)) return;
  const double a = std::clamp(alpha, 0.0, 1.0);
  // Per channel: a table of the 256 blended values.
  std::array<std::array<std::uint8_t, 256>, 3> table{};
  const std::uint8_t target[3] = {GetBValue(towards), GetGValue(towards), GetRValue(towards)};
  for (std::size_t c = 0; c < 3; ++c) {
    for (int v = 0; v < 256; ++v)
      table[c][static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::lround(v + (target[c] - v) * a));
  }
  const int bytes = picture.GetBPP() / 8;
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    std::uint8_t* p = picture.GetBits() + static_cast<std::ptrdiff_t>(y) * picture.GetPitch() +
                      static_cast<std::ptrdiff_t>(r.left) * bytes;
    for (std::int32_t x = r.left; x < r.right; ++x, p += bytes) {
      p[0] = table[0][p[0]];
      p[1] = table[1][p[1]];
      p[2] = table[2][p[2]];
    }
  }
}

double RelativeLuminance(COLORREF colour) { return luminanceOf(linearOf(colour)); }

double ContrastRatio(COLORREF a, COLORREF b) { return ratioOfLuminances(RelativeLuminance(a), RelativeLuminance(b)); }

OkLch ToOkLch(COLORREF colour) {
  const Linear c = linearOf(colour);
  const double l = std::cbrt(0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b);
  const double m = std::cbrt(0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b);
  const double s = std::cbrt(0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b);
  const double L = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
  const double a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
  const double b = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
  return {L, std::hypot(a, b), std::atan2(b, a)};
}

COLORREF FromOkLchInGamut(double L, double C, double h) {
  L = std::clamp(L, 0.0, 1.0);
  C = std::max(C, 0.0);
  const double ca = std::cos(h), sa = std::sin(h);
  Linear c = oklabToLinear(L, C * ca, C * sa);
  if (!inGamut(c)) {
    // Greys of every lightness are inside, so the largest chroma that fits
    // lies between 0 and C.
    double inside = 0, outside = C;
    for (int i = 0; i < 20; ++i) {
      const double mid = (inside + outside) / 2;
      (inGamut(oklabToLinear(L, mid * ca, mid * sa)) ? inside : outside) = mid;
    }
    c = oklabToLinear(L, inside * ca, inside * sa);
  }
  return RGB(encodeChannel(c.r), encodeChannel(c.g), encodeChannel(c.b));
}

PictureBackdrop::PictureBackdrop(const CImage* picture, const RECT& area) {
  const RECT r = clipToPicture(picture, area);
  if (IsRectEmpty(r)) return;
  struct Entry {
    double luminance;
    COLORREF pixel;
  };
  std::vector<Entry> entries;
  const int bytes = picture->GetBPP() / 8;
  const auto& t = linearTable();
  entries.reserve(static_cast<std::size_t>(r.right - r.left) * static_cast<std::size_t>(r.bottom - r.top));
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    const std::uint8_t* p = picture->GetBits() + static_cast<std::ptrdiff_t>(y) * picture->GetPitch() +
                            static_cast<std::ptrdiff_t>(r.left) * bytes;
    for (std::int32_t x = r.left; x < r.right; ++x, p += bytes) {
      entries.push_back({0.2126 * t[p[2]] + 0.7152 * t[p[1]] + 0.0722 * t[p[0]], RGB(p[2], p[1], p[0])});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.luminance < b.luminance; });
  luminances_.reserve(entries.size());
  pixels_.reserve(entries.size());
  for (const Entry& e : entries) {
    luminances_.push_back(e.luminance);
    pixels_.push_back(e.pixel);
  }
}

PictureBackdrop::Worst PictureBackdrop::worst(COLORREF text) const {
  if (pixels_.empty()) return {};
  // Contrast falls as a pixel's luminance nears the text's on a log scale
  // (of luminance + 0.05), so the `rank` pixels of lowest contrast are a run
  // of the sorted pixels around the text's place: found by bisecting the
  // run's start, comparing (t / a) with (b / t), i.e. t * t with a * b.
  const std::size_t n = pixels_.size();
  const std::size_t rank = (n + 9) / 10;
  const double y = RelativeLuminance(text);
  const double t = y + 0.05;
  std::size_t lo = 0, hi = n - rank;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (t * t > (luminances_[mid] + 0.05) * (luminances_[mid + rank] + 0.05)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // The run's end farther from the text, the higher contrast of the two, is
  // the rank-th lowest.
  const std::size_t last = lo + rank - 1;
  const double firstRatio = ratioOfLuminances(luminances_[lo], y);
  const double lastRatio = ratioOfLuminances(luminances_[last], y);
  return firstRatio >= lastRatio ? Worst{pixels_[lo], firstRatio} : Worst{pixels_[last], lastRatio};
}

COLORREF FixTextColour(COLORREF text, COLORREF background, double target) {
  const double backgroundLuminance = RelativeLuminance(background);
  const auto contrast = [&](COLORREF c) { return ratioOfLuminances(RelativeLuminance(c), backgroundLuminance); };
  if (contrast(text) >= target) return text;
  const std::vector<double> one{backgroundLuminance};
  return fixLightness(text, target, PassingLuminances(one, target), contrast);
}

COLORREF FixTextColour(COLORREF text, const PictureBackdrop& backdrop, double target) {
  if (backdrop.empty()) return text;
  const auto contrast = [&](COLORREF c) { return backdrop.worst(c).ratio; };
  if (contrast(text) >= target) return text;
  return fixLightness(text, target, PassingLuminances(backdrop.luminances(), target), contrast);
}

ReadabilityInput ReadabilityInputOf(const SkinFiles& files, const std::vector<SkinWindowView>& windows,
                                    const std::array<WindowColor, 7>& colours, std::int32_t skinType) {
  ReadabilityInput input;
  input.colours = colours;
  input.skinType = skinType;
  const auto drawn = [&windows](int index) -> const CImage* {
    for (const SkinWindowView& w : windows) {
      if (w.index == index) return &w.image;
    }
    return nullptr;
  };
  const CSkinpress& layouts = *files.layouts;
  input.mainPicture = drawn(kMainWindow);
  if (const _tagXMLNode* list = controlList(layouts, kControlLayout); list && input.mainPicture) {
    for (const auto& control : list->children) {
      const std::u16string* name = control->attributeValueAt(0);
      if (!name || !isDisplay(*name)) continue;
      const std::optional<COLORREF> colour = DisplayTextColour(*control);
      const std::optional<RECT> rect = positionOf(*control, sizeOf(*input.mainPicture));
      if (!colour || !rect) continue;
      // Judged against what lies right behind the letters, not the panel's
      // frame around them.
      input.displays.push_back({*name, *colour, SampleTextBand(*rect), *rect});
    }
  }
  if (skinType == ST_USEALLWINDOW) {
    const auto area = [&](int window, std::u16string_view control) {
      const CImage* picture = drawn(window);
      if (!picture) return TextArea{};
      TextArea a = textAreaOf(layouts, window, control, *picture);
      if (const _tagXMLNode* entry = controlNamed(layouts, window, control)) {
        for (const auto& property : entry->children) {
          const std::u16string* propertyName = property->attributeValueAt(0);
          const std::u16string* value = property->attributeValueAt(2);
          if (propertyName && value && equalsIgnoreCase(*propertyName, u"FontColor[0]") && value->size() == 6)
            a.colour = HexToColor(*value);
        }
      }
      return a;
    };
    input.lyricText = area(kLyricLayout, u"LyricCustomControl");
    input.playlistText = area(kPlaylistLayout, u"Playlist");
  }
  return input;
}

ReadabilityInput ReadabilityInputOf(const SkinSheetSources& sources, const CSkinpress& layouts, CImageControl& images) {
  auto skin = std::make_shared<FinishedSkin>(DrawSkinBeingEdited(sources, layouts, images, kReadabilityDrawing));
  ReadabilityInput input = ReadabilityInputOf(skin->files, skin->windows, sources.colours, sources.data.SkinType);
  input.keepAlive = std::move(skin);
  return input;
}

std::vector<ReadabilityItem> CheckReadability(const ReadabilityInput& input, double target) {
  std::vector<ReadabilityItem> items;
  for (Checked& c : check(input, target)) items.push_back(std::move(c.item));
  return items;
}

std::vector<ReadabilityFix> ApplyReadabilityFixes(ReadabilityInput& input, double target) {
  std::vector<ReadabilityFix> fixes;
  for (const Checked& c : check(input, target)) {
    if (c.item.passes) continue;
    const COLORREF fixed = c.item.backdrop == Backdrop::kPicture
                               ? FixTextColour(c.item.text, c.backdrop, target)
                               : FixTextColour(c.item.text, c.item.background, target);
    if (fixed == c.item.text) continue;
    if (c.field) {
      input.colours[static_cast<std::size_t>(c.item.window)].*c.field = ColorToHex(fixed);
      // A colour the skin states follows the scheme it is written from.
      TextArea* area = c.item.window == kLyricWindow ? &input.lyricText
                       : c.item.window == kPlaylistWindow ? &input.playlistText
                                                          : nullptr;
      if (area && area->colour && c.item.backdrop == Backdrop::kPicture) area->colour = fixed;
    } else {
      input.displays[c.display].colour = fixed;
    }
    fixes.push_back({c.item.window, c.item.item, c.item.text, fixed});
  }
  return fixes;
}
