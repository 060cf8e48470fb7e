#include "engine/template/template_make.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/text.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::makeImage;
using testing_support::setPixelAt;
using Classes = std::vector<std::int32_t>;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// One bitmap entry of a template: name, x, y, width, height as written.
struct Entry {
  std::string x, y, w, h;
};

// A template with three window bitmaps (never classified), then `entries`,
// and a window entry of the given size.
std::string templateText(const std::vector<Entry>& entries, int width = 300, int height = 100) {
  std::string text = "<Skin>\r\n<Bitmaps>\r\n\t<Group>\r\n";
  for (int i = 0; i < 3; ++i)
    text += "\t\t<b name=\"window" + std::to_string(i) + "\" x=\"1\" y=\"1\" w=\"1\" h=\"1\"/>\r\n";
  int n = 0;
  for (const Entry& e : entries) {
    text += "\t\t<b name=\"e" + std::to_string(n++) + "\" x=\"" + e.x + "\" y=\"" + e.y + "\" w=\"" + e.w + "\" h=\"" +
            e.h + "\"/>\r\n";
  }
  text += "\t</Group>\r\n</Bitmaps>\r\n<Controls><c name=\"Window\" kind=\"Static\"><pos l=\"0\" t=\"0\" w=\"" +
          std::to_string(width) + "\" h=\"" + std::to_string(height) + "\"/></c></Controls>\r\n</Skin>\r\n";
  return text;
}

// A temporary template folder, removed when the test ends.
class TemplateFolder : public ::testing::Test {
 protected:
  std::u16string write(const std::string& name, const std::string& text) {
    std::ofstream(root_ / name, std::ios::binary) << text;
    return Utf8ToUtf16((root_ / name).string());
  }
  void writeBitmap(const std::string& name, const CImage& image) {
    ASSERT_EQ(image.Save(root_ / name), ImageStatus::kOk);
  }
  std::u16string path(const std::string& name) const { return folder_.enginePath(name); }

  testing_support::TempFolder folder_;
  const fs::path& root_ = folder_.path();
};

const Classes& classesOf(CTemplateMake& t, std::size_t record) { return t.GetEachImageContents()->at(record)->classes; }

TEST_F(TemplateFolder, RecordsStartAtTheFourthEntry) {
  writeBitmap("template1.bmp", makeImage(10, 10, kGrey));
  {
    CTemplateMake t;
    EXPECT_EQ(t.Load(write("template1.xml", templateText({})), nullptr, 0, 0), 1);
    EXPECT_TRUE(t.GetEachImageContents()->empty());
  }
  CTemplateMake t;
  EXPECT_EQ(t.Load(write("template1.xml", templateText({{"1", "1", "2", "1"}, {"3", "3", "1", "2"}})), nullptr, 0, 0),
            1);
  const auto& records = *t.GetEachImageContents();
  ASSERT_EQ(records.size(), 2u);
  const _tagXMLNode* group = t.GetTemplateXml()->childAt(0)->childAt(0);
  EXPECT_EQ(records[0]->node, group->childAt(3));
  EXPECT_EQ(records[1]->node, group->childAt(4));
  EXPECT_EQ(records[0]->classes, (Classes{0, 0}));
  EXPECT_EQ(records[1]->classes, (Classes{0, 0}));
}

TEST_F(TemplateFolder, ClassesFollowTheFirstThreeBytesRowByRow) {
  // Entry 1, 1, 2, 2 covers (0, 0) to (1, 1): the array holds (0, 0), (1, 0),
  // (0, 1), (1, 1) in this order.
  CImage classImage = makeImage(4, 3, kGrey);
  setPixelAt(classImage, 0, 0, kWhite);
  setPixelAt(classImage, 1, 0, kBlack);
  setPixelAt(classImage, 0, 1, RGB(254, 255, 255));
  setPixelAt(classImage, 1, 1, kBlack);
  setPixelAt(classImage, 2, 0, RGB(0, 0, 1));
  setPixelAt(classImage, 3, 0, RGB(255, 255, 254));
  setPixelAt(classImage, 2, 1, RGB(1, 0, 0));
  setPixelAt(classImage, 3, 1, RGB(255, 254, 255));
  writeBitmap("template2.bmp", classImage);
  CTemplateMake t;
  ASSERT_EQ(
      t.Load(write("template2.xml", templateText({{"1", "1", "2", "2"}, {"3", "1", "2", "1"}, {"3", "2", "2", "1"}})),
             nullptr, 0, 0),
      1);
  EXPECT_EQ(classesOf(t, 0), (Classes{1, 2, 0, 2}));
  // All three bytes count: one byte off black or white is class 0.
  EXPECT_EQ(classesOf(t, 1), (Classes{0, 0}));
  EXPECT_EQ(classesOf(t, 2), (Classes{0, 0}));
}

TEST_F(TemplateFolder, NegativeValuesAreMeasuredFromTheWindowEntry) {
  // x = -9 - 1 + 300 = 290; a width of -298 is 2; y = -2 - 1 + 100 = 97 and
  // a height of -99 is 1. A y of -100 - 1 + 100 stays negative and reaches
  // above the image, where the class is 0.
  CImage classImage = makeImage(300, 100, kGrey);
  setPixelAt(classImage, 290, 0, kWhite);
  setPixelAt(classImage, 291, 0, kBlack);
  setPixelAt(classImage, 290, 97, kBlack);
  writeBitmap("template3.bmp", classImage);
  CTemplateMake t;
  ASSERT_EQ(t.Load(write("template3.xml", templateText({{"-9", "1", "2", "1"},
                                                        {"-9", "1", "-298", "1"},
                                                        {"-9", "-2", "1", "-99"},
                                                        {"-9", "-100", "1", "2"}})),
                   nullptr, 0, 0),
            1);
  EXPECT_EQ(classesOf(t, 0), (Classes{1, 2}));
  EXPECT_EQ(classesOf(t, 1), (Classes{1, 2}));
  EXPECT_EQ(classesOf(t, 2), (Classes{2}));
  EXPECT_EQ(classesOf(t, 3), (Classes{0, 1}));  // rows -1 (outside) and 0
}

TEST_F(TemplateFolder, AGivenImageSetsTheWindowSizeAndIsTheClassImage) {
  // 400 x 250 given: relative values count from 400 x 200, not from the
  // window entry and not from 250. The class bitmap beside the layout is not read.
  CImage given = makeImage(400, 250, kGrey);
  setPixelAt(given, 399, 189, kWhite);
  setPixelAt(given, 399, 239, kBlack);
  writeBitmap("template4.bmp", makeImage(400, 250, kBlack));
  CTemplateMake t;
  ASSERT_EQ(t.Load(write("template4.xml", templateText({{"0", "-10", "-399", "-199"}})), &given, 0, 0), 1);
  EXPECT_EQ(classesOf(t, 0), (Classes{1}));
  // A 32-bit image is read by its first three bytes as well.
  CImage given32 = makeImage(400, 250, kGrey, 32);
  setPixelAt(given32, 399, 189, kBlack);
  CTemplateMake t32;
  ASSERT_EQ(t32.Load(path("template4.xml"), &given32, 0, 0), 1);
  EXPECT_EQ(classesOf(t32, 0), (Classes{2}));
}

TEST_F(TemplateFolder, LoadShiftsEntriesOnlyForTheLyricAndPlaylistIndexes) {
  std::vector<Entry> entries;
  for (int i = 3; i < 20; ++i) entries.push_back({"1", std::to_string(i), "1", "1"});
  const std::u16string file = write("template5.xml", templateText(entries));
  struct Case {
    std::int32_t windowIndex;
    std::size_t first;  // first entry of the group that moves
  };
  const Case cases[] = {{0, 99}, {1, 99}, {2, 17}, {3, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowIndex);
    CTemplateMake t;
    ASSERT_EQ(t.Load(file, nullptr, c.windowIndex, 200), 1);
    const _tagXMLNode* group = t.GetTemplateXml()->childAt(0)->childAt(0);
    for (std::size_t i = 3; i < group->childCount(); ++i) {
      const int y = static_cast<int>(i) + (i >= c.first ? 200 : 0);
      EXPECT_EQ(*group->childAt(i)->attributeValueAt(2), Utf8ToUtf16(std::to_string(y))) << i;
    }
  }
  // Called directly, any other index moves every entry, by the height only.
  CTemplateMake t;
  ASSERT_EQ(t.LoadTemplateXml(file), 1);
  t.ApplyHeight(5, -3);
  EXPECT_EQ(*t.GetTemplateXml()->childAt(0)->childAt(0)->childAt(0)->attributeValueAt(2), u"-2");
}

TEST_F(TemplateFolder, AFailedLoadKeepsThePathAndHoldsNothing) {
  CTemplateMake t;
  const std::u16string missing = path("template9.xml");
  EXPECT_EQ(t.Load(missing, nullptr, 3, 200), 0);
  EXPECT_EQ(t.GetTemplatePathName(), missing);
  EXPECT_EQ(t.GetTemplateXml()->childCount(), 0u);
  EXPECT_TRUE(t.GetEachImageContents()->empty());
  EXPECT_EQ(t.LoadTemplateXml(path("")), 0);  // a folder is no template
}

TEST_F(TemplateFolder, TheClassBitmapIsFoundWithoutRegardToCaseAndMayBeMissing) {
  CImage classImage = makeImage(2, 1, kWhite);
  writeBitmap("TEMPLATE6.BMP", classImage);
  const std::vector<Entry> entries{{"1", "1", "2", "1"}};
  CTemplateMake found;
  ASSERT_EQ(found.Load(write("Template6.xml", templateText(entries)), nullptr, 0, 0), 1);
  EXPECT_EQ(classesOf(found, 0), (Classes{1, 1}));
  // No class bitmap at all: every pixel is class 0, the arrays keep their size.
  CTemplateMake missing;
  ASSERT_EQ(missing.Load(write("template7.xml", templateText({{"1", "1", "3", "2"}})), nullptr, 0, 0), 1);
  EXPECT_EQ(classesOf(missing, 0), (Classes(6, 0)));
}

TEST_F(TemplateFolder, RectanglesReachingOutsideTheClassImageReadOnlyInside) {
  CImage classImage = makeImage(4, 4, kWhite);
  writeBitmap("template8.bmp", classImage);
  CTemplateMake t;
  ASSERT_EQ(t.Load(write("template8.xml", templateText({{"4", "4", "3", "2"},        // columns 3..5, rows 3..4
                                                        {"-300", "-100", "2", "2"},  // from (-1, -1)
                                                        {"1", "1", "0", "5"},        // no width
                                                        {"1", "1", "-400", "1"}})),  // still negative
                   nullptr, 0, 0),
            1);
  EXPECT_EQ(classesOf(t, 0), (Classes{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(classesOf(t, 1), (Classes{0, 0, 0, 1}));
  EXPECT_TRUE(classesOf(t, 2).empty());
  EXPECT_TRUE(classesOf(t, 3).empty());
}

TEST_F(TemplateFolder, OversizedRectanglesGetNoArray) {
  writeBitmap("template10.bmp", makeImage(4, 4, kWhite));
  CTemplateMake t;
  ASSERT_EQ(t.Load(write("template10.xml", templateText({{"1", "1", "2147483647", "2147483647"},
                                                         {"1", "1", "65536", "2"},  // over the floor
                                                         {"1", "1", "65536", "1"},  // at the floor
                                                         {"1", "1", "1", "1"}})),
                   nullptr, 0, 0),
            1);
  ASSERT_EQ(t.GetEachImageContents()->size(), 4u);
  EXPECT_TRUE(classesOf(t, 0).empty());
  EXPECT_TRUE(classesOf(t, 1).empty());
  EXPECT_EQ(classesOf(t, 2).size(), 65536u);
  EXPECT_EQ(classesOf(t, 2)[0], 1);
  EXPECT_EQ(classesOf(t, 3), (Classes{1}));
}

TEST_F(TemplateFolder, AllRecordsTogetherStayWithinTheBudget) {
  // Each entry holds the most one entry may; the records stop getting arrays
  // once the template's budget is spent.
  constexpr std::int64_t kPerEntry = kTemplateClassFloor;
  constexpr std::int64_t kFitting = kTemplateClassBudget / kPerEntry;
  std::vector<Entry> entries(kFitting + 2, Entry{"1", "1", std::to_string(kPerEntry), "1"});
  CTemplateMake t;
  ASSERT_EQ(t.Load(write("template11.xml", templateText(entries)), nullptr, 0, 0), 1);
  ASSERT_EQ(t.GetEachImageContents()->size(), entries.size());
  EXPECT_EQ(classesOf(t, kFitting - 1).size(), static_cast<std::size_t>(kPerEntry));
  EXPECT_TRUE(classesOf(t, kFitting).empty());
  EXPECT_TRUE(classesOf(t, kFitting + 1).empty());
}

TEST_F(TemplateFolder, DamagedTemplatesDoNotFail) {
  const std::string texts[] = {
      "<Skin/>",
      "<Skin><Bitmaps/></Skin>",
      "<Skin><Bitmaps><Group><a/><b/><c/><d name=\"x\" x=\"1\"/><e/></Group></Bitmaps></Skin>",
      "not xml at all",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    CTemplateMake t;
    EXPECT_EQ(t.Load(write("damaged.xml", text), nullptr, 3, 200), 1);
    EXPECT_TRUE(t.GetEachImageContents()->empty());
  }
  // Entries without a window entry: relative values stay negative.
  CTemplateMake t;
  ASSERT_EQ(
      t.Load(write("nowindow.xml", "<S><B><G><a/><b/><c/><d n=\"x\" x=\"-1\" y=\"1\" w=\"2\" h=\"1\"/></G></B></S>"),
             nullptr, 0, 0),
      1);
  EXPECT_EQ(classesOf(t, 0), (Classes{0, 0}));
}

TEST_F(TemplateFolder, TheLayoutIsReadAsATemplateAndFinalizeKeepsIt) {
  // A tab inside a quoted value survives the template's text preparation.
  const std::u16string file =
      write("template12.xml", "<Skin>\r\n\t<Bitmaps title=\"a\tb\">\r\n\t</Bitmaps>\r\n</Skin>\r\n");
  CTemplateMake t;
  ASSERT_EQ(t.Load(file, nullptr, 0, 0), 1);
  ASSERT_EQ(t.GetTemplateXml()->childCount(), 1u);
  EXPECT_EQ(*t.GetTemplateXml()->childAt(0)->attributeValueAt(0), u"a\tb");
  // Loading again appends to the tree.
  ASSERT_EQ(t.LoadTemplateXml(file), 1);
  EXPECT_EQ(t.GetTemplateXml()->childCount(), 2u);
  t.Finalize();
  EXPECT_TRUE(t.GetEachImageContents()->empty());
  EXPECT_EQ(t.GetTemplateXml()->childCount(), 2u);
}

}  // namespace
