#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/layout/window_color.h"
#include "platform/geometry.h"
#include "platform/image.h"

class CImageControl;
class CSkinpress;
class WindowColourPanel;
struct _tagXMLNode;

/// What an edit of the skin setting page was; it names the edit in the
/// Undo and Redo tooltips.
enum class EditKind {
  kPickedColour,      ///< a pick-mode click on the picture
  kSuggestedColour,   ///< a suggested background colour
  kBackgroundColour,  ///< the background colour dialog
  kWindowColour,      ///< a colour chip of the window colour panel
  kBandPicture,       ///< the band window's picture
  kReadabilityFix,    ///< the readability fix (colours and panels)
  kButtonMove,        ///< a move of the selected buttons
  kButtonColour,      ///< the selected buttons recoloured
};

/// The string id that names an edit of `kind`.
int EditKindTextId(EditKind kind);

/// The page's own values that belong to its editable state.
struct PageColours {
  COLORREF current = 0;  ///< chip 1028
  COLORREF mouse = 0;    ///< chip 1026
  COLORREF main = 0;     ///< SkinData::MainColor
  friend bool operator==(const PageColours&, const PageColours&) = default;
};

/// Every attribute of one layout, node by node in document order: names and
/// values, and how many each node has (a recolour adds one).
struct LayoutValues {
  std::vector<std::u16string> names;
  std::vector<std::u16string> values;
  std::vector<std::size_t> counts;
  friend bool operator==(const LayoutValues&, const LayoutValues&) = default;
};

/// The editable state of the skin setting page at one moment: what the save
/// writes from (the layouts, the image store's pictures, the colour schemes,
/// the band pictures, the main colour) and the page's colour chips. Parts
/// equal to those of the state it was taken after are shared with it, so a
/// step holds only what its edit changed.
struct PageState {
  /// The thirteen layouts, each shared with the state before while unchanged.
  std::array<std::shared_ptr<const LayoutValues>, 13> layouts;
  /// The image store's edited pictures in the order of EditedPictures.
  std::vector<std::shared_ptr<const CImage>> pictures;
  std::map<std::u16string, COLORREF> groupColours;
  std::array<WindowColor, 7> schemes{};
  std::shared_ptr<const CImage> bandMini;
  std::shared_ptr<const CImage> bandSaved;
  PageColours colours;
  /// The texts the readability fix laid a panel behind, as (window, item).
  std::vector<std::pair<int, std::u16string>> readabilityPanels;

  /// Whether two states hold the same values (shared parts compare by
  /// address first).
  bool sameAs(const PageState& other) const;
};

/// The pictures of the image store an edit can change: the editing views,
/// the skin and clean pictures, the samples and their sources. The window
/// bitmaps and spare images are read-only after the entry and not kept.
std::vector<CImage*> EditedPictures(CImageControl& images);

/// Takes the page's state; parts equal to `previous` (may be null) are
/// shared with it.
PageState CaptureState(const CSkinpress& layouts, CImageControl& images, const WindowColourPanel& panel,
                       const PageColours& colours, const PageState* previous);

/// Writes `state` back into the engine objects and the panel (the page sets
/// its colours itself). The layout nodes stay where they are, so pointers
/// into them (the selection, the image records) remain valid. False, with
/// the layouts left alone, when their nodes are no longer those the state
/// was taken from.
bool RestoreState(const PageState& state, CSkinpress& layouts, CImageControl& images, WindowColourPanel& panel);

/// The one history of the skin setting page: a row of states, the one after
/// each edit, over the state the step was entered with. Undo goes one state
/// back, Redo one forward; a new edit drops what could be redone. At most
/// kMaxSteps edits are kept (the oldest go first).
class EditHistory {
 public:
  static constexpr std::size_t kMaxSteps = 100;

  /// One edit: its kind, the controls it acted on (button moves and
  /// colours; they are selected again when it is undone or redone) and the
  /// state after it.
  struct Step {
    EditKind kind;
    std::vector<_tagXMLNode*> controls;
    PageState after;
  };

  /// Forgets every step; `initial` is the state undo ends at.
  void start(PageState initial);
  /// Forgets everything (the layouts the steps point into are going).
  void clear();
  bool started() const { return started_; }

  /// The state undo would return to or a new capture shares with.
  const PageState& current() const;
  /// Records an edit that led to `after`; redo steps are dropped. Ignored
  /// before `start`.
  void record(EditKind kind, PageState after, std::vector<_tagXMLNode*> controls = {});

  bool canUndo() const { return done_ > 0; }
  bool canRedo() const { return done_ < steps_.size(); }
  /// The edit undo or redo would take back or make again.
  std::optional<EditKind> undoKind() const;
  std::optional<EditKind> redoKind() const;
  /// How many edits of `kind` lie on top of the undo side, one after the
  /// other.
  std::size_t undoableInARow(EditKind kind) const;
  std::size_t size() const { return steps_.size(); }

  /// Steps back: the undone step and the state to restore; null step when
  /// there is nothing to undo.
  struct Move {
    const Step* step = nullptr;
    const PageState* state = nullptr;
  };
  Move undo();
  /// Steps forward: the redone step and its state.
  Move redo();

 private:
  bool started_ = false;
  PageState initial_;
  std::vector<Step> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) are done
};
