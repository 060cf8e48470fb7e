#pragma once

#include <cstdint>

#include "platform/geometry.h"

// The keyboard's steps on the pages: an arrow key moves the selection frame
// or the selected buttons by one pixel (ten with Shift), + and - zoom by ten.

/// Which arrow key.
enum class NudgeDirection { kLeft, kRight, kUp, kDown };

inline constexpr std::int32_t kNudgeStep = 1;
inline constexpr std::int32_t kNudgeLargeStep = 10;
/// Zoom positions one press of + or - moves.
inline constexpr int kZoomKeyStep = 10;

/// The move one arrow key makes; `large` with Shift held.
inline POINT NudgeDelta(NudgeDirection direction, bool large) {
  const std::int32_t step = large ? kNudgeLargeStep : kNudgeStep;
  switch (direction) {
    case NudgeDirection::kLeft:
      return POINT{-step, 0};
    case NudgeDirection::kRight:
      return POINT{step, 0};
    case NudgeDirection::kUp:
      return POINT{0, -step};
    case NudgeDirection::kDown:
      return POINT{0, step};
  }
  return POINT{0, 0};
}
