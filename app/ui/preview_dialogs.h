#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <optional>
#include <span>

#include "app/core/pages/preview_layout.h"

class CSkinpress;
struct FinishedSkin;
struct SkinSheetSources;
struct WizardContext;

/// The preview of a skin type 0 skin: the main window (as saved, when
/// given), the other windows (as saved, or their samples) beside and below
/// it, and the two buttons. Save is the dialog's accept, continue editing
/// its reject. The images are copied for drawing at construction and only
/// read; the arrays they come from must outlive the dialog.
class CPreviewDlg2 : public QDialog {
  Q_OBJECT
 public:
  /// `previewPictures` and `sampleImages` are the store's arrays, by window.
  /// `saved`, when given, is the skin as it is saved: its drawn windows 0 to
  /// 6 are shown in place of previewPictures 0 and the samples (copied; a
  /// window it lacks falls back to the store's picture).
  CPreviewDlg2(QWidget* parent, std::span<const CImage, kWindowImageCount> previewPictures,
               std::span<const CImage, kWindowImageCount> sampleImages, const FinishedSkin* saved = nullptr);

  /// The layout the dialog was made from. Its image pointers point into the
  /// arrays given at construction.
  const MainOnlyPreviewLayout& layout() const { return layout_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The saved windows, when the dialog was given them (the layout points here).
  std::array<CImage, kWindowImageCount> saved_;
  MainOnlyPreviewLayout layout_;
  std::array<QImage, 7> shown_;
  // Read from the surface at the first paint and kept, as the line's colour.
  std::optional<COLORREF> lineColour_;
};

/// The preview of a skin type 1 skin: the whole skin as one composite, the
/// main window with its recoloured controls and the other windows shaded by
/// the program's masks, centred above the two buttons. The composite is
/// built at construction and owned by the dialog.
class CPreviewDlg : public QDialog {
  Q_OBJECT
 public:
  /// Reads the engine objects and `data` once; `bitmaps` gives the masks.
  /// Shows the finished skin's drawn windows (BuildSavedSkinComposite) of
  /// the detail type of `skinData`; read once.
  CPreviewDlg(QWidget* parent, const FinishedSkin& skin, const SkinData& skinData);

  /// The composite; empty for a detail skin type without one.
  const CImage& composite() const { return composite_; }
  /// Where the composite is drawn in the current client area.
  POINT compositeOrigin() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CImage composite_;
  QImage shown_;
  // Only a skin type 1 skin shows its composite.
  bool showComposite_ = false;
};

/// Runs the preview of the skin in `context` modally: CPreviewDlg for skin
/// type 1 (`ST_USEALLWINDOW`), CPreviewDlg2 for any other type. True when
/// the user chose to save; false to continue editing.
/// Both show the skin as it would be saved now: written in memory from
/// `sources` and the engine objects by the save's writers and drawn as the
/// player shows it.
bool RunPreview(QWidget* parent, WizardContext& context, CImageControl& images, CSkinpress& layouts,
                const SkinSheetSources& sources);
