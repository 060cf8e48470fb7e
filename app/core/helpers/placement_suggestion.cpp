#include "app/core/helpers/placement_suggestion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/core/base/picture_source.h"
#include "engine/layout/layout_schema.h"
#include "engine/xml/xml_node.h"

namespace {

// Start points per axis of the grid laid over each zoom; the best few are
// then refined to a pixel.
constexpr std::int32_t kGridPoints = 28;
constexpr std::size_t kRefinedSeeds = 4;
constexpr std::size_t kRefinedZooms = 8;
// Scores this close are the same score (what is left of rounding).
constexpr double kSameScore = 1e-9;
// Detected boxes are not exact: a subject counts as whole once this much of
// its box shows, and is aimed this much above the height it must reach.
constexpr double kWholeShare = 0.98;
constexpr double kClearShare = 0.9;
constexpr double kHeightMargin = 0.1;
// A found box is a tenth off now and then: large is judged with that to spare.
constexpr double kNeededMargin = 1.12;
constexpr double kFrameShare = 0.2;
constexpr double kFaceFrameShare = 0.1;
// Larger than needed reads better, up to this share of the area's height.
constexpr double kComfortableHeight = 0.7;
// Without a subject, the zooms weighed show at most this share of the
// extent the lowest zoom shows.
constexpr double kNoSubjectShare = 0.7;

// Salient mass per cell of the reduced picture, kept as a summed-area table.
// A cell's mass is taken as spread evenly over it, so that a rectangle with
// fractional corners (a skin pixel seldom falls on a cell edge) gets its
// share: bilinear interpolation of the table is exact for that.
class SalienceTable {
 public:
  SalienceTable(std::int32_t width, std::int32_t height, const std::vector<double>& cells)
      : width_(width), height_(height), sums_(static_cast<std::size_t>(width + 1) * (height + 1), 0.0) {
    const std::size_t stride = static_cast<std::size_t>(width_) + 1;
    for (std::int32_t y = 0; y < height_; ++y) {
      double row = 0;
      for (std::int32_t x = 0; x < width_; ++x) {
        row += cells[static_cast<std::size_t>(y) * width_ + x];
        sums_[(y + 1) * stride + x + 1] = sums_[y * stride + x + 1] + row;
      }
    }
  }

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }

  // Mass over [x0, x1) x [y0, y1) in cells; parts outside the map hold none.
  double mass(double x0, double y0, double x1, double y1) const {
    if (x1 <= x0 || y1 <= y0) return 0;
    return below(x1, y1) - below(x0, y1) - below(x1, y0) + below(x0, y0);
  }

 private:
  // Mass over [0, x) x [0, y).
  double below(double x, double y) const {
    x = std::clamp(x, 0.0, static_cast<double>(width_));
    y = std::clamp(y, 0.0, static_cast<double>(height_));
    const std::int32_t ix = std::min(static_cast<std::int32_t>(x), width_ - 1);
    const std::int32_t iy = std::min(static_cast<std::int32_t>(y), height_ - 1);
    const double ax = x - ix, ay = y - iy;
    const std::size_t stride = static_cast<std::size_t>(width_) + 1;
    const double* top = sums_.data() + iy * stride + ix;
    const double* bottom = top + stride;
    const double upper = top[0] + (top[1] - top[0]) * ax;
    const double lower = bottom[0] + (bottom[1] - bottom[0]) * ax;
    return upper + (lower - upper) * ay;
  }

  std::int32_t width_, height_;
  std::vector<double> sums_;
};

// The same cover as disjoint rectangles, so that a pixel under two controls
// is counted once: the edges cut the area into a grid, covered cells of a
// band merge into runs, and a run continues the rectangle above it when
// their sides agree.
std::vector<RECT> disjointCover(const std::vector<RECT>& rects) {
  std::vector<std::int32_t> xs, ys;
  for (const RECT& r : rects) {
    xs.insert(xs.end(), {r.left, r.right});
    ys.insert(ys.end(), {r.top, r.bottom});
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  std::vector<RECT> cover;
  std::vector<std::size_t> open;  // rectangles that end at the current band's top
  for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
    std::vector<std::size_t> next;
    std::size_t i = 0;
    while (i + 1 < xs.size()) {
      const auto covered = [&](std::size_t k) {
        const RECT cell{xs[k], ys[j], xs[k + 1], ys[j + 1]};
        return std::any_of(rects.begin(), rects.end(), [&](const RECT& r) {
          return r.left <= cell.left && r.right >= cell.right && r.top <= cell.top && r.bottom >= cell.bottom;
        });
      };
      if (!covered(i)) {
        ++i;
        continue;
      }
      std::size_t end = i + 1;
      while (end + 1 < xs.size() && covered(end)) ++end;
      const std::int32_t left = xs[i], right = xs[end];
      const auto above = std::find_if(open.begin(), open.end(), [&](std::size_t k) {
        return cover[k].left == left && cover[k].right == right && cover[k].bottom == ys[j];
      });
      if (above != open.end()) {
        cover[*above].bottom = ys[j + 1];
        next.push_back(*above);
      } else {
        cover.push_back(RECT{left, ys[j], right, ys[j + 1]});
        next.push_back(cover.size() - 1);
      }
      i = end;
    }
    open = std::move(next);
  }
  return cover;
}


struct Box {
  double left, top, right, bottom;
  double width() const { return std::max(0.0, right - left); }
  double height() const { return std::max(0.0, bottom - top); }
  double area() const { return width() * height(); }
};

Box intersect(const Box& a, const Box& b) {
  return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

std::vector<RECT> clippedToArea(const std::vector<RECT>& rects, SIZE area) {
  std::vector<RECT> kept;
  const RECT whole{0, 0, area.cx, area.cy};
  for (const RECT& r : rects) {
    const RECT k = IntersectRects(r, whole);
    if (!IsRectEmpty(k)) kept.push_back(k);
  }
  return kept;
}

// The subject's box on the skin area for a used size and start point.
Box boxOnArea(SIZE photo, const RECT& box, SIZE used, POINT start) {
  const double kx = static_cast<double>(used.cx) / photo.cx, ky = static_cast<double>(used.cy) / photo.cy;
  return Box{box.left * kx - start.x, box.top * ky - start.y, box.right * kx - start.x, box.bottom * ky - start.y};
}

PlacementJudgement judge(const Box& onArea, SIZE area, const std::vector<RECT>& cover) {
  PlacementJudgement j;
  const double whole = onArea.area();
  const Box visible = intersect(onArea, Box{0, 0, static_cast<double>(area.cx), static_cast<double>(area.cy)});
  const double shown = visible.area();
  j.inside = whole > 0 ? shown / whole : 0;
  j.height = area.cy > 0 ? onArea.height() / area.cy : 0;
  if (shown > 0) {
    double under = 0;
    for (const RECT& r : cover)
      under += intersect(visible, Box{static_cast<double>(r.left), static_cast<double>(r.top),
                                      static_cast<double>(r.right), static_cast<double>(r.bottom)})
                   .area();
    j.clear = std::clamp(1 - under / shown, 0.0, 1.0);
  }
  return j;
}

// The found box with a share of its size added on every side, inside the
// photo: less for a face, whose detection frames it closely.
RECT framedBox(const RECT& box, SIZE photo, SubjectKind kind) {
  const double share = kind == SubjectKind::kFace ? kFaceFrameShare : kFrameShare;
  const std::int32_t dx = static_cast<std::int32_t>((box.right - box.left) * share);
  const std::int32_t dy = static_cast<std::int32_t>((box.bottom - box.top) * share);
  return IntersectRects(RECT{box.left - dx, box.top - dy, box.right + dx, box.bottom + dy}, RECT{0, 0, photo.cx, photo.cy});
}

struct Candidate {
  int zoom = 0;
  POINT start{};
  double score = -1e300;
  PlacementJudgement judged{};
};

class Scorer {
 public:
  Scorer(const PlacementInput& input, const PhotoSubject& subject, SIZE photo)
      : input_(input),
        subject_(subject),
        photo_(photo),
        cover_(disjointCover(clippedToArea(input.occupied, input.area))),
        table_(subject.mapSize.cx, subject.mapSize.cy, subject.salience),
        framed_(framedBox(subject.box, photo, subject.kind)),
        needed_(LargeEnough(subject.kind)),
        target_(needed_ + kHeightMargin) {}

  SIZE area() const { return input_.area; }
  bool hasSubject() const { return subject_.kind != SubjectKind::kNone && !IsRectEmpty(subject_.box); }

  Candidate weigh(int zoom, SIZE used, POINT start) const {
    Candidate c{zoom, start, 0, {}};
    const double open = openMass(used, start);
    if (!hasSubject()) {
      c.score = open;
      return c;
    }
    const Box onArea = boxOnArea(photo_, subject_.box, used, start);
    c.judged = judge(onArea, input_.area, cover_);
    const PlacementJudgement& j = c.judged;
    // Whole means with a margin around the found box: a subject seldom ends
    // where its detection does.
    const PlacementJudgement framed = judge(boxOnArea(photo_, framed_, used, start), input_.area, cover_);
    const bool whole = framed.inside >= kWholeShare;
    const bool large = j.height >= needed_ * kNeededMargin;
    const bool roomy = j.height >= target_;
    const bool clear = j.clear >= kClearShare;
    // Whole before large before clear; each also counts by degree, so that
    // where a term cannot be met the placement still comes closest to it.
    double s = 0;
    s += whole ? 8 : 0;
    s += whole && large ? 4 : 0;
    s += whole && clear ? 3 : 0;
    s += whole && large && clear ? 2 : 0;
    // A detected box is seldom the whole subject: some room above the
    // height it must reach, where that costs nothing else.
    s += whole && roomy ? 0.5 : 0;
    s += framed.inside + j.inside + std::min(1.0, j.height / target_) + j.clear * j.inside;
    // Somewhat larger than needed reads better, while it still fits.
    s += 0.3 * std::min(j.height, kComfortableHeight) / kComfortableHeight;
    s += 0.4 * thirds(onArea);
    s += 0.5 * open;
    // The smallest zoom shows the whole photo small: taken only where it
    // meets a term no larger zoom meets.
    if (zoom == input_.lowestZoom && input_.usedSizes.size() > 1) s -= 0.5;
    c.score = s;
    return c;
  }

  const std::vector<RECT>& cover() const { return cover_; }

 private:
  // The salience in the open part of the area, less half what lies under
  // the occupied parts.
  double openMass(SIZE used, POINT start) const {
    const double kx = static_cast<double>(table_.width()) / used.cx;
    const double ky = static_cast<double>(table_.height()) / used.cy;
    const auto massOf = [&](const RECT& r) {
      return table_.mass((start.x + r.left) * kx, (start.y + r.top) * ky, (start.x + r.right) * kx,
                         (start.y + r.bottom) * ky);
    };
    double under = 0;
    for (const RECT& r : cover_) under += massOf(r);
    const double inArea = massOf(RECT{0, 0, input_.area.cx, input_.area.cy});
    return inArea - 1.5 * under;
  }

  // 1 when the subject's centre sits on a third of the area, falling off
  // with the distance to the nearest third.
  double thirds(const Box& onArea) const {
    const double cx = (onArea.left + onArea.right) / 2 / input_.area.cx;
    const double cy = (onArea.top + onArea.bottom) / 2 / input_.area.cy;
    double nearest = 1e9;
    for (const double tx : {1.0 / 3, 2.0 / 3})
      for (const double ty : {1.0 / 3, 2.0 / 3}) nearest = std::min(nearest, std::hypot(cx - tx, cy - ty));
    return std::max(0.0, 1 - nearest / 0.5);
  }

  const PlacementInput& input_;
  const PhotoSubject& subject_;
  SIZE photo_;
  std::vector<RECT> cover_;
  SalienceTable table_;
  RECT framed_;
  double needed_, target_;
};

// The start points the page's drag keeps at a used size: the area inside it.
POINT startRange(SIZE used, SIZE area) { return POINT{std::max(0, used.cx - area.cx), std::max(0, used.cy - area.cy)}; }

// Pattern search from `from`: the best of the eight neighbours at the
// current steps while one is better, then half the steps, down to a pixel.
Candidate refine(const Scorer& scorer, SIZE used, Candidate from, std::int32_t stepX, std::int32_t stepY) {
  const POINT range = startRange(used, scorer.area());
  stepX = std::max(1, stepX);
  stepY = std::max(1, stepY);
  for (int round = 0; round < 1000; ++round) {
    Candidate best = from;
    for (const int dy : {-1, 0, 1}) {
      for (const int dx : {-1, 0, 1}) {
        if (dx == 0 && dy == 0) continue;
        const POINT p{std::clamp(from.start.x + dx * stepX, 0, range.x),
                      std::clamp(from.start.y + dy * stepY, 0, range.y)};
        const Candidate c = scorer.weigh(from.zoom, used, p);
        if (c.score > best.score + kSameScore) best = c;
      }
    }
    if (best.start != from.start) {
      from = best;
      continue;
    }
    if (stepX == 1 && stepY == 1) break;
    stepX = std::max(1, stepX / 2);
    stepY = std::max(1, stepY / 2);
  }
  return from;
}

std::int32_t gridPoints(std::int32_t range) { return range <= 0 ? 1 : std::min(range + 1, kGridPoints); }

// The best start points of a grid over one zoom's allowed start points,
// best first, with the grid's spacing.
struct ZoomSeeds {
  int zoom = 0;
  SIZE used{};
  std::vector<Candidate> seeds;
  std::int32_t spacingX = 1, spacingY = 1;
};

ZoomSeeds seedsAtZoom(const Scorer& scorer, int zoom, SIZE used) {
  const POINT range = startRange(used, scorer.area());
  const std::int32_t nx = gridPoints(range.x), ny = gridPoints(range.y);
  ZoomSeeds z{zoom, used, {}, nx > 1 ? range.x / (nx - 1) : 1, ny > 1 ? range.y / (ny - 1) : 1};
  z.seeds.reserve(static_cast<std::size_t>(nx) * ny);
  for (std::int32_t j = 0; j < ny; ++j) {
    for (std::int32_t i = 0; i < nx; ++i) {
      const POINT p{nx > 1 ? static_cast<std::int32_t>(std::int64_t{range.x} * i / (nx - 1)) : 0,
                    ny > 1 ? static_cast<std::int32_t>(std::int64_t{range.y} * j / (ny - 1)) : 0};
      z.seeds.push_back(scorer.weigh(zoom, used, p));
    }
  }
  // Stable, so that equal scores keep the grid's order.
  std::stable_sort(z.seeds.begin(), z.seeds.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
  z.seeds.resize(std::min(kRefinedSeeds, z.seeds.size()));
  return z;
}

}  // namespace

double LargeEnough(SubjectKind kind) { return kind == SubjectKind::kFace ? 0.4 : 0.3; }

PlacementJudge::PlacementJudge(const PlacementInput& input)
    : area_(input.area), cover_(disjointCover(clippedToArea(input.occupied, input.area))) {}

PlacementJudgement PlacementJudge::operator()(SIZE photo, const RECT& box, SIZE used, POINT start) const {
  if (photo.cx <= 0 || photo.cy <= 0 || used.cx <= 0 || used.cy <= 0) return {};
  return judge(boxOnArea(photo, box, used, start), area_, cover_);
}

namespace {

// Control entries: the window, its title bar, its frame, then the controls.
constexpr std::size_t kTitleBarEntry = 1;
constexpr std::size_t kFirstControlEntry = 3;

std::vector<RECT> occupiedRects(const PlacementScene& scene) {
  using layout_schema::intAttribute;
  std::vector<RECT> rects;
  const _tagXMLNode* controls = scene.controls;
  if (!controls) return rects;
  for (std::size_t c = kTitleBarEntry; c < controls->childCount(); ++c) {
    if (c > kTitleBarEntry && c < kFirstControlEntry) continue;
    const _tagXMLNode* position = layout_schema::positionEntry(controls->childAt(c));
    if (!position || layout_schema::isHiddenPosition(position)) continue;
    std::int64_t x = intAttribute(position, 0), y = intAttribute(position, 1);
    if (x < 0) x += scene.skinSize.cx;
    if (y < 0) y += scene.skinSize.cy;
    const auto side = [](std::int64_t v) {
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    rects.push_back(RECT{side(x), side(y), side(x + intAttribute(position, 2)), side(y + intAttribute(position, 3))});
  }
  return rects;
}

}  // namespace

PlacementInput PlacementInputOf(const PlacementScene& scene) {
  PlacementInput input;
  input.currentZoom = scene.zoomPosition;
  input.currentStart = scene.start;
  if (!scene.picture || !scene.templatesOffered) return input;
  input.picture = scene.picture;
  input.area = scene.area;
  input.occupied = occupiedRects(scene);
  const SIZE photo = scene.picture->size();
  const int lowest = scene.zoomEnabled ? ZoomPlacement::kZoomMin : scene.zoomPosition;
  const int highest = scene.zoomEnabled ? ZoomPlacement::MaxZoomPosition(photo, scene.area) : scene.zoomPosition;
  input.lowestZoom = lowest;
  for (int zoom = lowest; zoom <= highest; ++zoom)
    input.usedSizes.push_back(ZoomPlacement::UsedSizeAt(photo, scene.area, zoom));
  return input;
}

PlacementSuggestion SuggestPlacement(const PlacementScene& scene) { return SuggestPlacement(PlacementInputOf(scene)); }

PlacementSuggestion SuggestPlacement(const PlacementInput& input) {
  if (!input.picture) return PlacementSuggestion{input.currentZoom, input.currentStart};
  return SuggestPlacementFor(input, FindSubject(*input.picture));
}

PlacementSuggestion SuggestPlacementFor(const PlacementInput& input, const PhotoSubject& subject) {
  const PlacementSuggestion unchanged{input.currentZoom, input.currentStart};
  if (!input.picture || input.usedSizes.empty() || input.area.cx <= 0 || input.area.cy <= 0 ||
      subject.salience.empty())
    return unchanged;
  const SIZE photo = input.picture->size();
  if (photo.cx <= 0 || photo.cy <= 0) return unchanged;
  const Scorer scorer(input, subject, photo);

  // Without a subject, zooms that show most of the photo are left out: they
  // keep all its structure and show none of it.
  std::size_t first = 0;
  if (!scorer.hasSubject()) {
    const double smallest = static_cast<double>(input.usedSizes.front().cx);
    while (first + 1 < input.usedSizes.size() &&
           input.area.cx / static_cast<double>(input.usedSizes[first].cx) >
               kNoSubjectShare * input.area.cx / smallest)
      ++first;
  }
  // Every zoom on a grid; the zooms whose grids did best are refined to a
  // pixel, their few best start points each.
  std::vector<ZoomSeeds> zooms;
  for (std::size_t i = first; i < input.usedSizes.size(); ++i) {
    const SIZE used = input.usedSizes[i];
    if (used.cx < input.area.cx || used.cy < input.area.cy) continue;
    zooms.push_back(seedsAtZoom(scorer, input.lowestZoom + static_cast<int>(i), used));
  }
  std::stable_sort(zooms.begin(), zooms.end(),
                   [](const ZoomSeeds& a, const ZoomSeeds& b) { return a.seeds.front().score > b.seeds.front().score; });
  Candidate best{};
  for (std::size_t k = 0; k < std::min(kRefinedZooms, zooms.size()); ++k) {
    for (const Candidate& seed : zooms[k].seeds) {
      const Candidate c = refine(scorer, zooms[k].used, seed, zooms[k].spacingX / 2, zooms[k].spacingY / 2);
      // Equal scores go to the smaller zoom, the one found first on a run
      // over the zooms.
      if (c.score > best.score + kSameScore ||
          (std::abs(c.score - best.score) <= kSameScore && c.zoom < best.zoom)) {
        best = c;
      }
    }
  }
  if (best.zoom == 0) return unchanged;
  return PlacementSuggestion{best.zoom, best.start, best.score, scorer.hasSubject() ? subject.kind : SubjectKind::kNone,
                             scorer.hasSubject() ? subject.box : RECT{}, best.judged};
}

std::string DescribePlacement(const PlacementSuggestion& s) {
  char line[320];
  const RECT& b = s.subjectBox;
  if (s.subject == SubjectKind::kNone) {
    std::snprintf(line, sizeof line, "zoom %d, start %d,%d: no subject stands out, the most structure in the open parts",
                  s.zoom, s.start.x, s.start.y);
  } else {
    std::snprintf(line, sizeof line,
                  "zoom %d, start %d,%d: %s at %d,%d-%d,%d of the photo, %.0f %% inside the skin, %.0f %% of its "
                  "height, %.0f %% clear of the controls",
                  s.zoom, s.start.x, s.start.y, SubjectKindName(s.subject), b.left, b.top, b.right, b.bottom,
                  100 * s.judged.inside, 100 * s.judged.height, 100 * s.judged.clear);
  }
  return line;
}

std::string PlacementJson(const PlacementSuggestion& s) {
  char text[320];
  const RECT& b = s.subjectBox;
  char box[96] = "null";
  if (s.subject != SubjectKind::kNone) std::snprintf(box, sizeof box, "[%d, %d, %d, %d]", b.left, b.top, b.right, b.bottom);
  std::snprintf(text, sizeof text,
                "{\"zoom\": %d, \"start\": [%d, %d], \"subject\": \"%s\", \"box\": %s, \"inside\": %.3f, "
                "\"height\": %.3f, \"clear\": %.3f}",
                s.zoom, s.start.x, s.start.y, SubjectKindName(s.subject), box, s.judged.inside, s.judged.height,
                s.judged.clear);
  return text;
}
