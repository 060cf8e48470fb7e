#pragma once

#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <vector>

#include "app/core/pages/radio_list.h"

/// Draws a RadioListModel: one radio button per item with its picture
/// below, in a vertically scrolling area. Clicks go to the model; a routed
/// click emits selectionChanged.
class RadioScrollView : public QScrollArea {
  Q_OBJECT
 public:
  /// `model` is owned by the page and outlives the view.
  RadioScrollView(RadioListModel& model, QWidget* parent);
  /// Rebuilds the buttons and pictures from the model (LayOut).
  void layOut();
  /// Keeps the vertical scroll bar shown whatever the items' height (the
  /// skin type page shows it always).
  void setAlwaysScrolls(bool always);
  /// Re-reads the ticks from the model.
  void syncTicks();
  /// The radio button of item `index` (tests click it).
  QRadioButton* button(int index) const;

 signals:
  /// The selected item changed by a click.
  void selectionChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Content;
  RadioListModel& model_;
  Content* content_;
  std::vector<QPointer<QRadioButton>> buttons_;
  bool alwaysScrolls_ = false;
};
