#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <vector>

#include "app/core/pages/skin_setting_page.h"

class Dialogs;
class WindowColourPanelWidget;

/// The skin setting page: draws the SkinSettingPage model (the window being
/// edited, the selection and the rubber band, the colour chips, the window
/// list and notes) and forwards mouse, list and chip events to it. The
/// window colour panel sits at its right.
class SkinSettingPageWidget : public QWidget {
  Q_OBJECT
 public:
  SkinSettingPageWidget(SkinSettingPage& model, Dialogs& dialogs, QWidget* parent);

  /// Redraws everything from the model (after the entry routine).
  void refresh();
  /// The layer that draws the skin and takes the mouse (page coordinates).
  QWidget* canvas() const { return canvas_; }
  WindowColourPanelWidget* panelWidget() const { return panel_; }
  QComboBox* windowList() const { return windowList_; }
  /// The readability list's text and its two buttons (tests read them).
  QLabel* readabilityList() const { return readabilityList_; }
  QPushButton* readabilityFixButton() const { return readabilityFix_; }
  QPushButton* readabilityUndoButton() const { return readabilityUndo_; }
  /// Undo and Redo of the step's history (also Ctrl+Z and Ctrl+Shift+Z).
  QPushButton* undoButton() const { return undo_; }
  QPushButton* redoButton() const { return redo_; }
  /// The chips of the suggested background colours, in their order.
  const std::vector<QPushButton*>& suggestionChips() const { return suggestionChips_; }
  /// While a save runs on another thread the page shows what it showed and
  /// reads nothing from the engine.
  void setFrozen(bool frozen) { frozen_ = frozen; }

 private:
  class Canvas;
  friend class Canvas;
  void buildColourChips();
  void buildWindowListAndNotes();
  void buildReadabilityBox();
  void buildHistoryButtons();
  /// Undo (false: Redo) of the history, and what it changed redrawn.
  void stepHistory(bool back);
  void showHistory();
  void paintCanvas(QPainter& painter);
  void afterEvent();
  void applyCursor();
  void layOutNotes();

  SkinSettingPage& model_;
  QWidget* canvas_;
  WindowColourPanelWidget* panel_;
  QComboBox* windowList_;
  QPushButton* mouseChip_;
  QPushButton* currentChip_;
  std::array<QPushButton*, 4> frameChips_{};
  QLabel* warning_;
  QLabel* mainWindowOnlyNote_;
  QLabel* backgroundScopeNote_;
  QGroupBox* suggestionsFrame_ = nullptr;
  std::vector<QPushButton*> suggestionChips_;
  void showSuggestions();
  QGroupBox* readabilityFrame_ = nullptr;
  QLabel* readabilityList_ = nullptr;
  QPushButton* readabilityFix_ = nullptr;
  QPushButton* readabilityUndo_ = nullptr;
  QPushButton* undo_ = nullptr;
  QPushButton* redo_ = nullptr;
  void showReadability();
  QImage shown_;
  QRect shownRect_;
  const CImage* shownOf_ = nullptr;
  bool shownStale_ = true;
  bool frozen_ = false;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};
