#pragma once

#include <QDialog>
#include <QImage>
#include <memory>

#include "app/core/pages/region_select.h"

/// The region selection dialog: the whole picture fitted with a movable
/// frame, and the framed part at its real size. Construct, check
/// `model().start()`, then exec(); after OK, `model().regionOrigin()`.
class RegionDialog : public QDialog {
  Q_OBJECT
 public:
  RegionDialog(SIZE area, const std::filesystem::path& path, Dialogs& dialogs, QWidget* parent = nullptr);
  RegionSelectModel& model() { return model_; }
  /// Shows the dialog unless the model cancelled at start (then Rejected).
  int exec() override;

  /// The layer that draws the pictures and takes the mouse (dialog coordinates).
  QWidget* canvas() const { return canvas_; }

 private:
  class Canvas;
  friend class Canvas;
  void paintCanvas(QPainter& painter);
  RegionSelectModel model_;
  QWidget* canvas_ = nullptr;
  QImage fitted_;
  QImage detail_;
  POINT detailOrigin_{-1, -1};
};
