#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/geometry.h"

class CImageControl;
class CSkinpress;
struct _tagXMLNode;

/// The button mode of the skin setting page: selecting the main window's
/// controls (a click, Control-click, a rubber band), dragging the selection
/// over the main window picture and recolouring it; it tells when a drag
/// moved something, so that the page can record the edit. Positions are in page coordinates; `area` is where the main
/// window picture lies on the page, set by the page before every event.
class ButtonEditor {
 public:
  /// A selected control: its control entry (in the Control layout, owned by
  /// the page's CSkinpress), its rectangle in page coordinates and its size.
  struct Selected {
    _tagXMLNode* control = nullptr;
    RECT rect{};
    SIZE size{};
  };

  /// Both engine objects outlive the editor.
  ButtonEditor(CSkinpress& layouts, CImageControl& images) : layouts_(layouts), images_(images) {}

  /// Where the main window picture lies on the page.
  void setArea(const RECT& area) { area_ = area; }

  /// Forgets the selection and any gesture (the layouts it points into are
  /// about to be replaced).
  void reset();
  /// Empties the selection and ends a gesture.
  void clearSelection();
  /// Ends a drag or a rubber band in progress; the selection stays.
  void endGesture();

  /// The mouse in button mode. A press outside the area clears the
  /// selection; on a control it selects it (Control: toggles it) and starts
  /// a drag; elsewhere it starts a rubber band. `move` and `release` return
  /// whether the skin area must be redrawn. A release where the drag began
  /// adds the control there; elsewhere inside the area it moves the
  /// selection, held inside the area.
  void press(POINT point, bool controlKey);
  bool move(POINT point);
  bool release(POINT point);

  /// An arrow key: the selection moves by `delta`, held inside the area, as
  /// one move that undo takes back. False with nothing selected, during a
  /// gesture, or when it cannot move further.
  bool nudge(POINT delta);
  /// Redraws every selected control in `colour` where it is.
  void recolour(COLORREF colour);
  /// Whether a release or a nudge moved the selection since the last call
  /// (which clears it).
  bool takeMoved() { return std::exchange(moved_, false); }
  /// Makes `controls` (entries of the Control layout) the selection, their
  /// rectangles read from the layout; after an undo or redo.
  void select(const std::vector<_tagXMLNode*>& controls);
  /// The selected controls' entries, in their order.
  std::vector<_tagXMLNode*> selectedControls() const;
  /// Reads the selection's rectangles from the layout again (the layout was
  /// written back under it).
  void refreshFromLayout();

  const std::vector<Selected>& selection() const { return selection_; }
  /// The rectangles to draw as dotted frames: the moving ones while a drag
  /// of the selection runs, else the selection's own.
  std::vector<RECT> selectionRects() const;
  const std::optional<RECT>& rubberBand() const { return rubberBand_; }
  /// Whether the engine reported another control under the target place of
  /// the last move (the move is made all the same).
  bool lastMoveOverlapped() const { return lastMoveOverlapped_; }

 private:
  enum class Gesture { kNone, kOutside, kIgnored, kBand, kDrag };

  POINT toArea(POINT page) const;
  bool insideArea(POINT page) const { return PtInRect(area_, page); }
  Selected selectedFromLayout(_tagXMLNode* control) const;
  bool isSelected(const _tagXMLNode* control) const;
  RECT bandTo(POINT point) const;
  void selectByBand(const RECT& band);
  POINT clampedMove(POINT delta) const;
  void moveSelection(POINT delta);
  void applyMoves(const COLORREF* colour);
  /// The selection's rectangles in main window picture coordinates.
  std::vector<RECT> selectionInArea() const;
  /// A move puts the picture's background back over the places the moved
  /// controls left, taking with it the parts of the controls they had passed
  /// over: those (not selected, touching `vacated`, in picture coordinates)
  /// are drawn again where they stand, the moved ones over them.
  void redrawNeighbours(const std::vector<RECT>& vacated);

  CSkinpress& layouts_;
  CImageControl& images_;
  RECT area_{};

  std::vector<Selected> selection_;
  std::optional<RECT> rubberBand_;
  // The selection's rectangles while a drag runs (drawn instead of its own).
  std::vector<RECT> moving_;
  Gesture gesture_ = Gesture::kNone;
  POINT pressPoint_{};
  bool lastMoveOverlapped_ = false;
  bool moved_ = false;
};
