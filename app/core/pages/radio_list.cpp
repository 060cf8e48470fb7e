#include "app/core/pages/radio_list.h"

#include <algorithm>
#include <utility>

void RadioListModel::AddItem(std::string text, std::shared_ptr<const CImage> picture, std::uint32_t value) {
  items_.push_back(Item{std::move(text), std::move(picture), value, false});
  // The first button heads the radio group, so adding one ticks it again.
  untickAll();
  items_.front().ticked = true;
}

std::vector<RadioListModel::ItemPlace> RadioListModel::LayOut(std::int32_t viewWidth) const {
  std::vector<ItemPlace> places;
  places.reserve(items_.size());
  std::int32_t y = kFirstButtonTop;
  for (const Item& item : items_) {
    ItemPlace place;
    place.button = RECT{kLeftMargin, y, kLeftMargin + (viewWidth - kButtonNarrowing), y + kButtonHeight};
    place.picture = POINT{kLeftMargin, y + kPictureOffset};
    places.push_back(place);
    const std::int32_t pictureHeight = item.picture ? item.picture->GetHeight() : 0;
    y += kPictureOffset + pictureHeight + kItemGap;
  }
  return places;
}

std::int32_t RadioListModel::totalHeight() const {
  std::int32_t y = kFirstButtonTop;
  for (const Item& item : items_) y += kPictureOffset + (item.picture ? item.picture->GetHeight() : 0) + kItemGap;
  return y;
}

void RadioListModel::SelectByValue(std::uint32_t value) {
  untickAll();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].value == value) {
      items_[i].ticked = true;
      selected_ = i;
      return;
    }
  }
}

bool RadioListModel::offers(std::uint32_t value) const {
  return std::any_of(items_.begin(), items_.end(), [value](const Item& item) { return item.value == value; });
}

void RadioListModel::SelectByIndex(std::size_t index) {
  untickAll();
  if (index < items_.size()) items_[index].ticked = true;
}

bool RadioListModel::click(std::size_t position) {
  if (position >= items_.size()) return false;
  // Every item moves the selection with its tick: a tick without the
  // selection would show one template and use another.
  untickAll();
  items_[position].ticked = true;
  selected_ = position;
  return true;
}

void RadioListModel::clear() {
  items_.clear();
  selected_ = 0;
}

void RadioListModel::untickAll() {
  for (Item& item : items_) item.ticked = false;
}
