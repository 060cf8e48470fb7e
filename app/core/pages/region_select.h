#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/core/base/picture_source.h"
#include "platform/geometry.h"

class Dialogs;

/// Where the region dialog's two views lie, in dialog coordinates.
struct RegionSelectLayout {
  RECT detailFrame{10, 10, 230, 170};  // the area at its real size
  RECT wholeFrame{240, 10, 560, 330};  // the whole picture, fitted
};

/// The region selection dialog without its widgets: the user moves a frame
/// over the fitted picture to choose which area-sized part of it is used.
/// The region always lies inside the picture. On a picture so large that
/// the frame would be smaller than kMinDrawnFrameSide both ways, the region
/// starts in the picture's middle instead of its top-left corner.
class RegionSelectModel {
 public:
  enum class Start { kReady, kCancelled };

  /// Checks the inputs and decodes the picture: an empty path or a zero
  /// area size cancels; a picture smaller than the area is refused with a
  /// message. `picture` may be given already decoded (then `path` only names it).
  RegionSelectModel(SIZE area, std::filesystem::path path, Dialogs& dialogs, RegionSelectLayout layout = {},
                    std::shared_ptr<const PictureSource> picture = nullptr);

  Start start() const { return start_; }
  SIZE area() const { return area_; }
  const PictureSource* picture() const { return picture_.get(); }
  /// The captions: area size and picture size.
  std::string areaText() const;
  std::string pictureText() const;

  const RECT& wholeBox() const { return wholeBox_; }
  const RECT& fittedRect() const { return fitted_; }
  const RECT& selectionFrame() const { return frame_; }
  /// What the dialog draws for the frame: at least kMinDrawnFrameSide on a
  /// side (a large photo makes the true frame a dot), inside the fitted
  /// picture.
  RECT drawnFrame() const;
  static constexpr int kMinDrawnFrameSide = 12;
  /// Where the area is drawn at its real size: centred in the detail frame.
  RECT detailRect() const;
  /// The chosen region's top-left in picture pixels (the dialog's result).
  POINT regionOrigin() const { return origin_; }
  bool dragging() const { return dragging_; }

  /// Mouse in dialog coordinates; each returns true when a repaint is due.
  bool mousePress(POINT point);
  bool mouseMove(POINT point);
  bool mouseRelease(POINT point);

  const RegionSelectLayout& layout() const { return layout_; }

 private:
  void centreFrameOn(POINT point);
  void updateOrigin();

  SIZE area_{};
  RegionSelectLayout layout_;
  std::shared_ptr<const PictureSource> picture_;
  Start start_ = Start::kCancelled;
  RECT wholeBox_{};
  RECT fitted_{};
  RECT frame_{};
  POINT origin_{};
  bool dragging_ = false;
};
