/*
 * Turns layout records into an XML element tree and packs the bitmap pieces they refer to.
 * SheetBuilder asks its SheetPacker for a free spot for each added piece and keeps the art and its
 * entry side by side; a caller puts the entries into a LayoutPlan, and compose draws the art at
 * the same coordinates. BuildTree converts the plan's UTF-8 text to UTF-16 as it adds elements.
 */
#include "tools/skindata/layout.h"

#include "engine/xml/xml_node.h"
#include "engine/xml/xml_text.h"
#include "platform/text.h"

namespace skindata {

namespace {

std::u16string u16(const std::string& s) { return Utf8ToUtf16(s); }

void addAttributes(_tagXMLNode& node, const Attributes& attributes) {
  for (const auto& [name, value] : attributes) node.AddAttribute(u16(name), u16(value));
}

void buildControl(const ControlPlan& c, _tagXMLNode& list) {
  _tagXMLNode* entry = list.AddChildNode(u"Control");
  entry->AddAttribute(u"name", u16(c.name));
  entry->AddAttribute(u"type", u16(c.kind));
  addAttributes(*entry, c.extra);
  _tagXMLNode* position = entry->AddChildNode(u"Position");
  position->AddAttribute(u"left", u16(c.left));
  position->AddAttribute(u"top", u16(c.top));
  position->AddAttribute(u"width", u16(c.width));
  position->AddAttribute(u"height", u16(c.height));
  // An empty string leaves the attribute out altogether.
  if (!c.visible.empty()) position->AddAttribute(u"visible", u16(c.visible));
  for (const Part& p : c.positionParts) addAttributes(*position->AddChildNode(u16(p.element)), p.attributes);
  for (const Part& p : c.parts) addAttributes(*entry->AddChildNode(u16(p.element)), p.attributes);
}

}  // namespace

std::string Num(int value) { return std::to_string(value); }

Part State(const std::string& bitmap) { return Part{"State", {{"bitmap", bitmap}}}; }
Part SliderPart(const std::string& element, const std::string& bitmap) { return Part{element, {{"bitmap", bitmap}}}; }
// PlayerView reads the value as attributes[2], so the order name, type, value must stay.
Part Property(const std::string& name, const std::string& type, const std::string& value) {
  return Part{"Property", {{"name", name}, {"type", type}, {"value", value}}};
}

ControlPlan Control(const std::string& name, const std::string& kind, int left, int top, int width, int height) {
  ControlPlan c;
  c.name = name;
  c.kind = kind;
  c.left = Num(left);
  c.top = Num(top);
  c.width = Num(width);
  c.height = Num(height);
  return c;
}

void BuildTree(const LayoutPlan& plan, _tagXMLNode& root) {
  root.name = u16(plan.rootName);
  _tagXMLNode* group = root.AddChildNode(u"BitmapList")->AddChildNode(u"Bitmaps");
  for (const BitmapPlan& b : plan.bitmaps) {
    _tagXMLNode* e = group->AddChildNode(u"Bitmap");
    e->AddAttribute(u"name", u16(b.name));
    e->AddAttribute(u"x", u16(b.x));
    e->AddAttribute(u"y", u16(b.y));
    e->AddAttribute(u"width", u16(b.width));
    e->AddAttribute(u"height", u16(b.height));
  }
  _tagXMLNode* controls = root.AddChildNode(u"Controls");
  for (const ControlPlan& c : plan.controls) buildControl(c, *controls);
  // The flag decides, not the list: when it is set without extras an empty Groups element is still
  // written, and when it is clear the extras are ignored.
  if (plan.hasExtraList) {
    _tagXMLNode* extras = root.AddChildNode(u"Groups");
    for (const ControlPlan& c : plan.extras) buildControl(c, *extras);
  }
}

bool WriteLayout(const LayoutPlan& plan, const std::string& path) {
  _tagXMLNode root;
  BuildTree(plan, root);
  return WriteXmlFile(u16(path), &root) == 1;
}

std::pair<int, int> SheetPacker::place(int w, int h) {
  // The x_ > 1 test keeps an image wider than the row on a fresh row instead of opening another.
  // With rowWidth_ 30, two 14-wide images get x = 1 and x = 16 (16 + 14 just fits); a third starts
  // a new row.
  if (x_ + w > rowWidth_ && x_ > 1) {
    y_ += rowHeight_ + 1;
    x_ = 1;
    rowHeight_ = 0;
  }
  if (h > rowHeight_) rowHeight_ = h;
  const std::pair<int, int> at{x_, y_};
  x_ += w + 1;
  return at;
}

const BitmapPlan& SheetBuilder::add(const std::string& name, const RoleCanvas& art) {
  return addRelative(name, art, 0);
}

// Only the entry's y is shifted: art placed at y = 102 with yOrigin 102 is recorded as 0. The
// returned reference points into entries_ and is good only until the next entry is recorded.
const BitmapPlan& SheetBuilder::addRelative(const std::string& name, const RoleCanvas& art, int yOrigin) {
  const auto [x, y] = packer_.place(art.width(), art.height());
  placed_.push_back(Placed{art, x, y});
  entries_.push_back(BitmapPlan{name, Num(x), Num(y - yOrigin), Num(art.width()), Num(art.height())});
  return entries_.back();
}

void SheetBuilder::entry(const std::string& name, const std::string& x, const std::string& y, const std::string& w,
                         const std::string& h) {
  entries_.push_back(BitmapPlan{name, x, y, w, h});
}

void SheetBuilder::draw(const RoleCanvas& art, int x, int y) { placed_.push_back(Placed{art, x, y}); }

RoleCanvas SheetBuilder::compose(int width, int height, Role background) const {
  RoleCanvas canvas(width, height, background);
  // Pasting follows the order of placement, which matters where pieces overlap.
  for (const Placed& p : placed_) canvas.paste(p.art, p.x, p.y);
  return canvas;
}

}  // namespace skindata
