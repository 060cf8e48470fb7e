#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/base/picture_source.h"
#include "app/core/base/wizard_context.h"
#include "app/core/drawing/skin_sheets.h"
#include "app/core/helpers/readability.h"
#include "app/core/pages/button_editor.h"
#include "app/core/pages/edit_history.h"
#include "app/core/pages/readability_fixes.h"
#include "app/core/pages/suggested_colours.h"
#include "app/core/pages/window_colour_panel.h"
#include "app/strings/string_table.h"
#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "platform/geometry.h"
#include "platform/image.h"

class AppEnvironment;
class Dialogs;

/// Where the page's frames and controls lie, in page coordinates. The
/// selected window's picture is drawn inside `skinAreaFrame` (see
/// SkinSettingPage::shownPictureRect).
struct SkinSettingLayout {
  RECT skinAreaFrame{10, 40, 510, 400};  // 1024, caption 134
  RECT colourFrame{10, 410, 260, 520};   // 1025, caption 135
  RECT mouseColourChip{22, 435, 52, 465};
  RECT mouseColourCaption{60, 440, 250, 460};  // 141
  RECT currentColourChip{22, 478, 52, 508};
  RECT currentColourCaption{60, 483, 250, 503};  // 142
  RECT frameColourFrame{270, 410, 510, 520};     // 1015, caption 140
  /// Chips 1016 to 1019: black, white, blue, red.
  std::array<RECT, 4> frameColourChips{
      {{285, 450, 325, 480}, {340, 450, 380, 480}, {395, 450, 435, 480}, {450, 450, 490, 480}}};
  RECT windowList{520, 15, 725, 40};   // 1033
  RECT warningMark{10, 530, 80, 550};  // 1043
  RECT mainWindowOnlyNote{10, 555, 510, 578};
  RECT backgroundScopeNote{10, 582, 510, 605};
  /// The window colour panel's place.
  RECT panel{520, 50, 725, 700};
  /// Undo and Redo of the step's history, above the skin area's right end.
  RECT undoButton{330, 14, 415, 40};
  RECT redoButton{420, 14, 505, 40};
};

/// The skin setting page (wizard step 2) without its widgets. It owns the two
/// engine objects the save uses and the window colour panel; entering the
/// step builds the skin from the template and the placed picture, and the
/// page then edits the background colour (picked from the picture or from a
/// colour dialog), the player's buttons (select, move, recolour, undo) and,
/// through the panel, the colours of the other windows.
///
/// Widgets draw what the accessors give and forward events; after every
/// event they ask `takeRepaint()` what to redraw. The page coordinates: the
/// button mode is ButtonEditor's, the geometry of a new skin
/// WriteSkinGeometry's, the proposals SuggestColoursForSkin's, the samples
/// PaintWindowSamples' and the readability fix ReadabilityFixes'.
class SkinSettingPage : public PanelListener {
 public:
  /// The current and mouse colours before a skin is built: mid grey.
  static constexpr COLORREF kInitialColour = 0x808080;
  /// Selection frame colours of chips 1016 to 1019.
  static constexpr std::array<COLORREF, 4> kFrameColours{0x000000, 0xFFFFFF, 0xFF0000, 0x0000FF};

  /// The cursor the page asks for over the skin area.
  enum class Cursor { kArrow, kCross, kWait };

  /// What must be redrawn, as bits of `takeRepaint()`.
  enum Repaint : unsigned {
    kRepaintNothing = 0,
    kRepaintSkinArea = 1u << 0,       ///< the picture, selection and rubber band
    kRepaintMouseColour = 1u << 1,    ///< chip 1026
    kRepaintCurrentColour = 1u << 2,  ///< chip 1028
    kRepaintPanel = 1u << 3,          ///< the colour panel (setup, chips, sample)
    kRepaintControls = 1u << 4,       ///< window list, notes, frame colour chips
  };

  /// One item of the window list (1033): its text and the window it selects.
  struct WindowListItem {
    int textId;
    int window;
  };
  static constexpr std::array<WindowListItem, 5> kWindowList{{
      {strings::kWindowMain, 0},
      {strings::kWindowEqualizer, 1},
      {strings::kWindowLyric, 2},
      {strings::kWindowPlaylist, 3},
      {strings::kWindowBand, 6},  // "리모컨": the band window
  }};

  /// The notes under the skin area by skin type: string ids, 0 for an empty
  /// text.
  struct Notes {
    int warningId = 0;  // 1043, drawn in red; 0: hidden
    /// That the skin is edited as the main window only (all-windows skins).
    int mainWindowOnlyNoteId = 0;
    bool mainWindowOnlyNoteShown = false;
    /// Which windows the background colour reaches.
    int backgroundScopeNoteId = 0;
  };

  /// A selected control (see ButtonEditor::Selected).
  using Selected = ButtonEditor::Selected;

  /// The page keeps references to the context, the environment (program
  /// folders) and the dialogs; all three must outlive it. Nothing is built
  /// until `enter`.
  SkinSettingPage(WizardContext& context, const AppEnvironment& environment, Dialogs& dialogs,
                  SkinSettingLayout layout = {});
  /// The engine objects go with the page: unpublish them from the context
  /// first if the context lives longer.
  ~SkinSettingPage() override;
  SkinSettingPage(const SkinSettingPage&) = delete;
  SkinSettingPage& operator=(const SkinSettingPage&) = delete;

  /// The entry routine: rebuilds everything from SkinData and the picture
  /// the image load page decoded (null builds a black skin). All earlier
  /// work on the page, the undo history included, is dropped.
  void enter(std::shared_ptr<const PictureSource> picture);
  /// True when the page was entered before with this picture and the
  /// skin type, template and placement SkinData holds now: the page can be
  /// shown again as the user left it, without `enter`.
  bool enteredWith(const PictureSource* picture) const;

  /// The engine objects, published in the wizard context before the save.
  CSkinpress& skinpress() { return skinpress_; }
  CImageControl& imageControl() { return images_; }
  /// Stores references to the engine objects in the wizard context.
  void publishEngine();
  WindowColourPanel& panel() { return panel_; }
  const WindowColourPanel& panel() const { return panel_; }
  /// What the save's writers need besides the engine objects, as the page
  /// holds it now: the drawing of the finished skin writes from these.
  SkinSheetSources sheetSources() const;

  /// The window list: an item was chosen. Ignored while the list is
  /// disabled (skin type 1) or for an index outside the list.
  void selectWindowItem(int item);
  int selectedWindowItem() const { return selectedItem_; }
  /// The window being edited: 0 main, 1 equalizer, 2 lyric, 3 playlist, 6 band.
  int selectedWindow() const { return selectedWindow_; }
  bool windowListEnabled() const { return windowListEnabled_; }
  const Notes& notes() const { return notes_; }
  bool panelShown() const { return panelShown_; }

  /// A frame colour chip was clicked (one of kFrameColours, or any colour).
  void setFrameColour(COLORREF colour);
  COLORREF frameColour() const { return frameColour_; }
  bool frameChipsEnabled() const { return frameChipsEnabled_; }

  /// The mouse over the page, in page coordinates. `controlKey`: the Control
  /// key is held. Pick mode and button mode act on the main window only.
  void mousePress(POINT point, bool controlKey = false);
  void mouseMove(POINT point);
  void mouseRelease(POINT point);
  /// An arrow key in button mode: the selected buttons move by `delta` (see
  /// ButtonEditor::nudge). True when they moved.
  bool nudgeSelection(POINT delta);
  Cursor cursor() const { return cursor_; }

  // PanelListener: the messages of the colour panel.
  /// With nothing selected: message 160 and button mode on. Otherwise the
  /// colour dialog (starting at the main colour) and, on OK, every selected
  /// control recoloured in place.
  void recolourSelected() override;
  /// Button 1151: the history's Undo while its latest edit is a button
  /// move (the moved controls are selected again); nothing otherwise.
  void undoMove() override;
  void setPickMode(bool on) override;
  void setButtonMode(bool on) override;
  /// The colour dialog for the main background colour.
  void chooseBackgroundColour() override;

  /// A background colour proposed from the picture (see SuggestColoursForSkin).
  using SuggestedColour = ::SuggestedColour;
  /// The colours proposed at the entry (the part of the picture the skin
  /// uses, clustered), most of the picture first; at most five.
  const std::vector<SuggestedColour>& suggestedColours() const { return suggestions_; }
  /// A click on proposal `index`: the same as a pick-mode click on that
  /// colour (the current colour, every window's colours, the samples).
  void chooseSuggestedColour(std::size_t index);
  /// Every text of the skin and how well it reads against what lies behind
  /// it (contrast 4.5:1 and more passes). Made afresh on each call.
  std::vector<ReadabilityItem> readability();
  /// Gives every failing text the smallest lightness change that makes it
  /// read, through the same path as a chip edit; passing texts stay. A text
  /// over the picture that no colour makes readable gets a panel behind it
  /// (ReadabilityFixes). True when something changed: one step of the
  /// page's history, which `undoReadabilityFix` takes back.
  /// Without `panels` only text colours change.
  bool fixReadability(bool panels = true);
  /// The fix's own undo is the history's Undo while its latest edit is a
  /// readability fix.
  bool canUndoReadabilityFix() const { return history_.undoKind() == EditKind::kReadabilityFix; }
  /// Whether the fix would change anything for `items` (readability() of
  /// the skin as it is): the fix button is enabled only then.
  bool canFixReadability(const std::vector<ReadabilityItem>& items) const { return readabilityFixes_.canApply(items); }
  void undoReadabilityFix();

  /// The one history of the step's edits: picked, suggested and dialog
  /// background colours, the panel's chips and band picture, the
  /// readability fix, button moves and colours. Entering the step starts it
  /// afresh; a new edit drops what could be redone. Undo and redo bring the
  /// layouts, pictures, schemes and colours back exactly, and reselect the
  /// controls a button edit acted on.
  bool canUndo() const { return history_.canUndo(); }
  bool canRedo() const { return history_.canRedo(); }
  /// The edit Undo or Redo would take back or make again (names their
  /// tooltips).
  std::optional<EditKind> undoKind() const { return history_.undoKind(); }
  std::optional<EditKind> redoKind() const { return history_.redoKind(); }
  /// False when there was nothing to undo or redo.
  bool undo();
  bool redo();
  const EditHistory& history() const { return history_; }

  /// Width and height of a proposal's picture.
  static constexpr SIZE kSuggestionPreviewSize = ::kSuggestionPreviewSize;
  /// Repaints the sample of `window` from `colours`.
  void windowColoursChanged(const WindowColor& colours, int window) override;
  /// A chip's dialog or the band picture ended: recorded when it changed
  /// anything.
  void panelEdited(EditKind kind) override { record(kind); }

  /// The two exclusive editing modes; both off after the entry routine.
  bool pickMode() const { return pickMode_; }
  bool buttonMode() const { return buttonMode_; }
  /// The main background colour being edited (chip 1028) and the colour
  /// under the mouse in pick mode (chip 1026).
  COLORREF currentColour() const { return currentColour_; }
  COLORREF mouseColour() const { return mouseColour_; }

  /// Painting. Nothing is drawn before the entry routine has run.
  bool skinReady() const { return skinReady_; }
  /// The selected window's picture: the main window with its controls
  /// (previewPictures 0) or the window's sample. Null before the skin is
  /// ready or when the engine made no picture (missing files).
  const CImage* shownPicture() const;
  /// Where shownPicture() is drawn: centred horizontally in the skin area
  /// frame and 5 pixels below its vertical centre.
  RECT shownPictureRect() const;
  /// The main window picture's rectangle in page coordinates: the area that
  /// pick mode samples and button mode edits. Empty before the skin is ready.
  RECT skinArea() const;
  /// Whether the selection rectangles and the rubber band are drawn
  /// (main window, button mode).
  bool showsSelection() const { return skinReady_ && selectedWindow_ == 0 && buttonMode_; }
  const std::vector<Selected>& selection() const { return buttons_.selection(); }
  /// The rectangles to draw as dotted frames: the moving ones while a drag
  /// of the selection runs, else the selection's own.
  std::vector<RECT> selectionRects() const { return buttons_.selectionRects(); }
  /// The rubber band being dragged, in page coordinates.
  const std::optional<RECT>& rubberBand() const { return buttons_.rubberBand(); }
  /// Whether the engine reported another control under the target place of
  /// the last move (the move is made all the same).
  bool lastMoveOverlapped() const { return buttons_.lastMoveOverlapped(); }
  /// The number of button moves that undoMove can take back, one after the
  /// other (the latest edits of the history, while they are moves).
  std::size_t undoDepth() const { return history_.undoableInARow(EditKind::kButtonMove); }

  const SkinSettingLayout& layout() const { return layout_; }
  /// The repaint bits gathered since the last call, which clears them.
  unsigned takeRepaint();

 private:
  // The entry routine's steps, in their order.
  void clearPreviousSkin();
  void readTemplateIntoEngine();
  COLORREF spreadPictureOverWindows(const PictureSource* picture);
  void drawMainWindowControls();
  void writeDisplayColours();
  void deriveColoursAndSamples(const PictureSource* picture);
  void offerWindowsForSkinType();
  void showMainWindow();

  void resetEditing();
  void makeSuggestions(const PictureSource* picture);
  void takeMainColour(COLORREF colour);
  POINT toArea(POINT page) const;
  bool insideArea(POINT page) const;
  /// The button editor with the skin area as it is now.
  ButtonEditor& buttons();
  PageColours pageColours() const;
  PageState capture(const PageState* previous);
  /// Adds the page's state after an edit to the history; an edit that
  /// changed nothing (a cancelled dialog) is not recorded.
  void record(EditKind kind, std::vector<_tagXMLNode*> controls = {});
  bool stepTo(const EditHistory::Move& move);

  WizardContext& context_;
  const AppEnvironment& environment_;
  Dialogs& dialogs_;
  SkinSettingLayout layout_;

  CSkinpress skinpress_;
  CImageControl images_;
  WindowColourPanel panel_;
  ButtonEditor buttons_;
  ReadabilityFixes readabilityFixes_;
  EditHistory history_;

  bool skinReady_ = false;
  bool panelShown_ = false;
  bool windowListEnabled_ = false;
  bool frameChipsEnabled_ = false;
  int selectedItem_ = 0;
  int selectedWindow_ = 0;
  Notes notes_{};
  COLORREF currentColour_ = kInitialColour;
  COLORREF mouseColour_ = kInitialColour;
  COLORREF frameColour_ = kFrameColours[0];
  bool pickMode_ = false;
  bool buttonMode_ = false;
  Cursor cursor_ = Cursor::kArrow;

  unsigned repaint_ = kRepaintNothing;
  std::vector<SuggestedColour> suggestions_;
  // The picture of the last entry (the all-windows equalizer is cut from it).
  std::shared_ptr<const PictureSource> picture_;
  // What the last entry was built from, to tell whether Back and Next
  // changed anything.
  struct EntryInputs {
    std::u16string imagePath;
    std::int32_t skinType = 0, detailType = 0, templateNumber = 0, zoomed = 0, zoomPosition = 0;
    std::int32_t startX = 0, startY = 0, usedWidth = 0, usedHeight = 0, skinWidth = 0, skinHeight = 0;
    bool operator==(const EntryInputs&) const = default;
  };
  static EntryInputs entryInputsOf(const SkinData& data);
  std::optional<EntryInputs> entered_;
};

/// The readability input of the page's skin: its sheet sources and engine
/// objects, written in memory and drawn as saved; the skin type is the
/// wizard's (SkinData::SkinType).
ReadabilityInput ReadabilityInputOf(SkinSettingPage& page, std::int32_t skinType);
