#include "app/ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QIcon>
#include <QPixmap>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>

#include "app/core/desktop/environment.h"
#include "app/core/base/resource_bitmaps.h"
#include "app/core/save/skin_save.h"
#include "app/strings/string_table.h"
#include "app/ui/image_load_page_widget.h"
#include "app/ui/marshalled_dialogs.h"
#include "app/ui/preview_dialogs.h"
#include "app/ui/qt_dialogs.h"
#include "app/ui/radio_scroll_view.h"
#include "app/ui/skin_setting_page_widget.h"

namespace {

constexpr int kWindowWidth = 880;
constexpr int kWindowHeight = 800;
const QRect kFrameRect(10, 10, 860, 735);

}  // namespace

MainWindow::MainWindow(const AppEnvironment& environment, Dialogs& dialogs, ResourceBitmaps& bitmaps, QWidget* parent)
    : QWidget(parent), environment_(environment), dialogs_(dialogs), bitmaps_(bitmaps), skinType_(context_) {
  setObjectName(QStringLiteral("MireloSkinMakerMainDlg"));
  setFixedSize(kWindowWidth, kWindowHeight);
  QIcon icon;
  icon.addFile(QStringLiteral(":/bitmaps/138_icon_32.bmp"));
  icon.addFile(QStringLiteral(":/bitmaps/138_icon_48.bmp"));
  setWindowIcon(icon);
  setWindowTitle(UiString(strings::kProgramName) + QLatin1Char(' ') + UiString(strings::kVersion));

  pageFrame_ = new QGroupBox(this);
  pageFrame_->setObjectName(QStringLiteral("PageFrame"));
  pageFrame_->setProperty("controlId", 1001);
  pageFrame_->setGeometry(kFrameRect);

  banner_ = new QLabel(this);
  banner_->setObjectName(QStringLiteral("BannerArea"));
  banner_->setProperty("controlId", 1030);
  banner_->setGeometry(10, 755, 468, 36);

  const auto button = [this](const char* name, int id, int textId, int x) {
    auto* b = new QPushButton(UiString(textId), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("controlId", id);
    b->setGeometry(x, 757, 120, 32);
    return b;
  };
  prev_ = button("PrevButton", 1003, strings::kPrevButton, 490);
  next_ = button("NextButton", 1002, strings::kNextButton, 620);
  exit_ = button("ExitButton", 1000, strings::kExitButton, 750);
  next_->setDefault(true);
  connect(prev_, &QPushButton::clicked, this, &MainWindow::goBack);
  connect(next_, &QPushButton::clicked, this, &MainWindow::goNext);
  connect(exit_, &QPushButton::clicked, this, [this] {
    wizard_->exit();
    close();
  });

  // Pages sit inside the frame: 5 in from its sides, 20 below its top.
  const QRect pageRect(kFrameRect.left() + 5, kFrameRect.top() + 20, kFrameRect.width() - 10, kFrameRect.height() - 25);

  auto* skinTypePage = new QWidget(this);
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
  imageLoadPage_ = new ImageLoadPageWidget(*imageLoad_, this);
  imageLoadPage_->setGeometry(pageRect);
  pages_[1] = imageLoadPage_;

  setting_ = std::make_unique<SkinSettingPage>(context_, environment_, dialogs_);
  settingPage_ = new SkinSettingPageWidget(*setting_, dialogs_, this);
  settingPage_->setGeometry(pageRect);
  pages_[2] = settingPage_;

  wizard_ =
      std::make_unique<Wizard>(context_, *imageLoad_, dialogs_,
                               SkinSettingStep{[this] { enterSettingStep(); }, [this] { return finishSettingStep(); }});
  wizard_->onImageLoadEntered([this] { imageLoadPage_->resetPage(); });
  skinTypePage->show();
  skinTypeView_->layOut();
  showStep();
  // The optional banner and updater, last, as the window's start-up ends.
  optional_.start(environment_.GetProgramFolder(), static_cast<std::uintptr_t>(banner_->winId()), dialogs_);
  optionalStarted_ = true;
}

MainWindow::~MainWindow() {
  if (optionalStarted_) optional_.shutdown();
  context_.bitmaps.destroyAll();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The banner's window still exists here.
  if (optionalStarted_) {
    optional_.shutdown();
    optionalStarted_ = false;
  }
  QWidget::closeEvent(event);
}

void MainWindow::enterSettingStep() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setting_->enter(imageLoad_->sharedPicture());
  settingPage_->refresh();
  QApplication::restoreOverrideCursor();
}

bool MainWindow::finishSettingStep() {
  setting_->publishEngine();
  // Continue editing: stay on the step.
  if (!RunPreview(this, context_, setting_->imageControl(), setting_->skinpress(), setting_->sheetSources())) return false;
  const std::optional<std::filesystem::path> chosen =
      dialogs_.saveFile(environment_.GetSaveInitialFolder(), strings::text(strings::kSkinFileFilter), "ssk");
  if (!chosen || chosen->empty()) return false;
  return runSave(*chosen);
}

bool MainWindow::runSave(const std::filesystem::path& chosen) {
  MarshalledDialogs dialogs(dialogs_, this);
  SkinSaver saver(context_, setting_->skinpress(), setting_->imageControl(), setting_->panel().schemes(), environment_, dialogs,
                  imageLoad_->sharedPicture());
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
  settingPage_->setFrozen(true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QFutureWatcher<bool> watcher;
  QEventLoop loop;
  connect(&watcher, &QFutureWatcher<bool>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(QtConcurrent::run([&saver, chosen] { return saver.saveTo(chosen); }));
  if (!watcher.isFinished()) loop.exec();
  QApplication::restoreOverrideCursor();
  settingPage_->setFrozen(false);
  settingPage_->refresh();
  return watcher.result();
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
