#include "app/core/pages/radio_list.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/image.h"

namespace {

std::shared_ptr<const CImage> pictureOfHeight(std::int32_t h) {
  auto image = std::make_shared<CImage>();
  image->Create(30, h, 24);
  return image;
}

RadioListModel listOf(int count) {
  RadioListModel list;
  for (int i = 0; i < count; ++i) list.AddItem("item", pictureOfHeight(10 + i), static_cast<std::uint32_t>(100 + i));
  return list;
}

std::vector<bool> ticks(const RadioListModel& list) {
  std::vector<bool> out;
  for (const auto& item : list.items()) out.push_back(item.ticked);
  return out;
}

TEST(RadioList, AddingTicksTheFirstItemOnly) {
  RadioListModel list = listOf(3);
  EXPECT_EQ(ticks(list), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(list.selectedIndex(), 0u);
}

TEST(RadioList, LayOutStacksButtonsAndPictures) {
  RadioListModel list = listOf(2);
  const auto places = list.LayOut(200);
  ASSERT_EQ(places.size(), 2u);
  // Button 15 high and 40 narrower than the view at x 15; picture 20 below
  // the button's top; next button 5 below the picture (picture heights 10, 11).
  EXPECT_EQ(places[0].button, (RECT{15, 5, 175, 20}));
  EXPECT_EQ(places[0].picture, (POINT{15, 25}));
  EXPECT_EQ(places[1].button.top, 5 + 20 + 10 + 5);
  EXPECT_EQ(places[1].picture.y, places[1].button.top + 20);
  EXPECT_EQ(list.totalHeight(), 5 + (20 + 10 + 5) + (20 + 11 + 5));
  EXPECT_TRUE(list.needsScrollBar(list.totalHeight() - 1));
  EXPECT_FALSE(list.needsScrollBar(list.totalHeight()));
}

TEST(RadioList, SelectByValue) {
  RadioListModel list = listOf(3);
  list.SelectByValue(102);
  EXPECT_EQ(list.selectedIndex(), 2u);
  EXPECT_EQ(ticks(list), (std::vector<bool>{false, false, true}));
  // A value no item carries unticks everything and keeps the selection.
  list.SelectByValue(7);
  EXPECT_EQ(ticks(list), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(list.selectedIndex(), 2u);
}

TEST(RadioList, SelectByIndexTicksWithoutSelecting) {
  RadioListModel list = listOf(3);
  list.SelectByIndex(1);
  EXPECT_EQ(ticks(list), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(list.selectedIndex(), 0u);
}

// Past the eleventh item too, the ticked item is the selected one.
TEST(RadioList, EveryItemRoutesItsClick) {
  RadioListModel list = listOf(13);
  for (std::size_t k : {10u, 11u, 12u, 0u}) {
    EXPECT_TRUE(list.click(k)) << k;
    EXPECT_EQ(list.selectedIndex(), k);
    std::vector<bool> expected(13, false);
    expected[k] = true;
    EXPECT_EQ(ticks(list), expected) << k;
  }
  EXPECT_FALSE(list.click(13));  // out of range: nothing at all
  EXPECT_EQ(list.selectedIndex(), 0u);
  EXPECT_TRUE(list.items()[0].ticked);
}

}  // namespace
