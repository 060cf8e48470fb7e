#pragma once

#include <string>
#include <vector>

#include "app/core/helpers/readability.h"
#include "platform/geometry.h"

class CSkinpress;
class WindowColourPanel;

/// The readability fix of the skin setting page and its undo: the changes
/// ApplyReadabilityFixes proposes are written through the same paths as the
/// user's edits (a display text's colour into the Control layout, a scheme
/// text through the colour panel's chip path), and kept so that one undo
/// writes every colour back as it was.
class ReadabilityFixes {
 public:
  /// Both outlive the object.
  ReadabilityFixes(CSkinpress& layouts, WindowColourPanel& panel) : layouts_(layouts), panel_(panel) {}

  /// Fixes every failing text of `input` (the skin as it is now). True when
  /// something changed; the changes replace any earlier ones as what undo
  /// brings back.
  bool apply(ReadabilityInput input);
  bool canUndo() const { return !fixes_.empty(); }
  /// Writes back every colour the last fix changed, last change first.
  void undo();
  /// The colours were derived afresh (a new main colour, a new skin): there
  /// is nothing left to undo.
  void forget() { fixes_.clear(); }

 private:
  void setColour(int window, const std::u16string& item, COLORREF colour);

  CSkinpress& layouts_;
  WindowColourPanel& panel_;
  std::vector<ReadabilityFix> fixes_;
};
