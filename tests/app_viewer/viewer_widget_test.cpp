// The viewer's window driven with the mouse on the offscreen platform, over a
// skin made by mirelo-skinmaker from the sample photo: hovering and pressing
// a button paints that state's pixels from the window bitmap at the button's
// place, a dragged thumb moves along its track, and the shade button swaps
// the main window for its shaded form and back. Pictures of each step go to
// the build folder to be looked at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/drawing/skin_view.h"
#include "app/core/drawing/viewer_state.h"
#include "app/viewer/skin_viewer_widget.h"
#include "engine/layout/layout_schema.h"
#include "engine/xml/xml_node.h"
#include "platform/packwell_loader.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// The place of bitmap entry `name` in window 0's bitmap.
std::optional<RECT> entryRect(const SkinFiles& files, std::u16string_view name) {
  const _tagXMLNode* group = layout_schema::bitmapGroup(files.layouts->layoutRoots[0]);
  for (std::size_t i = 0; group && i < group->childCount(); ++i) {
    const _tagXMLNode* entry = group->childAt(i);
    if (layout_schema::textAttribute(entry, 0) != name) continue;
    const std::int32_t x = layout_schema::intAttribute(entry, 1), y = layout_schema::intAttribute(entry, 2);
    return RECT{x, y, x + layout_schema::intAttribute(entry, 3), y + layout_schema::intAttribute(entry, 4)};
  }
  return std::nullopt;
}

QPoint centre(const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// The widget's painted pixels at `area` equal the bitmap's pixels at `entry`;
// names the first that differs.
::testing::AssertionResult showsEntry(const QImage& painted, const RECT& area, const CImage& bitmap, const RECT& entry) {
  for (std::int32_t y = 0; y < area.bottom - area.top; ++y)
    for (std::int32_t x = 0; x < area.right - area.left; ++x) {
      const QColor got = painted.pixelColor(area.left + x, area.top + y);
      const COLORREF want = testing_support::pixelAt(bitmap, entry.left + x, entry.top + y);
      if (got.red() != GetRValue(want) || got.green() != GetGValue(want) || got.blue() != GetBValue(want))
        return ::testing::AssertionFailure()
               << "pixel (" << area.left + x << ", " << area.top + y << ") is " << got.name().toStdString()
               << ", the bitmap's " << testing_support::describeColour(want);
    }
  return ::testing::AssertionSuccess();
}

// The whole picture, and the window concerned three times enlarged, where a
// state of a 9-pixel button can be made out.
void saveShot(const QImage& image, const char* name, const RECT& window) {
  QDir().mkpath(VIEWER_SHOTS_DIR);
  image.save(QString(VIEWER_SHOTS_DIR) + "/" + name + ".png");
  const QRect area(window.left, window.top, window.right - window.left, window.bottom - window.top);
  image.copy(area).scaled(area.size() * 3).save(QString(VIEWER_SHOTS_DIR) + "/" + name + "_x3.png");
}

class ViewerWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path package = folder_.path() / "Sample.ssk";
    const std::string command = std::string("\"") + MIRELO_SKINMAKER + "\" make \"" + SAMPLE_PICTURE +
                                "\" --type 0 --template 1 -o \"" + package.string() + "\" 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    PackwellLibrary archive;
    archive.load(PACKWELL_MODULE_DIR);
    ASSERT_EQ(view_.load(package, archive), SkinViewStatus::kOk) << view_.errorMessage();
  }

  TempFolder folder_;
  SkinView view_;
};

TEST_F(ViewerWidgetTest, TheMouseLightsPressesAndClicksButtons) {
  ViewerState state(view_.files(), SkinDrawOptions{});
  SkinViewerWidget widget(state);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  const CImage& bitmap = view_.files().bitmaps[0];
  const RECT play = *state.controlRect(0, u"Play");

  QTest::mouseMove(&widget, centre(play));
  QImage painted = widget.grab().toImage();
  EXPECT_TRUE(showsEntry(painted, play, bitmap, *entryRect(view_.files(), u"MIRSKIN_PLAY_O")));
  // The skin's hover state is lighter than its normal one, so the check tells them apart.
  EXPECT_FALSE(showsEntry(painted, play, bitmap, *entryRect(view_.files(), u"MIRSKIN_PLAY_N")));
  EXPECT_EQ(widget.cursor().shape(), Qt::PointingHandCursor);
  saveShot(painted, "viewer_hovered", *state.windowRect(0));

  QTest::mousePress(&widget, Qt::LeftButton, {}, centre(play));
  painted = widget.grab().toImage();
  EXPECT_TRUE(showsEntry(painted, play, bitmap, *entryRect(view_.files(), u"MIRSKIN_PLAY_D")));
  saveShot(painted, "viewer_pressed", *state.windowRect(0));
  QTest::mouseRelease(&widget, Qt::LeftButton, {}, centre(play));
  EXPECT_TRUE(showsEntry(widget.grab().toImage(), play, bitmap, *entryRect(view_.files(), u"MIRSKIN_PLAY_O")));

  // Off every control: the normal state and the arrow.
  const RECT main = *state.windowRect(0);
  QTest::mouseMove(&widget, QPoint(main.left + 60, main.bottom - 3));
  EXPECT_TRUE(showsEntry(widget.grab().toImage(), play, bitmap, *entryRect(view_.files(), u"MIRSKIN_PLAY_N")));
  EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ViewerWidgetTest, DraggingTheVolumeMovesItsThumb) {
  ViewerState state(view_.files(), SkinDrawOptions{});
  SkinViewerWidget widget(state);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  const RECT volume = *state.controlRect(0, u"Volume");
  const double before = *state.sliderPosition(0, u"Volume");
  const QPoint from(volume.left + 2, (volume.top + volume.bottom) / 2);
  QTest::mousePress(&widget, Qt::LeftButton, {}, from);
  QTest::mouseMove(&widget, QPoint(volume.right - 2, from.y()));
  EXPECT_GT(*state.sliderPosition(0, u"Volume"), before);
  QTest::mouseMove(&widget, QPoint(volume.right + 40, from.y()));
  EXPECT_EQ(*state.sliderPosition(0, u"Volume"), 1.0);
  saveShot(widget.grab().toImage(), "viewer_dragged", *state.windowRect(0));
  QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(volume.right + 40, from.y()));
  EXPECT_EQ(*state.sliderPosition(0, u"Volume"), 1.0);
}

TEST_F(ViewerWidgetTest, TheShadeButtonSwapsTheMainWindowForItsShadedFormAndBack) {
  ViewerState state(view_.files(), SkinDrawOptions{});
  SkinViewerWidget widget(state);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  const QSize unshaded = widget.size();
  const RECT main = *state.windowRect(0);
  QTest::mouseClick(&widget, Qt::LeftButton, {}, centre(*state.controlRect(0, u"Shade")));
  ASSERT_TRUE(state.shaded(0));
  const RECT shaded = *state.windowRect(4);
  EXPECT_EQ(QPoint(shaded.left, shaded.top), QPoint(main.left, main.top));
  EXPECT_LT(shaded.bottom - shaded.top, main.bottom - main.top);
  EXPECT_EQ(widget.size(), QSize(state.picture().GetWidth(), state.picture().GetHeight()));
  saveShot(widget.grab().toImage(), "viewer_shaded", shaded);

  QTest::mouseClick(&widget, Qt::LeftButton, {}, centre(*state.controlRect(4, u"Restore")));
  EXPECT_FALSE(state.shaded(0));
  EXPECT_EQ(widget.size(), unshaded);
}

TEST_F(ViewerWidgetTest, TheLyricWindowShadesByItsMinimizeButtonAndRestoresBack) {
  ViewerState state(view_.files(), SkinDrawOptions{});
  SkinViewerWidget widget(state);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  const RECT lyric = *state.windowRect(2);
  ASSERT_FALSE(state.windowRect(5)) << "the shaded lyric window is hidden until the lyric window is shaded";
  QTest::mouseClick(&widget, Qt::LeftButton, {}, centre(*state.controlRect(2, u"Minimize")));
  ASSERT_TRUE(state.shaded(2));
  EXPECT_FALSE(state.shaded(0));
  const RECT shaded = *state.windowRect(5);
  EXPECT_EQ(QPoint(shaded.left, shaded.top), QPoint(lyric.left, lyric.top));
  EXPECT_FALSE(state.windowRect(2));
  saveShot(widget.grab().toImage(), "viewer_lyric_shaded", shaded);
  QTest::mouseClick(&widget, Qt::LeftButton, {}, centre(*state.controlRect(5, u"Restore")));
  EXPECT_FALSE(state.shaded(2));
  EXPECT_TRUE(state.windowRect(2));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
