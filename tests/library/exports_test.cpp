// Links against the shared library alone (no module library), so a class or
// function the wizard needs that is not exported fails this build.

#include <gtest/gtest.h>

#include "engine/image/colour.h"
#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "engine/template/template_make.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_text.h"
#include "engine/xml/xml_value.h"
#include "platform/image.h"

namespace {

// Touches each engine area through the library boundary; the expected values also show that the
// linked code runs, not merely that its symbols resolve.
TEST(SharedLibrary, ExportsTheEngineClassesAndFunctions) {
  CSkinpress layouts;
  ParseLayoutText(
      u"<Skin ><b ><g ><e n=\"MIRSKIN_A\" x=\"-10\" y=\"0\" w=\"4\" h=\"2\" ></e></g></b>"
      u"<c n=\"Controls\" ><w n=\"Window\" k=\"Frame\" ><p l=\"0\" t=\"0\" w=\"20\" h=\"10\" ></p></w></c></Skin>",
      &layouts.layoutRoots[0]);
  ConvertNegativeSize(&layouts.layoutRoots[0]);
  const _tagXMLNode* entry = layouts.layoutRoots[0].childAt(0)->childAt(0)->childAt(0);
  // Attribute 1 is x, behind n: ConvertNegativeSize has turned its -10 into 10.
  EXPECT_EQ(*entry->attributeValueAt(1), u"10");
  // The search ignores case and returns the node inside the tree, not a copy.
  EXPECT_EQ(layouts.FindNode(0, u"controls"), layouts.layoutRoots[0].childAt(1));
  EXPECT_EQ(CSkinpress::MakeXmlString(layouts.layoutRoots[0].childAt(1)).substr(0, 17), u"<c n=\"Controls\" >");

  // Channels stop at 255 and 0 instead of wrapping. The two conversions move 128 by different
  // steps, 100 up and 80 down.
  EXPECT_EQ(AddValue(RGB(200, 200, 200)), RGB(255, 255, 255));
  EXPECT_EQ(DelValue(RGB(80, 79, 50)), RGB(0, 0, 0));
  EXPECT_EQ(AutoColorConvert(RGB(128, 128, 128)), RGB(228, 228, 228));
  EXPECT_EQ(ReverseAutoColorConvert(RGB(128, 128, 128)), RGB(48, 48, 48));
  EXPECT_EQ(parseDecimal(u"-30"), -30);

  CImage picture;
  ASSERT_TRUE(picture.Create(30, 20, 24));
  CImageControl store;
  store.SetBGImage(&picture, ST_USEONLYMAIN);
  EXPECT_EQ(store.mainWidth, 30);
  DrawOutLine(&store.previewPictures[0], RECT{2, 2, 5, 5}, 1, RGB(1, 2, 3));
  // Pixel (2, 1) lies just above the rectangle's top edge at y = 2, so the outline is drawn
  // outside it.
  EXPECT_EQ(store.previewPictures[0].GetPixel(2, 1), RGB(1, 2, 3));

  CTemplateMake templ;
  // A failed load returns 0 but still keeps the path it was given.
  EXPECT_EQ(templ.Load(u"/nonexistent/template1.xml", nullptr, 0, 0), 0);
  EXPECT_EQ(templ.GetTemplatePathName(), u"/nonexistent/template1.xml");
}

}  // namespace
