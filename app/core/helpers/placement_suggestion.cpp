#include "app/core/helpers/placement_suggestion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "app/core/base/picture_source.h"
#include "engine/layout/layout_schema.h"
#include "engine/template/template_make.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
#include "platform/image.h"

namespace {

// The reduced copy: enough cells to tell a subject from its surroundings,
// few enough that weighing thousands of placements stays cheap.
constexpr std::int32_t kMapLongSide = 256;
// Two passes of a 5 x 5 box turn edge energy into regions and leave a halo of
// four cells around a subject, which keeps it that far from controls.
constexpr int kBoxRadius = 2;
constexpr int kBoxPasses = 2;
// Subjects tend to be near the middle of a photo, but one at the border
// keeps 40 % of its weight.
constexpr double kPriorFloor = 0.4;
constexpr double kPriorSigma = 0.25;
// A salient cell under a control is lost and counts half again against the
// placement: showing less of the photo beats hiding it behind a button.
constexpr double kControlWeight = 1.5;
// Scores this close are taken as equal, and the larger zoom wins them.
constexpr double kScoreTolerance = 0.002;
// Scores this close are the same score (what is left of rounding).
constexpr double kSameScore = 1e-9;
constexpr int kCoarseZoomStep = 10;
// Start points per axis of the grid laid over each zoom, at most one a cell.
constexpr std::int32_t kGridPoints = 24;
// The best grid points that are refined to a pixel, so that a second subject
// that the grid meets less well still gets its chance.
constexpr std::size_t kRefinedSeeds = 3;

using layout_schema::intAttribute;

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

void boxBlur(std::vector<double>& cells, std::int32_t w, std::int32_t h) {
  // Edges repeat their last cell, so a subject at the border keeps its mass.
  std::vector<double> across(cells.size());
  const double share = 1.0 / (2 * kBoxRadius + 1);
  for (std::int32_t y = 0; y < h; ++y) {
    const double* row = cells.data() + static_cast<std::size_t>(y) * w;
    double* out = across.data() + static_cast<std::size_t>(y) * w;
    for (std::int32_t x = 0; x < w; ++x) {
      double sum = 0;
      for (int k = -kBoxRadius; k <= kBoxRadius; ++k) sum += row[std::clamp(x + k, 0, w - 1)];
      out[x] = sum * share;
    }
  }
  for (std::int32_t y = 0; y < h; ++y) {
    double* out = cells.data() + static_cast<std::size_t>(y) * w;
    for (std::int32_t x = 0; x < w; ++x) out[x] = 0;
    for (int k = -kBoxRadius; k <= kBoxRadius; ++k) {
      const double* row = across.data() + static_cast<std::size_t>(std::clamp(y + k, 0, h - 1)) * w;
      for (std::int32_t x = 0; x < w; ++x) out[x] += row[x] * share;
    }
  }
}

// Gradient energy of the picture reduced to the map, smoothed and weighted
// towards the centre, with a total of 1.
SalienceTable salienceOf(const PictureSource& picture) {
  const SIZE p = picture.size();
  const std::int32_t longSide = std::max(p.cx, p.cy);
  SIZE m = p;
  if (longSide > kMapLongSide) {
    m = SIZE{std::max<std::int32_t>(1, static_cast<std::int32_t>(std::int64_t{p.cx} * kMapLongSide / longSide)),
             std::max<std::int32_t>(1, static_cast<std::int32_t>(std::int64_t{p.cy} * kMapLongSide / longSide))};
  }
  const std::int32_t w = m.cx, h = m.cy;
  const std::size_t count = static_cast<std::size_t>(w) * h;
  CImage reduced;
  std::vector<double> luma(count, 0.0);
  if (reduced.Create(w, h, 24)) {
    picture.renderFast(reduced, m, POINT{0, 0});
    for (std::int32_t y = 0; y < h; ++y) {
      const std::uint8_t* row = reduced.GetBits() + static_cast<std::ptrdiff_t>(y) * reduced.GetPitch();
      double* out = luma.data() + static_cast<std::size_t>(y) * w;
      for (std::int32_t x = 0; x < w; ++x)
        out[x] = 0.114 * row[3 * x] + 0.587 * row[3 * x + 1] + 0.299 * row[3 * x + 2];
    }
  }

  std::vector<double> cells(count, 0.0);
  for (std::int32_t y = 0; y < h; ++y) {
    const double* up = luma.data() + static_cast<std::size_t>(std::max(y - 1, 0)) * w;
    const double* mid = luma.data() + static_cast<std::size_t>(y) * w;
    const double* down = luma.data() + static_cast<std::size_t>(std::min(y + 1, h - 1)) * w;
    double* out = cells.data() + static_cast<std::size_t>(y) * w;
    for (std::int32_t x = 0; x < w; ++x) {
      const std::int32_t l = std::max(x - 1, 0), r = std::min(x + 1, w - 1);
      const double gx = (up[r] + 2 * mid[r] + down[r]) - (up[l] + 2 * mid[l] + down[l]);
      const double gy = (down[l] + 2 * down[x] + down[r]) - (up[l] + 2 * up[x] + up[r]);
      out[x] = std::sqrt(gx * gx + gy * gy);
    }
  }
  for (int pass = 0; pass < kBoxPasses; ++pass) boxBlur(cells, w, h);

  double energy = 0;
  for (const double c : cells) energy += c;
  // A picture without edges has nothing to point at: its middle is what
  // the prior alone makes salient.
  const bool flat = !(energy > 1e-9 * static_cast<double>(count));
  double total = 0;
  for (std::int32_t y = 0; y < h; ++y) {
    const double v = (y + 0.5) / h - 0.5;
    double* out = cells.data() + static_cast<std::size_t>(y) * w;
    for (std::int32_t x = 0; x < w; ++x) {
      const double u = (x + 0.5) / w - 0.5;
      const double prior =
          kPriorFloor + (1 - kPriorFloor) * std::exp(-(u * u + v * v) / (2 * kPriorSigma * kPriorSigma));
      out[x] = flat ? prior : out[x] * prior;
      total += out[x];
    }
  }
  for (double& c : cells) c /= total;
  return SalienceTable(w, h, cells);
}

// The visible controls' rectangles in skin coordinates, clipped to the area:
// the rule the preview draws them by.
std::vector<RECT> controlRects(const PlacementScene& scene, SIZE area) {
  std::vector<RECT> rects;
  const _tagXMLNode* controls = scene.controls;
  if (!controls) return rects;
  const SIZE skin = scene.skinSize;
  const RECT whole{0, 0, area.cx, area.cy};
  for (std::size_t c = 3; c < controls->childCount(); ++c) {
    const _tagXMLNode* position = controls->childAt(c)->childAt(0);
    if (!position) continue;
    if (layout_schema::isHiddenPosition(position)) continue;
    std::int64_t x = intAttribute(position, 0), y = intAttribute(position, 1);
    if (x < 0) x += skin.cx;
    if (y < 0) y += skin.cy;
    const std::int64_t right = x + intAttribute(position, 2), bottom = y + intAttribute(position, 3);
    const RECT r{static_cast<std::int32_t>(std::clamp<std::int64_t>(x, 0, area.cx)),
                 static_cast<std::int32_t>(std::clamp<std::int64_t>(y, 0, area.cy)),
                 static_cast<std::int32_t>(std::clamp<std::int64_t>(right, 0, area.cx)),
                 static_cast<std::int32_t>(std::clamp<std::int64_t>(bottom, 0, area.cy))};
    const RECT kept = IntersectRects(r, whole);
    if (!IsRectEmpty(kept)) rects.push_back(kept);
  }
  return rects;
}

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

struct Candidate {
  int zoom = 0;
  POINT start{};
  double score = 0;
};

// Weighs placements: salient mass inside the skin area, less kControlWeight
// times the mass under the controls.
class Scorer {
 public:
  Scorer(const SalienceTable& table, SIZE area, std::vector<RECT> controls)
      : table_(table), area_(area), controls_(std::move(controls)) {}

  SIZE area() const { return area_; }

  double score(SIZE used, POINT start) const {
    // The map spans the whole used picture.
    const double kx = static_cast<double>(table_.width()) / used.cx;
    const double ky = static_cast<double>(table_.height()) / used.cy;
    const auto massOf = [&](const RECT& r) {
      return table_.mass((start.x + r.left) * kx, (start.y + r.top) * ky, (start.x + r.right) * kx,
                         (start.y + r.bottom) * ky);
    };
    double under = 0;
    for (const RECT& r : controls_) under += massOf(r);
    return massOf(RECT{0, 0, area_.cx, area_.cy}) - kControlWeight * under;
  }

  // Used pixels per cell of the map, on each axis.
  double cellWidth(SIZE used) const { return static_cast<double>(used.cx) / table_.width(); }
  double cellHeight(SIZE used) const { return static_cast<double>(used.cy) / table_.height(); }

 private:
  const SalienceTable& table_;
  SIZE area_;
  std::vector<RECT> controls_;
};

// The start points the page's drag keeps at a used size: the area inside it.
POINT startRange(SIZE used, SIZE area) { return POINT{std::max(0, used.cx - area.cx), std::max(0, used.cy - area.cy)}; }

std::int32_t gridPoints(std::int32_t range, double cell) {
  if (range <= 0) return 1;
  const double perCell = std::floor(range / std::max(cell, 1.0)) + 1;
  return static_cast<std::int32_t>(std::clamp(perCell, 2.0, static_cast<double>(kGridPoints)));
}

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
        const double s = scorer.score(used, p);
        if (s > best.score + kSameScore) best = Candidate{from.zoom, p, s};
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

// The best start point at one zoom: a grid over the allowed start points,
// its best few refined to a pixel.
Candidate bestAtZoom(const Scorer& scorer, int zoom, SIZE used) {
  const POINT range = startRange(used, scorer.area());
  const std::int32_t nx = gridPoints(range.x, scorer.cellWidth(used));
  const std::int32_t ny = gridPoints(range.y, scorer.cellHeight(used));
  std::vector<Candidate> grid;
  grid.reserve(static_cast<std::size_t>(nx) * ny);
  for (std::int32_t j = 0; j < ny; ++j) {
    for (std::int32_t i = 0; i < nx; ++i) {
      const POINT p{nx > 1 ? static_cast<std::int32_t>(std::int64_t{range.x} * i / (nx - 1)) : 0,
                    ny > 1 ? static_cast<std::int32_t>(std::int64_t{range.y} * j / (ny - 1)) : 0};
      grid.push_back(Candidate{zoom, p, scorer.score(used, p)});
    }
  }
  // Stable, so that equal scores keep the grid's order.
  const std::size_t seeds = std::min(kRefinedSeeds, grid.size());
  std::stable_sort(grid.begin(), grid.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
  const std::int32_t spacingX = nx > 1 ? range.x / (nx - 1) : 1;
  const std::int32_t spacingY = ny > 1 ? range.y / (ny - 1) : 1;
  Candidate best = refine(scorer, used, grid[0], spacingX / 2, spacingY / 2);
  for (std::size_t k = 1; k < seeds; ++k) {
    const Candidate c = refine(scorer, used, grid[k], spacingX / 2, spacingY / 2);
    if (c.score > best.score + kSameScore) best = c;
  }
  return best;
}

// The best score wins, but among those within kScoreTolerance of it the
// largest zoom: a subject that fits whole is shown as large as it fits.
const Candidate& choose(const std::map<int, Candidate>& byZoom) {
  double top = byZoom.begin()->second.score;
  for (const auto& [zoom, c] : byZoom) top = std::max(top, c.score);
  for (auto it = byZoom.rbegin(); it != byZoom.rend(); ++it) {
    if (it->second.score >= top - kScoreTolerance) return it->second;
  }
  return byZoom.rbegin()->second;
}

// How far the start may move along one axis (dx, dy a unit step) and keep
// its score: doubling, then halving back to the last step that keeps it.
std::int32_t reach(const Scorer& scorer, SIZE used, const Candidate& c, int dx, int dy) {
  const POINT range = startRange(used, scorer.area());
  const std::int32_t room = dx > 0   ? range.x - c.start.x
                            : dx < 0 ? c.start.x
                            : dy > 0 ? range.y - c.start.y
                                     : c.start.y;
  const auto keeps = [&](std::int32_t d) {
    return scorer.score(used, POINT{c.start.x + dx * d, c.start.y + dy * d}) >= c.score - kSameScore;
  };
  std::int32_t good = 0, d = 1;
  while (d <= room && keeps(d)) {
    good = d;
    d *= 2;
  }
  // Beyond the range counts as not keeping it.
  std::int32_t bad = std::min(d, room + 1);
  while (bad - good > 1) {
    const std::int32_t mid = good + (bad - good) / 2;
    if (keeps(mid)) {
      good = mid;
    } else {
      bad = mid;
    }
  }
  return good;
}

// Moves the start to the middle of the run of start points that score as
// well, first across, then down: where a subject fits with room to spare,
// the room is shared out on both sides.
Candidate centreInRun(const Scorer& scorer, SIZE used, Candidate c) {
  const std::int32_t right = reach(scorer, used, c, 1, 0), left = reach(scorer, used, c, -1, 0);
  Candidate across = c;
  across.start.x += (right - left) / 2;
  across.score = scorer.score(used, across.start);
  if (across.score >= c.score - kSameScore) c = across;
  const std::int32_t down = reach(scorer, used, c, 0, 1), up = reach(scorer, used, c, 0, -1);
  Candidate along = c;
  along.start.y += (down - up) / 2;
  along.score = scorer.score(used, along.start);
  if (along.score >= c.score - kSameScore) c = along;
  return c;
}

}  // namespace

PlacementSuggestion SuggestPlacement(const PlacementScene& scene) {
  const PictureSource* picture = scene.picture;
  const SIZE area = scene.area;
  if (!picture || !scene.templatesOffered || area.cx <= 0 || area.cy <= 0) {
    return PlacementSuggestion{scene.zoomPosition, scene.start, 0.0};
  }
  const SalienceTable table = salienceOf(*picture);
  const Scorer scorer(table, area, disjointCover(controlRects(scene, area)));
  const SIZE pictureSize = picture->size();
  const auto usedSizeAt = [&](int zoom) { return ZoomPlacement::UsedSizeAt(pictureSize, area, zoom); };

  // With the slider disabled the page keeps its zoom; only the start moves.
  const int lowest = scene.zoomEnabled ? ZoomPlacement::kZoomMin : scene.zoomPosition;
  const int highest = scene.zoomEnabled ? ZoomPlacement::MaxZoomPosition(pictureSize, area) : scene.zoomPosition;
  std::map<int, Candidate> tried;
  const auto weigh = [&](int zoom) {
    if (zoom < lowest || zoom > highest || tried.count(zoom)) return;
    tried.emplace(zoom, bestAtZoom(scorer, zoom, usedSizeAt(zoom)));
  };
  weigh(lowest);
  for (int zoom = (lowest / kCoarseZoomStep + 1) * kCoarseZoomStep; zoom < highest; zoom += kCoarseZoomStep)
    weigh(zoom);
  weigh(highest);
  const int coarse = choose(tried).zoom;
  for (int zoom = coarse - kCoarseZoomStep + 1; zoom < coarse + kCoarseZoomStep; ++zoom) weigh(zoom);

  const Candidate& chosen = choose(tried);
  const Candidate centred = centreInRun(scorer, usedSizeAt(chosen.zoom), chosen);
  return PlacementSuggestion{centred.zoom, centred.start, centred.score};
}
