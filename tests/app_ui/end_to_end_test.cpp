// The wizard as a new user meets it, from the first page to the saved files
// and back: skin type, the sample photo, a template, drag and zoom, a moved
// button and an edited colour on step 2, the preview, the save; then the
// files checked with the archive component, the skin drawn by the viewer, and
// the project reopened.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <fstream>

#include "app/core/desktop/environment.h"
#include "app/core/drawing/skin_view.h"
#include "app/core/save/zip_listing.h"
#include "app/strings/string_table.h"
#include "app/ui/image_load_page_widget.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_resource_bitmaps.h"
#include "app/ui/radio_scroll_view.h"
#include "app/ui/skin_setting_page_widget.h"
#include "app/ui/window_colour_panel_widget.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_value.h"
#include "platform/packwell_loader.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using wizard_testing::AnsweredDialogs;

void clickRadio(QRadioButton* radio) {
  ASSERT_NE(radio, nullptr);
  QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
}

// Presses the default button of the next modal dialog that opens.
void acceptNextDialog() {
  QTimer::singleShot(200, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OkButton"))) {
        QTest::mouseClick(ok, Qt::LeftButton);
        return;
      }
      dialog->accept();
    }
  });
}

struct Placement {
  int skinType, templateNumber, detail, zoom;
  POINT start;
  friend bool operator==(const Placement&, const Placement&) = default;
};

Placement placementOf(const SkinData& d) {
  return Placement{d.SkinType, d.Template, d.DetailSkinType, d.ZoomPosition, d.StartPoint};
}

TEST(EndToEnd, FromTheFirstPageToTheSavedFilesAndBack) {
  testing_support::TempFolder home;
  const fs::path program = wizard_testing::ProgramWithArchive(home.path());
  AnsweredDialogs dialogs;
  QtResourceBitmaps bitmaps;
  const AppEnvironment environment = wizard_testing::TestEnvironment(program, home.path());
  auto window = std::make_unique<MainWindow>(environment, dialogs, bitmaps);
  window->show();
  const auto click = [&](const char* name) {
    QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
  };

  // Skin type 1, then back to 0, as someone making up their mind.
  clickRadio(window->skinTypeView()->button(1));
  clickRadio(window->skinTypeView()->button(0));
  EXPECT_EQ(window->context().skinData.SkinType, 0);
  click("NextButton");

  // The sample photo, template 3, a drag and a zoom.
  dialogs.files.push_back(wizard_testing::kSourceDir / "data/sample/landscape.bmp");
  QSignalSpy loaded(window->imageLoadPage(), &ImageLoadPageWidget::imageLoaded);
  click("LoadImageButton");
  ASSERT_TRUE(loaded.count() > 0 || loaded.wait(20000));
  ImageLoadPage& load = window->imageLoadModel();
  clickRadio(window->imageLoadPage()->templateView()->button(2));
  ASSERT_EQ(window->context().skinData.Template, 3);
  window->imageLoadPage()->zoomSlider()->setValue(140);
  const RECT frame = load.selectionFrame();
  const QPoint grab((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
  QWidget* canvas = window->imageLoadPage()->canvas();
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, grab);
  QTest::mouseMove(canvas, grab + QPoint(25, 15));
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, grab + QPoint(25, 15));
  QTest::qWait(250);
  const Placement placed = placementOf(window->context().skinData);
  EXPECT_EQ(placed.zoom, 140);
  EXPECT_GT(placed.start.x, 0);

  // Step 2: move the first button a little, edit the lyric window's font.
  click("NextButton");
  ASSERT_EQ(window->wizard().WizardStep(), 2);
  SkinSettingPage& setting = window->settingModel();
  SkinSettingPageWidget* page = window->settingPage();
  QCheckBox* buttonMode = page->panelWidget()->findChild<QCheckBox*>(QStringLiteral("ButtonModeCheck"));
  ASSERT_NE(buttonMode, nullptr);
  QTest::mouseClick(buttonMode, Qt::LeftButton, Qt::NoModifier, QPoint(6, buttonMode->height() / 2));
  ASSERT_TRUE(setting.buttonMode());
  _tagXMLNode* controls = setting.skinpress().layoutRoots[0].childAt(1);
  ASSERT_NE(controls, nullptr);
  // The first clickable control from the fourth on: press at its middle.
  const RECT area = setting.skinArea();
  POINT at{};
  const _tagXMLNode* moved = nullptr;
  for (std::size_t c = 3; c < controls->childCount() && !moved; ++c) {
    const _tagXMLNode* position = controls->childAt(c)->childAt(0);
    if (!position || position->attributeCount() < 4) continue;
    const std::u16string* kind = controls->childAt(c)->attributeValueAt(1);
    if (!kind || *kind != u"Button") continue;
    at = POINT{
        area.left + parseDecimal(*position->attributeValueAt(0)) + parseDecimal(*position->attributeValueAt(2)) / 2,
        area.top + parseDecimal(*position->attributeValueAt(1)) + parseDecimal(*position->attributeValueAt(3)) / 2};
    moved = controls->childAt(c);
  }
  ASSERT_NE(moved, nullptr);
  const int leftBefore = parseDecimal(*moved->childAt(0)->attributeValueAt(0));
  QWidget* settingCanvas = page->canvas();
  QTest::mousePress(settingCanvas, Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
  QTest::mouseMove(settingCanvas, QPoint(at.x - 4, at.y + 2));
  QTest::mouseRelease(settingCanvas, Qt::LeftButton, Qt::NoModifier, QPoint(at.x - 4, at.y + 2));
  EXPECT_EQ(parseDecimal(*moved->childAt(0)->attributeValueAt(0)), leftBefore - 4);
  QComboBox* windows = page->windowList();
  windows->setCurrentIndex(2);
  emit windows->activated(2);
  dialogs.colours.push_back(RGB(250, 20, 10));
  QTest::mouseClick(page->panelWidget()->chip(ColourItem::kFont), Qt::LeftButton);
  EXPECT_EQ(setting.panel().colours(2).Font, u"fa140a");

  // Finish: the preview opens; save; the files appear.
  const fs::path chosen = home.path() / "Skins" / "Sunset.ssk";
  fs::create_directories(chosen.parent_path());
  dialogs.saveFiles.push_back(chosen);
  acceptNextDialog();
  click("NextButton");
  for (int waited = 0; waited < 30000 && !window->wizard().closed(); waited += 100) QTest::qWait(100);
  ASSERT_TRUE(window->wizard().saved()) << (dialogs.messages.empty() ? "" : dialogs.messages.back());
  // The save dialog proposed the photo's name where skins are saved.
  ASSERT_FALSE(dialogs.openFolders.empty());
  EXPECT_EQ(dialogs.openFolders.back(), environment.GetSaveInitialFolder() / "landscape.ssk");
  const fs::path package = home.path() / "Skins" / "Sunset.ssk";
  const fs::path project = home.path() / "Skins" / "Sunset.skm";
  EXPECT_FALSE(fs::exists(home.path() / "Skins" / "Sunset"));

  // Both files read back through the archive component.
  const auto skinFiles = ListZipEntries(package);
  ASSERT_TRUE(skinFiles);
  for (const char* name : {"Control.xml", "Control.bmp", "Equalizer.bmp", "Lyric.bmp", "Playlist.bmp",
                           "Control_Shade.bmp", "Lyric_Shade.bmp", "MireloBand.bmp", "SkinConfig.xml", "preview.bmp"})
    EXPECT_TRUE(skinFiles->count(name)) << name;
  const auto projectFiles = ListZipEntries(project);
  ASSERT_TRUE(projectFiles);
  EXPECT_TRUE(projectFiles->count("SkinMaker.xml") && projectFiles->count("SkinMaker.bmp"));

  // The viewer draws every window of the package.
  PackwellLibrary archive;
  ASSERT_EQ(archive.load(program.parent_path()).status, PackwellLoadStatus::kLoaded);
  SkinView view;
  ASSERT_EQ(view.load(package, archive), SkinViewStatus::kOk) << view.errorMessage();
  EXPECT_GE(view.windows().size(), 7u);

  // A new start reopens the project with the same settings.
  window.reset();
  MainWindow again(environment, dialogs, bitmaps);
  again.show();
  QTest::mouseClick(again.findChild<QPushButton*>(QStringLiteral("NextButton")), Qt::LeftButton);
  dialogs.files.push_back(project);
  QSignalSpy reopened(again.imageLoadPage(), &ImageLoadPageWidget::projectLoaded);
  QTest::mouseClick(again.findChild<QPushButton*>(QStringLiteral("LoadSkinButton")), Qt::LeftButton);
  ASSERT_TRUE(reopened.count() > 0 || reopened.wait(20000));
  EXPECT_EQ(reopened.front().front().toBool(), true);
  EXPECT_EQ(placementOf(again.context().skinData), placed);
  EXPECT_EQ(again.context().skinData.IsProject, 1);
}

TEST(EndToEnd, PrevNextAndThePageAreRefusedWhileTheSaveWrites) {
  // Clicked the moment the save's writing starts (its work folder appears):
  // before, Prev and Next stayed live and the page rebuilt the engine
  // objects the worker was reading (use-after-free under ASan).
  testing_support::TempFolder home;
  const fs::path program = wizard_testing::ProgramWithArchive(home.path());
  AnsweredDialogs dialogs;
  QtResourceBitmaps bitmaps;
  const AppEnvironment environment = wizard_testing::TestEnvironment(program, home.path());
  MainWindow window(environment, dialogs, bitmaps);
  window.show();
  QPushButton* prev = window.findChild<QPushButton*>(QStringLiteral("PrevButton"));
  QPushButton* next = window.findChild<QPushButton*>(QStringLiteral("NextButton"));
  ASSERT_TRUE(prev && next);
  QTest::mouseClick(next, Qt::LeftButton);
  dialogs.files.push_back(wizard_testing::kSourceDir / "data/sample/landscape.bmp");
  QSignalSpy loaded(window.imageLoadPage(), &ImageLoadPageWidget::imageLoaded);
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("LoadImageButton")), Qt::LeftButton);
  ASSERT_TRUE(loaded.count() > 0 || loaded.wait(20000));
  QApplication::processEvents();
  QTest::mouseClick(next, Qt::LeftButton);
  ASSERT_EQ(window.wizard().WizardStep(), 2);

  const fs::path folder = home.path() / "Skins";
  fs::create_directories(folder);
  dialogs.saveFiles.push_back(folder / "Sunset.ssk");
  int rounds = 0;
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        dialog && dialog->objectName() != QStringLiteral("SaveProgress")) {
      dialog->accept();  // the preview: save
      return;
    }
    bool writing = false;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
      writing = writing || entry.path().filename().string().rfind(".mirelo-save-", 0) == 0;
    if (!writing || rounds >= 3) return;
    ++rounds;
    EXPECT_TRUE(window.wizard().busy());
    QTest::mouseClick(prev, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    QWidget* canvas = window.settingPage()->canvas();
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    window.wizard().GoBack();
    window.wizard().GoNext();
  });
  poll.start();
  QTest::mouseClick(next, Qt::LeftButton);
  for (int waited = 0; waited < 30000 && !window.wizard().closed(); waited += 50) QTest::qWait(50);
  poll.stop();
  ASSERT_TRUE(window.wizard().saved()) << (dialogs.messages.empty() ? "" : dialogs.messages.back());
  EXPECT_GT(rounds, 0) << "the save's writing was never seen";
  const auto skinFiles = ListZipEntries(folder / "Sunset.ssk");
  ASSERT_TRUE(skinFiles);
  EXPECT_EQ(skinFiles->count("Control.bmp"), 1u);
  EXPECT_EQ(ListZipEntries(folder / "Sunset.skm")->size(), 2u);
}

}  // namespace
