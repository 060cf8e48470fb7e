#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/drawing/skin_sheets.h"
#include "app/core/drawing/skin_view.h"
#include "platform/geometry.h"
#include "platform/image.h"

// A saved skin tried as in the player: the windows docked as the player docks
// them, their buttons lit when hovered and pressed, toggles switched by a
// click, slider thumbs dragged along their tracks and the shade buttons
// switching between a window and its shaded form. Every picture is the one
// drawing of the finished skin with each control in its current look. The
// viewer's widget forwards the mouse here and paints `picture()`.
class ViewerState {
 public:
  /// Views `files` (which must outlive the state) drawn with `options`; the
  /// shaded forms ("Control_Shade", "Lyric_Shade") stay hidden until their
  /// window is shaded.
  ViewerState(const SkinFiles& files, const SkinDrawOptions& options);

  /// The docked windows in their current looks.
  const CImage& picture() const { return picture_; }

  /// The mouse moved to `point` (picture pixels) with no button held.
  /// Each event returns the part of the picture that changed (empty when
  /// nothing did); a shade switch changes the whole picture and its size.
  RECT hover(POINT point);
  /// The button went down at `point`: a button shows its pressed state, a
  /// slider takes hold of its thumb (a press on the track moves the thumb's
  /// centre there first).
  RECT press(POINT point);
  /// The mouse moved to `point` with the button held: a held thumb follows
  /// along its track and stops at the ends; a pressed button shows its
  /// pressed state only while the mouse is over it.
  RECT drag(POINT point);
  /// The button went up at `point`: over the pressed control a click
  /// happens (a toggle switches; "Shade" shades the main window, "Restore"
  /// unshades it; the lyric window shades by its "Minimize", having no shade
  /// button of its own).
  RECT release(POINT point);
  /// The mouse left the picture: nothing is hovered.
  RECT leave();

  /// Whether the mouse is over a control that reacts to it (the widget
  /// shows a pointing hand there).
  bool overControl() const { return hovered_.has_value(); }

  /// Whether window 0 (the main window) or 2 (the lyric window) is shaded.
  bool shaded(std::int32_t windowIndex) const;
  /// Where a window's pixels lie in the picture; none when it is not shown.
  std::optional<RECT> windowRect(std::int32_t windowIndex) const;
  /// Where a control of a shown window lies in the picture, by its name
  /// (without regard to case); none when it is not shown or not there.
  std::optional<RECT> controlRect(std::int32_t windowIndex, std::u16string_view control) const;
  /// Where a slider's thumb stands, 0 (start) to 1 (end); none for no such slider.
  std::optional<double> sliderPosition(std::int32_t windowIndex, std::u16string_view slider) const;
  /// Whether a toggle is on; none for no such toggle.
  std::optional<bool> toggleOn(std::int32_t windowIndex, std::u16string_view toggle) const;

 private:
  enum class Kind { kButton, kToggle, kSlider };
  struct Control {
    std::size_t listIndex = 0;  // in the window's control list
    std::u16string name;
    Kind kind = Kind::kButton;
    RECT box{};  // window pixels
    SIZE thumb{};
    double position = 0;
    bool moved = false;  // drawn at `position` instead of the drawing's own place
    bool on = false;
  };
  struct Window {
    std::int32_t index = 0;
    std::vector<Control> controls;
    CImage image;
  };
  struct Target {
    std::size_t window = 0;  // in windows_
    std::size_t control = 0;
    bool operator==(const Target&) const = default;
  };

  std::optional<Target> hit(POINT point) const;
  const Window* findWindow(std::int32_t index) const;
  const Control* findControl(std::int32_t windowIndex, std::u16string_view name) const;
  void draw(Window& window, std::size_t at) const;
  void compose();
  RECT redraw(std::size_t window);
  RECT hoverTo(std::optional<Target> target);
  double fractionAt(const Control& control, POINT local) const;
  RECT click(const Target& target);

  const SkinFiles& files_;
  SkinDrawOptions options_;
  std::vector<Window> windows_;
  CImage picture_;
  std::vector<std::size_t> shown_;  // windows_ indexes in picture order
  std::vector<POINT> places_;       // their places in the picture
  std::optional<Target> hovered_;
  std::optional<Target> pressed_;
  double grab_ = 0;  // where in the thumb a held thumb was taken, along the track
  bool controlShaded_ = false;
  bool lyricShaded_ = false;
};
