#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/image.h"

/// The scrolling list of radio buttons, each followed by its picture, that
/// the skin type page and the template list show. A click on any item ticks
/// it and selects it.
class RadioListModel {
 public:
  static constexpr int kLeftMargin = 15;
  static constexpr int kFirstButtonTop = 5;
  static constexpr int kButtonHeight = 15;
  static constexpr int kButtonNarrowing = 40;
  static constexpr int kPictureOffset = 20;
  static constexpr int kItemGap = 5;

  struct Item {
    std::string text;
    std::shared_ptr<const CImage> picture;  // may be null: no picture
    std::uint32_t value = 0;
    bool ticked = false;
  };
  /// Where one item sits, in view coordinates before scrolling.
  struct ItemPlace {
    RECT button;
    POINT picture;
  };

  /// Appends an item and ticks the first item's button (a new radio group
  /// starts with it ticked).
  void AddItem(std::string text, std::shared_ptr<const CImage> picture, std::uint32_t value);
  /// Places every item from the top for a view `viewWidth` wide.
  std::vector<ItemPlace> LayOut(std::int32_t viewWidth) const;
  /// Height of all items together (the scroll range).
  std::int32_t totalHeight() const;
  /// Whether a view `viewHeight` high needs its vertical scroll bar.
  bool needsScrollBar(std::int32_t viewHeight) const { return totalHeight() > viewHeight; }

  /// Unticks every button and ticks the first item carrying `value`, which
  /// becomes the selection. No match: nothing is ticked, the selection stays.
  void SelectByValue(std::uint32_t value);
  /// Whether an item carries `value`.
  bool offers(std::uint32_t value) const;
  /// Unticks every button and ticks item `index`; the selection is NOT moved.
  void SelectByIndex(std::size_t index);
  /// A click on item `position`'s button: it is ticked alone and becomes the
  /// selection. True when the owner must be told; false out of range
  /// (nothing changes).
  bool click(std::size_t position);

  std::size_t selectedIndex() const { return selected_; }
  const std::vector<Item>& items() const { return items_; }
  bool empty() const { return items_.empty(); }
  /// The selected item, or null when the list is empty.
  const Item* selectedItem() const { return selected_ < items_.size() ? &items_[selected_] : nullptr; }
  void clear();

 private:
  void untickAll();

  std::vector<Item> items_;
  std::size_t selected_ = 0;
};
