#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/core/base/window_schemes.h"
#include "app/core/helpers/readability.h"

/// What step 2 shows of a readability check: one line per window and kind
/// of text that fails (the main window's display texts make one line), each
/// with the worst contrast among its texts, in the order the check found
/// them; and which colour items of the selected window fail, for the panel
/// to flag.
class ReadabilitySummary {
 public:
  /// How many lines the summary's box holds.
  static constexpr std::size_t kShownLines = 4;

  /// One line: string ids of the window's name and of the kind of text, and
  /// the lowest contrast ratio among its failing texts.
  struct Line {
    int windowTextId;
    int itemTextId;
    double worstRatio;
    /// When some text of the line no colour makes readable: the best ratio
    /// a colour reaches there (the fix then lays a panel behind it); 0 when
    /// a colour is enough.
    double colourBest = 0;
    friend bool operator==(const Line&, const Line&) = default;
  };

  /// Summarises `items` (CheckReadability's answer); `selectedWindow` is the
  /// window the panel shows (0, 1, 2, 3 or 6).
  ReadabilitySummary(const std::vector<ReadabilityItem>& items, int selectedWindow);

  /// Whether some text fails.
  bool fails() const { return !lines_.empty(); }
  const std::vector<Line>& lines() const { return lines_; }
  /// The selected window's failing items: Font or FocusFont, once per text.
  const std::vector<ColourItem>& flagged() const { return flagged_; }
  /// The texts to show: "window · kind ratio:1" with the ratio to one
  /// decimal (with the best a colour reaches where only a panel helps); beyond kShownLines the last shown line counts the rest; the
  /// all-good message when nothing fails.
  std::vector<std::string> shownTexts() const;

 private:
  std::vector<Line> lines_;
  std::vector<ColourItem> flagged_;
};
