#include "app/core/pages/readability_fixes.h"

#include <utility>

#include "app/core/base/window_index.h"
#include "app/core/pages/window_colour_panel.h"
#include "engine/image/colour.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_node.h"

bool ReadabilityFixes::apply(ReadabilityInput input) {
  std::vector<ReadabilityFix> fixes = ApplyReadabilityFixes(input);
  if (fixes.empty()) return false;
  for (const ReadabilityFix& fix : fixes) setColour(fix.window, fix.item, fix.after);
  fixes_ = std::move(fixes);
  return true;
}

void ReadabilityFixes::undo() {
  for (auto it = fixes_.rbegin(); it != fixes_.rend(); ++it) setColour(it->window, it->item, it->before);
  fixes_.clear();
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
