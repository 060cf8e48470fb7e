// The project document "SkinMaker.xml": built from the main layout and the
// wizard's settings, and read back when a project is reopened.
#include "engine/layout/skinpress.h"

#include <optional>

#include "engine/layout/layout_schema.h"
#include "engine/xml/xml_text.h"
#include "engine/xml/xml_value.h"

namespace {

_tagXMLNode* appendItem(_tagXMLNode& skinData, std::u16string name) {
  _tagXMLNode* item = skinData.AddChildNode(u"item");
  item->AddAttribute(u"name", std::move(name));
  return item;
}

void appendPair(_tagXMLNode& item, std::int32_t x, std::int32_t y) {
  item.AddAttribute(u"x", formatDecimal(x));
  item.AddAttribute(u"y", formatDecimal(y));
}

// Stores attribute `index` of an item in `field`; a missing attribute leaves
// the field as it was.
void readInt(const _tagXMLNode& item, std::size_t index, std::int32_t& field) {
  if (const std::optional<std::int32_t> value = layout_schema::intAttributeIfPresent(item, index)) field = *value;
}

}  // namespace

void CSkinpress::MakeSkinMakerConfigXml(const std::u16string& /*savePath*/, const SkinData& data,
                                        const ImageMap* /*images*/) {
  CopyXml(&projectRoot, &layoutRoots[0]);
  _tagXMLNode& skinData = *projectRoot.AddChildNode(u"SkinData");

  _tagXMLNode* item = appendItem(skinData, u"SkinType");
  if (data.SkinType == ST_USEONLYMAIN) {
    item->AddAttribute(u"value", u"ST_USEONLYMAIN");
  } else if (data.SkinType == ST_USEALLWINDOW) {
    item->AddAttribute(u"value", u"ST_USEALLWINDOW");
  }  // another value writes the name only

  appendItem(skinData, u"Template")->AddAttribute(u"value", formatDecimal(data.Template));
  appendPair(*appendItem(skinData, u"StartPoint"), data.StartPoint.x, data.StartPoint.y);
  appendPair(*appendItem(skinData, u"SkinSize"), data.SkinSize.cx, data.SkinSize.cy);
  item = appendItem(skinData, u"UsedImageSize");
  appendPair(*item, data.UsedImageSize.cx, data.UsedImageSize.cy);
  item->AddAttribute(u"pos", formatDecimal(data.ZoomPosition));
  appendItem(skinData, u"DetailSkinType")->AddAttribute(u"value", formatDecimal(data.DetailSkinType));
  if (data.SkinType == ST_USEALLWINDOW) {
    appendPair(*appendItem(skinData, u"SkinWholeSize"), data.SkinWholeSize.cx, data.SkinWholeSize.cy);
  }
}

void CSkinpress::ReadConfigXml(const std::u16string& path) {
  if (const std::optional<std::u16string> text = ReadTextFile(path)) ParseLayoutText(*text, &configRoot);
}

void ReadSkinData(const _tagXMLNode& projectTree, SkinData& data) {
  // "SkinData" is the third child whatever its name; a tree without one
  // leaves every field as it was.
  const _tagXMLNode* skinData = projectTree.childAt(2);
  if (!skinData) return;
  for (const auto& child : skinData->children) {
    const _tagXMLNode& item = *child;
    const std::u16string* name = item.attributeValueAt(0);
    if (!name) continue;
    // Values stand by position; a missing attribute leaves its field as it was.
    if (equalsIgnoreCase(*name, u"SkinType")) {
      const std::u16string* value = item.attributeValueAt(1);
      if (!value) continue;
      // The value, unlike the item name, must match exactly.
      if (*value == u"ST_USEALLWINDOW") {
        data.SkinType = ST_USEALLWINDOW;
      } else if (*value == u"ST_USEONLYMAIN") {
        data.SkinType = ST_USEONLYMAIN;
      }
    } else if (equalsIgnoreCase(*name, u"Template")) {
      readInt(item, 1, data.Template);
    } else if (equalsIgnoreCase(*name, u"StartPoint")) {
      readInt(item, 1, data.StartPoint.x);
      readInt(item, 2, data.StartPoint.y);
    } else if (equalsIgnoreCase(*name, u"SkinSize")) {
      readInt(item, 1, data.SkinSize.cx);
      readInt(item, 2, data.SkinSize.cy);
    } else if (equalsIgnoreCase(*name, u"UsedImageSize")) {
      readInt(item, 1, data.UsedImageSize.cx);
      readInt(item, 2, data.UsedImageSize.cy);
      readInt(item, 3, data.ZoomPosition);
    } else if (equalsIgnoreCase(*name, u"DetailSkinType")) {
      readInt(item, 1, data.DetailSkinType);
    } else if (equalsIgnoreCase(*name, u"SkinWholeSize")) {
      readInt(item, 1, data.SkinWholeSize.cx);
      readInt(item, 2, data.SkinWholeSize.cy);
    }
  }
}

bool ReadSkinDataFile(const std::u16string& path, SkinData& data) {
  const std::optional<std::u16string> text = ReadTextFile(path);
  if (!text) return false;
  _tagXMLNode root;
  ParseLayoutText(*text, &root);
  ReadSkinData(root, data);
  return true;
}
