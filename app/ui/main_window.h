#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "app/core/pages/image_load_page.h"
#include "app/core/desktop/optional_components.h"
#include "app/core/pages/skin_setting_page.h"
#include "app/core/pages/wizard.h"
#include "app/core/base/wizard_context.h"

class AppEnvironment;
class Dialogs;
class ImageLoadPageWidget;
class RadioScrollView;
class SkinSettingPageWidget;
class ResourceBitmaps;

/// The wizard's only window: a framed page area with the three pages, Prev,
/// Next and Exit. It owns the shared context and the page models; the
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

 signals:
  /// The wizard moved to another step.
  void stepChanged(int step);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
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
