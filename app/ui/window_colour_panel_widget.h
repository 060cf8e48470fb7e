#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <vector>

#include "app/core/pages/window_colour_panel.h"

class Dialogs;

/// The window colour panel: draws the WindowColourPanel model (which items
/// the selected window shows, their chips, the main window's tools, the band
/// picture) and forwards clicks to it; the tool buttons go to the page.
class WindowColourPanelWidget : public QWidget {
  Q_OBJECT
 public:
  /// The model, the page (as the panel's listener) and the dialogs outlive
  /// the widget.
  WindowColourPanelWidget(WindowColourPanel& model, PanelListener& page, Dialogs& dialogs, QWidget* parent);

  /// Shows what the model's setup says and repaints every chip.
  void refresh();
  /// The chip of an item (tests click it).
  QPushButton* chip(ColourItem item) const { return chips_[static_cast<std::size_t>(item)]; }

 signals:
  /// A click reached the panel model or the page (chip, check box, tool,
  /// band picture). The page's model changed behind the page's widget, which
  /// redraws what its model now asks for.
  void edited();

 public:
  /// Marks the chips of texts that do not read well (a red frame); the
  /// items of the shown window.
  void setFlagged(std::vector<ColourItem> items);
  /// Button 1151 is the page history's Undo while its latest edit is a
  /// button move; the page says when.
  void setUndoMoveEnabled(bool enabled) { undo_->setEnabled(enabled); }
  bool flagged(ColourItem item) const;

 private:
  void paintChip(ColourItem item);
  std::vector<ColourItem> flagged_;

  WindowColourPanel& model_;
  PanelListener& page_;
  Dialogs& dialogs_;
  QGroupBox* frame_;
  std::array<QLabel*, kColourItemCount> labels_{};
  std::array<QPushButton*, kColourItemCount> chips_{};
  QPushButton* recolour_;
  QPushButton* undo_;
  QPushButton* background_;
  QCheckBox* pickBox_;
  QCheckBox* buttonBox_;
  QLabel* bandLabel_;
  QPushButton* bandOpen_;
  QLabel* bandSize_;
};
