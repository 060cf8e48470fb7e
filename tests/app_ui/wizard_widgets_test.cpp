#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "app/core/desktop/environment.h"
#include "app/core/helpers/placement_suggestion.h"
#include "app/strings/string_table.h"
#include "app/strings/translation.h"
#include "app/ui/image_convert.h"
#include "app/ui/image_load_page_widget.h"
#include "app/ui/main_window.h"
#include "tests/app_ui/english_texts.h"
#include "app/ui/qt_dialogs.h"
#include "app/ui/qt_resource_bitmaps.h"
#include "app/ui/radio_scroll_view.h"
#include "app/ui/region_dialog.h"
#include "app/ui/skin_setting_page_widget.h"
#include "app/ui/ui_font.h"
#include "app/ui/window_colour_panel_widget.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

using wizard_testing::AnsweredDialogs;

/// Saves a picture of a widget into the build folder, to be looked at.
void shot(QWidget* widget, const QString& name) {
  // mkpath creates missing parent folders and also succeeds when the folder is already there, so
  // any test can be the first to save a shot.
  QDir().mkpath(QStringLiteral(UI_SHOTS_DIR));
  widget->grab().save(QStringLiteral(UI_SHOTS_DIR "/") + name + QStringLiteral(".png"));
}

// Finds a descendant by object name and type, at any depth below the root. A failed lookup is
// reported with the name, but the null pointer is still returned, because the ASSERT macros cannot
// be used in a function that returns a value.
template <typename T>
T* child(QWidget* root, const char* name) {
  T* found = root->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

class WizardWindowTest : public ::testing::Test {
 protected:
  WizardWindowTest()
      : environment(wizard_testing::TestEnvironment(wizard_testing::kBundledProgram, home.path())),
        window(environment, dialogs, bitmaps) {
    window.show();
  }

  QPushButton* button(const char* name) { return child<QPushButton>(&window, name); }
  void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
  /// Clicks a radio button on its indicator (its text may be short or empty).
  static void clickRadio(QRadioButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
  }
  /// Step 0 -> 1 with the given skin type, then Load Image with a picture.
  void openPicture(const std::filesystem::path& picture, int skinType = 0) {
    QRadioButton* option = window.skinTypeView()->button(skinType);
    ASSERT_NE(option, nullptr);
    clickRadio(option);
    click("NextButton");
    dialogs.files.push_back(picture);
    QSignalSpy loaded(window.imageLoadPage(), &ImageLoadPageWidget::imageLoaded);
    click("LoadImageButton");
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(20000));
    QApplication::processEvents();
  }
  ImageLoadPage& model() { return window.imageLoadModel(); }
  ImageLoadPageWidget* page() { return window.imageLoadPage(); }
  QPoint centre(const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  /// What the page shows at a point of its own coordinates.
  QColor shownAt(QPoint p) { return page()->grab().toImage().pixelColor(p); }
  void expectBusyPhotoGetsAPanel(const QString& suffix);

  // Declaration order matters from here down: members are built in this order, environment reads
  // home.path(), and window takes environment, dialogs and bitmaps. Destruction runs in reverse,
  // so the window goes first and the folder last.
  testing_support::TempFolder home;
  AnsweredDialogs dialogs;
  QtResourceBitmaps bitmaps;
  AppEnvironment environment;
  MainWindow window;
};

TEST_F(WizardWindowTest, StepsCaptionsAndButtons) {
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Mirelo 스킨메이커 v0.84"));
  EXPECT_FALSE(button("PrevButton")->isEnabled());
  EXPECT_EQ(button("PrevButton")->text(), QStringLiteral("뒤로(&B)"));
  EXPECT_EQ(button("NextButton")->text(), QStringLiteral("다음(&N)"));
  EXPECT_EQ(button("ExitButton")->text(), QStringLiteral("종료(&X)"));
  auto* frame = child<QGroupBox>(&window, "PageFrame");
  EXPECT_EQ(frame->title(), QStringLiteral("스킨 적용 방식 설정"));
  EXPECT_TRUE(window.pageWidget(0)->isVisible());
  shot(&window, QStringLiteral("step0_skin_type"));

  click("NextButton");
  EXPECT_EQ(window.wizard().WizardStep(), 1);
  EXPECT_TRUE(window.pageWidget(1)->isVisible());
  EXPECT_FALSE(window.pageWidget(0)->isVisible());
  EXPECT_TRUE(button("PrevButton")->isEnabled());
  EXPECT_EQ(frame->title(), QStringLiteral("스킨 기본 설정"));
  EXPECT_FALSE(child<QSlider>(page(), "ZoomSlider")->isEnabled());
  shot(&window, QStringLiteral("step1_empty"));

  // Next without a picture: message 143, stay.
  click("NextButton");
  EXPECT_EQ(window.wizard().WizardStep(), 1);
  // Exactly one message proves that the first Next, from step 0, raised none and the second raised
  // one.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], strings::text(strings::kNoImageSelected));

  // The mnemonic moves back.
  QApplication::setActiveWindow(&window);
  // Qt delivers mnemonics to the active window, so Alt+B would have no effect before activation
  // has gone through.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_B, Qt::AltModifier);
  // A mnemonic presses the button as a short animated click.
  for (int waited = 0; waited < 2000 && window.wizard().WizardStep() != 0; waited += 50) QTest::qWait(50);
  EXPECT_EQ(window.wizard().WizardStep(), 0);
  EXPECT_FALSE(button("PrevButton")->isEnabled());
}

// On a 1280 x 720 screen the window fits with its title bar, Back, Next and
// Exit always show, and every control of every page can be scrolled into
// view; where the screen has room the whole canvas shows at once.
TEST_F(WizardWindowTest, OnA1280x720ScreenEveryControlOfEveryPageIsReached) {
  EXPECT_EQ(FittedWindowSize(QSize(1920, 1040)), QSize(880, 800));
  const QSize fitted = FittedWindowSize(QSize(1280, 720));
  EXPECT_LE(fitted.width(), 1280);
  EXPECT_LE(fitted.height(), 720 - 30) << "no room left for the title bar";
  window.resize(fitted);
  QApplication::processEvents();
  ASSERT_EQ(window.size(), fitted);

  QScrollArea* area = window.pageArea();
  const auto expectReachable = [&](int step, const QString& name) {
    SCOPED_TRACE(step);
    for (const char* b : {"PrevButton", "NextButton", "ExitButton"}) {
      const QRect r(button(b)->mapTo(&window, QPoint(0, 0)), button(b)->size());
      EXPECT_TRUE(window.rect().contains(r)) << b << " is cut off";
    }
    int controls = 0;
    for (QWidget* w : window.pageWidget(step)->findChildren<QWidget*>()) {
      const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w) ||
                           qobject_cast<QAbstractScrollArea*>(w);
      if (!control || !w->isVisibleTo(&window) || w->parentWidget()->inherits("QScrollBar")) continue;
      // Controls inside the pages' own scrolling lists are their lists' business.
      bool nested = false;
      for (QWidget* p = w->parentWidget(); p && p != window.pageWidget(step); p = p->parentWidget())
        nested |= qobject_cast<QAbstractScrollArea*>(p) != nullptr;
      if (nested) continue;
      ++controls;
      area->ensureWidgetVisible(w, 0, 0);
      QApplication::processEvents();
      // Whole, or as much as the viewport holds for one taller than it.
      const QRect shown(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
      EXPECT_EQ(shown.intersected(area->viewport()->rect()).size(), shown.size().boundedTo(area->viewport()->size()))
          << w->objectName().toStdString() << " " << w->metaObject()->className() << " cannot be brought into view";
    }
    EXPECT_GT(controls, 0);
    area->ensureVisible(0, 0);
    QApplication::processEvents();
    shot(&window, name);
  };
  expectReachable(0, QStringLiteral("fit1280x720_step0"));
  openPicture(wizard_testing::kSourceDir / "data/sample/landscape.bmp");
  expectReachable(1, QStringLiteral("fit1280x720_step1"));
  click("NextButton");
  ASSERT_EQ(window.wizard().WizardStep(), 2);
  expectReachable(2, QStringLiteral("fit1280x720_step2"));
}

// Exit is clicked from step 1, and both sides are checked: the window is hidden and the wizard
// model reports itself closed.
TEST_F(WizardWindowTest, SkinTypeClickIsStoredAndExitCloses) {
  EXPECT_EQ(window.context().skinData.SkinType, 0);
  clickRadio(window.skinTypeView()->button(1));
  EXPECT_EQ(window.context().skinData.SkinType, 1);
  EXPECT_TRUE(window.skinTypeView()->button(1)->isChecked());
  EXPECT_FALSE(window.skinTypeView()->button(0)->isChecked());
  click("NextButton");
  click("ExitButton");
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.wizard().closed());
}

// A list longer than eleven items: a click on the twelfth ticks it alone and
// selects it, so the ticked item is the one used.
TEST(RadioScrollViewTest, AClickPastTheEleventhItemSelectsIt) {
  RadioListModel list;
  for (int k = 0; k < 13; ++k) list.AddItem("item " + std::to_string(k), nullptr, static_cast<std::uint32_t>(k + 1));
  QWidget parent;
  RadioScrollView view(list, &parent);
  parent.resize(300, 200);
  view.resize(300, 200);
  parent.show();
  view.layOut();
  QSignalSpy selected(&view, &RadioScrollView::selectionChanged);
  QRadioButton* twelfth = view.button(11);
  ASSERT_NE(twelfth, nullptr);
  view.ensureWidgetVisible(twelfth);
  QTest::mouseClick(twelfth, Qt::LeftButton, Qt::NoModifier, QPoint(6, twelfth->height() / 2));
  EXPECT_EQ(selected.count(), 1);
  EXPECT_EQ(list.selectedIndex(), 11u);
  ASSERT_NE(list.selectedItem(), nullptr);
  EXPECT_EQ(list.selectedItem()->value, 12u);
  for (int k = 0; k < 13; ++k) EXPECT_EQ(view.button(k)->isChecked(), k == 11) << k;
}

// After a picture, a cancelled open dialog or a damaged file leaves the page
// empty: the old picture is not drawn again at the page's top-left corner.
TEST_F(WizardWindowTest, ACancelledDialogKeepsThePictureADamagedFileLeavesNoOldOne) {
  const std::filesystem::path photo = wizard_testing::kSourceDir / "data/sample/landscape.bmp";
  struct Case {
    const char* what;
    std::optional<std::filesystem::path> answer;
    bool keeps;  // the picture loaded before stays
  };
  const Case cases[] = {
      {"cancelled", std::nullopt, true},
      {"damaged", wizard_testing::kSourceDir / "tests/data/malformed/image_truncated_header.bmp", false}};
  openPicture(photo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!model().picture()) openPicture(photo);
    ASSERT_NE(model().picture(), nullptr);
    const auto before = model().picture();
    const QImage old = ToQImage(model().picture()->fitted());
    dialogs.files.push_back(c.answer);
    QSignalSpy loaded(page(), &ImageLoadPageWidget::imageLoaded);
    click("LoadImageButton");
    if (c.answer) {
      ASSERT_TRUE(loaded.count() > 0 || loaded.wait(20000));
    }
    QApplication::processEvents();
    if (c.keeps) {
      EXPECT_EQ(model().picture(), before);
      EXPECT_TRUE(model().listBuilt());
      continue;
    }
    EXPECT_EQ(model().picture(), nullptr);
    // Where the old picture would stand at the corner, hardly a pixel is its.
    const QImage shown = page()->grab().toImage();
    int same = 0;
    for (int y = 0; y < old.height(); ++y)
      for (int x = 0; x < old.width(); ++x) same += shown.pixelColor(x, y) == old.pixelColor(x, y);
    EXPECT_LT(same, old.width() * old.height() / 20);
    dialogs.messages.clear();
  }
}

// The keyboard on the picture: arrows move the selection frame one pixel,
// ten with Shift; + and - zoom by ten.
TEST_F(WizardWindowTest, ArrowKeysMoveTheFrameAndPlusMinusZoom) {
  openPicture(wizard_testing::kSourceDir / "data/sample/landscape.bmp");
  ASSERT_TRUE(model().listBuilt());
  // A frame with room on every side.
  model().placeAt(POINT{40, 40});
  const RECT start = model().selectionFrame();
  QWidget* canvas = page()->canvas();
  canvas->setFocus();
  QTest::keyClick(canvas, Qt::Key_Right);
  EXPECT_EQ(model().selectionFrame().left, start.left + 1);
  QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(model().selectionFrame().top, start.top + 10);
  QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(canvas, Qt::Key_Up);
  EXPECT_EQ(model().selectionFrame().left, start.left - 9);
  EXPECT_EQ(model().selectionFrame().top, start.top + 9);

  const int zoom = model().zoomPosition();
  QTest::keyClick(canvas, Qt::Key_Plus);
  EXPECT_EQ(model().zoomPosition(), zoom + 10);
  EXPECT_EQ(child<QSlider>(page(), "ZoomSlider")->value(), zoom + 10);
  QTest::keyClick(canvas, Qt::Key_Minus);
  EXPECT_EQ(model().zoomPosition(), zoom);
}

TEST_F(WizardWindowTest, LoadPictureChooseTemplateDragAndZoom) {
  openPicture(wizard_testing::kSourceDir / "data/sample/landscape.bmp");
  ASSERT_TRUE(model().listBuilt());
  EXPECT_TRUE(child<QSlider>(page(), "ZoomSlider")->isEnabled());
  EXPECT_FALSE(child<QLabel>(page(), "PictureSizeValue")->text().isEmpty());
  EXPECT_EQ(child<QLabel>(page(), "SkinSizeValue")->text(), QStringLiteral("275 × 100"));
  shot(&window, QStringLiteral("step1_loaded_type0"));

  // A click on the second template loads it.
  QRadioButton* second = page()->templateView()->button(1);
  ASSERT_NE(second, nullptr);
  clickRadio(second);
  EXPECT_EQ(window.context().skinData.Template, static_cast<int>(model().templateList().items()[1].value));
  EXPECT_TRUE(second->isChecked());

  // Drag the frame with the mouse: the start point follows.
  const QPoint from = centre(model().selectionFrame());
  QTest::mousePress(page()->canvas(), Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_TRUE(model().dragging());
  EXPECT_TRUE(model().gestureActive());
  QTest::mouseMove(page()->canvas(), from + QPoint(30, 20));
  QTest::mouseRelease(page()->canvas(), Qt::LeftButton, Qt::NoModifier, from + QPoint(30, 20));
  EXPECT_FALSE(model().dragging());
  EXPECT_FALSE(model().gestureActive());
  EXPECT_GT(window.context().skinData.StartPoint.x, 0);
  EXPECT_GT(window.context().skinData.StartPoint.y, 0);

  // The slider zooms; once it is still, the exact preview is shown.
  QSlider* slider = child<QSlider>(page(), "ZoomSlider");
  slider->setValue(150);
  EXPECT_EQ(window.context().skinData.ZoomPosition, 150);
  EXPECT_EQ(child<QLabel>(page(), "ZoomValue")->text(), QStringLiteral("150%"));
  EXPECT_TRUE(model().gestureActive());
  QTest::qWait(300);
  EXPECT_FALSE(model().gestureActive());
  const QImage shown = page()->grab().toImage();
  const QImage expected = ToQImage(model().previewImage());
  const RECT pr = model().previewRect();
  int differing = 0;
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      if (shown.pixelColor(pr.left + x, pr.top + y) != expected.pixelColor(x, y)) ++differing;
  EXPECT_EQ(differing, 0);

  // The frame colour chips repaint the frame.
  QTest::mouseClick(button("FrameChipRed"), Qt::LeftButton);
  const RECT frame = model().selectionFrame();
  EXPECT_EQ(shownAt(QPoint(frame.left, (frame.top + frame.bottom) / 2)), QColor(255, 0, 0));
  QTest::mouseClick(button("FrameChipWhite"), Qt::LeftButton);
  EXPECT_EQ(shownAt(QPoint(frame.left, (frame.top + frame.bottom) / 2)), QColor(255, 255, 255));
  shot(&window, QStringLiteral("step1_dragged_zoomed"));
}

// Skin type 1 offers three templates. Choosing the third stores detail type 2, counted from zero,
// and the skin size becomes 550 × 300, against 275 × 100 for type 0.
TEST_F(WizardWindowTest, AllWindowsLayoutsAndPreview) {
  const auto picture = wizard_testing::WritePicture(home.path(), 700, 620);
  openPicture(wizard_testing::kSourceDir / "data/sample/landscape.bmp", 1);
  if (!model().listBuilt()) {
    // The sample is too small for all-window skins: use a picture that fits.
    openPicture(picture, 1);
  }
  ASSERT_TRUE(model().listBuilt());
  EXPECT_EQ(model().templateList().items().size(), 3u);
  clickRadio(page()->templateView()->button(2));
  EXPECT_EQ(window.context().skinData.DetailSkinType, 2);
  EXPECT_EQ(child<QLabel>(page(), "SkinSizeValue")->text(), QStringLiteral("550 × 300"));
  shot(&window, QStringLiteral("step1_loaded_type1"));
}

// The helper waits for imageLoaded here as well, so the signal has to arrive for a refused picture
// too. The refusal gives the first message and the attempt to go on gives the second, with zooming
// still disabled.
TEST_F(WizardWindowTest, RefusedPictureKeepsTheUserOnTheStep) {
  openPicture(wizard_testing::WritePicture(home.path(), 254, 129));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_FALSE(child<QSlider>(page(), "ZoomSlider")->isEnabled());
  click("NextButton");
  EXPECT_EQ(window.wizard().WizardStep(), 1);
  EXPECT_EQ(dialogs.messages.size(), 2u);
}

// The caption of the Next button depends on the step: it turns into the finish caption on step 2
// and changes back on return to step 1.
TEST_F(WizardWindowTest, NextBuildsStepTwoAndFinishCaption) {
  openPicture(wizard_testing::kSourceDir / "data/sample/landscape.bmp");
  click("NextButton");
  EXPECT_EQ(window.wizard().WizardStep(), 2);
  EXPECT_EQ(button("NextButton")->text(), QStringLiteral("완료(&F)"));
  EXPECT_EQ(child<QGroupBox>(&window, "PageFrame")->title(), QStringLiteral("스킨 세부 설정"));
  click("PrevButton");
  EXPECT_EQ(button("NextButton")->text(), QStringLiteral("다음(&N)"));
  EXPECT_TRUE(window.pageWidget(1)->isVisible());
}

TEST_F(WizardWindowTest, SuggestedColoursAreChipsThatSetTheColour) {
  openPicture(wizard_testing::kSourceDir / "data/sample/landscape.bmp");
  click("NextButton");
  ASSERT_EQ(window.wizard().WizardStep(), 2);
  const auto& chips = window.settingPage()->suggestionChips();
  const auto& suggestions = window.settingModel().suggestedColours();
  ASSERT_FALSE(chips.empty());
  // Chips and suggestions correspond by position, so clicking the last chip must store the colour
  // of the last suggestion.
  ASSERT_EQ(chips.size(), suggestions.size());
  EXPECT_TRUE(chips.front()->isVisible());
  shot(&window, QStringLiteral("step2_suggestions"));
  QTest::mouseClick(chips.back(), Qt::LeftButton);
  EXPECT_EQ(window.context().skinData.MainColor, suggestions.back().colour);
  EXPECT_EQ(window.settingModel().currentColour(), suggestions.back().colour);
  // The current colour chip shows it at once.
  auto* current = window.settingPage()->findChild<QPushButton*>(QStringLiteral("CurrentColourChip"));
  const COLORREF c = suggestions.back().colour;
  // A COLORREF holds red in its lowest byte, while QColor::name() writes red first, so the
  // channels are taken out one by one. RGB(24, 22, 40) is 0x281618 as a number but "#181628" as a
  // name.
  EXPECT_TRUE(current->styleSheet().contains(QColor(GetRValue(c), GetGValue(c), GetBValue(c)).name()));
}

TEST_F(WizardWindowTest, ReadabilityListShowsFailingTextsAndTheFixMakesThemRead) {
  // A dark photo: the derived text colours are darker still and do not read.
  CImage dark = testing_support::makeImage(400, 300, RGB(24, 22, 40));
  const std::filesystem::path file = home.path() / "dark.bmp";
  ASSERT_EQ(dark.Save(file), ImageStatus::kOk);
  openPicture(file);
  click("NextButton");
  ASSERT_EQ(window.wizard().WizardStep(), 2);
  SkinSettingPageWidget* page = window.settingPage();
  // Counts again from the live model at each call, so the same lambda serves before the fix, after
  // it and after the undo.
  const auto failing = [&] {
    int n = 0;
    for (const ReadabilityItem& item : window.settingModel().readability()) n += item.passes ? 0 : 1;
    return n;
  };
  ASSERT_GT(failing(), 0);
  EXPECT_NE(page->readabilityList()->text(), UiString(strings::kReadabilityAllGood));
  EXPECT_TRUE(page->readabilityFixButton()->isEnabled());
  EXPECT_FALSE(page->readabilityUndoButton()->isEnabled());
  // The lyric window's failing font chip is marked.
  page->windowList()->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // signal is sent by hand to make the page react.
  emit page->windowList()->activated(2);
  EXPECT_TRUE(page->panelWidget()->flagged(ColourItem::kFont));
  shot(&window, QStringLiteral("step2_readability_failing"));

  // This is a copy, so it keeps the old colours while the fix and the undo change the model.
  const WindowColor lyricBefore = window.settingModel().panel().colours(2);
  QTest::mouseClick(page->readabilityFixButton(), Qt::LeftButton);
  EXPECT_EQ(failing(), 0);
  EXPECT_EQ(page->readabilityList()->text(), UiString(strings::kReadabilityAllGood));
  EXPECT_FALSE(page->panelWidget()->flagged(ColourItem::kFont));
  EXPECT_NE(window.settingModel().panel().colours(2).Font, lyricBefore.Font);
  EXPECT_EQ(window.settingModel().panel().colours(2).Bg, lyricBefore.Bg) << "only text colours change";
  EXPECT_TRUE(page->readabilityUndoButton()->isEnabled());
  shot(&window, QStringLiteral("step2_readability_fixed"));

  // One click takes the fix back.
  QTest::mouseClick(page->readabilityUndoButton(), Qt::LeftButton);
  EXPECT_EQ(window.settingModel().panel().colours(2).Font, lyricBefore.Font);
  EXPECT_GT(failing(), 0);
}

/// A busy photo on step 2 in the language installed before the window was
/// made; the pictures' names end in `suffix`.
void WizardWindowTest::expectBusyPhotoGetsAPanel(const QString& suffix) {
  // Coloured noise: no text colour reads over it, the list says so, and the
  // fix lays a panel behind the display texts.
  CImage busy = testing_support::makeImage(400, 300);
  for (std::int32_t y = 0; y < 300; ++y) {
    for (std::int32_t x = 0; x < 400; ++x) {
      const unsigned v = static_cast<unsigned>(x * 7919 + y * 104729) * 2654435761u >> 29;
      testing_support::setPixelAt(busy, x, y, RGB(v & 1 ? 255 : 0, v & 2 ? 255 : 0, v & 4 ? 255 : 0));
    }
  }
  const std::filesystem::path file = home.path() / "busy.bmp";
  ASSERT_EQ(busy.Save(file), ImageStatus::kOk);
  openPicture(file);
  click("NextButton");
  ASSERT_EQ(window.wizard().WizardStep(), 2);
  SkinSettingPageWidget* page = window.settingPage();
  const QString listed = page->readabilityList()->text();
  EXPECT_NE(listed.indexOf(QStringLiteral(":1 (")), -1) << listed.toStdString();
  EXPECT_TRUE(page->readabilityFixButton()->isEnabled());
  shot(&window, QStringLiteral("step2_readability_panel_needed") + suffix);

  QTest::mouseClick(page->readabilityFixButton(), Qt::LeftButton);
  EXPECT_EQ(page->readabilityList()->text(), UiString(strings::kReadabilityAllGood));
  EXPECT_FALSE(page->readabilityFixButton()->isEnabled()) << "nothing is left to fix";
  EXPECT_TRUE(page->readabilityUndoButton()->isEnabled());
  shot(&window, QStringLiteral("step2_readability_panel_laid") + suffix);
  QTest::mouseClick(page->readabilityUndoButton(), Qt::LeftButton);
  EXPECT_TRUE(page->readabilityFixButton()->isEnabled());
}

TEST_F(WizardWindowTest, ABusyPhotoGetsAPanelBehindTheTextsNoColourReads) { expectBusyPhotoGetsAPanel(QString()); }

class EnglishWizardWindowTest : public EnglishTexts, public WizardWindowTest {};

TEST_F(EnglishWizardWindowTest, ABusyPhotoGetsAPanelBehindTheTextsNoColourReads) {
  ASSERT_TRUE(english);
  expectBusyPhotoGetsAPanel(QStringLiteral("_english"));
}

TEST_F(WizardWindowTest, SuggestPlacementMovesTheFrameThroughTheSliderAndTheDragRules) {
  openPicture(wizard_testing::kSourceDir / "data/sample/landscape.bmp");
  QPushButton* suggest = page()->suggestButton();
  ASSERT_TRUE(suggest->isEnabled());
  // Worked out before the click, while the model still has its original placement. The click must
  // then reach the same zoom and start point.
  const PlacementSuggestion expected = SuggestPlacement(model());
  QTest::mouseClick(suggest, Qt::LeftButton);
  EXPECT_EQ(window.context().skinData.ZoomPosition, expected.zoom);
  // The slider has to agree with the stored zoom, otherwise the user's next adjustment would start
  // from a different value.
  EXPECT_EQ(page()->zoomSlider()->value(), expected.zoom);
  EXPECT_EQ(window.context().skinData.StartPoint, expected.start);
  shot(&window, QStringLiteral("step1_suggested_placement"));
  // The user adjusts from there: the slider still zooms from that point.
  page()->zoomSlider()->setValue(100);
  EXPECT_EQ(window.context().skinData.ZoomPosition, 100);
}

// Drags from the top left corner of the fitted picture to the bottom right, then checks that the
// chosen 98 × 20 region stays inside the picture and that the detail view shows its pixels.
TEST(RegionDialogWidget, DragShowsTheChosenPart) {
  testing_support::TempFolder home;
  const auto path = wizard_testing::WritePicture(home.path(), 900, 500);
  AnsweredDialogs dialogs;
  RegionDialog dialog(SIZE{98, 20}, path, dialogs);
  ASSERT_EQ(dialog.model().start(), RegionSelectModel::Start::kReady);
  dialog.show();
  const RECT f = dialog.model().fittedRect();
  QTest::mousePress(dialog.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(f.left + 2, f.top + 2));
  // The right and bottom of a RECT lie just outside it, so subtracting 1 gives the last point
  // still inside.
  QTest::mouseMove(dialog.canvas(), QPoint(f.right - 1, f.bottom - 1));
  QTest::mouseRelease(dialog.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(f.right - 1, f.bottom - 1));
  const POINT origin = dialog.model().regionOrigin();
  // The region is 98 wide in a picture 900 wide, so the origin can be at most 802. Together with
  // the next check, x must lie between 701 and 802.
  EXPECT_LE(origin.x + 98, 900);
  EXPECT_GT(origin.x, 700);
  // The detail view shows the picture's pixel at the origin.
  const RECT d = dialog.model().detailRect();
  const QImage shown = dialog.grab().toImage();
  // The expected colour is taken from a pattern generated at the same size, not read back from the
  // file, so WritePicture and PatternPicture must agree pixel for pixel.
  const COLORREF expected = wizard_testing::PatternPicture(900, 500).GetPixel(origin.x, origin.y);
  EXPECT_EQ(shown.pixelColor(d.left, d.top), QColor(GetRValue(expected), GetGValue(expected), GetBValue(expected)));
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("AreaSizeText"))->text(),
            QStringLiteral("사용할 영역 크기 : 98 × 20"));
  shot(&dialog, QStringLiteral("region_dialog"));
}

TEST(UiFont, KoreanTextHasAFont) {
  // QFontInfo reports the family actually in use, which can differ from the one requested. The
  // font was set in main before the tests started.
  const QString family = QFontInfo(QApplication::font()).family();
  EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Korean)) << family.toStdString();
}

TEST(QtFileFilter, PlatformFilterBecomesQtFilter) {
  // The text before the bar is the description and the text after it the patterns. The result
  // holds the patterns once, in brackets and separated by spaces instead of semicolons, and the
  // closing bars are gone.
  EXPECT_EQ(QtFileFilter("BMP, JPEG Files (*.bmp;*.jpg;*.jpeg;*.jpe)|*.bmp;*.jpg;*.jpeg;*.jpe||"),
            QStringLiteral("BMP, JPEG Files (*.bmp *.jpg *.jpeg *.jpe)"));
  // Text for widgets has its CR LF line ends reduced to a single LF.
  EXPECT_EQ(UiText("a\r\nb"), QStringLiteral("a\nb"));
}

}  // namespace

namespace {

// A 5120 x 2880 photo: step 1 opens zoomed out with the frame seen in the
// photo's middle, drawn in its colour with a contrasting line around it; the
// band picture's region dialog draws a frame larger than the true one-pixel
// one and says what to do. Pictures in the language installed.
void expectLargePhotoShown(const QString& suffix) {
  testing_support::TempFolder home;
  const std::filesystem::path file = home.path() / "large.bmp";
  ASSERT_EQ(wizard_testing::PatternPicture(5120, 2880).Save(file), ImageStatus::kOk);
  AnsweredDialogs dialogs;
  QtResourceBitmaps bitmaps;
  const AppEnvironment environment = wizard_testing::TestEnvironment(wizard_testing::kBundledProgram, home.path());
  MainWindow window(environment, dialogs, bitmaps);
  window.show();
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("NextButton")), Qt::LeftButton);
  dialogs.files.push_back(file);
  QSignalSpy loaded(window.imageLoadPage(), &ImageLoadPageWidget::imageLoaded);
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("LoadImageButton")), Qt::LeftButton);
  ASSERT_TRUE(loaded.count() > 0 || loaded.wait(20000));
  QApplication::processEvents();
  const ImageLoadPage& model = window.imageLoadModel();
  ASSERT_TRUE(model.listBuilt());
  EXPECT_LT(model.zoomPosition(), ImageLoadPage::kZoomNeutral);
  EXPECT_EQ(window.imageLoadPage()->zoomSlider()->value(), model.zoomPosition());
  const RECT f = model.drawnSelectionFrame();
  EXPECT_GE(f.right - f.left, ZoomPlacement::kVisibleFrameSide);
  EXPECT_GE(f.bottom - f.top, ZoomPlacement::kVisibleFrameSide);
  const QImage shown = window.imageLoadPage()->grab().toImage();
  int line = 0, halo = 0;
  for (int x = f.left; x < f.right - 1; ++x) {
    line += shown.pixelColor(x, f.top) == QColor(Qt::black);
    halo += shown.pixelColor(x, f.top - 1) == QColor(Qt::white);
  }
  EXPECT_EQ(line, f.right - f.left - 1) << "the frame in its colour (black)";
  EXPECT_EQ(halo, f.right - f.left - 1) << "a white line around the black frame";
  shot(&window, QStringLiteral("step1_large_photo") + suffix);
  shot(window.imageLoadPage(), QStringLiteral("step1_large_photo_page") + suffix);

  RegionDialog dialog(SIZE{22, 22}, file, dialogs);
  ASSERT_EQ(dialog.model().start(), RegionSelectModel::Start::kReady);
  dialog.show();
  auto* instruction = dialog.findChild<QLabel*>(QStringLiteral("RegionInstruction"));
  ASSERT_NE(instruction, nullptr);
  EXPECT_TRUE(instruction->isVisible());
  EXPECT_EQ(instruction->text(), UiString(strings::kRegionInstruction));
  EXPECT_LE(instruction->heightForWidth(instruction->width()), instruction->height()) << "the text fits";
  const RECT d = dialog.model().drawnFrame();
  EXPECT_GE(d.right - d.left, RegionSelectModel::kMinDrawnFrameSide);
  const QImage region = dialog.grab().toImage();
  int black = 0;
  for (int y = d.top; y < d.bottom - 1; ++y) black += region.pixelColor(d.left - 1, y) == QColor(Qt::black);
  EXPECT_EQ(black, d.bottom - d.top - 1) << "a black line around the white and grey frame";
  shot(&dialog, QStringLiteral("region_dialog_large_photo") + suffix);
}

TEST(LargePhoto, StepOneAndTheRegionDialogShowASeenFrame) { expectLargePhotoShown(QString()); }

TEST(LargePhoto, InEnglish) {
  ASSERT_TRUE(strings::installTranslation(*qApp, strings::Language::kEnglish));
  expectLargePhotoShown(QStringLiteral("_english"));
  strings::installTranslation(*qApp, strings::Language::kKorean);
}

// English on request: captions come from the translation, mnemonics kept.
TEST(EnglishWizard, CaptionsAreTranslated) {
  // The translation is installed on the whole application and has to be in place before the window
  // is built, so that its captions come out in English.
  ASSERT_TRUE(strings::installTranslation(*qApp, strings::Language::kEnglish));
  {
    // The inner block destroys the window and its helpers before the language is switched back.
    testing_support::TempFolder home;
    AnsweredDialogs dialogs;
    QtResourceBitmaps bitmaps;
    const AppEnvironment environment = wizard_testing::TestEnvironment(wizard_testing::kBundledProgram, home.path());
    MainWindow window(environment, dialogs, bitmaps);
    window.show();
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("NextButton"))->text(), QStringLiteral("&Next"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mirelo Skin Maker v0.84"));
    shot(&window, QStringLiteral("english_step0"));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("NextButton")), Qt::LeftButton);
    dialogs.files.push_back(wizard_testing::kSourceDir / "data/sample/landscape.bmp");
    // As in the fixture's helper, the file is queued and the spy connected before Load Image is
    // clicked.
    QSignalSpy loaded(window.imageLoadPage(), &ImageLoadPageWidget::imageLoaded);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("LoadImageButton")), Qt::LeftButton);
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(20000));
    shot(&window, QStringLiteral("english_step1"));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("NextButton")), Qt::LeftButton);
    ASSERT_EQ(window.wizard().WizardStep(), 2);
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("NextButton"))->text(), QStringLiteral("&Finish"));
    shot(&window, QStringLiteral("english_step2"));
  }
  // The language is shared by the whole process, and the fixture's tests compare Korean captions,
  // so Korean is put back and then confirmed on one string.
  strings::installTranslation(*qApp, strings::Language::kKorean);
  EXPECT_EQ(strings::text(strings::kNextButton), "다음(&N)");
}

}  // namespace
