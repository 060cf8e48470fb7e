// The window colour scheme inside the project tree: written at every save,
// read back from a project's configuration tree.
#include "engine/layout/skinpress.h"

#include <array>

#include "engine/xml/xml_value.h"

namespace {

// The fields of a scheme in the order their "RGB" children are written, with
// the attribute name each one is written under. Reading accepts the same
// names without regard to case.
struct SchemeField {
  std::u16string WindowColor::*field;
  std::u16string_view writtenName;
};
constexpr std::array<SchemeField, 12> kSchemeFields = {{
    {&WindowColor::Bg, u"Bg"},
    {&WindowColor::Bg2, u"Bg2"},
    {&WindowColor::Bg3, u"Bg3"},
    {&WindowColor::Etc1, u"Etc1"},
    {&WindowColor::Etc2, u"Etc2"},
    {&WindowColor::Etc3, u"Etc3"},
    {&WindowColor::Etc4, u"etc4"},
    {&WindowColor::FocusBg, u"FocusBg"},
    {&WindowColor::FocusBottom, u"FocusBottom"},
    {&WindowColor::FocusFont, u"focusFont"},
    {&WindowColor::FocusTop, u"FocusTop"},
    {&WindowColor::Font, u"Font"},
}};

// Item names by window number (1 to 6).
constexpr std::array<std::u16string_view, 7> kWindowItems = {
    u"", u"Equalizer", u"Lyric", u"Playlist", u"Control_Shade", u"Lyric_Shade", u"Band"};

// The project tree's main layout copy brings its bitmap list and control list,
// MakeSkinMakerConfigXml adds "SkinData": with exactly those three children
// the scheme element is still to be made. Whatever stands fourth is then the
// scheme element. A tree with fewer children (no project was built) has none,
// and the writers write nothing.
_tagXMLNode* locateScheme(_tagXMLNode& projectRoot) {
  if (projectRoot.childCount() == 3) projectRoot.AddChildNode(u"WindowColor");
  return projectRoot.childAt(3);
}

void appendColourItem(_tagXMLNode& scheme, std::u16string_view name, const std::u16string& hex1,
                      const std::u16string& hex2) {
  _tagXMLNode* item = scheme.AddChildNode(u"item");
  item->AddAttribute(u"name", std::u16string(name));
  item->AddChildNode(u"Color1")->AddAttribute(u"RGB", hex1);
  item->AddChildNode(u"Color2")->AddAttribute(u"RGB", hex2);
}

}  // namespace

void CSkinpress::SetWindowColorXml(COLORREF colour1, COLORREF colour2) {
  _tagXMLNode* scheme = locateScheme(projectRoot);
  if (!scheme) return;
  const std::u16string hex1 = ColorToHex(colour1);
  const std::u16string hex2 = ColorToHex(colour2);
  appendColourItem(*scheme, u"Control", hex1, hex2);
  if (useEqualizerImage) appendColourItem(*scheme, u"Equalizer", hex1, hex2);
}

void CSkinpress::SetWindowColorXml(const WindowColor& colours, std::int32_t windowNumber) {
  // Checked before the scheme element is looked for, so that a call that
  // writes nothing does not create an empty scheme element either. While the
  // equalizer has its own picture its colours come from the two-colour form.
  if (windowNumber < 1 || windowNumber > 6) return;
  if (windowNumber == 1 && useEqualizerImage) return;
  _tagXMLNode* scheme = locateScheme(projectRoot);
  if (!scheme) return;
  _tagXMLNode* item = scheme->AddChildNode(u"item");
  item->AddAttribute(u"name", std::u16string(kWindowItems[windowNumber]));
  WriteWindowColorContents(colours, item);
}

void CSkinpress::WriteWindowColorContents(const WindowColor& colours, _tagXMLNode* item) {
  if (!item) return;
  for (const SchemeField& f : kSchemeFields) {
    const std::u16string& colour = colours.*f.field;
    // The colour also stands as the element's text, which is never written.
    item->AddChildNode(u"RGB", colour)->AddAttribute(std::u16string(f.writtenName), colour);
  }
}

void CSkinpress::readWindowColor(WindowColor* out, std::size_t count) {
  if (!out) return;
  const _tagXMLNode* scheme = configRoot.childAt(3);
  if (!scheme) return;
  // Items count from the first window scheme: "Control" (and "Equalizer"
  // while it has its own picture) come first and are skipped.
  const std::size_t k = useEqualizerImage ? 2 : 1;
  for (std::size_t i = 0; i < scheme->childCount(); ++i) {
    const _tagXMLNode& item = *scheme->children[i];
    const std::u16string* name = item.attributeValueAt(0);
    if (name && (equalsIgnoreCase(*name, u"Control") || (useEqualizerImage && equalsIgnoreCase(*name, u"Equalizer")))) {
      continue;
    }
    // An item that would land outside the caller's array is skipped.
    if (i < k || i - k >= count) continue;
    WindowColor& target = out[i - k];
    for (const auto& child : item.children) {
      // A child without an attribute, or whose first attribute matches no
      // field, is ignored.
      const _tagXMLAttribute* attribute = child->attributeAt(0);
      if (!attribute) continue;
      for (const SchemeField& f : kSchemeFields) {
        if (equalsIgnoreCase(attribute->name, f.writtenName)) {
          target.*f.field = attribute->value;
          break;
        }
      }
    }
  }
}
