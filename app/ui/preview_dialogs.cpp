#include "app/ui/preview_dialogs.h"

#include <QPainter>
#include <QPushButton>

#include "app/core/base/wizard_context.h"
#include "app/core/drawing/finished_skin.h"
#include "app/strings/string_table.h"
#include "app/ui/image_convert.h"
#include "app/ui/qt_dialogs.h"

namespace {

/// The two buttons with their texts, object names and command ids; save is
/// the default button, so that Enter saves.
void addButtons(QDialog* dialog, const PreviewButtons& places, int okId, int cancelId) {
  // The dialog is the parent of both buttons and deletes them.
  auto* ok = new QPushButton(UiString(strings::kPreviewSaveButton), dialog);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setProperty("controlId", okId);
  ok->setGeometry(ToQRect(places.ok));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  auto* cancel = new QPushButton(UiString(strings::kPreviewContinueButton), dialog);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setProperty("controlId", cancelId);
  cancel->setGeometry(ToQRect(places.cancel));
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

}  // namespace

// ---------------------------------------------------------------------------
// CPreviewDlg2

CPreviewDlg2::CPreviewDlg2(QWidget* parent, std::span<const CImage, kWindowImageCount> previewPictures,
                           std::span<const CImage, kWindowImageCount> sampleImages, const FinishedSkin* saved)
    : QDialog(parent) {
  if (saved) {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      const SkinWindowView* window = saved->window(static_cast<std::int32_t>(i));
      saved_[i] = window ? window->image : i == 0 ? previewPictures[0] : sampleImages[i];
    }
    // The saved equalizer stands for both its preview picture and its sample.
    layout_ = LayoutMainOnlyPreview(saved_, saved_);
  } else {
    layout_ = LayoutMainOnlyPreview(previewPictures, sampleImages);
  }
  setObjectName(QStringLiteral("CPreviewDlg2"));
  setWindowTitle(UiString(strings::kPreviewTitle));
  for (std::size_t i = 0; i < layout_.images.size(); ++i) shown_[i] = ToQImage(*layout_.images[i].image);
  setFixedSize(layout_.clientSize.cx, layout_.clientSize.cy);
  addButtons(this, layout_.buttons, 1, 2);
}

void CPreviewDlg2::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (std::size_t i = 0; i < layout_.images.size(); ++i) {
    if (!shown_[i].isNull()) painter.drawImage(layout_.images[i].at.x, layout_.images[i].at.y, shown_[i]);
  }
  if (!lineColour_) {
    // What the surface shows at the probe once the pictures are drawn: the
    // dialog's own colour only where no picture lies.
    const COLORREF background = ToColorRef(palette().color(QPalette::Window));
    lineColour_ = PreviewLineColour(PreviewSurfaceColour(layout_.images, kPreviewLineProbe, background));
  }
  painter.fillRect(ToQRect(PreviewLineRect(SIZE{width(), height()})), ToQColor(*lineColour_));
}

// ---------------------------------------------------------------------------
// CPreviewDlg

// `skinData`, not `data`: QWidget has a member of that name.
CPreviewDlg::CPreviewDlg(QWidget* parent, const FinishedSkin& skin, const SkinData& skinData)
    : QDialog(parent),
      composite_(BuildSavedSkinComposite(skin, skinData.DetailSkinType)),
      showComposite_(skinData.SkinType == ST_USEALLWINDOW) {
  setObjectName(QStringLiteral("CPreviewDlg"));
  setWindowTitle(UiString(strings::kPreviewTitle));
  shown_ = ToQImage(composite_);
  setFixedSize(kAllWindowsPreviewClient.cx, kAllWindowsPreviewClient.cy);
  addButtons(this, AllWindowsPreviewButtons(kAllWindowsPreviewClient), 1270, 1039);
}

// Computed from the current size on each call, so painting and outside callers get the same
// position.
POINT CPreviewDlg::compositeOrigin() const {
  return PreviewCompositeOrigin(SIZE{width(), height()}, SIZE{composite_.GetWidth(), composite_.GetHeight()});
}

void CPreviewDlg::paintEvent(QPaintEvent*) {
  // With another skin type or an empty composite, only the buttons appear on the plain dialog
  // background.
  if (!showComposite_ || shown_.isNull()) return;
  QPainter painter(this);
  const POINT at = compositeOrigin();
  painter.drawImage(at.x, at.y, shown_);
}

// ---------------------------------------------------------------------------

bool RunPreview(QWidget* parent, WizardContext& context, CImageControl& images, CSkinpress& layouts,
                const SkinSheetSources& sources) {
  // What the save would write now, drawn as the player shows it.
  const FinishedSkin skin = DrawSkinBeingEdited(sources, layouts, images);
  if (context.skinData.SkinType == ST_USEALLWINDOW) {
    CPreviewDlg dialog(parent, skin, context.skinData);
    return dialog.exec() == QDialog::Accepted;
  }
  CPreviewDlg2 dialog(parent, images.previewPictures, images.sampleImages, &skin);
  return dialog.exec() == QDialog::Accepted;
}
