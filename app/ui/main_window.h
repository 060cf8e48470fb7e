#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
#include <memory>

#include "app/core/base/wizard_context.h"
#include "app/core/desktop/optional_components.h"
#include "app/core/pages/image_load_page.h"
#include "app/core/pages/skin_setting_page.h"
#include "app/core/pages/wizard.h"

class AppEnvironment;
class Dialogs;
class ImageLoadPageWidget;
class RadioScrollView;
class SkinSettingPageWidget;
class ResourceBitmaps;

/// The window's first size on a screen whose free area is `available`: the
/// pages and buttons whole where they fit, else as much as the screen holds
/// less its title bar and frame (the pages then scroll).
QSize FittedWindowSize(const QSize& available);

/// The wizard's only window: a framed page area with the three pages, Prev,
/// Next and Exit. The pages scroll when the screen is too small for them;
/// the buttons always show. It owns the shared context and the page models; the
/// widgets only draw them.
class MainWindow : public QWidget {
  Q_OBJECT
 public:
  /// The environment, dialogs and bitmaps outlive the window.
  MainWindow(const AppEnvironment& environment, Dialogs& dialogs, ResourceBitmaps& bitmaps, QWidget* parent = nullptr);
  ~MainWindow() override;

  Wizard& wizard() { return *wizard_; }
  WizardContext& context() { return context_; }
  ImageLoadPage& imageLoadModel() { return *imageLoad_; }
  ImageLoadPageWidget* imageLoadPage() const { return imageLoadPage_; }
  SkinSettingPage& settingModel() { return *setting_; }
  SkinSettingPageWidget* settingPage() const { return settingPage_; }
  RadioScrollView* skinTypeView() const { return skinTypeView_; }
  QWidget* pageWidget(int step) const { return pages_[step]; }
  /// The scrolling area that holds the pages.
  QScrollArea* pageArea() const { return pageArea_; }

 signals:
  /// The wizard moved to another step.
  void stepChanged(int step);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  /// The page area above the row of banner and buttons, which stays at the
  /// window's bottom edge whatever its size.
  void layOutWindow();
  void buildButtonRow();
  /// The three pages on the canvas and their models.
  void buildPages();
  void enterSettingStep();
  bool finishSettingStep();
  /// The save behind the wait cursor and a progress dialog naming the step;
  /// the work runs on a worker thread so that the window keeps repainting.
  bool runSave(const std::filesystem::path& chosen);
  void goNext();
  void goBack();
  void showStep();

  const AppEnvironment& environment_;
  Dialogs& dialogs_;
  ResourceBitmaps& bitmaps_;
  WizardContext context_;
  std::unique_ptr<ImageLoadPage> imageLoad_;
  std::unique_ptr<SkinSettingPage> setting_;
  OptionalComponents optional_;
  bool optionalStarted_ = false;
  SkinTypePage skinType_;
  std::unique_ptr<Wizard> wizard_;

  QScrollArea* pageArea_ = nullptr;
  QWidget* canvas_ = nullptr;
  QGroupBox* pageFrame_;
  QPushButton* prev_;
  QPushButton* next_;
  QPushButton* exit_;
  QWidget* pages_[3] = {};
  RadioScrollView* skinTypeView_ = nullptr;
  ImageLoadPageWidget* imageLoadPage_ = nullptr;
  SkinSettingPageWidget* settingPage_ = nullptr;
  QLabel* banner_ = nullptr;
};
