#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/helpers/readability.h"
#include "platform/geometry.h"
#include "platform/image.h"

class CImageControl;
class CSkinpress;
class WindowColourPanel;

/// The readability fix of the skin setting page and its undo. First the
/// changes ApplyReadabilityFixes proposes are written through the same paths
/// as the user's edits (a display text's colour into the Control layout, a
/// scheme text through the colour panel's chip path). A text over the
/// picture that no colour makes readable then gets a panel: the picture
/// under its display or text area is blended toward black or white, as
/// little as makes a colour read, in every picture the save cuts the window
/// from, so the saved sheets carry it; the texts' colours are fixed again
/// over it. One undo brings every colour and every pixel back.
class ReadabilityFixes {
 public:
  /// All three outlive the object.
  ReadabilityFixes(CSkinpress& layouts, WindowColourPanel& panel, CImageControl& images)
      : layouts_(layouts), panel_(panel), images_(images) {}

  /// The skin's readability input as it is at the moment of the call.
  using Measure = std::function<ReadabilityInput()>;

  /// Fixes every failing text, measuring afresh after each change. True when
  /// something changed; undo brings back everything changed since the last
  /// undo (or forgetAll), over several presses too.
  /// Without `panels` only colours change.
  bool apply(const Measure& measure, bool panels = true);
  /// Whether `apply` would change anything for these items (the check of the
  /// skin as it is): a failing text some colour fixes, or a failing text over
  /// the picture without a panel yet.
  bool canApply(const std::vector<ReadabilityItem>& items) const;
  bool canUndo() const { return !fixes_.empty() || !panels_.empty(); }
  /// Writes back every colour the fix changed and every pixel a panel
  /// covered, last change first.
  void undo();
  /// The colours were derived afresh (a new main colour): no colour change
  /// is left to undo; the panels stay in the picture and with their undo.
  void forget() { fixes_.clear(); }
  /// A new skin: the pictures the panels were laid on are gone.
  void forgetAll() {
    fixes_.clear();
    panels_.clear();
  }

  /// The texts that have a panel, as (window, item): part of the page's
  /// state that its edit history keeps.
  using PanelTexts = std::vector<std::pair<int, std::u16string>>;
  PanelTexts panelTexts() const;
  /// The page's history wrote back a state whose panels are `texts` (their
  /// pixels are back already): a later fix lays a panel only where that
  /// state has none, and nothing is left for `undo`.
  void restorePanels(const PanelTexts& texts);

  /// The blends tried for a panel, weakest first.
  static constexpr double kPanelStrengths[] = {0.3, 0.45, 0.6, 0.75, 0.9};

 private:
  // One panel: the pictures it was laid on with their pixels from before.
  struct Panel {
    int window = 0;
    std::u16string item;
    RECT area{};
    std::vector<std::pair<CImage*, CImage>> saved;
  };

  void setColour(int window, const std::u16string& item, COLORREF colour);
  bool fixColours(const Measure& measure);
  std::vector<CImage*> picturesOf(int window);
  bool hasPanel(int window, const std::u16string& item) const;
  void layPanel(const ReadabilityItem& item, const Measure& measure);

  CSkinpress& layouts_;
  WindowColourPanel& panel_;
  CImageControl& images_;
  std::vector<ReadabilityFix> fixes_;
  std::vector<Panel> panels_;
};
