#include "tools/artwork/canvas.h"

#include "platform/image.h"

namespace artwork {

Colour mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Factor 1.25 moves each channel a quarter of the way to white, so 100 becomes 138.75; factor 2 is
// pure white.
Colour scaled(Colour c, double factor) {
  if (factor <= 1) return {c.r * factor, c.g * factor, c.b * factor};
  return mix(c, {255, 255, 255}, factor - 1);
}

// The edges must differ, since their distance is the divisor.
double smoothstep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

bool RoundRect::operator()(double x, double y) const {
  if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
  // Distance from the nearest corner's centre decides only inside the corner squares.
  const double cx = std::clamp(x, x0 + r, x1 - r);
  const double cy = std::clamp(y, y0 + r, y1 - r);
  // Beside a straight side the clamp returns the point's own coordinate, so that difference is 0.
  // In a box from 0 to 10 with r = 3, point (1, 1) is measured from (3, 3): 4 + 4 <= 9, inside;
  // (0.5, 0.5) gives 12.5, outside.
  const double dx = x - cx;
  const double dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

bool Ellipse::operator()(double x, double y) const {
  const double dx = x - cx;
  const double dy = y - cy;
  // Turns the point back into the ellipse's own axes and divides by the radii, which leaves a unit
  // circle test.
  const double u = (dx * cosA + dy * sinA) / rx;
  const double v = (-dx * sinA + dy * cosA) / ry;
  return u * u + v * v <= 1;
}

Bounds Ellipse::bounds() const {
  // The larger radius covers the ellipse at any tilt, with one pixel to spare.
  const double r = std::max(rx, ry);
  return {cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1};
}

bool Stroke::operator()(double x, double y) const {
  const auto radiusAt = [&](std::size_t i) { return radii.empty() ? radius : radii[i]; };
  // Writing i + 1 < size avoids the unsigned wrap of size - 1 on an empty stroke.
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    const double ax = xs[i];
    const double ay = ys[i];
    const double bx = xs[i + 1] - ax;
    const double by = ys[i + 1] - ay;
    const double len2 = bx * bx + by * by;
    // Projects the point onto the segment; clamping t below gives the round ends. From (0, 0) to
    // (10, 0) with radii 1 and 3, point (5, 1.5) has t = 0.5 and r = 2, so it is inside. Repeated
    // points have length 0 and take t = 0.
    double t = len2 > 0 ? ((x - ax) * bx + (y - ay) * by) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = x - (ax + bx * t);
    const double dy = y - (ay + by * t);
    const double r = radiusAt(i) + (radiusAt(i + 1) - radiusAt(i)) * t;
    if (dx * dx + dy * dy <= r * r) return true;
  }
  // A single point forms no segment and is tested as a disc instead.
  if (xs.size() != 1) return false;
  const double r = radiusAt(0);
  return (x - xs[0]) * (x - xs[0]) + (y - ys[0]) * (y - ys[0]) <= r * r;
}

Bounds Stroke::bounds() const {
  // With no points the box stays inverted, so the canvas visits no pixel.
  Bounds b{1e9, 1e9, -1e9, -1e9};
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const double r = radii.empty() ? radius : radii[i];
    b.x0 = std::min(b.x0, xs[i] - r);
    b.y0 = std::min(b.y0, ys[i] - r);
    b.x1 = std::max(b.x1, xs[i] + r);
    b.y1 = std::max(b.y1, ys[i] + r);
  }
  return b;
}

Stroke curveStroke(const double (&px)[4], const double (&py)[4], double r0, double r1, int steps) {
  Stroke s{{}, {}, std::max(r0, r1), {}};
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const double u = 1 - t;
    // Bernstein weights of a cubic Bezier curve. They add up to 1; at t = 0.5 they are 0.125,
    // 0.375, 0.375 and 0.125. The division above needs steps to be at least 1, and the loop yields
    // steps + 1 points.
    const double w0 = u * u * u;
    const double w1 = 3 * u * u * t;
    const double w2 = 3 * u * t * t;
    const double w3 = t * t * t;
    s.xs.push_back(w0 * px[0] + w1 * px[1] + w2 * px[2] + w3 * px[3]);
    s.ys.push_back(w0 * py[0] + w1 * py[1] + w2 * py[2] + w3 * py[3]);
    s.radii.push_back(r0 + (r1 - r0) * t);
  }
  return s;
}

bool Polygon::operator()(double x, double y) const {
  bool inside = false;
  const std::size_t n = xs.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    // Each edge crossed by a ray to the right flips the state. The first test passes only edges
    // whose ends lie on different sides of y, so the division never meets a horizontal edge.
    if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i]) inside = !inside;
  }
  return inside;
}

Bounds Polygon::bounds() const {
  Bounds b{1e9, 1e9, -1e9, -1e9};
  for (std::size_t i = 0; i < xs.size(); ++i) {
    b.x0 = std::min(b.x0, xs[i]);
    b.y0 = std::min(b.y0, ys[i]);
    b.x1 = std::max(b.x1, xs[i]);
    b.y1 = std::max(b.y1, ys[i]);
  }
  return b;
}

Colour Linear::operator()(double x, double y) const {
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double len2 = dx * dx + dy * dy;
  // Coinciding end points would divide by zero, so the paint is then plain c0.
  const double t = len2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0, 1.0) : 0;
  return mix(c0, c1, t);
}

Canvas::Canvas(int width, int height, Colour background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, background) {}

void Canvas::blur(std::vector<double>& alpha, int radius) const {
  if (radius <= 0) return;
  // Three box passes per axis come close to a Gaussian and stay exact to repeat.
  std::vector<double> line;
  const double window = 2.0 * radius + 1;
  for (int pass = 0; pass < 3; ++pass) {
    line.assign(static_cast<std::size_t>(width_), 0.0);
    for (int y = 0; y < height_; ++y) {
      double* row = alpha.data() + static_cast<std::size_t>(y) * width_;
      for (int x = 0; x < width_; ++x) {
        double sum = 0;
        // Columns beyond the border repeat the edge value, so coverage does not fade there. The
        // results wait in line because the next sums still need the unblurred row.
        for (int k = -radius; k <= radius; ++k) sum += row[std::clamp(x + k, 0, width_ - 1)];
        line[x] = sum / window;
      }
      std::copy(line.begin(), line.end(), row);
    }
    line.assign(static_cast<std::size_t>(height_), 0.0);
    for (int x = 0; x < width_; ++x) {
      for (int y = 0; y < height_; ++y) {
        double sum = 0;
        for (int k = -radius; k <= radius; ++k)
          sum += alpha[static_cast<std::size_t>(std::clamp(y + k, 0, height_ - 1)) * width_ + x];
        line[y] = sum / window;
      }
      for (int y = 0; y < height_; ++y) alpha[static_cast<std::size_t>(y) * width_ + x] = line[y];
    }
  }
}

void Canvas::blendShifted(const std::vector<double>& alpha, double dx, double dy, double strength, Colour tint) {
  // Shifts round to whole pixels, halves upwards: 6.4 becomes 6 and 2.5 becomes 3. Pixels whose
  // source falls outside the canvas keep their colour.
  const int sx = static_cast<int>(std::floor(dx + 0.5));
  const int sy = static_cast<int>(std::floor(dy + 0.5));
  for (int y = 0; y < height_; ++y) {
    const int ay = y - sy;
    if (ay < 0 || ay >= height_) continue;
    for (int x = 0; x < width_; ++x) {
      const int ax = x - sx;
      if (ax < 0 || ax >= width_) continue;
      const double a = alpha[static_cast<std::size_t>(ay) * width_ + ax] * strength;
      if (a > 0) at(x, y) = mix(at(x, y), tint, a);
    }
  }
}

CImage Canvas::toImage() const {
  CImage image;
  if (!image.Create(width_, height_, 24)) return image;
  // The clamp must come before the cast, because converting an out-of-range double to an 8-bit
  // integer is undefined.
  const auto channel = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0)); };
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* row = image.GetBits() + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
    for (int x = 0; x < width_; ++x) {
      const Colour& c = at(x, y);
      // The bytes of a pixel run blue, green, red.
      row[3 * x + 0] = channel(c.b);
      row[3 * x + 1] = channel(c.g);
      row[3 * x + 2] = channel(c.r);
    }
  }
  return image;
}

CImage Canvas::toImage(const Canvas& alpha) const {
  CImage image;
  if (alpha.width_ != width_ || alpha.height_ != height_ || !image.Create(width_, height_, 32)) return image;
  const auto channel = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0)); };
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* row = image.GetBits() + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
    for (int x = 0; x < width_; ++x) {
      const Colour& c = at(x, y);
      row[4 * x + 0] = channel(c.b);
      row[4 * x + 1] = channel(c.g);
      row[4 * x + 2] = channel(c.r);
      row[4 * x + 3] = channel(alpha.at(x, y).r);
    }
  }
  return image;
}

namespace {

// Seven rows from the top, five characters each, where '#' is a dot to paint; drawLabel indexes
// them without checking their length.
struct Glyph {
  char ch;
  const char* rows[7];
};

// A 5 x 7 font of just the characters the size captions need.
constexpr Glyph kFont[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
};

const Glyph* findGlyph(char ch) {
  for (const Glyph& g : kFont) {
    if (g.ch == ch) return &g;
  }
  return nullptr;
}

}  // namespace

// Must count exactly as drawLabel advances, or centred captions shift: 5 dots per sign, 2 per
// space and 1 between neighbours. "550 x 500" comes to 47.
int labelWidth(const char* text) {
  int width = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (findGlyph(*p) != nullptr) width += (width > 0 ? 1 : 0) + (*p == ' ' ? 2 : 5);
  }
  return width;
}

int drawLabel(Canvas& canvas, int x, int y, const char* text, Colour colour) {
  int pen = x;
  bool first = true;
  for (const char* p = text; *p != '\0'; ++p) {
    const Glyph* g = findGlyph(*p);
    if (g == nullptr) continue;
    if (!first) ++pen;
    first = false;
    if (*p == ' ') {
      pen += 2;
      continue;
    }
    for (int j = 0; j < 7; ++j) {
      for (int i = 0; i < 5; ++i) {
        const int px = pen + i;
        const int py = y + j;
        // Clips dot by dot, so a label may hang over the canvas edge.
        if (g->rows[j][i] == '#' && px >= 0 && py >= 0 && px < canvas.width() && py < canvas.height()) {
          canvas.at(px, py) = colour;
        }
      }
    }
    pen += 5;
  }
  return pen - x;
}

}  // namespace artwork
