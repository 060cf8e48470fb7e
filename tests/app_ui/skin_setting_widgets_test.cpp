// Step 2 of the wizard through its widgets: the real main window is driven
// to the skin setting page with the bundled photo, then mouse and keyboard
// events go to the page's canvas, its window list and the colour panel.
// Pictures of the page are saved into the build folder to be looked at.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/desktop/environment.h"
#include "app/core/pages/skin_setting_page.h"
#include "app/strings/string_table.h"
#include "app/strings/translation.h"
#include "app/ui/image_convert.h"
#include "app/ui/image_load_page_widget.h"
#include "app/ui/main_window.h"
#include "tests/app_ui/english_texts.h"
#include "app/ui/qt_dialogs.h"
#include "app/ui/qt_resource_bitmaps.h"
#include "app/ui/radio_scroll_view.h"
#include "app/ui/skin_setting_page_widget.h"
#include "app/ui/window_colour_panel_widget.h"
#include "engine/image/colour.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
#include "platform/text.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/temp_folder.h"

namespace {

using wizard_testing::AnsweredDialogs;

/// Saves a picture of a widget into the build folder, to be looked at.
void shot(QWidget* widget, const QString& name) {
  // The folder is made first because QPixmap::save does not create it.
  QDir().mkpath(QStringLiteral(UI_SHOTS_DIR));
  widget->grab().save(QStringLiteral(UI_SHOTS_DIR "/") + name + QStringLiteral(".png"));
}

QColor toQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
// Whole-number halves round towards the left and top here: {10, 20, 15, 30} gives (12, 25).
QPoint centreOf(const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
// geometry() is relative to the parent widget, so the result is a page point just for widgets
// placed directly on the page. Chips deeper inside the panel go through panelChipAt, which maps
// them.
QPoint centreOf(const QWidget* w) { return w->geometry().center(); }

// A null node or a missing attribute gives a marker text instead of a crash, so a comparison with
// a real name or number fails with a readable message.
std::u16string attr(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* value = node ? node->attributeValueAt(index) : nullptr;
  return value ? *value : u"<none>";
}
std::string nameOf(const _tagXMLNode* control) { return Utf16ToUtf8(attr(control, 0)); }

/// The pixels of a one-pixel outline drawn inside `r` (as the page draws
/// its dotted frames).
std::vector<QPoint> outline(const RECT& r) {
  // The rows take the corners and the columns leave them out, so no point comes twice: a rectangle
  // of 4 by 3 gives 8 points from the rows and 2 from the columns, 10 in all.
  std::vector<QPoint> points;
  for (int x = r.left; x < r.right; ++x) {
    points.emplace_back(x, r.top);
    points.emplace_back(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    points.emplace_back(r.left, y);
    points.emplace_back(r.right - 1, y);
  }
  return points;
}

/// How a dotted frame shows in a grab, against a grab without it: pixels of
/// the outline that took the colour, and pixels that kept the picture.
struct Dots {
  // The two counts need not add up to the total. A pixel that had the frame's colour beforehand
  // counts as kept, and one that changed to some other colour counts in neither.
  int painted = 0;
  int kept = 0;
  int total = 0;
};
Dots dotsOf(const QImage& with, const QImage& without, const RECT& r, const QColor& colour) {
  Dots d;
  for (const QPoint& p : outline(r)) {
    ++d.total;
    // The colour has to be new at this pixel. Without the second half, dark skin pixels would pass
    // for dots of a black frame.
    if (with.pixelColor(p) == colour && without.pixelColor(p) != colour) ++d.painted;
    if (with.pixelColor(p) == without.pixelColor(p)) ++d.kept;
  }
  return d;
}
/// A dotted frame: a fair share of the outline painted, and gaps between.
::testing::AssertionResult isDottedFrame(const QImage& with, const QImage& without, const RECT& r,
                                         const QColor& colour) {
  const Dots d = dotsOf(with, without, r, colour);
  // Each count needs a quarter of the outline: of 200 pixels, at least 50 painted and at least 50
  // kept. A solid line fails on the kept pixels and a missing frame on the painted ones.
  if (d.painted * 4 >= d.total && d.kept * 4 >= d.total) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "outline (" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom
                                       << ") in " << colour.name().toStdString() << ": " << d.painted << " of "
                                       << d.total << " painted, " << d.kept << " kept";
}

/// Texts that do not fit their widgets, widgets that overlap and widgets
/// that stick out of `root`, among the visible labels, buttons, check boxes,
/// lists and frames under it; empty when `root` lays out cleanly.
std::vector<std::string> layoutProblems(QWidget* root) {
  std::vector<std::string> problems;
  // Rectangles are brought into the coordinates of the root, so that widgets with different
  // parents can be compared with one another.
  const auto where = [root](const QWidget* w) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); };
  const auto describe = [](const QWidget* w) {
    return w->objectName().toStdString() + " (" + std::to_string(w->width()) + "x" + std::to_string(w->height()) + ")";
  };
  std::vector<QWidget*> leaves;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    // isVisibleTo asks whether the widget would show if the root were shown, so the result does
    // not depend on the state of the windows above. Names that start with qt_ belong to inner
    // widgets that Qt makes for itself.
    if (!w->isVisibleTo(root) || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    if (!root->rect().contains(where(w))) problems.push_back(describe(w) + " sticks out");
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
      // The title with room for the frame's corners.
      if (box->fontMetrics().horizontalAdvance(box->title()) + 16 > box->width()) {
        problems.push_back(describe(w) + " cuts its title");
      }
      // A group box stays out of the overlap check: the widgets it frames lie inside its
      // rectangle, and they would all be reported if they were its siblings and not its children.
      continue;
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
      // An empty label has nothing to cut and covers nothing, so it is left out of the overlap
      // check too.
      if (label->text().isEmpty()) continue;
      // A wrapping label grows downwards, so the height its text needs at the present width
      // counts; a label on one line is measured by its width.
      const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                          : label->sizeHint().width() <= label->width();
      if (!fits) problems.push_back(describe(w) + " cuts \"" + label->text().toStdString() + "\"");
      leaves.push_back(w);
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      // The style gives text buttons a least width: only the text and the
      // button's margins are measured.
      const QStyle* style = button->style();
      // The & marks the shortcut letter and is not drawn, so it must not add to the width. A text
      // of 60 pixels with a margin of 8 and a frame width of 2 needs 60 + 8 + 4 = 72.
      const int needed = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) +
                         style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                         2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
      if (!button->text().isEmpty() && needed > button->width()) {
        problems.push_back(describe(w) + " cuts \"" + button->text().toStdString() + "\"");
      }
      leaves.push_back(w);
    } else if (auto* box = qobject_cast<QAbstractButton*>(w)) {
      // Check boxes and radio buttons end up here. A QPushButton is a QAbstractButton as well, so
      // its own branch has to come first or its width would be judged by the size hint.
      const QSize needed = box->sizeHint();
      if (needed.width() > box->width() || needed.height() > box->height()) {
        problems.push_back(describe(w) + " cuts \"" + box->text().toStdString() + "\" needing " +
                           std::to_string(needed.width()) + "x" + std::to_string(needed.height()));
      }
      leaves.push_back(w);
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
      if (list->sizeHint().width() > list->width()) problems.push_back(describe(w) + " cuts its items");
      leaves.push_back(w);
    }
  }
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    // Starting at i + 1 looks at each pair once: four widgets make six pairs.
    for (std::size_t k = i + 1; k < leaves.size(); ++k) {
      // A child lies on its parent by design, which is no overlap.
      if (leaves[i]->isAncestorOf(leaves[k]) || leaves[k]->isAncestorOf(leaves[i])) continue;
      // Neighbours that merely touch do not intersect: columns 0 to 9 beside columns 10 to 19
      // pass.
      if (where(leaves[i]).intersects(where(leaves[k]))) {
        problems.push_back(describe(leaves[i]) + " overlaps " + describe(leaves[k]));
      }
    }
  }
  return problems;
}

// A chip button, by its object name, and the colour its click is expected to give the selection
// frames.
struct FrameChip {
  const char* name;
  QColor colour;
};
const FrameChip kFrameChips[] = {{"FrameChipBlack", QColor(0, 0, 0)},
                                 {"FrameChipWhite", QColor(255, 255, 255)},
                                 {"FrameChipBlue", QColor(0, 0, 255)},
                                 {"FrameChipRed", QColor(255, 0, 0)}};

/// The main window, driven to step 2 with the bundled photo.
class SettingStepTest : public ::testing::Test {
 protected:
  SettingStepTest()
      : environment(wizard_testing::TestEnvironment(wizard_testing::kBundledProgram, home.path())),
        window(environment, dialogs, bitmaps) {
    // Shown at once, because the tests ask isVisible() of child widgets, which stays false while
    // the window is hidden.
    window.show();
  }

  /// Step 0 with the skin type, step 1 with the sample photo, then Next.
  void enterStep(int skinType = ST_USEONLYMAIN) {
    // The skin type serves as the index of its radio button, so the constants and the order of the
    // buttons have to stay in step.
    QRadioButton* option = window.skinTypeView()->button(skinType);
    ASSERT_NE(option, nullptr);
    // The click goes near the left edge, where the round mark is. The middle of a button wider
    // than its text can lie outside the part that takes clicks.
    QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(6, option->height() / 2));
    QTest::mouseClick(windowButton("NextButton"), Qt::LeftButton);
    // The answer is queued before the click, since the click is what asks for a file.
    dialogs.files.push_back(wizard_testing::kSourceDir / "data/sample/landscape.bmp");
    // The spy is set up before the click, or a signal sent during the click would be missed.
    QSignalSpy loaded(window.imageLoadPage(), &ImageLoadPageWidget::imageLoaded);
    QTest::mouseClick(windowButton("LoadImageButton"), Qt::LeftButton);
    // The count is looked at first because wait() listens for a further signal: if the image had
    // loaded already, it would sit out the 20 seconds and fail.
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(20000));
    QApplication::processEvents();
    ASSERT_TRUE(window.imageLoadModel().listBuilt());
    QTest::mouseClick(windowButton("NextButton"), Qt::LeftButton);
    // From here on the tests rely on step 2 being open. Fatal checks leave just this function, so
    // callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(window.wizard().WizardStep(), 2);
    ASSERT_TRUE(model().skinReady());
    // Canvas points are page points.
    ASSERT_EQ(canvas()->geometry(), page()->rect());
  }

  /// A widget of the window (the step 1 page has names the step 2 page
  /// uses too, so the page's own are looked up with `child`).
  QPushButton* windowButton(const char* name) {
    auto* found = window.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  /// A widget of the step 2 page.
  template <typename T>
  T* child(const char* name) {
    T* found = page()->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QPushButton* button(const char* name) { return child<QPushButton>(name); }
  SkinSettingPage& model() { return window.settingModel(); }
  SkinSettingPageWidget* page() { return window.settingPage(); }
  QWidget* canvas() { return page()->canvas(); }
  QImage grabPage() { return page()->grab().toImage(); }
  // Each call draws the whole page afresh, so it sees the present state. To compare several pixels
  // of one moment, take a single grab and read from that.
  QColor shownAt(QPoint p) { return grabPage().pixelColor(p); }
  /// The centre of a colour chip of the panel, in page coordinates.
  QPoint panelChipAt(ColourItem item) {
    const QWidget* chip = page()->panelWidget()->chip(item);
    return chip->mapTo(page(), chip->rect().center());
  }

  /// Ticks or clears a check box of the panel with the mouse.
  void clickBox(const char* name) {
    // The click toggles the box and does not set it: a second call undoes the first, which the
    // tests use to leave a mode again. The point at x = 8 lies on the box itself, near the left
    // edge.
    auto* box = child<QCheckBox>(name);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
  }
  /// Chooses an item of the window list with the keyboard.
  void chooseWindowItem(int item) {
    QComboBox* list = page()->windowList();
    // Home gives a known start whatever was chosen before. Item 3 is then reached with three
    // presses of Down, passing items 1 and 2 on the way, so the page handles those changes too.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < item; ++i) QTest::keyClick(list, Qt::Key_Down);
  }

  // The mouse on the canvas, in page coordinates.
  void press(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mousePress(canvas(), Qt::LeftButton, keys, p);
  }
  void moveTo(QPoint p) { QTest::mouseMove(canvas(), p); }
  void release(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseRelease(canvas(), Qt::LeftButton, keys, p);
  }
  void clickAt(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseClick(canvas(), Qt::LeftButton, keys, p);
  }
  void dragTo(QPoint from, QPoint to) {
    press(from);
    // The stop half way makes the drag more than one jump: from (10, 10) to (50, 30) the mouse
    // passes (30, 20).
    moveTo((from + to) / 2);
    moveTo(to);
    release(to);
  }

  /// The control entry of the Control layout named `name`.
  _tagXMLNode* control(std::u16string_view name) {
    // The second child of the first layout root holds the controls, and the first attribute of a
    // control is its name.
    _tagXMLNode* list = model().skinpress().layoutRoots[0].childAt(1);
    for (std::size_t k = 0; list && k < list->childCount(); ++k) {
      if (attr(list->childAt(k), 0) == name) return list->childAt(k);
    }
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and null returned.
    ADD_FAILURE() << "no control " << Utf16ToUtf8(std::u16string(name));
    return nullptr;
  }
  /// Where a control's layout rectangle lies on the page.
  RECT onPage(std::u16string_view name) {
    // The layout rectangle is relative to the skin area and has a width and a height, while a RECT
    // has edges. With the area at (20, 30), a control at (5, 6) of 40 by 16 becomes {25, 36, 65,
    // 52}.
    const ImageRect r = model().imageControl().GetLayoutRect(control(name));
    const RECT area = model().skinArea();
    return RECT{area.left + r.left, area.top + r.top, area.left + r.left + r.width, area.top + r.top + r.height};
  }
  QPoint centreOfControl(std::u16string_view name) { return centreOf(onPage(name)); }
  /// Every control of the Control layout with its four position attributes.
  std::vector<std::vector<std::u16string>> positions() {
    // The attributes are kept as the text in the layout, so two snapshots are equal only if each
    // number is written the same way. This is how the tests show that undo restores a layout
    // exactly.
    std::vector<std::vector<std::u16string>> out;
    _tagXMLNode* list = model().skinpress().layoutRoots[0].childAt(1);
    for (std::size_t k = 0; list && k < list->childCount(); ++k) {
      const _tagXMLNode* c = list->childAt(k);
      const _tagXMLNode* p = c->childAt(0);
      out.push_back({attr(c, 0), attr(p, 0), attr(p, 1), attr(p, 2), attr(p, 3)});
    }
    return out;
  }
  std::vector<std::string> selectedNames() {
    // The names keep the order of the selection, and the tests compare that order: a control added
    // with the Control key comes last.
    std::vector<std::string> names;
    for (const auto& s : model().selection()) names.push_back(nameOf(s.control));
    return names;
  }

  /// Chooses every window of the list in turn and checks the page's layout
  /// for each.
  void expectCleanLayoutForEveryWindow() {
    for (int item = 0; item < page()->windowList()->count(); ++item) {
      chooseWindowItem(item);
      SCOPED_TRACE(page()->windowList()->currentText().toStdString());
      EXPECT_EQ(layoutProblems(page()), std::vector<std::string>{});
    }
    // Back to the first item, so that whatever follows starts from the main window.
    chooseWindowItem(0);
  }

  /// Pixels of the shown picture where a grab differs from the model's
  /// picture, the dotted frames' outlines left out: a canvas that was not
  /// repainted, or repainted from an old copy, shows here.
  int staleShownPixels(const QImage& grabbed) {
    const CImage* picture = model().shownPicture();
    // With no picture to compare, -1 makes a check against 0 fail instead of passing on zero
    // pixels.
    if (!picture) return -1;
    const QImage expected = ToQImage(*picture);
    const RECT at = model().shownPictureRect();
    // The whole outline is left out, gaps included, as the frames are drawn over the picture by
    // the page and are not part of it. A rubber band is not left out, so call this when none is
    // being dragged.
    std::set<std::pair<int, int>> frames;
    if (model().showsSelection()) {
      for (const RECT& r : model().selectionRects()) {
        for (const QPoint& p : outline(r)) frames.insert({p.x(), p.y()});
      }
    }
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
      for (int x = 0; x < expected.width(); ++x) {
        if (frames.count({at.left + x, at.top + y})) continue;
        if (grabbed.pixelColor(at.left + x, at.top + y) != expected.pixelColor(x, y)) ++differing;
      }
    }
    return differing;
  }

  // The order of these members matters. They are made from top to bottom: the environment needs
  // the path of the folder, and the window needs the environment, dialogs and bitmaps. They go in
  // reverse, so the window is destroyed before the things it was given.
  testing_support::TempFolder home;
  AnsweredDialogs dialogs;
  QtResourceBitmaps bitmaps;
  AppEnvironment environment;
  MainWindow window;
};

// --- Button mode -----------------------------------------------------------

class ButtonModeWidgetTest : public SettingStepTest {
 protected:
  void SetUp() override {
    // If entering the step fails, SetUp stops here, and gtest then skips the body of the test.
    ASSERT_NO_FATAL_FAILURE(enterStep());
    clickBox("ButtonModeCheck");
    ASSERT_TRUE(model().buttonMode());
    ASSERT_TRUE(child<QCheckBox>("ButtonModeCheck")->isChecked());
    // Taken with button mode already on, so that later grabs differ from it by selection and edits
    // and not by the mode itself.
    plain = grabPage();
  }
  QImage plain;  // the page before anything was selected
};

// The arrow keys on the skin area move the selected buttons one pixel, ten
// with Shift, each press a move that the undo takes back.
TEST_F(ButtonModeWidgetTest, ArrowKeysMoveTheSelectedButtonsByOneAndTenPixels) {
  clickAt(centreOfControl(u"Play"));
  ASSERT_EQ(selectedNames(), std::vector<std::string>{"Play"});
  const RECT start = onPage(u"Play");
  canvas()->setFocus();
  QTest::keyClick(canvas(), Qt::Key_Right);
  EXPECT_EQ(onPage(u"Play").left, start.left + 1);
  EXPECT_EQ(onPage(u"Play").top, start.top);
  QTest::keyClick(canvas(), Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(onPage(u"Play").left, start.left + 1);
  EXPECT_EQ(onPage(u"Play").top, start.top - 10);
  QTest::keyClick(canvas(), Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(onPage(u"Play").left, start.left - 9);
  EXPECT_EQ(model().undoDepth(), 3u);
  shot(window.settingPage(), QStringLiteral("step2_buttons_moved_by_keys"));
  // Without a selection the keys move nothing.
  clickAt(QPoint(model().skinArea().left - 3, model().skinArea().top));
  ASSERT_TRUE(model().selection().empty());
  const RECT here = onPage(u"Play");
  QTest::keyClick(canvas(), Qt::Key_Down);
  EXPECT_EQ(onPage(u"Play").top, here.top);
  EXPECT_EQ(model().undoDepth(), 3u);
}

TEST_F(ButtonModeWidgetTest, PressSelectsAloneAndControlPressToggles) {
  // Only the left button edits.
  QTest::mouseClick(canvas(), Qt::RightButton, Qt::NoModifier, centreOfControl(u"Play"));
  // The pointer was on a control, so the empty selection is due to the mouse button and not to the
  // place.
  EXPECT_TRUE(model().selection().empty());
  clickAt(centreOfControl(u"Play"));
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Play"});
  QImage shown = grabPage();
  EXPECT_TRUE(isDottedFrame(shown, plain, onPage(u"Play"), Qt::black));
  clickAt(centreOfControl(u"Stop"));
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Stop"});
  shown = grabPage();
  EXPECT_TRUE(isDottedFrame(shown, plain, onPage(u"Stop"), Qt::black));
  EXPECT_EQ(dotsOf(shown, plain, onPage(u"Play"), Qt::black).painted, 0) << "Play's frame is gone";

  // Compared after the Control presses below, which may change the selection but not the layout.
  const auto before = positions();
  clickAt(centreOfControl(u"Play"), Qt::ControlModifier);
  EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Stop", "Play"}));
  // Control-press on a selected one drops it; letting go elsewhere moves
  // nothing.
  const QPoint stop = centreOfControl(u"Stop");
  press(stop, Qt::ControlModifier);
  moveTo(stop + QPoint(30, 0));
  release(stop + QPoint(30, 0), Qt::ControlModifier);
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Play"});
  EXPECT_EQ(positions(), before);
  // A press that drops a control must not leave an empty step in the history either.
  EXPECT_EQ(model().undoDepth(), 0u);
  shown = grabPage();
  EXPECT_TRUE(isDottedFrame(shown, plain, onPage(u"Play"), Qt::black));
  EXPECT_EQ(dotsOf(shown, plain, onPage(u"Stop"), Qt::black).painted, 0);
  EXPECT_EQ(staleShownPixels(shown), 0);
  shot(&window, QStringLiteral("step2_buttons_selection"));

  // A press outside the skin area clears the selection and its frames.
  clickAt(QPoint(model().skinArea().left - 3, model().skinArea().top));
  EXPECT_TRUE(model().selection().empty());
  EXPECT_EQ(dotsOf(grabPage(), plain, onPage(u"Play"), Qt::black).painted, 0);
}

TEST_F(ButtonModeWidgetTest, RubberBandIsDrawnAndSelectsWhatItCrosses) {
  // Red, so that the band shows on the dark skin.
  QTest::mouseClick(button("FrameChipRed"), Qt::LeftButton);
  const RECT area = model().skinArea();
  // One pixel inside the corner, on a spot where a press starts a band and does not pick up a
  // control.
  const QPoint from(area.left + 1, area.top + 1);
  press(from);
  ASSERT_TRUE(model().rubberBand());
  moveTo(QPoint(area.right - 40, area.bottom - 20));
  // Dragged beyond the area, the band stays inside it.
  moveTo(QPoint(area.right + 40, area.bottom + 40));
  // The mouse is 40 pixels past the corner, but the band ends at the edges of the area. For an
  // area from (20, 30) to (295, 146) that is {21, 31, 295, 146}.
  const RECT band{area.left + 1, area.top + 1, area.right, area.bottom};
  ASSERT_TRUE(model().rubberBand());
  EXPECT_EQ(*model().rubberBand(), band);
  const QImage shown = grabPage();
  EXPECT_TRUE(isDottedFrame(shown, plain, band, Qt::red));
  shot(&window, QStringLiteral("step2_buttons_rubber_band"));
  // A band still selects when it is let go outside the area, unlike a move of buttons, which a
  // release outside drops.
  release(QPoint(area.right + 40, area.bottom + 40));
  EXPECT_FALSE(model().rubberBand());

  // Everything but the containers and the hidden controls.
  std::set<std::string> expected;
  // The expected names come from the layout itself. The second attribute of a control is its kind,
  // and a fifth position attribute of "false", in any case, marks it hidden; a control with four
  // position attributes counts as shown.
  for (const auto& c : model().skinpress().layoutRoots[0].childAt(1)->children) {
    const std::u16string kind = attr(c.get(), 1);
    const _tagXMLNode* p = c->childAt(0);
    const bool hidden = p->attributeCount() == 5 && equalsIgnoreCase(attr(p, 4), u"false");
    if (kind != u"Frame" && kind != u"Border" && !hidden) expected.insert(nameOf(c.get()));
  }
  const std::vector<std::string> names = selectedNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
  // The sets above would hide a repeated name: Play, Play, Stop makes a set of two but a list of
  // three.
  EXPECT_EQ(names.size(), expected.size()) << "a control is selected once";
  // This checks the expected set itself, so that a layout with other kinds for its containers does
  // not quietly weaken the comparison.
  EXPECT_FALSE(expected.count("TitleBar") || expected.count("Frame") || expected.count("Window"));
  EXPECT_EQ(dotsOf(grabPage(), plain, band, Qt::red).painted, 0) << "the band is gone";
  shot(&window, QStringLiteral("step2_buttons_band_selection"));

  // A band over the title bar catches its button, not the bar.
  const RECT close = onPage(u"Close");
  // The drag starts just outside the button, because a press on it would pick it up instead of
  // starting a band.
  dragTo(QPoint(close.left - 2, close.top - 1), QPoint(close.right + 1, close.bottom + 1));
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Close"});
  EXPECT_TRUE(isDottedFrame(grabPage(), plain, close, Qt::red));
}

// Two selected buttons are dragged far past each edge in turn. During the drag the frames stop at
// the edge, on release the layout changes as one undo step, and undo has to bring back the exact
// start before the next edge is tried.
TEST_F(ButtonModeWidgetTest, DragsStopFlushWithEachEdgeAndUndoRestoresExactly) {
  struct EdgeCase {
    const char* edge;
    QPoint by;
  };
  const EdgeCase cases[] = {{"right", {1000, 0}}, {"left", {-1000, 0}}, {"bottom", {0, 1000}}, {"top", {0, -1000}}};
  const RECT area = model().skinArea();
  // Taken once, before the first case: each case ends with an undo, so this one snapshot holds for
  // all four edges.
  const auto start = positions();
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.edge);
    clickAt(QPoint(area.left - 1, area.top));  // clears the selection
    clickAt(centreOfControl(u"Prev"));
    clickAt(centreOfControl(u"Open"), Qt::ControlModifier);
    ASSERT_EQ(selectedNames(), (std::vector<std::string>{"Prev", "Open"}));
    const RECT prevBefore = onPage(u"Prev");
    const RECT openBefore = onPage(u"Open");

    const QPoint from = centreOfControl(u"Prev");
    // Pressed without Control on a button that is already selected: the selection stays whole, so
    // both buttons move together.
    press(from);
    moveTo(from + c.by / 2);
    moveTo(from + c.by);
    // While held, the moving frames are drawn with the box flush against
    // the edge.
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    // The box begins inside out, so the first rectangle replaces all four sides. {10, 5, 30, 20}
    // and {40, 8, 60, 25} together give {10, 5, 60, 25}.
    for (const RECT& r : model().selectionRects()) {
      box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                 std::max(box.bottom, r.bottom)};
    }
    const int gap = c.by.x() > 0   ? area.right - box.right
                    : c.by.x() < 0 ? box.left - area.left
                    : c.by.y() > 0 ? area.bottom - box.bottom
                                   : box.top - area.top;
    // The pair is held back as a whole: the outer frame touches the edge and the other keeps its
    // distance from it.
    EXPECT_EQ(gap, 0);
    const QImage moving = grabPage();
    for (const RECT& r : model().selectionRects()) EXPECT_TRUE(isDottedFrame(moving, plain, r, Qt::black));
    EXPECT_EQ(positions(), start) << "nothing moves before the release";

    // Let go on the area's last pixel (a release outside drops the move).
    const QPoint to(std::clamp(from.x() + c.by.x(), int(area.left), int(area.right) - 1),
                    std::clamp(from.y() + c.by.y(), int(area.top), int(area.bottom) - 1));
    // A press at x = 100 moved by 1000 aims at 1100. In an area from 20 to 295 it is let go at
    // 294, the last column, as the right edge is exclusive.
    release(to);
    EXPECT_NE(positions(), start);
    // Moving two buttons makes one step in the history, so one undo brings both back.
    EXPECT_EQ(model().undoDepth(), 1u);
    // The engine keeps a one-pixel margin: the frames show where it put them.
    EXPECT_EQ(model().selectionRects(), (std::vector<RECT>{onPage(u"Prev"), onPage(u"Open")}));
    const int landed = c.by.x() > 0   ? area.right - std::max(onPage(u"Prev").right, onPage(u"Open").right)
                       : c.by.x() < 0 ? std::min(onPage(u"Prev").left, onPage(u"Open").left) - area.left
                       : c.by.y() > 0 ? area.bottom - std::max(onPage(u"Prev").bottom, onPage(u"Open").bottom)
                                      : std::min(onPage(u"Prev").top, onPage(u"Open").top) - area.top;
    // The same measure as the gap above, taken from the layout after the release: 0 while
    // dragging, 1 once the buttons have landed.
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(staleShownPixels(grabPage()), 0) << "the moved buttons are drawn";

    QTest::mouseClick(button("UndoMoveButton"), Qt::LeftButton);
    EXPECT_EQ(positions(), start);
    EXPECT_EQ(model().undoDepth(), 0u);
    // Undo keeps the selection, in its order, and the frames go back with the buttons.
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Prev", "Open"}));
    EXPECT_EQ(onPage(u"Prev"), prevBefore);
    EXPECT_EQ(onPage(u"Open"), openBefore);
    const QImage undone = grabPage();
    EXPECT_EQ(staleShownPixels(undone), 0) << "the buttons are drawn back in place";
    EXPECT_TRUE(isDottedFrame(undone, plain, prevBefore, Qt::black));
    EXPECT_TRUE(isDottedFrame(undone, plain, openBefore, Qt::black));

    // With an empty history undo does nothing.
    QTest::mouseClick(button("UndoMoveButton"), Qt::LeftButton);
    EXPECT_EQ(positions(), start);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Prev", "Open"}));
    EXPECT_EQ(staleShownPixels(grabPage()), 0);
  }
}

// Two controls are selected, so a chip that recoloured a single frame would be noticed.
TEST_F(ButtonModeWidgetTest, FrameColourChipsRecolourTheSelectionFrames) {
  clickAt(centreOfControl(u"Play"));
  clickAt(centreOfControl(u"Stop"), Qt::ControlModifier);
  for (const FrameChip& chip : kFrameChips) {
    SCOPED_TRACE(chip.name);
    QTest::mouseClick(button(chip.name), Qt::LeftButton);
    EXPECT_EQ(toQColor(model().frameColour()), chip.colour);
    const QImage shown = grabPage();
    for (const std::u16string_view name : {u"Play", u"Stop"}) {
      EXPECT_TRUE(isDottedFrame(shown, plain, onPage(name), chip.colour));
      for (const FrameChip& other : kFrameChips) {
        if (other.colour == chip.colour) continue;
        // The frame of the colour before must be gone. The check works on a dark skin as well,
        // since pixels that were black in the plain grab are not counted as painted.
        EXPECT_EQ(dotsOf(shown, plain, onPage(name), other.colour).painted, 0) << other.name;
      }
    }
  }
}

TEST_F(ButtonModeWidgetTest, RecolourAsksForASelectionFirst) {
  // SetUp left button mode on, so this click turns it off.
  clickBox("ButtonModeCheck");
  ASSERT_FALSE(model().buttonMode());
  QTest::mouseClick(button("ButtonColourButton"), Qt::LeftButton);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], strings::text(strings::kNoButtonSelected));
  // The colour button switches the mode on even though nothing is selected, so the user can pick a
  // button straight after the message.
  EXPECT_TRUE(model().buttonMode());
  EXPECT_TRUE(child<QCheckBox>("ButtonModeCheck")->isChecked());

  clickAt(centreOfControl(u"Play"));
  const RECT play = onPage(u"Play");
  dialogs.colours.push_back(RGB(230, 40, 40));
  QTest::mouseClick(button("ButtonColourButton"), Qt::LeftButton);
  // The queued answer was used, so the colour dialog was really asked for.
  EXPECT_TRUE(dialogs.colours.empty());
  const QImage shown = grabPage();
  EXPECT_EQ(staleShownPixels(shown), 0) << "the recoloured button is drawn";
  int changed = 0;
  // The loops stay one pixel inside the rectangle to leave out the dotted frame. Otherwise the
  // frame alone would count as a change.
  for (int y = play.top + 1; y < play.bottom - 1; ++y) {
    for (int x = play.left + 1; x < play.right - 1; ++x) changed += shown.pixelColor(x, y) != plain.pixelColor(x, y);
  }
  EXPECT_GT(changed, 0);
  shot(&window, QStringLiteral("step2_buttons_recoloured"));
}

// --- Pick mode -------------------------------------------------------------

TEST_F(SettingStepTest, PickModeShowsTheColourUnderTheMouseAndTakesItOnClick) {
  ASSERT_NO_FATAL_FAILURE(enterStep());
  clickBox("PickModeCheck");
  ASSERT_TRUE(model().pickMode());
  const RECT area = model().skinArea();
  // A reference to the model's own picture, so colourAt reads it as it is at the time of each
  // call. It takes a page point and subtracts the corner of the skin area to get a picture point.
  const CImage& main = model().imageControl().previewPictures[0];
  const auto colourAt = [&](QPoint p) { return main.GetPixel(p.x() - area.left, p.y() - area.top); };
  const QPoint mouseChip = centreOf(child<QWidget>("MouseColourChip"));
  const QPoint currentChip = centreOf(child<QWidget>("CurrentColourChip"));

  // Two points of different colours, neither the chips' grey.
  const QPoint first(area.left + 20, area.top + 30);
  QPoint second = first;
  // Walks along a row near the bottom until a pixel differs from the first point and from the
  // current colour. If none does, the last one tried remains and the assertions below stop the
  // test.
  for (int x = area.left + 2; x < area.right - 2; ++x) {
    second = QPoint(x, area.bottom - 10);
    if (colourAt(second) != colourAt(first) && colourAt(second) != model().currentColour()) break;
  }
  ASSERT_NE(colourAt(first), colourAt(second));
  ASSERT_NE(colourAt(first), SkinSettingPage::kInitialColour);
  ASSERT_NE(colourAt(second), model().currentColour());

  // No button is held: moving the mouse is enough to update the colour under it, while the current
  // colour waits for a click.
  moveTo(first);
  EXPECT_EQ(canvas()->cursor().shape(), Qt::CrossCursor);
  EXPECT_EQ(model().mouseColour(), colourAt(first));
  EXPECT_EQ(shownAt(mouseChip), toQColor(colourAt(first)));
  moveTo(QPoint(area.left - 5, area.top - 5));
  EXPECT_EQ(canvas()->cursor().shape(), Qt::ArrowCursor);
  // Here only x is outside, five pixels past the right edge, while y is still within the area; the
  // point before was outside in both directions.
  moveTo(QPoint(area.right + 5, area.bottom - 5));
  EXPECT_EQ(canvas()->cursor().shape(), Qt::ArrowCursor);
  moveTo(second);
  EXPECT_EQ(canvas()->cursor().shape(), Qt::CrossCursor);
  EXPECT_EQ(shownAt(mouseChip), toQColor(colourAt(second)));

  // A copy and not a reference, because the click makes the samples again and the old pixels are
  // needed for the comparison below.
  const CImage equalizerBefore = model().imageControl().sampleImages[1];
  clickAt(second);
  // The picked colour has to arrive in three places: the model, the skin data that the wizard
  // hands on, and the chip on the page.
  EXPECT_EQ(model().currentColour(), colourAt(second));
  EXPECT_EQ(window.context().skinData.MainColor, colourAt(second));
  EXPECT_EQ(shownAt(currentChip), toQColor(colourAt(second)));
  EXPECT_EQ(staleShownPixels(grabPage()), 0);

  // Clearing the box gives the arrow back at once, the mouse still over the skin.
  clickBox("PickModeCheck");
  EXPECT_FALSE(model().pickMode());
  EXPECT_EQ(canvas()->cursor().shape(), Qt::ArrowCursor);

  // The samples were made again from the picked colour.
  chooseWindowItem(1);
  ASSERT_EQ(model().selectedWindow(), 1);
  EXPECT_EQ(staleShownPixels(grabPage()), 0);
  const CImage& equalizer = model().imageControl().sampleImages[1];
  bool changed = false;
  // Both loops end at the first pixel that differs; one is enough to show that the sample was
  // redrawn.
  for (int y = 0; y < equalizer.GetHeight() && !changed; ++y) {
    for (int x = 0; x < equalizer.GetWidth() && !changed; ++x) {
      changed = equalizer.GetPixel(x, y) != equalizerBefore.GetPixel(x, y);
    }
  }
  EXPECT_TRUE(changed);
  EXPECT_EQ(shownAt(panelChipAt(ColourItem::kBg)), toQColor(colourAt(second)));
}

// --- Window list and colour chips --------------------------------------------

TEST_F(SettingStepTest, ChipEditsThroughTheColourDialogRepaintAtOnce) {
  ASSERT_NO_FATAL_FAILURE(enterStep());
  // The position in the list and the window number are separate values: the fourth item stands for
  // window 6, so one cannot be used for the other.
  struct WindowCase {
    int item;
    int window;
    const char* caption;
  };
  const WindowCase cases[] = {{1, 1, "이퀄라이저 창 색 설정"},
                              {2, 2, "가사 창 색 설정"},
                              {3, 3, "재생 목록 창 색 설정"},
                              {4, 6, "밴드 창 색 설정"}};
  WindowColourPanelWidget* panel = page()->panelWidget();
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.caption);
    chooseWindowItem(c.item);
    ASSERT_EQ(model().selectedWindow(), c.window);
    EXPECT_EQ(child<QGroupBox>("PanelFrame")->title(), QString::fromUtf8(c.caption));
    EXPECT_EQ(staleShownPixels(grabPage()), 0);

    // Confirmed: the chip, the scheme, the layouts' sample and the canvas.
    const COLORREF chosen = RGB(200, 30 + c.window, 40);
    const CImage sampleBefore = model().imageControl().sampleImages[c.window];
    dialogs.colours.push_back(chosen);
    QTest::mouseClick(panel->chip(ColourItem::kBg), Qt::LeftButton);
    EXPECT_TRUE(dialogs.colours.empty());
    // The scheme keeps colours as hex text. Both sides are turned into UTF-8 so that a failure
    // prints readable characters.
    EXPECT_EQ(Utf16ToUtf8(model().panel().colours(c.window).Bg), Utf16ToUtf8(ColorToHex(chosen)));
    QImage shown = grabPage();
    EXPECT_EQ(shown.pixelColor(panelChipAt(ColourItem::kBg)), toQColor(chosen));
    EXPECT_EQ(staleShownPixels(shown), 0) << "the sample is repainted at once";
    const CImage& sample = model().imageControl().sampleImages[c.window];
    bool changed = false;
    for (int y = 0; y < sample.GetHeight() && !changed; ++y) {
      for (int x = 0; x < sample.GetWidth() && !changed; ++x) {
        changed = sample.GetPixel(x, y) != sampleBefore.GetPixel(x, y);
      }
    }
    EXPECT_TRUE(changed) << "the sample shows the new background";

    // Cancelled: the colour stays, the page still shows the sample.
    const std::u16string font = model().panel().colours(c.window).Font;
    const QColor fontChip = shown.pixelColor(panelChipAt(ColourItem::kFont));
    // An empty answer stands for a cancelled colour dialog.
    dialogs.colours.push_back(std::nullopt);
    QTest::mouseClick(panel->chip(ColourItem::kFont), Qt::LeftButton);
    // This matters for the cancelled case: if the chip had not opened the dialog at all, the
    // unchanged colour below would prove nothing.
    EXPECT_TRUE(dialogs.colours.empty());
    EXPECT_EQ(model().panel().colours(c.window).Font, font);
    shown = grabPage();
    EXPECT_EQ(shown.pixelColor(panelChipAt(ColourItem::kFont)), fontChip);
    EXPECT_EQ(staleShownPixels(shown), 0);
  }
}

TEST_F(SettingStepTest, BackgroundColourDialogRepaintsTheChipAndThePanel) {
  ASSERT_NO_FATAL_FAILURE(enterStep());
  const COLORREF chosen = RGB(20, 140, 60);
  dialogs.colours.push_back(chosen);
  QTest::mouseClick(button("ChooseBackgroundButton"), Qt::LeftButton);
  EXPECT_EQ(model().currentColour(), chosen);
  EXPECT_EQ(shownAt(centreOf(child<QWidget>("CurrentColourChip"))), toQColor(chosen));
  // The chosen colour spreads to the other windows: the lyric window was not edited here, yet its
  // background chip shows it.
  chooseWindowItem(2);
  EXPECT_EQ(shownAt(panelChipAt(ColourItem::kBg)), toQColor(chosen));
  EXPECT_EQ(staleShownPixels(grabPage()), 0);
}

// --- Skin type and the pictures of every window -------------------------------

TEST_F(SettingStepTest, EveryWindowOfTheListIsShownWithItsPanel) {
  ASSERT_NO_FATAL_FAILURE(enterStep());
  QComboBox* list = page()->windowList();
  EXPECT_TRUE(list->isEnabled());
  EXPECT_FALSE(child<QLabel>("WarningMark")->isVisible());
  EXPECT_FALSE(child<QLabel>("MainWindowOnlyNote")->isVisible());
  EXPECT_TRUE(child<QLabel>("BackgroundScopeNote")->text().isEmpty());
  struct Shown {
    const char* picture;
    const char* item;
    int window;
  };
  const Shown windows[] = {{"step2_main", "메인 창", 0},
                           {"step2_equalizer", "이퀄라이저 창", 1},
                           {"step2_lyric", "싱크 가사 창", 2},
                           {"step2_playlist", "재생 목록 창", 3},
                           {"step2_band", "밴드 창", 6}};
  ASSERT_EQ(list->count(), 5);
  for (int item = 0; item < list->count(); ++item) {
    SCOPED_TRACE(windows[item].item);
    chooseWindowItem(item);
    EXPECT_EQ(list->currentText(), QString::fromUtf8(windows[item].item));
    EXPECT_EQ(model().selectedWindow(), windows[item].window);
    EXPECT_EQ(staleShownPixels(grabPage()), 0);
    EXPECT_EQ(child<QWidget>("PickModeCheck")->isVisible(), item == 0);
    shot(&window, QString::fromLatin1(windows[item].picture));
  }
}

TEST_F(SettingStepTest, AllWindowsSkinDisablesTheListAndShowsTheNotes) {
  ASSERT_NO_FATAL_FAILURE(enterStep(ST_USEALLWINDOW));
  QComboBox* list = page()->windowList();
  EXPECT_FALSE(list->isEnabled());
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(model().selectedWindow(), 0);
  EXPECT_EQ(list->currentIndex(), 0);
  auto* warning = child<QLabel>("WarningMark");
  EXPECT_TRUE(warning->isVisible());
  EXPECT_EQ(warning->text(), QStringLiteral("*주의"));
  EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(Qt::red));
  auto* mainWindowOnlyNote = child<QLabel>("MainWindowOnlyNote");
  auto* backgroundScopeNote = child<QLabel>("BackgroundScopeNote");
  EXPECT_TRUE(mainWindowOnlyNote->isVisible());
  EXPECT_EQ(mainWindowOnlyNote->text(), UiString(strings::kNoteMainWindowOnly));
  EXPECT_TRUE(backgroundScopeNote->isVisible());
  EXPECT_EQ(backgroundScopeNote->text(), UiString(strings::kNoteBackgroundScope));
  // Numbered notes read in their order: "1." above "2.".
  EXPECT_LT(backgroundScopeNote->geometry().bottom(), mainWindowOnlyNote->geometry().top());
  EXPECT_EQ(staleShownPixels(grabPage()), 0);
  shot(&window, QStringLiteral("step2_all_windows"));
}

// --- Layout -----------------------------------------------------------------

// The step's one history through its buttons and keys: Undo and Redo name
// the edit they would take back or make again, the panel's move undo works
// while a move is the latest edit.
TEST_F(SettingStepTest, UndoAndRedoButtonsAndKeysWalkTheHistory) {
  ASSERT_NO_FATAL_FAILURE(enterStep());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QPushButton* undo = page()->undoButton();
  QPushButton* redo = page()->redoButton();
  ASSERT_TRUE(undo->isVisible());
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_EQ(undo->toolTip(), UiString(strings::kNothingToUndo));
  EXPECT_EQ(redo->toolTip(), UiString(strings::kNothingToRedo));
  const QString backgroundEdit = UiString(strings::kEditBackgroundColour);
  const QString moveEdit = UiString(strings::kEditButtonMove);

  // A button move, then a background colour on top of it.
  clickBox("ButtonModeCheck");
  const auto entered = positions();
  const QPoint play = centreOfControl(u"Play");
  dragTo(play, play + QPoint(8, -3));
  const auto moved = positions();
  ASSERT_NE(moved, entered);
  QPushButton* undoMove = button("UndoMoveButton");
  EXPECT_TRUE(undoMove->isEnabled());
  EXPECT_TRUE(undo->toolTip().contains(moveEdit)) << undo->toolTip().toStdString();
  const COLORREF before = model().currentColour();
  dialogs.colours.push_back(RGB(10, 200, 30));
  QTest::mouseClick(button("ChooseBackgroundButton"), Qt::LeftButton);
  ASSERT_EQ(model().currentColour(), RGB(10, 200, 30));
  EXPECT_TRUE(undo->toolTip().contains(backgroundEdit)) << undo->toolTip().toStdString();
  // The move is no longer the latest edit: its own undo waits.
  EXPECT_FALSE(undoMove->isEnabled());
  shot(page(), QStringLiteral("step2_undo_redo"));

  // Ctrl+Z wherever the focus is: the colour comes back, Redo names it.
  windowButton("NextButton")->setFocus();
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(model().currentColour(), before);
  EXPECT_EQ(shownAt(centreOf(page()->findChild<QPushButton*>(QStringLiteral("CurrentColourChip")))),
            toQColor(before));
  EXPECT_TRUE(redo->isEnabled());
  EXPECT_TRUE(redo->toolTip().contains(backgroundEdit)) << redo->toolTip().toStdString();
  EXPECT_TRUE(undoMove->isEnabled());
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(model().currentColour(), RGB(10, 200, 30));
  EXPECT_FALSE(redo->isEnabled());

  // Undo, then the panel's move undo: back where the step began.
  QTest::mouseClick(undo, Qt::LeftButton);
  QTest::mouseClick(undoMove, Qt::LeftButton);
  EXPECT_EQ(positions(), entered);
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Play"});
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(undoMove->isEnabled());
  EXPECT_TRUE(redo->toolTip().contains(moveEdit)) << redo->toolTip().toStdString();
  EXPECT_EQ(staleShownPixels(grabPage()), 0);
  QTest::mouseClick(redo, Qt::LeftButton);
  EXPECT_EQ(positions(), moved);
  EXPECT_EQ(staleShownPixels(grabPage()), 0);
}

TEST_F(SettingStepTest, TextsFitAndNothingOverlaps) {
  ASSERT_NO_FATAL_FAILURE(enterStep());
  expectCleanLayoutForEveryWindow();
}

TEST_F(SettingStepTest, AllWindowsSkinTextsFitAndNothingOverlaps) {
  ASSERT_NO_FATAL_FAILURE(enterStep(ST_USEALLWINDOW));
  // The list is disabled for this skin type, so there is one state to check and no round through
  // the windows.
  EXPECT_EQ(layoutProblems(page()), std::vector<std::string>{});
}

// The order of the bases matters. EnglishTexts comes first, so the texts are installed before
// SettingStepTest makes the window, and the Korean ones return after the window is destroyed.
class EnglishSettingStepTest : public EnglishTexts, public SettingStepTest {};

TEST_F(EnglishSettingStepTest, TextsFitAndNothingOverlaps) {
  ASSERT_TRUE(english);
  ASSERT_NO_FATAL_FAILURE(enterStep());
  EXPECT_EQ(child<QCheckBox>("ButtonModeCheck")->text(), UiString(strings::kButtonModeCheck));
  EXPECT_NE(UiString(strings::kButtonModeCheck), QStringLiteral("Mirelo 버튼 편집"));
  expectCleanLayoutForEveryWindow();
  // A move to undo, so that Undo shows enabled.
  clickBox("ButtonModeCheck");
  const QPoint play = centreOfControl(u"Play");
  dragTo(play, play + QPoint(8, -3));
  EXPECT_TRUE(page()->undoButton()->isEnabled());
  EXPECT_EQ(page()->undoButton()->text(), UiString(strings::kUndoButton));
  EXPECT_NE(UiString(strings::kUndoButton), QStringLiteral("되돌리기"));
  shot(&window, QStringLiteral("step2_english_main"));
  shot(page(), QStringLiteral("step2_english_undo_redo"));
  chooseWindowItem(2);
  shot(&window, QStringLiteral("step2_english_lyric"));
}

TEST_F(EnglishSettingStepTest, AllWindowsSkinTextsFitAndNothingOverlaps) {
  ASSERT_TRUE(english);
  ASSERT_NO_FATAL_FAILURE(enterStep(ST_USEALLWINDOW));
  EXPECT_EQ(layoutProblems(page()), std::vector<std::string>{});
  shot(&window, QStringLiteral("step2_english_all_windows"));
}

}  // namespace
