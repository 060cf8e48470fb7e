#pragma once

#include <QImage>
#include <QWidget>

#include "platform/geometry.h"

class ViewerState;

// The viewer's window contents: paints the model's picture one skin pixel to
// one logical pixel (so at the screen's device pixel ratio the pixels stay
// sharp) and forwards the mouse to the model; a change repaints only the
// part the model reports.
class SkinViewerWidget : public QWidget {
 public:
  /// `state` must outlive the widget.
  explicit SkinViewerWidget(ViewerState& state, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void changed(const RECT& area);

  ViewerState& state_;
  QImage image_;  // the model's picture as last painted
};
