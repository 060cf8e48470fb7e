#include "app/ui/preview_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/core/base/wizard_context.h"
#include "app/core/drawing/finished_skin.h"
#include "tests/app_core/preview_testing.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/image_testing.h"

namespace {

using preview_testing::BuiltSkin;

/// The sample photo, so that the pictures of the dialogs look like a skin.
const CImage& photo() {
  // The lambda runs on the first call and the result is kept, so the photo is read from disk once
  // however many skins are built from it.
  static const CImage image = [] {
    CImage loaded;
    // EXPECT_EQ and not ASSERT_EQ: a fatal assertion returns without a value, which does not
    // compile in a lambda that returns an image.
    EXPECT_EQ(loaded.Load(wizard_testing::kSourceDir / "data/sample/landscape.bmp"), ImageStatus::kOk);
    return loaded;
  }();
  return image;
}

/// Saves a picture of a widget into the build folder, to be looked at.
void shot(QWidget* widget, const QString& name) {
  // QPixmap::save does not make missing folders; mkpath does, and it succeeds when the folder is
  // already there.
  QDir().mkpath(QStringLiteral(UI_SHOTS_DIR));
  widget->grab().save(QStringLiteral(UI_SHOTS_DIR "/") + name + QStringLiteral(".png"));
}

QColor toQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
// The right and bottom of a RECT are exclusive, so {10, 20, 85, 43} becomes a 75 by 23 rectangle
// at (10, 20).
QRect toQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// A missing button is recorded as a failure, but the function still returns, with null.
QPushButton* button(QWidget* dialog, const char* name) {
  auto* found = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

/// The texts, command ids and places of both buttons.
void expectButtons(QWidget* dialog, int okId, int cancelId, const PreviewButtons& places) {
  QPushButton* ok = button(dialog, "OkButton");
  QPushButton* cancel = button(dialog, "CancelButton");
  // A failed assertion here leaves this helper alone; the calling test goes on with its own
  // checks.
  ASSERT_TRUE(ok && cancel);
  EXPECT_EQ(ok->text(), QStringLiteral("저장하기"));
  EXPECT_EQ(cancel->text(), QStringLiteral("계속 수정하기"));
  // toInt gives 0 for a property that was not set, so a missing id cannot pass for one of the
  // non-zero ids the tests expect.
  EXPECT_EQ(ok->property("controlId").toInt(), okId);
  EXPECT_EQ(cancel->property("controlId").toInt(), cancelId);
  EXPECT_EQ(ok->geometry(), toQRect(places.ok));
  EXPECT_EQ(cancel->geometry(), toQRect(places.cancel));
  EXPECT_TRUE(ok->isDefault());
}

/// Which result each button ends a fresh dialog with.
template <typename MakeDialog>
void expectButtonResults(MakeDialog make) {
  for (const auto& [name, result] :
       {std::pair{"OkButton", QDialog::Accepted}, std::pair{"CancelButton", QDialog::Rejected}}) {
    // The first click hides the dialog and fixes its result, so the second button needs a new one.
    auto dialog = make();
    dialog->show();
    QTest::mouseClick(button(dialog.get(), name), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible()) << name;
    EXPECT_EQ(dialog->result(), result) << name;
  }
}

// ---------------------------------------------------------------------------
// CPreviewDlg2

TEST(MainOnlyPreviewDialog, ShowsTheImagesAsLaidOut) {
  for (const std::int32_t number : {1, 3}) {
    SCOPED_TRACE("template " + std::to_string(number));
    BuiltSkin skin(ST_USEONLYMAIN, number, 0, &photo());
    // The windows as saved, as RunPreview gives them.
    const FinishedSkin saved = DrawSkinBeingEdited(skin.sheetSources(), skin.layouts, skin.images);
    ASSERT_NE(saved.window(0), nullptr);
    const CImage& main = saved.window(0)->image;
    CPreviewDlg2 dialog(nullptr, skin.images.previewPictures, skin.images.sampleImages, &saved);
    dialog.show();
    const MainOnlyPreviewLayout& layout = dialog.layout();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("제작한 스킨 미리보기"));
    EXPECT_EQ(dialog.size(), QSize(layout.clientSize.cx, layout.clientSize.cy));
    expectButtons(&dialog, 1, 2, layout.buttons);

    const QImage shown = dialog.grab().toImage();
    // A corner and an inner pixel of every image, at its place.
    for (const PlacedImage& placed : layout.images) {
      const CImage& image = *placed.image;
      for (const auto& [x, y] : {POINT{0, 0}, POINT{image.GetWidth() - 1, image.GetHeight() / 2}}) {
        EXPECT_EQ(shown.pixelColor(placed.at.x + x, placed.at.y + y), toQColor(image.GetPixel(x, y)))
            << "at (" << placed.at.x + x << ", " << placed.at.y + y << ")";
      }
    }
    // The separator: the main picture's colour at (50, 50) lowered by 50.
    const RECT line = PreviewLineRect(layout.clientSize);
    EXPECT_NE(layout.images[0].image, &skin.images.previewPictures[0]);
    EXPECT_TRUE(testing_support::imagesEqual(*layout.images[0].image, main));
    // Equalizer, shades and band on the left, lyric and playlist on the right.
    const int windows[7] = {0, 1, 4, 5, 6, 2, 3};
    for (std::size_t i = 0; i < 7; ++i) {
      ASSERT_NE(saved.window(windows[i]), nullptr) << windows[i];
      EXPECT_TRUE(testing_support::imagesEqual(*layout.images[i].image, saved.window(windows[i])->image)) << windows[i];
    }
    const QColor lineColour = toQColor(PreviewLineColour(main.GetPixel(50, 50)));
    EXPECT_EQ(shown.pixelColor(line.left, line.top), lineColour);
    EXPECT_EQ(shown.pixelColor(line.right - 1, line.top), lineColour);
    EXPECT_EQ(shown.pixelColor(line.left - 1, line.top), dialog.palette().color(QPalette::Window));
    EXPECT_EQ(shown.pixelColor(line.left, line.top + 1), dialog.palette().color(QPalette::Window));
    shot(&dialog, QStringLiteral("preview_type0_template%1").arg(number));
  }
}

TEST(MainOnlyPreviewDialog, SaveAcceptsAndContinueRejects) {
  BuiltSkin skin(ST_USEONLYMAIN, 1);
  expectButtonResults(
      [&] { return std::make_unique<CPreviewDlg2>(nullptr, skin.images.previewPictures, skin.images.sampleImages); });
}

// ---------------------------------------------------------------------------
// CPreviewDlg

TEST(AllWindowsPreviewDialog, ShowsTheCompositeCentred) {
  for (const std::int32_t type : {0, 1, 2}) {
    SCOPED_TRACE("detail type " + std::to_string(type));
    BuiltSkin skin(ST_USEALLWINDOW, 1, type, &photo());
    CPreviewDlg dialog(nullptr, DrawSkinBeingEdited(skin.sheetSources(), skin.layouts, skin.images), skin.data);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("제작한 스킨 미리보기"));
    EXPECT_EQ(dialog.size(), QSize(kAllWindowsPreviewClient.cx, kAllWindowsPreviewClient.cy));
    expectButtons(&dialog, 1270, 1039, AllWindowsPreviewButtons(kAllWindowsPreviewClient));

    const CImage& composite = dialog.composite();
    const SIZE size = PreviewCompositeSize(type);
    ASSERT_EQ(composite.GetWidth(), size.cx);
    ASSERT_EQ(composite.GetHeight(), size.cy);
    const POINT at = dialog.compositeOrigin();
    EXPECT_EQ(at, PreviewCompositeOrigin(kAllWindowsPreviewClient, size));
    const QImage shown = dialog.grab().toImage();
    for (const auto& [x, y] : {POINT{0, 0}, POINT{size.cx - 1, size.cy - 1}, POINT{size.cx / 2, 150}, POINT{40, 75}}) {
      EXPECT_EQ(shown.pixelColor(at.x + x, at.y + y), toQColor(composite.GetPixel(x, y)))
          << "(" << x << ", " << y << ")";
    }
    EXPECT_EQ(shown.pixelColor(at.x - 1, at.y), dialog.palette().color(QPalette::Window));
    shot(&dialog, QStringLiteral("preview_type1_detail%1").arg(type));
  }
}

TEST(AllWindowsPreviewDialog, DrawsNothingForSkinTypeZero) {
  BuiltSkin skin(ST_USEALLWINDOW, 1, 0);
  skin.data.SkinType = ST_USEONLYMAIN;
  CPreviewDlg dialog(nullptr, DrawSkinBeingEdited(skin.sheetSources(), skin.layouts, skin.images), skin.data);
  dialog.show();
  EXPECT_FALSE(dialog.composite().IsNull());  // made all the same
  const QImage shown = dialog.grab().toImage();
  const POINT at = dialog.compositeOrigin();
  for (const auto& [x, y] : {POINT{0, 0}, POINT{100, 50}, POINT{300, 300}}) {
    EXPECT_EQ(shown.pixelColor(at.x + x, at.y + y), dialog.palette().color(QPalette::Window));
  }
}

TEST(AllWindowsPreviewDialog, SaveAcceptsAndContinueRejects) {
  BuiltSkin skin(ST_USEALLWINDOW, 1, 1);
  expectButtonResults(
      [&] {
        return std::make_unique<CPreviewDlg>(nullptr, DrawSkinBeingEdited(skin.sheetSources(), skin.layouts, skin.images),
                                             skin.data);
      });
}

// ---------------------------------------------------------------------------
// RunPreview

TEST(RunPreview, OpensThePreviewOfTheSkinTypeAndReportsTheChoice) {
  const struct {
    std::int32_t skinType;
    const char* dialog;
    const char* click;
    bool saves;
  } cases[] = {
      {ST_USEONLYMAIN, "CPreviewDlg2", "OkButton", true},
      {ST_USEONLYMAIN, "CPreviewDlg2", "CancelButton", false},
      {ST_USEALLWINDOW, "CPreviewDlg", "OkButton", true},
      {ST_USEALLWINDOW, "CPreviewDlg", "CancelButton", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + " " + c.click);
    BuiltSkin skin(c.skinType, 1, 0);
    WizardContext context;
    context.skinData = skin.data;
    QString opened;
    // Answers the modal dialog once it runs; the timer keeps trying until it is shown.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible()) return;
      answer.stop();
      opened = modal->objectName();
      if (QPushButton* target = button(modal, c.click)) {
        QTest::mouseClick(target, Qt::LeftButton);
      } else {
        modal->close();  // ends the run instead of waiting for ever
      }
    });
    answer.start(10);
    EXPECT_EQ(RunPreview(nullptr, context, skin.images, skin.layouts, skin.sheetSources()), c.saves);
    EXPECT_EQ(opened, QString::fromLatin1(c.dialog));
  }
}

}  // namespace
