#include "app/ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QProgressDialog>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include "app/core/base/resource_bitmaps.h"
#include "app/core/desktop/environment.h"
#include "app/core/save/skin_save.h"
#include "app/strings/string_table.h"
#include "app/ui/image_load_page_widget.h"
#include "app/ui/marshalled_dialogs.h"
#include "app/ui/preview_dialogs.h"
#include "app/ui/qt_dialogs.h"
#include "app/ui/radio_scroll_view.h"
#include "app/ui/skin_setting_page_widget.h"

namespace {

// The pages are laid out for this area; the window around it may be smaller
// (the pages then scroll, the buttons stay) or larger (the pages centred).
constexpr int kCanvasWidth = 880;
constexpr int kCanvasHeight = 750;
const QRect kFrameRect(10, 10, 860, 735);
// The row of the banner and the buttons below the pages.
constexpr int kButtonRowHeight = 50;
// Room left for the window frame and title bar when the window is sized to
// the screen.
constexpr int kWindowDecoration = 40;
// The narrowest window that still shows the three buttons side by side.
constexpr int kButtonRowsMinimumWidth = 400;

}  // namespace

QSize FittedWindowSize(const QSize& available) {
  const QSize full(kCanvasWidth, kCanvasHeight + kButtonRowHeight);
  if (!available.isValid() || available.isEmpty()) return full;
  const QSize room = available - QSize(kWindowDecoration / 2, kWindowDecoration);
  QSize size = full;
  // Pages that scroll up and down get their scroll bar beside them, not
  // over their right edge (which would need a second bar below).
  if (room.height() < full.height())
    size.rwidth() += QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
  return size.boundedTo(room).expandedTo(QSize(kButtonRowsMinimumWidth, kCanvasHeight / 2));
}

MainWindow::MainWindow(const AppEnvironment& environment, Dialogs& dialogs, ResourceBitmaps& bitmaps, QWidget* parent)
    : QWidget(parent), environment_(environment), dialogs_(dialogs), bitmaps_(bitmaps), skinType_(context_) {
  setObjectName(QStringLiteral("MireloSkinMakerMainDlg"));
  QIcon icon;
  icon.addFile(QStringLiteral(":/bitmaps/138_icon_32.bmp"));
  icon.addFile(QStringLiteral(":/bitmaps/138_icon_48.bmp"));
  setWindowIcon(icon);
  setWindowTitle(UiString(strings::kProgramName) + QLatin1Char(' ') + UiString(strings::kVersion));

  pageArea_ = new QScrollArea(this);
  pageArea_->setObjectName(QStringLiteral("PageArea"));
  pageArea_->setFrameShape(QFrame::NoFrame);
  pageArea_->setAlignment(Qt::AlignCenter);
  canvas_ = new QWidget;
  canvas_->setObjectName(QStringLiteral("PageCanvas"));
  canvas_->setFixedSize(kCanvasWidth, kCanvasHeight);
  pageArea_->setWidget(canvas_);

  pageFrame_ = new QGroupBox(canvas_);
  pageFrame_->setObjectName(QStringLiteral("PageFrame"));
  pageFrame_->setProperty("controlId", 1001);
  pageFrame_->setGeometry(kFrameRect);

  buildButtonRow();
  buildPages();

  wizard_ = std::make_unique<Wizard>(
      context_, *imageLoad_, dialogs_,
      SkinSettingStep{[this] { enterSettingStep(); }, [this] { return finishSettingStep(); },
                      [this] { return setting_->enteredWith(imageLoad_->sharedPicture().get()); },
                      [this] { return setting_->canUndo(); }});
  wizard_->onImageLoadEntered([this] { imageLoadPage_->resetPage(); });
  // The whole canvas with its buttons where the screen has room for it,
  // else as much as the screen holds: the pages scroll, the buttons stay.
  setMinimumSize(kButtonRowsMinimumWidth, kCanvasHeight / 2);
  const QScreen* screen = QGuiApplication::primaryScreen();
  resize(screen ? FittedWindowSize(screen->availableGeometry().size()) : FittedWindowSize({}));
  layOutWindow();

  pages_[0]->show();
  skinTypeView_->layOut();
  showStep();
  // The optional banner and updater, last, as the window's start-up ends.
  optional_.start(environment_.GetProgramFolder(), static_cast<std::uintptr_t>(banner_->winId()), dialogs_);
  optionalStarted_ = true;
}

void MainWindow::buildButtonRow() {
  banner_ = new QLabel(this);
  banner_->setObjectName(QStringLiteral("BannerArea"));
  banner_->setProperty("controlId", 1030);
  banner_->resize(468, 36);

  const auto button = [this](const char* name, int id, int textId) {
    auto* b = new QPushButton(UiString(textId), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("controlId", id);
    b->resize(120, 32);
    return b;
  };
  prev_ = button("PrevButton", 1003, strings::kPrevButton);
  next_ = button("NextButton", 1002, strings::kNextButton);
  exit_ = button("ExitButton", 1000, strings::kExitButton);
  next_->setDefault(true);
  connect(prev_, &QPushButton::clicked, this, &MainWindow::goBack);
  connect(next_, &QPushButton::clicked, this, &MainWindow::goNext);
  connect(exit_, &QPushButton::clicked, this, [this] {
    wizard_->exit();
    close();
  });
}

void MainWindow::buildPages() {
  // Pages sit inside the frame: 5 in from its sides, 20 below its top.
  const QRect pageRect(kFrameRect.left() + 5, kFrameRect.top() + 20, kFrameRect.width() - 10, kFrameRect.height() - 25);

  auto* skinTypePage = new QWidget(canvas_);
  skinTypePage->setObjectName(QStringLiteral("SkinTypePage"));
  skinTypePage->setGeometry(pageRect);
  skinType_.start(bitmaps_.bitmap(kBitmapSkinTypeMainOnly), bitmaps_.bitmap(kBitmapSkinTypeAllWindows));
  skinTypeView_ = new RadioScrollView(skinType_.list(), skinTypePage);
  skinTypeView_->setObjectName(QStringLiteral("SkinTypeScrollView"));
  skinTypeView_->setGeometry(0, 0, pageRect.width() - 200, pageRect.height());
  skinTypeView_->setAlwaysScrolls(true);
  connect(skinTypeView_, &RadioScrollView::selectionChanged, this, [this] { skinType_.selectionChanged(); });
  pages_[0] = skinTypePage;

  ImageLoadLayout layout;
  imageLoad_ = std::make_unique<ImageLoadPage>(context_, environment_, dialogs_, bitmaps_, layout);
  imageLoadPage_ = new ImageLoadPageWidget(*imageLoad_, canvas_);
  imageLoadPage_->setGeometry(pageRect);
  pages_[1] = imageLoadPage_;

  setting_ = std::make_unique<SkinSettingPage>(context_, environment_, dialogs_);
  settingPage_ = new SkinSettingPageWidget(*setting_, dialogs_, canvas_);
  settingPage_->setGeometry(pageRect);
  pages_[2] = settingPage_;
}

MainWindow::~MainWindow() {
  // Covers a window destroyed without being closed; after closeEvent the flag is already false, so
  // shutdown isn't repeated.
  if (optionalStarted_) optional_.shutdown();
  context_.bitmaps.destroyAll();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOutWindow();
}

void MainWindow::layOutWindow() {
  const int rowTop = height() - kButtonRowHeight;
  pageArea_->setGeometry(0, 0, width(), rowTop);
  // The banner keeps the left; the buttons keep the right, as far as the
  // canvas reaches when the window is wider.
  const int right = std::min(width(), std::max(kCanvasWidth, (width() + kCanvasWidth) / 2));
  const int left = std::max(0, right - kCanvasWidth);
  banner_->move(left + 10, rowTop + 5);
  exit_->move(right - 130, rowTop + 7);
  next_->move(right - 260, rowTop + 7);
  prev_->move(right - 390, rowTop + 7);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The banner's window still exists here.
  if (optionalStarted_) {
    optional_.shutdown();
    optionalStarted_ = false;
  }
  QWidget::closeEvent(event);
}

// Loads the current picture into the setting model before the widget refreshes, since the refresh
// draws from that model. Override cursors stack, so each set needs its restore.
void MainWindow::enterSettingStep() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setting_->enter(imageLoad_->sharedPicture());
  settingPage_->refresh();
  QApplication::restoreOverrideCursor();
}

bool MainWindow::finishSettingStep() {
  setting_->publishEngine();
  // Continue editing: stay on the step.
  if (!RunPreview(this, context_, setting_->imageControl(), setting_->skinpress(), setting_->sheetSources()))
    return false;
  const std::optional<std::filesystem::path> chosen =
      dialogs_.saveFile(ProposedSkinPath(environment_.GetSaveInitialFolder(), context_.skinData.ImagePath),
                        strings::text(strings::kSkinFileFilter), "ssk");
  if (!chosen || chosen->empty()) return false;
  return runSave(*chosen);
}

bool MainWindow::runSave(const std::filesystem::path& chosen) {
  MarshalledDialogs dialogs(dialogs_, this);
  SkinSaver saver(context_, setting_->skinpress(), setting_->imageControl(), setting_->panel().schemes(), environment_,
                  dialogs, imageLoad_->sharedPicture());
  QProgressDialog progress(UiString(strings::kSaveStepProject), QString(), 0, 0, this);
  progress.setObjectName(QStringLiteral("SaveProgress"));
  progress.setWindowTitle(UiString(strings::kProgramName));
  progress.setWindowModality(Qt::WindowModal);
  progress.setCancelButton(nullptr);
  progress.setMinimumDuration(500);
  saver.setProgress([&progress](int textId) {
    QMetaObject::invokeMethod(
        &progress, [&progress, textId] { progress.setLabelText(UiString(textId)); }, Qt::QueuedConnection);
  });
  // Busy from the first moment: the wizard refuses Prev and Next, the page
  // its input, until the save has ended.
  settingPage_->setFrozen(true);
  prev_->setEnabled(false);
  next_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The saver takes its values here, on this thread; the worker writes from
  // those alone, so the window may go on drawing step 2 meanwhile.
  if (saver.prepare(chosen)) {
    QFutureWatcher<bool> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcher<bool>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([&saver] { return saver.write(); }));
    if (!watcher.isFinished()) loop.exec();
  }
  QApplication::restoreOverrideCursor();
  const bool saved = saver.finish();
  settingPage_->setFrozen(false);
  next_->setEnabled(true);
  settingPage_->refresh();
  return saved;
}

void MainWindow::goNext() {
  wizard_->GoNext();
  showStep();
  if (wizard_->closed()) close();
}

void MainWindow::goBack() {
  wizard_->GoBack();
  showStep();
}

void MainWindow::showStep() {
  const int step = wizard_->WizardStep();
  for (int i = 0; i < 3; ++i) pages_[i]->setVisible(i == step);
  prev_->setEnabled(wizard_->prevEnabled());
  next_->setText(UiString(wizard_->nextCaption()));
  pageFrame_->setTitle(UiString(wizard_->frameCaption()));
  emit stepChanged(step);
}
