#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/skindata/canvas.h"

struct _tagXMLNode;

// The layouts as plain records before they become element trees. Numbers are
// kept as text so that negative (far-edge) values are written as the player
// reads them.

namespace skindata {

using Attributes = std::vector<std::pair<std::string, std::string>>;

/// Decimal text of a number ("%d").
std::string Num(int value);

/// A child element of a control entry after its position entry.
struct Part {
  std::string element;
  Attributes attributes;
};

/// One control entry: name, kind, its position entry and further children.
struct ControlPlan {
  std::string name;
  std::string kind;
  std::string left, top, width, height;
  /// Attributes after name and kind (for example "drawOutline").
  Attributes extra;
  /// Attribute 4 of the position entry: "false" hides the control.
  std::string visible;
  /// Children of the position entry (the window entry's areas).
  std::vector<Part> positionParts;
  std::vector<Part> parts;
};

/// One bitmap entry: name and rectangle in its bitmap.
struct BitmapPlan {
  std::string name;
  std::string x, y, width, height;
};

/// A whole layout: bitmap group, control list and an optional extra list.
struct LayoutPlan {
  std::string rootName;
  std::vector<BitmapPlan> bitmaps;
  std::vector<ControlPlan> controls;
  std::vector<ControlPlan> extras;
  bool hasExtraList = false;
};

/// Shorthand builders for the common children.
Part State(const std::string& bitmap);
Part SliderPart(const std::string& element, const std::string& bitmap);
Part Property(const std::string& name, const std::string& type, const std::string& value);
/// A control with a numeric position.
ControlPlan Control(const std::string& name, const std::string& kind, int left, int top, int width, int height);

/// Builds the element tree of a layout into `root` (which should be empty).
void BuildTree(const LayoutPlan& plan, _tagXMLNode& root);

/// Writes the layout with the player's writer. False when it cannot be written.
bool WriteLayout(const LayoutPlan& plan, const std::string& path);

/// Packs state images into a bitmap the way the player's sheets are laid
/// out: rows from x = 1, one pixel between images, a row closed when the
/// next image would pass the row width.
class SheetPacker {
 public:
  /// `top` is the first row of the packing area, `rowWidth` its width.
  SheetPacker(int top, int rowWidth) : x_(1), y_(top), rowWidth_(rowWidth) {}
  /// Reserves a place for w x h and returns its top-left corner.
  std::pair<int, int> place(int w, int h);
  /// First row below everything placed so far.
  int bottom() const { return y_ + rowHeight_; }

 private:
  int x_;
  int y_;
  int rowHeight_ = 0;
  int rowWidth_;
};

/// A bitmap under construction: named pieces at known places, later drawn
/// into one role canvas.
class SheetBuilder {
 public:
  SheetBuilder(int packTop, int rowWidth) : packer_(packTop, rowWidth) {}
  /// Packs `art` and records a bitmap entry for it; returns the entry.
  const BitmapPlan& add(const std::string& name, const RoleCanvas& art);
  /// Packs `art` and records the entry with its y counted from `yOrigin`
  /// (strip coordinates).
  const BitmapPlan& addRelative(const std::string& name, const RoleCanvas& art, int yOrigin);
  /// Records an entry for a region drawn by the caller (no art packed).
  void entry(const std::string& name, const std::string& x, const std::string& y, const std::string& w,
             const std::string& h);
  /// Places art at a fixed spot without an entry.
  void draw(const RoleCanvas& art, int x, int y);
  const std::vector<BitmapPlan>& entries() const { return entries_; }
  int bottom() const { return packer_.bottom(); }
  /// Draws everything placed into a canvas of the given size.
  RoleCanvas compose(int width, int height, Role background = kFace) const;

 private:
  SheetPacker packer_;
  std::vector<BitmapPlan> entries_;
  struct Placed {
    RoleCanvas art;
    int x, y;
  };
  std::vector<Placed> placed_;
};

}  // namespace skindata
