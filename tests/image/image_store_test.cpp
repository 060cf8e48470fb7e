/*
 * Checks how CImageControl turns bitmap pixels into class numbers, recolours and copies images,
 * and loads and releases its sets of pictures. The class tests build an XML tree and a bitmap in
 * memory, point currentImage at the bitmap, call ReadImage on the bitmap group and then fetch
 * records with FindImage by name and list position. ReadImage appends a list to imageContents per
 * call, so that position follows the order of the calls and not the window number. The records
 * point into the XML tree, so the tests declare the tree and the bitmap before the store that uses
 * them. The last group of tests runs ReadImageSet on real files, whose widths show which file was
 * loaded.
 */
#include "engine/image/image_control.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/image/colour.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
#include "platform/files.h"
#include "platform/image.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::describeColour;
using testing_support::makeImage;
using testing_support::pixelAt;
using testing_support::setPixelAt;

// Exposes the protected loader so that one window's group can be read
// against a bitmap built in the test.
class Store : public CImageControl {
 public:
  using CImageControl::ReadImage;
};

// One Bitmap element of a layout. Negative numbers are allowed and stand for values relative to
// the window size.
struct Entry {
  std::u16string name;
  std::int32_t x, y, width, height;
};

// Fills a layout root the way the layouts are shaped: child 0 the bitmap list
// holding the bitmap group, child 1 the control list whose first entry (the
// window entry) has a position entry giving the window size.
_tagXMLNode* buildLayout(_tagXMLNode& root, std::int32_t windowWidth, std::int32_t windowHeight,
                         const std::vector<Entry>& entries) {
  // The bitmap list has to be added before the control list, because the two are told apart by
  // their child position under the root.
  _tagXMLNode* group = root.AddChildNode(u"BitmapList")->AddChildNode(u"Bitmaps");
  for (const Entry& e : entries) {
    _tagXMLNode* b = group->AddChildNode(u"Bitmap");
    // The order of these five attributes matters: the loader goes by position, as the layouts
    // further down show, where all five attributes share one name and are still read properly.
    b->AddAttribute(u"name", e.name);
    b->AddAttribute(u"x", formatDecimal(e.x));
    b->AddAttribute(u"y", formatDecimal(e.y));
    b->AddAttribute(u"width", formatDecimal(e.width));
    b->AddAttribute(u"height", formatDecimal(e.height));
  }
  // ReadImage is handed only the group, so the window size must be reachable from there by way of
  // the group's parents.
  _tagXMLNode* window = root.AddChildNode(u"ControlList")->AddChildNode(u"Control");
  window->AddAttribute(u"name", u"Window");
  _tagXMLNode* position = window->AddChildNode(u"position");
  position->AddAttribute(u"left", u"0");
  position->AddAttribute(u"top", u"0");
  position->AddAttribute(u"width", formatDecimal(windowWidth));
  position->AddAttribute(u"height", formatDecimal(windowHeight));
  // The group is part of root's tree, so the pointer is good only while root lives.
  return group;
}

// The class numbers expected below are 1 for white, 2 for black, 3 for blue and 4 for red. A
// colour that matches none of them, such as kOther, gives 0.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kOther = RGB(90, 90, 90);

TEST(PixelClasses, ExactColoursRowByRowOnABottomUpBitmap) {
  // The kOther fill makes every pixel that is not set below come out as class 0.
  CImage bitmap = makeImage(8, 5, kOther);
  // Key colours and near misses inside the entry (2, 1) 5 x 3.
  setPixelAt(bitmap, 3, 1, kWhite);              // index 0 * 5 + 1
  setPixelAt(bitmap, 2, 3, kBlack);              // index 2 * 5 + 0
  setPixelAt(bitmap, 6, 2, kBlue);               // index 1 * 5 + 4
  setPixelAt(bitmap, 4, 2, kRed);                // index 1 * 5 + 2
  // Near misses differ from a key colour by 1 in a single channel, so a comparison with even the
  // smallest tolerance would fail here.
  setPixelAt(bitmap, 5, 1, RGB(254, 255, 255));  // not white
  setPixelAt(bitmap, 6, 3, RGB(255, 0, 1));      // not red
  setPixelAt(bitmap, 2, 1, RGB(0, 0, 254));      // not blue
  setPixelAt(bitmap, 1, 1, kWhite);              // outside the entry
  // The engine reads the same pixel that GetPixel names.
  ASSERT_EQ(bitmap.GetPixel(3, 1), kWhite);
  ASSERT_EQ(bitmap.GetPixel(2, 3), kBlack);
  // A negative pitch means that the rows are stored bottom-up. Without this check the test could
  // pass on a top-down bitmap and prove nothing about row order.
  ASSERT_LT(bitmap.GetPitch(), 0);

  _tagXMLNode root;
  // Classes are stored row by row from the entry's own corner, at index (y - 1) * 5 + (x - 2). The
  // blue pixel (6, 2) therefore lands at 1 * 5 + 4 = 9.
  _tagXMLNode* group = buildLayout(root, 8, 5, {{u"entry", 2, 1, 5, 3}});
  Store store;
  // This has to be set before ReadImage, which takes no bitmap argument and reads its pixels
  // through this pointer.
  store.currentImage = &bitmap;
  store.ReadImage(group);
  ASSERT_EQ(store.imageContents.size(), 1u);
  const EachImageContents* record = store.FindImage(u"entry", 0);
  ASSERT_NE(record, nullptr);
  // The pointers are compared, so the record must refer to the layout's own node and not to a
  // copy.
  EXPECT_EQ(record->node, group->childAt(0));
  const std::vector<std::int32_t> expected = {
      0, 1, 0, 0, 0,  // row 1: (2,1) near-blue, (3,1) white, (5,1) near-white
      0, 0, 4, 0, 3,  // row 2: (4,2) red, (6,2) blue
      2, 0, 0, 0, 0,  // row 3: (2,3) black, (6,3) near-red
  };
  EXPECT_EQ(record->classes, expected);
}

TEST(PixelClasses, NegativeValuesCountFromTheWindowSize) {
  CImage bitmap = makeImage(275, 20, kOther);
  // White at both ends and black right outside them: a range that is off by one column would show
  // a 2 at one end and lose the 1 at the other.
  for (std::int32_t x : {255, 264}) setPixelAt(bitmap, x, 2, kWhite);  // the entry's first and last column
  for (std::int32_t x : {254, 265}) setPixelAt(bitmap, x, 2, kBlack);  // just outside it
  setPixelAt(bitmap, 260, 17, kRed);                                   // y -3 -> row 17

  _tagXMLNode root;
  // x and width count from the window width, y and height from its height. leftShift starts at 275
  // - 20 = 255, widthShift is 275 - 265 = 10 wide, and bottom sits at row 20 - 3 = 17 with a
  // height of 20 - 19 = 1.
  _tagXMLNode* group = buildLayout(
      root, 275, 20, {{u"leftShift", -20, 2, 10, 1}, {u"widthShift", 255, 2, -265, 1}, {u"bottom", 260, -3, 1, -19}});
  Store store;
  store.currentImage = &bitmap;
  store.ReadImage(group);
  // Both entries resolve to columns 255 to 264 of row 2, one through a negative x and the other
  // through a negative width, so they must give the same classes.
  for (const char16_t* name : {u"leftShift", u"widthShift"}) {
    const EachImageContents* r = store.FindImage(name, 0);
    ASSERT_NE(r, nullptr);
    const std::vector<std::int32_t> row = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(r->classes, row);
  }
  const EachImageContents* bottom = store.FindImage(u"bottom", 0);
  ASSERT_NE(bottom, nullptr);
  // This is a list with the single element 4, the class of red, and not a list of four elements.
  EXPECT_EQ(bottom->classes, std::vector<std::int32_t>{4});
  // The layout keeps its relative values; only the classes are resolved.
  EXPECT_EQ(*bottom->node->attributeValueAt(2), u"-3");
}

TEST(PixelClasses, PixelsBeyondTheBitmapAreClassZero) {
  CImage bitmap = makeImage(10, 4, kWhite);
  _tagXMLNode root;
  // 4 x 3 fits the pixel budget of the 10 x 4 bitmap (40) but reaches past
  // its right and bottom edges.
  _tagXMLNode* group = buildLayout(root, 10, 4, {{u"over", 8, 2, 4, 3}});
  Store store;
  store.currentImage = &bitmap;
  store.ReadImage(group);
  const EachImageContents* r = store.FindImage(u"over", 0);
  ASSERT_NE(r, nullptr);
  // Columns 8 and 9 and rows 2 and 3 lie in the bitmap, while columns 10 and 11 and row 4 do not.
  // The list keeps its full 4 * 3 = 12 elements, so the index of a pixel does not shift when part
  // of the entry is cut off.
  EXPECT_EQ(r->classes, (std::vector<std::int32_t>{1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(PixelClasses, UnloadableBitmapListsEntriesWithZeroClasses) {
  // A CImage that was never given a bitmap stands for a picture that failed to load.
  CImage empty;
  _tagXMLNode root;
  _tagXMLNode* group = buildLayout(root, 50, 50, {{u"a", 0, 0, 3, 2}});
  Store store;
  store.currentImage = &empty;
  store.ReadImage(group);
  const EachImageContents* r = store.FindImage(u"a", 0);
  ASSERT_NE(r, nullptr);
  // The entry keeps all 3 * 2 = 6 classes. A missing bitmap is thus not treated as one with a
  // budget of zero pixels, which would have left the list empty.
  EXPECT_EQ(r->classes, std::vector<std::int32_t>(6, 0));
}

TEST(ImageLookup, ZeroSizeDuplicatesCaseAndPositions) {
  CImage bitmap = makeImage(20, 10, kOther);
  _tagXMLNode root;
  _tagXMLNode* group = buildLayout(root, 20, 10,
                                   {{u"empty", 3, 3, 0, 4},
                                    {u"flat", 3, 3, 5, 0},
                                    {u"dup", 0, 0, 1, 1},
                                    {u"dup", 5, 5, 2, 2},
                                    {u"Play", 1, 1, 1, 1}});
  Store store;
  store.currentImage = &bitmap;
  store.ReadImage(group);
  // Entries without area and entries with a repeated name still get a record, so records and
  // layout nodes stay in step.
  ASSERT_EQ(store.imageContents[0].size(), 5u);

  // Zero is a plain size and not a relative one. Had it been added to the window width of 20,
  // "empty" would have held 20 * 4 = 80 classes.
  for (const char16_t* name : {u"empty", u"flat"}) {
    const EachImageContents* r = store.FindImage(name, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->classes.empty());
  }
  // The first entry of a name wins. The size tells them apart: the first "dup" has 1 class, the
  // second would have 4.
  EachImageContents* dup = store.FindImage(u"dup", 0);
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(dup->node, group->childAt(2));
  EXPECT_EQ(dup->classes.size(), 1u);
  EXPECT_EQ(store.GetImageNode(u"dup", 0), dup);

  EXPECT_EQ(store.FindImage(u"play", 0), nullptr);  // case-sensitive
  EXPECT_NE(store.FindImage(u"Play", 0), nullptr);
  EXPECT_EQ(store.FindImage(u"missing", 0), nullptr);
  // Only list 0 exists after a single ReadImage, so positions 1, -1 and INT_MAX are out of range
  // and must give null instead of reading past the list.
  EXPECT_EQ(store.FindImage(u"dup", 1), nullptr);
  EXPECT_EQ(store.FindImage(u"dup", -1), nullptr);
  EXPECT_EQ(store.GetImageNode(u"dup", INT_MAX), nullptr);
}

TEST(ImageLookup, HostileEntriesAllocateNothingTheyDoNotNeed) {
  CImage bitmap = makeImage(30, 20, kWhite);  // 600 pixels
  _tagXMLNode root;
  // An entry gets classes only if its resolved area is at most the bitmap's 600 pixels. The area
  // needs more than 32 bits: INT_MAX times itself wraps to 1 there, which would slip under the
  // limit. farAway and farLeft are small enough to get classes, but their pixel positions must
  // survive additions near the ends of the integer range.
  _tagXMLNode* group = buildLayout(root, 30, 20,
                                   {{u"huge", 0, 0, INT_MAX, INT_MAX},
                                    {u"wrap32", 0, 0, 70000, 70000},       // 4.9e9: wraps a 32-bit product
                                    {u"tooMany", 0, 0, 601, 1},            // more pixels than the bitmap
                                    {u"budget", 0, 0, 600, 1},             // exactly the bitmap's count
                                    {u"negative", 0, 0, INT_MIN, 5},       // still negative after + 30
                                    {u"farAway", INT_MIN, INT_MAX, 2, 2},  // entirely outside
                                    {u"farLeft", -1000, 0, 2, 1}});        // -970 after + 30
  _tagXMLNode* fewAttributes = group->AddChildNode(u"Bitmap");
  fewAttributes->AddAttribute(u"name", u"short");
  fewAttributes->AddAttribute(u"x", u"1");
  group->AddChildNode(u"Bitmap");  // no attributes at all
  Store store;
  store.currentImage = &bitmap;
  store.ReadImage(group);
  // Seven entries from buildLayout plus the two incomplete ones: a node with missing attributes
  // still takes its place in the list.
  ASSERT_EQ(store.imageContents[0].size(), 9u);
  // These are refused for their size or for lacking one, yet they can still be found by name.
  for (const char16_t* name : {u"huge", u"wrap32", u"tooMany", u"negative", u"short"}) {
    const EachImageContents* r = store.FindImage(name, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->classes.empty());
  }
  const EachImageContents* budget = store.FindImage(u"budget", 0);
  ASSERT_NE(budget, nullptr);
  EXPECT_EQ(budget->classes.size(), 600u);
  EXPECT_EQ(budget->classes[29], 1);  // (29, 0) lies in the bitmap
  EXPECT_EQ(budget->classes[30], 0);  // (30, 0) does not
  // Being outside the bitmap does not make an entry empty: 2 * 2 and 2 * 1 classes are stored, all
  // of them 0.
  EXPECT_EQ(store.FindImage(u"farAway", 0)->classes, std::vector<std::int32_t>(4, 0));
  EXPECT_EQ(store.FindImage(u"farLeft", 0)->classes, std::vector<std::int32_t>(2, 0));
}

TEST(ImageLookup, LayoutsMissingTheirWindowEntry) {
  CImage bitmap = makeImage(10, 10, kWhite);
  // A group whose root has no control list: the window size reads as 0, so
  // x -2 stays -2 and only columns 0 and 1 of the entry are in the bitmap.
  _tagXMLNode root;
  // The tree is built by hand because buildLayout always adds a window entry, which is just what
  // has to be absent here.
  _tagXMLNode* group = root.AddChildNode(u"BitmapList")->AddChildNode(u"Bitmaps");
  _tagXMLNode* b = group->AddChildNode(u"Bitmap");
  // The values are name, x, y, width and height in that order. The attribute name "a" carries no
  // meaning.
  for (const char16_t* v : {u"edge", u"-2", u"0", u"4", u"1"}) b->AddAttribute(u"a", v);
  // A window entry without a position entry reads the same.
  _tagXMLNode root2;
  _tagXMLNode* group2 = root2.AddChildNode(u"BitmapList")->AddChildNode(u"Bitmaps");
  root2.AddChildNode(u"ControlList")->AddChildNode(u"Control");
  _tagXMLNode* b2 = group2->AddChildNode(u"Bitmap");
  for (const char16_t* v : {u"edge2", u"-2", u"0", u"4", u"1"}) b2->AddAttribute(u"a", v);
  // A group with no parent at all.
  _tagXMLNode orphan;
  _tagXMLNode* b3 = orphan.AddChildNode(u"Bitmap");
  for (const char16_t* v : {u"edge3", u"-2", u"0", u"4", u"1"}) b3->AddAttribute(u"a", v);

  Store store;
  store.currentImage = &bitmap;
  // The order of these calls fixes the list positions 0 to 3 used in the checks below.
  store.ReadImage(group);
  store.ReadImage(group2);
  store.ReadImage(&orphan);
  store.ReadImage(nullptr);  // no group: an empty list keeps the positions
  ASSERT_EQ(store.imageContents.size(), 4u);
  EXPECT_TRUE(store.imageContents[3].empty());
  // The entry covers columns -2 to 1. The first two are outside and give 0, the other two are
  // white and give 1.
  const std::vector<std::int32_t> expected = {0, 0, 1, 1};
  EXPECT_EQ(store.FindImage(u"edge", 0)->classes, expected);
  EXPECT_EQ(store.FindImage(u"edge2", 1)->classes, expected);
  EXPECT_EQ(store.FindImage(u"edge3", 2)->classes, expected);
}

TEST(AddImage, GivenColourStepsAndContrast) {
  CImage image = makeImage(3, 2, RGB(9, 9, 9));
  const std::int32_t classes[] = {1, 2, 4,   // row 0
                                  0, 3, 1};  // row 1
  const COLORREF colour = RGB(96, 64, 32);
  // A given colour replaces the pixel's own as the starting point. Class 1 adds 100 to each
  // channel, so (96, 64, 32) becomes (196, 164, 132) and not the (109, 109, 109) that the image's
  // own pixels would give.
  CImageControl().AddImage(&image, classes, &colour);
  EXPECT_EQ(pixelAt(image, 0, 0), RGB(196, 164, 132)) << describeColour(pixelAt(image, 0, 0));
  // Class 2 subtracts 80 and stops at 0: 96 - 80 = 16, while 64 and 32 would fall below zero.
  EXPECT_EQ(pixelAt(image, 1, 0), RGB(16, 0, 0)) << describeColour(pixelAt(image, 1, 0));
  EXPECT_EQ(pixelAt(image, 2, 0), AutoColorConvert(colour));  // lightness 64: brightened
  // Class 0 leaves the pixel as it was.
  EXPECT_EQ(pixelAt(image, 0, 1), RGB(9, 9, 9));
  EXPECT_EQ(pixelAt(image, 1, 1), RGB(9, 9, 9));        // class 3 is never acted on
  EXPECT_EQ(pixelAt(image, 2, 1), RGB(196, 164, 132));  // index 5 is (2, 1), not (1, 2)
}

TEST(AddImage, OwnColoursAndAContrastTakenBeforeTheLoop) {
  CImage image = makeImage(4, 2, RGB(9, 9, 9));
  setPixelAt(image, 0, 0, RGB(130, 130, 130));  // class 2: darkened before the accent pixel is reached
  setPixelAt(image, 1, 0, RGB(10, 20, 250));
  setPixelAt(image, 2, 0, RGB(70, 100, 30));
  // Index 7 is pixel (3, 1) in an image 4 wide, so the one class 4 pixel is reached last, after
  // the pixel its colour depends on has already been changed.
  const std::int32_t classes[] = {2, 1, 2, 0, 0, 0, 0, 4};
  CImageControl().AddImage(&image, classes, nullptr);
  EXPECT_EQ(pixelAt(image, 0, 0), RGB(50, 50, 50));
  // With no colour given, each step starts from the pixel's own colour: 10 + 100 and 20 + 100 fit,
  // while 250 + 100 is held at 255.
  EXPECT_EQ(pixelAt(image, 1, 0), RGB(110, 120, 255));
  EXPECT_EQ(pixelAt(image, 2, 0), RGB(0, 20, 0));
  // AutoChangeValue of the original (130, 130, 130), not of the darkened pixel.
  EXPECT_EQ(pixelAt(image, 3, 1), RGB(50, 50, 50)) << describeColour(pixelAt(image, 3, 1));
}

TEST(AddImage, ShortClassArraysAndEmptyImages) {
  CImage image = makeImage(3, 3, RGB(100, 100, 100));
  const std::int32_t classes[] = {1, 1, 1, 1};  // covers row 0 and pixel (0, 1)
  CImageControl().AddImage(&image, classes, nullptr);
  // Indexes 2 and 3 are pixels (2, 0) and (0, 1), the last two the array covers. Pixel (1, 1) has
  // index 4, past the end, and must stay untouched.
  EXPECT_EQ(pixelAt(image, 2, 0), RGB(200, 200, 200));
  EXPECT_EQ(pixelAt(image, 0, 1), RGB(200, 200, 200));
  EXPECT_EQ(pixelAt(image, 1, 1), RGB(100, 100, 100));
  EXPECT_EQ(pixelAt(image, 2, 2), RGB(100, 100, 100));
  CImage none;
  // There is no result to check for a null image or a null pointer. The test is that both calls
  // return.
  CImageControl().AddImage(&none, classes, nullptr);
  CImageControl().AddImage(nullptr, classes, nullptr);
}

TEST(ImageCat, BlockCopyClippedToTheTarget) {
  CImage source = makeImage(4, 3, 0);
  for (std::int32_t y = 0; y < 3; ++y) {
    // Red encodes the column and green the row, so a block copied with the wrong offset cannot
    // match by chance.
    for (std::int32_t x = 0; x < 4; ++x) setPixelAt(source, x, y, RGB(10 + x, 20 + y, 30));
  }
  struct Case {
    std::int32_t x, y;
  };
  // In order: wholly inside, cut at the right and bottom, cut at the left and top, just past the
  // right edge, and so far off that the position arithmetic itself could overflow.
  for (const Case c : {Case{1, 1}, Case{4, 3}, Case{-2, -1}, Case{6, 0}, Case{INT_MIN, INT_MAX}}) {
    CImage target = makeImage(6, 5, kOther);
    CImageControl().ImageCat(c.x, c.y, &target, &source);
    for (std::int32_t y = 0; y < 5; ++y) {
      for (std::int32_t x = 0; x < 6; ++x) {
        // The subtraction is done in 64 bits because 0 - INT_MIN does not fit in 32. For the
        // position (-2, -1), target pixel (0, 0) maps to source pixel (2, 1), which is RGB(12, 21,
        // 30).
        const std::int64_t sx = std::int64_t{x} - c.x, sy = std::int64_t{y} - c.y;
        const COLORREF expected = (sx >= 0 && sx < 4 && sy >= 0 && sy < 3)
                                      ? RGB(static_cast<std::uint8_t>(10 + sx), static_cast<std::uint8_t>(20 + sy), 30)
                                      : kOther;
        ASSERT_EQ(pixelAt(target, x, y), expected) << "at " << c.x << "," << c.y << ": pixel " << x << "," << y;
      }
    }
  }
  // Into itself: the copy reads the picture as it was.
  CImage self = makeImage(3, 1, 0);
  setPixelAt(self, 0, 0, RGB(1, 0, 0));
  setPixelAt(self, 1, 0, RGB(2, 0, 0));
  CImageControl().ImageCat(1, 0, &self, &self);
  EXPECT_EQ(pixelAt(self, 1, 0), RGB(1, 0, 0));
  // A plain copy from left to right would overwrite pixel 1 before reading it and carry the 1 on
  // to here. The third source column falls off the edge.
  EXPECT_EQ(pixelAt(self, 2, 0), RGB(2, 0, 0));
}

TEST(StoreRelease, ClearBmpKeepsTheLyricAndPlaylistPictures) {
  CImageControl store;
  // Gives each picture array real 2 x 2 bitmaps and adds one list with one record, so that a later
  // null or empty check proves a release and not just the initial state.
  auto fill = [&store] {
    for (auto* images : {&store.windowImages, &store.spareImages, &store.previewPictures, &store.cleanPictures,
                         &store.sampleImages, &store.sampleSources}) {
      for (CImage& image : *images) image = makeImage(2, 2);
    }
    for (CImage& image : store.skinPictures) image = makeImage(2, 2);
    store.imageContents.emplace_back();
    store.imageContents.back().push_back(std::make_unique<EachImageContents>());
  };
  store.ClearBmp();  // on an empty store
  store.DestroyImage();
  fill();
  // Set to a value that can be recognised, to show that ClearBmp drops pictures and lists but
  // leaves this number alone.
  store.mainWidth = 275;
  store.ClearBmp();
  EXPECT_TRUE(store.imageContents.empty());
  EXPECT_TRUE(store.windowImages[3].IsNull());
  EXPECT_TRUE(store.sampleSources[6].IsNull());
  EXPECT_TRUE(store.skinPictures[0].IsNull());
  EXPECT_TRUE(store.skinPictures[1].IsNull());
  // Skin pictures 2 and 3 outlive ClearBmp, so DestroyImage is needed to release them.
  EXPECT_FALSE(store.skinPictures[2].IsNull());
  EXPECT_FALSE(store.skinPictures[3].IsNull());
  EXPECT_EQ(store.mainWidth, 275);
  store.DestroyImage();
  EXPECT_TRUE(store.skinPictures[2].IsNull());
  EXPECT_TRUE(store.skinPictures[3].IsNull());

  // The store is filled again because the previous DestroyImage ran after ClearBmp and had little
  // left to do. This time it must release everything on its own.
  fill();
  store.DestroyImage();
  for (const CImage& image : store.skinPictures) EXPECT_TRUE(image.IsNull());
  EXPECT_TRUE(store.previewPictures[0].IsNull());
  EXPECT_TRUE(store.imageContents.empty());
}

TEST(StoreRelease, WindowImageIndexes) {
  CImageControl store;
  // The valid indexes are 0 to 6. Anything else gives null, and a valid one gives the address of
  // the store's own image, not of a copy.
  EXPECT_EQ(store.GetWindowImage(-1), nullptr);
  EXPECT_EQ(store.GetWindowImage(7), nullptr);
  EXPECT_EQ(store.GetWindowImage(0), &store.windowImages[0]);
  EXPECT_EQ(store.GetWindowImage(6), &store.windowImages[6]);
}

// A theme folder and a template on disk, each bitmap a distinct size so that
// the test can tell which file went where. Names on disk differ in case from
// the names the store asks for.
class ImageSetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "theme");
    fs::create_directories(root_ / "tpl" / "Template3");
    // Both name lists are in window order, so index i is the same window in each of them and in
    // the store's arrays.
    const char* themeBitmaps[] = {"control.bmp",       "EQUALIZER.bmp",   "Lyric.BMP",     "playlist.bmp",
                                  "Control_shade.bmp", "lyric_Shade.bmp", "mireloBAND.bmp"};
    const char* themeSamples[] = {"ControlSample.bmp",   "equalizersample.bmp",     "LyricSample.bmp",
                                  "PlaylistSample.bmp",  "control_shadesample.bmp", "Lyric_ShadeSample.bmp",
                                  "MireloBandSample.bmp"};
    // The width identifies the file: window i has a theme bitmap 10 + i wide and a sample 30 + i
    // wide, while the template files use 50 and up.
    for (int i = 0; i < kWindowImageCount; ++i) {
      save(root_ / "theme" / themeBitmaps[i], 10 + i, 5);
      save(root_ / "theme" / themeSamples[i], 30 + i, 5);
    }
    // The template's main bitmap and sample lie beside the template, and those of the band lie in
    // a folder named after it.
    save(root_ / "tpl" / "Template3.BMP", 50, 5);
    save(root_ / "tpl" / "template3_sample.bmp", 51, 5);
    save(root_ / "tpl" / "Template3" / "mirelobAND.bmp", 56, 5);
    save(root_ / "tpl" / "Template3" / "MireloBandSample.bmp", 57, 5);
    // The entry's name carries the number of its layout, so a record found by name also shows
    // which layout it was read from.
    for (int i = 0; i < 13; ++i) buildLayout(roots_[i], 100, 50, {{u"w" + formatDecimal(i), 0, 0, 1, 1}});
  }

  // Returns void because the ASSERT macros can only be used in functions that do.
  static void save(const fs::path& path, std::int32_t width, std::int32_t height) {
    ASSERT_EQ(makeImage(width, height, kWhite).Save(path), ImageStatus::kOk) << path;
  }

  // The wizard's form: a theme folder ending in a backslash, backslash joins.
  std::u16string themeFolder() const { return EnginePath(root_ / "theme") + u"\\"; }
  // The fixture writes no .xml file at this path. The loads need only the path itself, from which
  // the bitmap names and the folder follow.
  std::u16string templatePath() const { return EnginePath(root_ / "tpl") + u"\\template3.xml"; }

  // Must be declared before root_, which refers to the path held in here. Members are initialised
  // in the order of their declaration.
  testing_support::TempFolder temp_;
  const fs::path& root_ = temp_.path();
  std::array<_tagXMLNode, 13> roots_;
};

TEST_F(ImageSetFiles, OnlyMainSkinLoadsSevenWindowsFromTemplateAndTheme) {
  CImageControl store;
  store.ReadImageSet(themeFolder(), roots_.data(), templatePath(), 0);
  // Windows 0 and 6 come from the template (50 and 56), windows 1 to 5 from the theme (10 + i).
  const std::int32_t bitmapWidths[] = {50, 11, 12, 13, 14, 15, 56};
  const std::int32_t sampleWidths[] = {51, 31, 32, 33, 34, 35, 57};
  for (int i = 0; i < kWindowImageCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(store.windowImages[i].GetWidth(), bitmapWidths[i]);
    EXPECT_EQ(store.sampleImages[i].GetWidth(), sampleWidths[i]);
    // The same sample file is loaded into both arrays, but each copy has its own pixel memory, so
    // drawing on one leaves the other as it was loaded.
    EXPECT_EQ(store.sampleSources[i].GetWidth(), sampleWidths[i]);
    EXPECT_NE(store.sampleSources[i].GetBits(), store.sampleImages[i].GetBits());  // two separate images
  }
  ASSERT_EQ(store.imageContents.size(), 7u);
  for (int i = 0; i < kWindowImageCount; ++i) {
    const EachImageContents* r = store.FindImage(u"w" + formatDecimal(i), i);
    ASSERT_NE(r, nullptr) << i;
    EXPECT_EQ(r->node, roots_[i].childAt(0)->childAt(0)->childAt(0));
    EXPECT_EQ(r->classes, std::vector<std::int32_t>{1});  // read from that window's (white) bitmap
  }
  // currentImage is moved from window to window during the load and is left on the last one.
  EXPECT_EQ(store.currentImage, &store.windowImages[6]);
}

TEST_F(ImageSetFiles, WholeSkinSkipsLyricAndPlaylist) {
  CImageControl store;
  // With 1 as the last argument windows 2 and 3 are left out, and they get no list either.
  store.ReadImageSet(themeFolder(), roots_.data(), templatePath(), 1);
  EXPECT_TRUE(store.GetWindowImage(2)->IsNull());
  EXPECT_TRUE(store.GetWindowImage(3)->IsNull());
  EXPECT_TRUE(store.sampleImages[2].IsNull());
  ASSERT_EQ(store.imageContents.size(), 5u);
  // The lists close up over the skipped windows: window 4 is found at position 2 and window 6 at
  // position 4. Callers cannot use the window number as the position here.
  EXPECT_NE(store.FindImage(u"w1", 1), nullptr);
  EXPECT_NE(store.FindImage(u"w4", 2), nullptr);
  EXPECT_NE(store.FindImage(u"w5", 3), nullptr);
  EXPECT_NE(store.FindImage(u"w6", 4), nullptr);
  EXPECT_EQ(store.FindImage(u"w2", 2), nullptr);
}

TEST_F(ImageSetFiles, WithoutTheTemplateMainAndBandComeFromTheTheme) {
  CImageControl store;
  // Must come before ReadImageSet, which then ignores the template path it is still given.
  store.SetUseTemplate(0);
  store.ReadImageSet(themeFolder(), roots_.data(), templatePath(), 0);
  EXPECT_EQ(store.windowImages[0].GetWidth(), 10);
  EXPECT_EQ(store.sampleImages[0].GetWidth(), 30);
  // The band is window 6, so its theme bitmap is 10 + 6 = 16 wide and its sample 30 + 6 = 36.
  EXPECT_EQ(store.windowImages[6].GetWidth(), 16);
  EXPECT_EQ(store.sampleSources[6].GetWidth(), 36);
}

TEST_F(ImageSetFiles, MissingFilesAndLayoutsLeaveEmptyImagesAndLists) {
  std::array<_tagXMLNode, 13> bare;  // no bitmap lists at all
  CImageControl store;
  store.ReadImageSet(EnginePath(root_ / "nowhere") + u"/", bare.data(), u"x", 0);
  // A window whose files and layout are missing still gets an empty list, which keeps the
  // positions of the others right.
  ASSERT_EQ(store.imageContents.size(), 7u);
  for (int i = 0; i < kWindowImageCount; ++i) {
    EXPECT_TRUE(store.windowImages[i].IsNull()) << i;
    EXPECT_TRUE(store.imageContents[i].empty()) << i;
  }
  // A second read without a release appends a second set of lists.
  store.ReadImageSet(themeFolder(), nullptr, templatePath(), 1);
  // 7 lists from the first read plus 5 from the second, although the second was given no layouts
  // at all.
  EXPECT_EQ(store.imageContents.size(), 12u);
  // Images are replaced in place, unlike the lists: window 1 was null after the first read and now
  // holds the theme's bitmap.
  EXPECT_EQ(store.windowImages[1].GetWidth(), 11);
}

}  // namespace
