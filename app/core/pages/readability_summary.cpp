#include "app/core/pages/readability_summary.h"

#include <algorithm>
#include <cstdio>

#include "app/core/pages/skin_setting_page.h"
#include "app/strings/string_table.h"

namespace {

int windowTextOf(int window) {
  for (const SkinSettingPage::WindowListItem& w : SkinSettingPage::kWindowList)
    if (w.window == window) return w.textId;
  return strings::kWindowMain;
}

int itemTextOf(const ReadabilityItem& item) {
  if (item.window == 0) return strings::kReadabilityDisplayText;
  return item.item == u"FocusFont" ? strings::kColourFocusFont : strings::kColourFont;
}

std::string ratioText(double ratio) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", ratio);
  return text;
}

}  // namespace

ReadabilitySummary::ReadabilitySummary(const std::vector<ReadabilityItem>& items, int selectedWindow) {
  for (const ReadabilityItem& item : items) {
    if (item.passes) continue;
    const Line line{windowTextOf(item.window), itemTextOf(item), item.ratio, 0};
    auto same = std::find_if(lines_.begin(), lines_.end(), [&line](const Line& l) {
      return l.windowTextId == line.windowTextId && l.itemTextId == line.itemTextId;
    });
    if (same == lines_.end()) {
      lines_.push_back(line);
      same = lines_.end() - 1;
    } else {
      same->worstRatio = std::min(same->worstRatio, item.ratio);
    }
    if (!item.colourCanFix)
      same->colourBest = same->colourBest > 0 ? std::min(same->colourBest, item.bestRatio) : item.bestRatio;
    if (item.window == selectedWindow)
      flagged_.push_back(item.item == u"FocusFont" ? ColourItem::kFocusFont : ColourItem::kFont);
  }
}

std::vector<std::string> ReadabilitySummary::shownTexts() const {
  if (lines_.empty()) return {strings::text(strings::kReadabilityAllGood)};
  std::vector<std::string> texts;
  for (const Line& l : lines_) {
    if (l.colourBest > 0) {
      texts.push_back(strings::fill(strings::text(strings::kReadabilityNeedsPanel), {},
                                    {strings::text(l.windowTextId), strings::text(l.itemTextId),
                                     ratioText(l.worstRatio), ratioText(l.colourBest)}));
      continue;
    }
    texts.push_back(strings::fill(strings::text(strings::kReadabilityItem), {},
                                  {strings::text(l.windowTextId), strings::text(l.itemTextId), ratioText(l.worstRatio)}));
  }
  if (texts.size() > kShownLines) {
    const auto more = static_cast<long long>(texts.size() - (kShownLines - 1));
    texts.resize(kShownLines - 1);
    texts.push_back(strings::fill(strings::text(strings::kReadabilityMore), {more}));
  }
  return texts;
}
