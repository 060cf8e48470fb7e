#include "app/core/helpers/colour_suggestions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/image.h"

namespace {

// The reduced copy's longest side: enough pixels for a share of a few per
// cent to be seen, few enough for clustering to cost far less than decoding.
constexpr std::int64_t kMaxSampleSide = 128;
// Lloyd's iterations stop earlier once no pixel changes cluster; this only
// bounds the rare slow convergence.
constexpr int kMaxIterations = 30;
// Any fixed value: the seeding must pick the same centres on every run.
constexpr std::uint64_t kSeed = 0x9E3779B97F4A7C15ull;

// The sRGB curve for the 256 channel values, made once (thread-safe static).
const std::array<double, 256>& linearTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      t[static_cast<std::size_t>(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return table;
}

std::uint8_t fromLinear(double v) {
  v = std::clamp(v, 0.0, 1.0);
  const double c = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::clamp(std::lround(c * 255.0), 0L, 255L));
}

double distanceSquared(const OkLab& x, const OkLab& y) {
  const double dL = x.L - y.L, da = x.a - y.a, db = x.b - y.b;
  return dL * dL + da * da + db * db;
}

// splitmix64: small, fast and the same sequence on every platform.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1), from the top 53 bits.
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

 private:
  std::uint64_t state_;
};

// One distinct colour of the reduced copy and how many of its pixels have it.
struct Point {
  OkLab lab;
  double weight;
};

struct Cluster {
  OkLab centre;
  double weight = 0;
};

// The index whose running sum of `mass` first exceeds `target`; the last
// index with mass when rounding leaves the target at the very end.
std::size_t pickByMass(const std::vector<double>& mass, double target) {
  double sum = 0;
  std::size_t last = 0;
  for (std::size_t i = 0; i < mass.size(); ++i) {
    if (mass[i] <= 0) continue;
    sum += mass[i];
    last = i;
    if (sum > target) return i;
  }
  return last;
}

// k-means++ seeding over weighted points: each new centre is drawn with a
// chance proportional to weight times the squared distance to the nearest
// centre so far. Stops early when every point is a centre already, so a
// picture of three colours gives three clusters.
std::vector<Cluster> seedCentres(const std::vector<Point>& points, std::size_t k, SplitMix64& rng) {
  std::vector<Cluster> centres;
  std::vector<double> mass(points.size());
  double total = 0;
  for (std::size_t i = 0; i < points.size(); ++i) total += mass[i] = points[i].weight;
  std::vector<double> nearest(points.size(), std::numeric_limits<double>::infinity());
  while (centres.size() < k && total > 0) {
    const OkLab centre = points[pickByMass(mass, rng.unit() * total)].lab;
    centres.push_back(Cluster{centre, 0});
    total = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      nearest[i] = std::min(nearest[i], distanceSquared(points[i].lab, centre));
      total += mass[i] = points[i].weight * nearest[i];
    }
  }
  return centres;
}

// Lloyd's iterations: each point to its nearest centre (the lower index on a
// tie), each centre to the weighted mean of its points.
void refine(const std::vector<Point>& points, std::vector<Cluster>& clusters) {
  std::vector<std::size_t> owner(points.size(), clusters.size());
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    bool changed = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
      std::size_t best = 0;
      double bestDistance = std::numeric_limits<double>::infinity();
      for (std::size_t c = 0; c < clusters.size(); ++c) {
        const double d = distanceSquared(points[i].lab, clusters[c].centre);
        if (d < bestDistance) {
          bestDistance = d;
          best = c;
        }
      }
      if (owner[i] != best) {
        owner[i] = best;
        changed = true;
      }
    }
    if (!changed) break;
    std::vector<OkLab> sums(clusters.size());
    for (Cluster& c : clusters) c.weight = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      OkLab& s = sums[owner[i]];
      const double w = points[i].weight;
      s.L += w * points[i].lab.L;
      s.a += w * points[i].lab.a;
      s.b += w * points[i].lab.b;
      clusters[owner[i]].weight += w;
    }
    // A cluster left without points keeps its centre and weighs nothing.
    for (std::size_t c = 0; c < clusters.size(); ++c) {
      const double w = clusters[c].weight;
      if (w > 0) clusters[c].centre = OkLab{sums[c].L / w, sums[c].a / w, sums[c].b / w};
    }
  }
}

// The distinct colours of a 24-bit image with their pixel counts, in colour
// order (sorting keeps the order independent of the pixels' layout in memory).
std::vector<Point> distinctColours(const CImage& sample) {
  std::vector<std::uint32_t> packed;
  packed.reserve(static_cast<std::size_t>(sample.GetWidth()) * static_cast<std::size_t>(sample.GetHeight()));
  const std::uint8_t* top = sample.GetBits();
  const std::ptrdiff_t pitch = sample.GetPitch();
  for (std::int32_t y = 0; y < sample.GetHeight(); ++y) {
    const std::uint8_t* p = top + static_cast<std::ptrdiff_t>(y) * pitch;
    for (std::int32_t x = 0; x < sample.GetWidth(); ++x, p += 3) packed.push_back(RGB(p[2], p[1], p[0]));
  }
  std::sort(packed.begin(), packed.end());
  std::vector<Point> points;
  for (std::size_t i = 0; i < packed.size();) {
    std::size_t j = i;
    while (j < packed.size() && packed[j] == packed[i]) ++j;
    points.push_back(Point{SrgbToOkLab(packed[i]), static_cast<double>(j - i)});
    i = j;
  }
  return points;
}

}  // namespace

OkLab SrgbToOkLab(COLORREF colour) {
  const auto& linear = linearTable();
  const double r = linear[GetRValue(colour)], g = linear[GetGValue(colour)], b = linear[GetBValue(colour)];
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return OkLab{0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
               1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
               0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

COLORREF OkLabToSrgb(const OkLab& lab) {
  const double l1 = lab.L + 0.3963377774 * lab.a + 0.2158037573 * lab.b;
  const double m1 = lab.L - 0.1055613458 * lab.a - 0.0638541728 * lab.b;
  const double s1 = lab.L - 0.0894841775 * lab.a - 1.2914855480 * lab.b;
  const double l = l1 * l1 * l1, m = m1 * m1 * m1, s = s1 * s1 * s1;
  return RGB(fromLinear(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
             fromLinear(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
             fromLinear(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s));
}

double DeltaE(const OkLab& x, const OkLab& y) { return 100.0 * std::sqrt(distanceSquared(x, y)); }

double DeltaE(COLORREF x, COLORREF y) { return DeltaE(SrgbToOkLab(x), SrgbToOkLab(y)); }

std::vector<ColourSuggestion> SuggestBackgroundColours(const PictureSource& picture, SIZE used, POINT start, SIZE area,
                                                       int count) {
  if (count < 1 || area.cx <= 0 || area.cy <= 0 || used.cx <= 0 || used.cy <= 0) return {};
  // The block inside the used picture; 64-bit so that far start points cannot overflow.
  const std::int64_t left = std::max<std::int64_t>(start.x, 0), top = std::max<std::int64_t>(start.y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{start.x} + area.cx, used.cx);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{start.y} + area.cy, used.cy);
  if (right <= left || bottom <= top) return {};
  const std::int64_t bw = right - left, bh = bottom - top;
  const std::int64_t longest = std::max(bw, bh);
  const std::int64_t sw = longest > kMaxSampleSide ? std::max<std::int64_t>(1, bw * kMaxSampleSide / longest) : bw;
  const std::int64_t sh = longest > kMaxSampleSide ? std::max<std::int64_t>(1, bh * kMaxSampleSide / longest) : bh;
  // The same reduction applied to the used size and the start point (rounded
  // down both): start + sample size then stays inside the reduced used size.
  const SIZE sampleUsed{static_cast<std::int32_t>(used.cx * sw / bw), static_cast<std::int32_t>(used.cy * sh / bh)};
  const POINT sampleStart{static_cast<std::int32_t>(left * sw / bw), static_cast<std::int32_t>(top * sh / bh)};
  CImage sample;
  if (!sample.Create(static_cast<std::int32_t>(sw), static_cast<std::int32_t>(sh), 24)) return {};
  picture.renderFast(sample, sampleUsed, sampleStart);

  const std::vector<Point> points = distinctColours(sample);
  // Some more clusters than candidates, so that a small distinct area is not
  // swallowed by a large one; the near ones are counted together below.
  const std::size_t k = static_cast<std::size_t>(2 * std::min(count, 15) + 2);
  SplitMix64 rng(kSeed);
  std::vector<Cluster> clusters = seedCentres(points, std::min(k, points.size()), rng);
  refine(points, clusters);

  // Each cluster as the colour it would be shown as: distances between
  // suggestions are then those of the colours the user gets.
  struct Candidate {
    COLORREF colour;
    OkLab lab;
    double weight;
  };
  std::vector<Candidate> candidates;
  for (const Cluster& c : clusters) {
    if (c.weight <= 0) continue;
    const COLORREF colour = OkLabToSrgb(c.centre);
    candidates.push_back(Candidate{colour, SrgbToOkLab(colour), c.weight});
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
    return x.weight != y.weight ? x.weight > y.weight : x.colour < y.colour;
  });
  // Largest first: a cluster too near a kept one counts with it, so a picture
  // split into shades of one colour still shows that colour's whole share. A
  // small cluster far from all is left out: most often it is the mixed pixels
  // along an edge of the reduced copy, not a colour of the picture.
  const double total = static_cast<double>(sw * sh);
  std::vector<Candidate> kept;
  for (const Candidate& c : candidates) {
    Candidate* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (Candidate& other : kept) {
      const double d = DeltaE(c.lab, other.lab);
      if (d < nearestDistance) {
        nearestDistance = d;
        nearest = &other;
      }
    }
    if (nearest && nearestDistance < kMinSuggestionDistance) {
      nearest->weight += c.weight;
    } else if (kept.size() < static_cast<std::size_t>(count) && c.weight >= kMinSuggestionShare * total) {
      kept.push_back(c);
    }
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Candidate& x, const Candidate& y) { return x.weight > y.weight; });
  std::vector<ColourSuggestion> result;
  for (const Candidate& c : kept) result.push_back(ColourSuggestion{c.colour, c.weight / total});
  return result;
}

const char* ColourOriginName(ColourOrigin origin) {
  switch (origin) {
    case ColourOrigin::kPhoto:
      return "photo";
    case ColourOrigin::kTint:
      return "tint";
    case ColourOrigin::kArea:
      break;
  }
  return "area";
}

std::vector<ColourProposal> ProposeBackgroundColours(const PictureSource& picture, SIZE used, POINT start, SIZE area,
                                                     int count) {
  std::vector<ColourProposal> proposals;
  if (count < 1) return proposals;
  const auto farFromAll = [&](COLORREF colour) {
    return std::all_of(proposals.begin(), proposals.end(), [&](const ColourProposal& p) {
      return DeltaE(p.colour, colour) >= kMinSuggestionDistance;
    });
  };
  for (const ColourSuggestion& s : SuggestBackgroundColours(picture, used, start, area, count))
    proposals.push_back(ColourProposal{s.colour, s.share, ColourOrigin::kArea});
  if (static_cast<int>(proposals.size()) >= count) return proposals;

  // Accents: the whole photo's clusters, the most saturated first (a flat
  // sky wants the boat's red, not more blue).
  const SIZE photo = picture.size();
  std::vector<ColourSuggestion> accents = SuggestBackgroundColours(picture, photo, POINT{0, 0}, photo, 3 * count);
  const auto chroma = [](COLORREF c) {
    const OkLab lab = SrgbToOkLab(c);
    return std::hypot(lab.a, lab.b);
  };
  std::stable_sort(accents.begin(), accents.end(),
                   [&](const ColourSuggestion& x, const ColourSuggestion& y) { return chroma(x.colour) > chroma(y.colour); });
  for (const ColourSuggestion& s : accents) {
    if (static_cast<int>(proposals.size()) >= count) break;
    if (farFromAll(s.colour)) proposals.push_back(ColourProposal{s.colour, s.share, ColourOrigin::kPhoto});
  }

  // Tints and shades of the first colour: the same hue, lighter and darker
  // in steps, which always go with it.
  if (proposals.empty()) return proposals;
  const OkLab base = SrgbToOkLab(proposals.front().colour);
  for (const double step : {0.15, -0.15, 0.3, -0.3, 0.45, -0.45, 0.6, -0.6}) {
    if (static_cast<int>(proposals.size()) >= count) break;
    OkLab tone = base;
    tone.L = std::clamp(base.L + step, 0.04, 0.98);
    const COLORREF colour = OkLabToSrgb(tone);
    if (farFromAll(colour)) proposals.push_back(ColourProposal{colour, 0, ColourOrigin::kTint});
  }
  return proposals;
}
