#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class CImage;

// A small anti-aliased painter for the program's pictures. Colours are kept
// as doubles (0..255 per channel) until the picture is written, so layers of
// translucent paint do not band. Only +, -, *, / and sqrt touch pixel values:
// IEEE arithmetic rounds those the same way on every build, which keeps the
// committed artwork reproducible byte for byte.

namespace artwork {

/// A colour with channels 0..255 (values outside are clamped on output).
struct Colour {
  double r = 0;
  double g = 0;
  double b = 0;
};

/// a + (b - a) * t, channel by channel.
Colour mix(Colour a, Colour b, double t);
/// The colour scaled towards black (factor < 1) or past it towards white (> 1).
Colour scaled(Colour c, double factor);
/// t clamped to 0..1 and eased (3t^2 - 2t^3).
double smoothstep(double edge0, double edge1, double x);

/// An axis-aligned box in pixel coordinates, right and bottom exclusive.
struct Bounds {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

/// A rectangle with round corners of radius r (r = 0 gives sharp ones).
struct RoundRect {
  double x0, y0, x1, y1, r;
  bool operator()(double x, double y) const;
  Bounds bounds() const { return {x0, y0, x1, y1}; }
};

/// An ellipse turned by the angle whose cosine and sine are given.
struct Ellipse {
  double cx, cy, rx, ry;
  double cosA = 1;
  double sinA = 0;
  bool operator()(double x, double y) const;
  Bounds bounds() const;
};

/// The points within `radius` of a polyline (a thick stroke with round ends).
/// With `radii` (one per point) the width runs linearly between the points.
struct Stroke {
  std::vector<double> xs;
  std::vector<double> ys;
  double radius;
  std::vector<double> radii = {};
  bool operator()(double x, double y) const;
  Bounds bounds() const;
};

/// A stroke along the cubic curve from p0 to p3 (control points p1, p2),
/// its radius running from r0 to r1, as `steps` straight pieces.
Stroke curveStroke(const double (&px)[4], const double (&py)[4], double r0, double r1, int steps);

/// A closed polygon, filled by the even-odd rule.
struct Polygon {
  std::vector<double> xs;
  std::vector<double> ys;
  bool operator()(double x, double y) const;
  Bounds bounds() const;
};

/// Paint of one colour.
struct Solid {
  Colour c;
  Colour operator()(double, double) const { return c; }
};

/// Paint that runs from c0 at (x0, y0) to c1 at (x1, y1), flat beyond both ends.
struct Linear {
  double x0, y0, x1, y1;
  Colour c0, c1;
  Colour operator()(double x, double y) const;
};

/// A picture in memory: width x height colours, row by row from the top.
class Canvas {
 public:
  /// A canvas of one colour.
  Canvas(int width, int height, Colour background);

  int width() const { return width_; }
  int height() const { return height_; }
  /// Pixel (x, y) from the top-left; the caller keeps x and y inside.
  Colour& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  const Colour& at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

  /// Blends paint(x, y) (taken at the pixel centre) over every pixel by the
  /// share of the pixel that `shape` covers, times opacity. Coverage is
  /// counted on a 5 x 5 grid of samples per pixel.
  template <class Shape, class Paint>
  void fill(const Shape& shape, const Paint& paint, double opacity = 1.0) {
    forCoverage(shape, [&](int x, int y, double cover) {
      Colour& p = at(x, y);
      p = mix(p, paint(x + 0.5, y + 0.5), cover * opacity);
    });
  }

  /// A soft shadow of the shape: the pixels darken towards `tint` by the
  /// shape's coverage, moved by (dx, dy) and blurred over `radius` pixels,
  /// times strength. Drawn before the shape itself.
  template <class Shape>
  void shadow(const Shape& shape, double dx, double dy, int radius, double strength, Colour tint = {0, 0, 0}) {
    std::vector<double> alpha(static_cast<std::size_t>(width_) * height_, 0.0);
    forCoverage(shape, [&](int x, int y, double cover) { alpha[static_cast<std::size_t>(y) * width_ + x] = cover; });
    blur(alpha, radius);
    blendShifted(alpha, dx, dy, strength, tint);
  }

  /// Pixel (x, y) clamped to the canvas.
  const Colour& clampedAt(int x, int y) const {
    return at(std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1));
  }

  /// The picture as a 24-bit image, each channel rounded and clamped.
  CImage toImage() const;
  /// The picture as a 32-bit image whose fourth byte is the red channel of
  /// `alpha` (a canvas of the same size: white opaque, black clear).
  CImage toImage(const Canvas& alpha) const;

 private:
  template <class Shape, class Visit>
  void forCoverage(const Shape& shape, const Visit& visit) const {
    constexpr int kGrid = 5;
    const Bounds b = shape.bounds();
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(b.x1)));
    const int y1 = std::min(height_, static_cast<int>(std::ceil(b.y1)));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        int hits = 0;
        for (int j = 0; j < kGrid; ++j) {
          for (int i = 0; i < kGrid; ++i) {
            if (shape(x + (i + 0.5) / kGrid, y + (j + 0.5) / kGrid)) ++hits;
          }
        }
        if (hits > 0) visit(x, y, static_cast<double>(hits) / (kGrid * kGrid));
      }
    }
  }

  void blur(std::vector<double>& alpha, int radius) const;
  void blendShifted(const std::vector<double>& alpha, double dx, double dy, double strength, Colour tint);

  int width_;
  int height_;
  std::vector<Colour> pixels_;
};

/// Paint that reads another canvas with its top-left corner at (left, top).
struct CanvasPaint {
  const Canvas* source;
  double left = 0;
  double top = 0;
  Colour operator()(double x, double y) const {
    return source->clampedAt(static_cast<int>(std::floor(x - left)), static_cast<int>(std::floor(y - top)));
  }
};

/// Draws text of digits, spaces and the multiplication sign 'x' in a 5 x 7
/// pixel font, one crisp pixel per font dot, with its top-left at (x, y).
/// Other characters are skipped. Returns the width drawn.
int drawLabel(Canvas& canvas, int x, int y, const char* text, Colour colour);
/// The width drawLabel would take.
int labelWidth(const char* text);

}  // namespace artwork
