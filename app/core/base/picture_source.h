#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/geometry.h"
#include "platform/image.h"

/// The filter every placement of the user's picture uses (the load page's
/// preview, and the skin built from it), so that what the page shows is what
/// the skin gets.
inline constexpr Interpolation kPlacementFilter = Interpolation::kBicubic;

/// What the picture box can show of a photo before it is decoded whole: a
/// copy fitted to the box, made from a decode at a reduced scale, and the
/// photo's real size from its header. The copy is for display only: sizes,
/// the too-small check and the placement take `size`, and nothing is ever
/// cut or saved from the copy.
struct PictureGlimpse {
  SIZE size;
  CImage fitted;
};

/// The user's picture, decoded once, with what the pages need to show it at
/// any zoom without redrawing the whole photo: a copy fitted to the picture
/// box and a pyramid of halvings for fast previews while a gesture runs.
/// Immutable after `open`, so it may be made on a worker thread and shared.
class PictureSource {
 public:
  /// Decodes `path` and prepares the fitted copy for a box of `boxSize`
  /// (picture aspect kept, as the page fits it) and the pyramid. Null with
  /// `status` set when the file cannot be decoded.
  static std::shared_ptr<const PictureSource> open(const std::filesystem::path& path, SIZE boxSize,
                                                   ImageStatus& status);
  /// The first look at `path` for a box of `boxSize` (see PictureGlimpse):
  /// a JPEG is decoded at the smallest DCT scale that still covers the
  /// fitted copy, a fraction of the whole decode's time. Nullopt with
  /// `status` set when the file cannot be decoded; the whole decode (open)
  /// then fails alike.
  static std::optional<PictureGlimpse> glimpse(const std::filesystem::path& path, SIZE boxSize, ImageStatus& status);
  /// The same for a picture already in memory (taken over).
  static std::shared_ptr<const PictureSource> fromImage(CImage picture, SIZE boxSize);

  const CImage& picture() const { return levels_.front(); }
  SIZE size() const { return SIZE{picture().GetWidth(), picture().GetHeight()}; }
  /// The picture fitted into the box given to `open`, for display only.
  const CImage& fitted() const { return fitted_; }
  /// Where the picture is drawn in a box (left, top, width, height given as a
  /// RECT): full height centred horizontally when the box is relatively
  /// wider, else full width centred vertically. Integer arithmetic.
  static RECT fitIntoBox(SIZE picture, const RECT& box);

  /// Writes into `dest` (already created, any size) exactly the pixels that
  /// scaling the whole picture to `used` with `mode` and copying from it the
  /// dest-sized block at `start` would give; only that block is resampled.
  void renderExact(CImage& dest, SIZE used, POINT start, Interpolation mode = kPlacementFilter) const;
  /// As renderExact, but from the smallest pyramid level at least as large as
  /// `used`, with the bilinear filter: close to the exact pixels and cheap
  /// at every zoom, for previews during a drag or a zoom gesture.
  void renderFast(CImage& dest, SIZE used, POINT start) const;

  /// The number of pyramid levels (the picture itself is level 0).
  std::size_t levelCount() const { return levels_.size(); }

 private:
  PictureSource() = default;
  void prepare(SIZE boxSize);

  // levels_[0] is the decoded picture; each next level halves the previous.
  std::vector<CImage> levels_;
  CImage fitted_;
};

/// Halves an image with a 2 x 2 box average (an odd last row or column is
/// averaged with itself). Returns an empty image for a 1-pixel side.
CImage HalveImage(const CImage& source);
