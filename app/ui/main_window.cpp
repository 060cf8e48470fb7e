#include "app/ui/main_window.h"

#include <QIcon>
#include <QPixmap>

#include "app/core/resource_bitmaps.h"
#include "app/strings/string_table.h"
#include "app/ui/image_load_page_widget.h"
#include "app/ui/qt_dialogs.h"
#include "app/ui/radio_scroll_view.h"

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

  auto* banner = new QLabel(this);
  banner->setObjectName(QStringLiteral("BannerArea"));
  banner->setProperty("controlId", 1030);
  banner->setGeometry(10, 755, 468, 36);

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
  connect(skinTypeView_, &RadioScrollView::selectionChanged, this,
          [this] { context_.skinData.SkinType = static_cast<std::int32_t>(skinType_.list().selectedIndex()); });
  pages_[0] = skinTypePage;

  ImageLoadLayout layout;
  imageLoad_ = std::make_unique<ImageLoadPage>(context_, environment_, dialogs_, bitmaps_, layout);
  imageLoadPage_ = new ImageLoadPageWidget(*imageLoad_, this);
  imageLoadPage_->setGeometry(pageRect);
  pages_[1] = imageLoadPage_;

  auto* settingPage = new QLabel(this);
  settingPage->setObjectName(QStringLiteral("SkinSettingPage"));
  settingPage->setAlignment(Qt::AlignCenter);
  settingPage->setText(UiString(strings::kSkinSettingNotBuilt));
  settingPage->setGeometry(pageRect);
  pages_[2] = settingPage;

  wizard_ = std::make_unique<Wizard>(context_, *imageLoad_, dialogs_);
  skinTypePage->show();
  skinTypeView_->layOut();
  showStep();
}

MainWindow::~MainWindow() { context_.bitmaps.destroyAll(); }

void MainWindow::goNext() {
  const int before = wizard_->WizardStep();
  if (before == 1 && imageLoadPage_->busy()) return;  // the picture is still being read
  wizard_->GoNext();
  if (before == 0 && wizard_->WizardStep() == 1) imageLoadPage_->resetPage();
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
