#pragma once

#include <cstdint>
#include <optional>

#include "platform/geometry.h"
#include "platform/image.h"

class CTemplateMake;
class PictureSource;
class ResourceBitmaps;

/// The image load page's preview: the chosen part of the picture with the
/// template's controls shown over it (a skin of the main window), or the
/// whole skin at half size with its layout's mask (an all-windows skin).
/// The preview is kept until what it is made from changes.
class TemplatePreview {
 public:
  /// What a preview is made from, as the page hands it over.
  struct Scene {
    const PictureSource* picture = nullptr;  // null: no preview
    CTemplateMake* templ = nullptr;          // null: the picture part alone
    std::int32_t skinType = 0;
    std::int32_t detail = 0;  // the all-windows layout
    SIZE skinSize{};
    SIZE wholeSize{};
    SIZE used{};  // the picture's size after zooming
    POINT start{};
  };

  /// `bitmaps` gives the layouts' masks; it must outlive the preview.
  explicit TemplatePreview(ResourceBitmaps& bitmaps) : bitmaps_(bitmaps) {}

  /// The preview of `scene`, made from a reduced copy of the picture when
  /// `fast`; rebuilt only when the scene (or `fast`) changed since the last
  /// call, or after invalidate().
  const CImage& image(const Scene& scene, bool fast);
  /// Drops the preview: image() is empty until it is asked for a scene.
  void clear();
  /// The next image() rebuilds even for the same scene (the template was
  /// reloaded in place).
  void invalidate() { key_.reset(); }
  /// Counts the rebuilds, so that a drawing of the preview can be kept until
  /// it changes.
  std::uint64_t generation() const { return generation_; }

  /// A main-window skin's preview written into `preview` (skin size, 24
  /// bits): the picture part at the start point, then for every visible
  /// control from the template's fourth on its bitmap's classes shaded
  /// against the picture (ContrastByClass) and an outline around "Static",
  /// "Slider" and "Custom" controls. A negative x or y counts from the
  /// right or bottom edge.
  void buildMainWindow(CImage& preview, const Scene& scene, bool fast) const;
  /// An all-windows skin's preview written into `preview` (half the whole
  /// size, 24 bits): the whole skin scaled down by half, then by the
  /// layout's mask black pixels lightened, white ones darkened and blue ones
  /// given the preview's top-left colour.
  void buildAllWindows(CImage& preview, const Scene& scene, bool fast) const;

 private:
  struct Key {
    const void* picture = nullptr;
    const void* templ = nullptr;
    std::int32_t skinType = 0, detail = 0;
    SIZE used{}, area{};
    POINT start{};
    bool fast = false;
    friend bool operator==(const Key&, const Key&) = default;
  };

  ResourceBitmaps& bitmaps_;
  CImage preview_;
  std::optional<Key> key_;
  std::uint64_t generation_ = 0;
};
