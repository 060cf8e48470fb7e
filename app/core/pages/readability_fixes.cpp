#include "app/core/pages/readability_fixes.h"

#include <utility>

#include "app/core/base/window_index.h"
#include "app/core/pages/window_colour_panel.h"
#include "engine/image/colour.h"
#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_node.h"

namespace {

// The item of `items` for the same text, or null.
const ReadabilityItem* sameText(const std::vector<ReadabilityItem>& items, int window, const std::u16string& item) {
  for (const ReadabilityItem& i : items) {
    if (i.window == window && i.item == item) return &i;
  }
  return nullptr;
}

}  // namespace

bool ReadabilityFixes::apply(const Measure& measure, bool panels) {
  bool changed = fixColours(measure);
  if (!panels) return changed;
  for (const ReadabilityItem& item : CheckReadability(measure())) {
    if (item.passes || item.backdrop != Backdrop::kPicture || hasPanel(item.window, item.item)) continue;
    layPanel(item, measure);
    changed = true;
  }
  // Over the panels the colours may need to turn (light text on a dark one).
  changed |= fixColours(measure);
  return changed;
}

bool ReadabilityFixes::canApply(const std::vector<ReadabilityItem>& items) const {
  for (const ReadabilityItem& item : items) {
    if (item.passes) continue;
    if (item.colourCanFix) return true;
    if (item.backdrop == Backdrop::kPicture && !hasPanel(item.window, item.item)) return true;
  }
  return false;
}

bool ReadabilityFixes::fixColours(const Measure& measure) {
  ReadabilityInput input = measure();
  const std::vector<ReadabilityFix> fixes = ApplyReadabilityFixes(input);
  for (const ReadabilityFix& fix : fixes) {
    setColour(fix.window, fix.item, fix.after);
    fixes_.push_back(fix);
  }
  return !fixes.empty();
}

std::vector<CImage*> ReadabilityFixes::picturesOf(int window) {
  using namespace window_index;
  // Every picture the window is drawn or cut from: for the main window the
  // skin picture (the save's source), the clean one (what a moved button
  // restores) and the editing view.
  if (window == kMainWindow) return {&images_.skinPictures[0], &images_.cleanPictures[0], &images_.previewPictures[0]};
  if (window == kLyricWindow || window == kPlaylistWindow) return {&images_.skinPictures[static_cast<std::size_t>(window)]};
  return {};
}

bool ReadabilityFixes::hasPanel(int window, const std::u16string& item) const {
  for (const Panel& p : panels_) {
    if (p.window == window && p.item == item) return true;
  }
  return false;
}

void ReadabilityFixes::layPanel(const ReadabilityItem& item, const Measure& measure) {
  Panel panel{item.window, item.item, item.panel, {}};
  const RECT& a = item.panel;
  for (CImage* picture : picturesOf(item.window)) {
    if (picture->IsNull() || IsRectEmpty(a)) continue;
    CImage before;
    if (!before.Create(a.right - a.left, a.bottom - a.top, 24)) continue;
    picture->copyBlock(before, 0, 0, a.right - a.left, a.bottom - a.top, a.left, a.top);
    panel.saved.emplace_back(picture, std::move(before));
  }
  const auto restore = [&panel, &a] {
    for (auto& [picture, before] : panel.saved)
      before.copyBlock(*picture, a.left, a.top, before.GetWidth(), before.GetHeight(), 0, 0);
  };
  // A light text (its best colour) gets a dark panel, a dark text a light one.
  const COLORREF towards = RelativeLuminance(item.text) >= 0.18 ? RGB(0, 0, 0) : RGB(255, 255, 255);
  for (const double strength : kPanelStrengths) {
    restore();
    for (auto& [picture, before] : panel.saved) BlendTowards(*picture, a, towards, strength);
    const std::vector<ReadabilityItem> items = CheckReadability(measure());
    const ReadabilityItem* now = sameText(items, item.window, item.item);
    if (!now || now->passes || now->colourCanFix) break;
  }
  panels_.push_back(std::move(panel));
}

void ReadabilityFixes::undo() {
  for (auto it = fixes_.rbegin(); it != fixes_.rend(); ++it) setColour(it->window, it->item, it->before);
  fixes_.clear();
  for (auto it = panels_.rbegin(); it != panels_.rend(); ++it) {
    const RECT& a = it->area;
    for (auto& [picture, before] : it->saved)
      before.copyBlock(*picture, a.left, a.top, before.GetWidth(), before.GetHeight(), 0, 0);
  }
  panels_.clear();
}

void ReadabilityFixes::setColour(int window, const std::u16string& item, COLORREF colour) {
  if (window == window_index::kMainWindow) {
    // A display text: its colour stands in the Control layout, in attribute 2
    // of the control's child 2 (an entry that lacks it is left alone).
    if (_tagXMLNode* list = layouts_.layoutRoots[window_index::kControlLayout].childAt(1)) {
      for (const auto& control : list->children) {
        const std::u16string* name = control->attributeValueAt(0);
        if (!name || *name != item) continue;
        _tagXMLNode* colourEntry = control->childAt(2);
        if (_tagXMLAttribute* attribute = colourEntry ? colourEntry->attributeAt(2) : nullptr)
          attribute->value = ColorToHex(colour);
      }
    }
    return;
  }
  const ColourItem which = item == u"FocusFont" ? ColourItem::kFocusFont : ColourItem::kFont;
  panel_.setColour(window, which, colour);
}

ReadabilityFixes::PanelTexts ReadabilityFixes::panelTexts() const {
  PanelTexts texts;
  for (const Panel& p : panels_) texts.emplace_back(p.window, p.item);
  return texts;
}

void ReadabilityFixes::restorePanels(const PanelTexts& texts) {
  fixes_.clear();
  panels_.clear();
  for (const auto& [window, item] : texts) panels_.push_back(Panel{window, item, {}, {}});
}
