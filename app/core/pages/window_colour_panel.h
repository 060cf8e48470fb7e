#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/base/window_schemes.h"
#include "app/core/pages/edit_history.h"
#include "engine/layout/window_color.h"
#include "platform/geometry.h"
#include "platform/image.h"

class CImageControl;
class CSkinpress;
class Dialogs;

/// What the panel tells the skin setting page. The page implements it; the
/// widgets of the panel only forward clicks to WindowColourPanel.
class PanelListener {
 public:
  virtual ~PanelListener() = default;
  /// Button 1036: recolour the selected buttons.
  virtual void recolourSelected() = 0;
  /// Button 1151: undo the last button move.
  virtual void undoMove() = 0;
  /// Check box 1041 (or a window change): pick mode on or off.
  virtual void setPickMode(bool on) = 0;
  /// Check box 1042 (or a window change): button mode on or off.
  virtual void setButtonMode(bool on) = 0;
  /// Button 1023: choose the background colour in a colour dialog.
  virtual void chooseBackgroundColour() = 0;
  /// A window's colours changed (a chip was handled, or the band picture
  /// was set): repaint its sample.
  virtual void windowColoursChanged(const WindowColor& colours, int window) = 0;
  /// The user changed a colour with a chip's dialog or set the band
  /// picture: the page records the edit in its history. A cancelled dialog
  /// only refreshes and is no edit.
  virtual void panelEdited(EditKind) {}
};

/// The window colour panel without its widgets: the colour schemes of the
/// seven windows, which items each window shows, chip edits and the band
/// window's mini picture.
class WindowColourPanel {
 public:
  /// One shown colour item: which, its label (string id) and its row from
  /// the top (shown items close up, keeping the table's order).
  struct ShownItem {
    ColourItem item;
    int labelId;
    int row;
  };
  /// What the panel shows for the selected window.
  struct Setup {
    int window = 0;
    int captionId = 0;             // frame caption
    std::vector<ShownItem> items;  // empty for the main window
    bool tools = false;            // 1036, 1041, 1042, 1023 shown (main window)
    bool undoShown = false;        // 1151
    bool bandPicture = false;      // 1202, 1122, 1269 shown (band window)
    SIZE miniPictureSize{};        // band window: the "miniImage" control's size
  };

  WindowColourPanel(PanelListener& listener, Dialogs& dialogs);

  /// Points the panel at the page's engine objects (owned by the page).
  void attach(CSkinpress* layouts, CImageControl* images);

  /// The default colours of every window from the main background colour
  /// (WindowSchemes::derive); earlier edits are lost, MiniPicture stays.
  void DeriveWindowColors(COLORREF colour) { schemes_.derive(colour); }
  /// Shows window `window` (0, 1, 2, 3 or 6): which items, captions, the
  /// check boxes' rule (cleared for other windows, with both modes switched
  /// off through the listener). Windows 4 and 5 show nothing; an index
  /// outside 0..6 changes nothing.
  const Setup& SetupForWindow(int window);
  const Setup& setup() const { return setup_; }

  /// The scheme of window 0..6 (owned by the panel).
  WindowColor& colours(int window) { return schemes_.colours(window); }
  const WindowColor& colours(int window) const { return schemes_.colours(window); }
  /// Every window's scheme and the band mini picture, as the save and the
  /// readability check take them.
  const WindowSchemes& schemes() const { return schemes_; }
  /// The colour of an item of the selected window as 0x00BBGGRR.
  COLORREF chipColour(ColourItem item) const;

  /// A click on the chip of `item` of the selected window: asks the colour
  /// dialog; whether confirmed or not, writes the window's text colours
  /// into its layouts, refreshes its sample and tells the listener. A chip
  /// the selected window does not show is ignored.
  void chipClicked(ColourItem item);

  /// The chip path without its dialog: `item` of `window` becomes `colour`,
  /// the window's text colours are written into its layouts, its sample is
  /// refreshed and the listener told. For edits the program proposes (the
  /// readability fix and its undo).
  void setColour(int window, ColourItem item, COLORREF colour);
  /// The colour text field of `item` in a scheme.
  static std::u16string& colourField(WindowColor& scheme, ColourItem item) {
    return WindowSchemes::field(scheme, item);
  }

  /// The check boxes: pick mode (1041) and button mode (1042).
  void setPickBox(bool ticked);
  void setButtonBox(bool ticked);
  bool pickBox() const { return pickBox_; }
  bool buttonBox() const { return buttonBox_; }

  /// "열기" of the band picture: file dialog, region dialog (through
  /// `chooseRegion`, which returns the region's origin or nothing when
  /// cancelled), then the mini picture is set. Without a usable "miniImage"
  /// control in the band layout nothing is asked and nothing changes.
  using RegionChooser = std::function<std::optional<POINT>(SIZE area, const std::filesystem::path& file)>;
  void openBandPicture(const RegionChooser& chooseRegion);
  /// The band mini picture handed to the save; null before one was chosen.
  /// The panel keeps it: SetBandImage releases the bitmap of the image it is
  /// given, so the save passes a copy.
  const CImage* bandMiniPicture() const { return schemes_.bandMiniPicture(); }
  /// The band sample's area kept before the first mini picture.
  const CImage* bandSavedArea() const { return bandSaved_.get(); }
  /// Writes back the schemes and band pictures of an earlier state (the
  /// page's edit history); null pictures: none. The layouts and samples are
  /// the caller's to restore.
  void restore(const std::array<WindowColor, 7>& schemes, const CImage* bandMini, const CImage* bandSaved);

 private:
  /// Width and height of the band layout's "miniImage" control; (0, 0)
  /// without one, without the engine, or with a side that is not positive.
  SIZE readMiniPictureSize() const;
  /// Writes the text colours of `window` into its layouts as its window
  /// operation of the engine does.
  void writeTextColours(int window);
  bool shows(ColourItem item) const;

  PanelListener& listener_;
  Dialogs& dialogs_;
  CSkinpress* layouts_ = nullptr;
  CImageControl* images_ = nullptr;
  WindowSchemes schemes_;
  Setup setup_{};
  bool pickBox_ = false;
  bool buttonBox_ = false;
  std::unique_ptr<CImage> bandSaved_;
  // Where the band picture's file dialog starts: the last picture's folder.
  std::filesystem::path bandFolder_;
};
