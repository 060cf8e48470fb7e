#pragma once

#include <QtCore/qnamespace.h>

#include <optional>

#include "app/core/base/nudge.h"

/// The arrow a Qt key code names, if it is one; the pages' canvases forward
/// arrows to their models as nudges.
inline std::optional<NudgeDirection> ArrowKey(int key) {
  switch (key) {
    case Qt::Key_Left:
      return NudgeDirection::kLeft;
    case Qt::Key_Right:
      return NudgeDirection::kRight;
    case Qt::Key_Up:
      return NudgeDirection::kUp;
    case Qt::Key_Down:
      return NudgeDirection::kDown;
    default:
      return std::nullopt;
  }
}
