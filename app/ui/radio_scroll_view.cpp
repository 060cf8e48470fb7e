#include "app/ui/radio_scroll_view.h"

#include <QPainter>
#include <QScrollBar>

#include "app/ui/image_convert.h"
#include "app/ui/qt_dialogs.h"

// The scrolled widget: paints every item's picture under its button.
class RadioScrollView::Content : public QWidget {
 public:
  Content(RadioListModel& model, QWidget* parent) : QWidget(parent), model_(model) {}
  void refresh() {
    pictures_.clear();
    for (const RadioListModel::Item& item : model_.items())
      pictures_.push_back(item.picture ? ToQImage(*item.picture) : QImage());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const auto places = model_.LayOut(width());
    for (std::size_t i = 0; i < places.size() && i < pictures_.size(); ++i) {
      if (!pictures_[i].isNull()) painter.drawImage(QPoint(places[i].picture.x, places[i].picture.y), pictures_[i]);
    }
  }

 private:
  RadioListModel& model_;
  std::vector<QImage> pictures_;
};

RadioScrollView::RadioScrollView(RadioListModel& model, QWidget* parent)
    : QScrollArea(parent), model_(model), content_(new Content(model, this)) {
  setObjectName(QStringLiteral("ScrollView"));
  setFrameShape(QFrame::StyledPanel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidget(content_);
  setWidgetResizable(false);
}

void RadioScrollView::layOut() {
  // The same items again (a click's own refresh): keep the buttons, since
  // the one being clicked may be running its signal right now.
  bool same = buttons_.size() == model_.items().size();
  for (std::size_t i = 0; same && i < buttons_.size(); ++i)
    same = buttons_[i] && buttons_[i]->text() == UiText(model_.items()[i].text);
  if (same) {
    syncTicks();
    content_->refresh();
    return;
  }
  for (auto& b : buttons_) delete b.data();
  buttons_.clear();
  // The viewport's own size is only known once the view is laid out; this
  // is the width it has then, with the scroll bar when one is needed.
  const bool scrolls =
      model_.needsScrollBar(maximumViewportSize().height()) || verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
  const int viewWidth = maximumViewportSize().width() - (scrolls ? verticalScrollBar()->sizeHint().width() : 0);
  const auto places = model_.LayOut(viewWidth);
  content_->resize(viewWidth, std::max(model_.totalHeight(), maximumViewportSize().height()));
  for (std::size_t i = 0; i < places.size(); ++i) {
    auto* button = new QRadioButton(UiText(model_.items()[i].text), content_);
    button->setObjectName(QStringLiteral("RadioItem%1").arg(i));
    button->setProperty("controlId", static_cast<int>(5860 + i));
    const RECT& r = places[i].button;
    button->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top + 4);
    // The model decides the ticks, so the buttons do not manage their own
    // group.
    button->setAutoExclusive(false);
    connect(button, &QRadioButton::clicked, this, [this, i] {
      const bool selected = model_.click(i);
      syncTicks();
      if (selected) emit selectionChanged();
    });
    button->show();
    buttons_.emplace_back(button);
  }
  syncTicks();
  content_->refresh();
  setVerticalScrollBarPolicy(model_.needsScrollBar(viewport()->height()) ? Qt::ScrollBarAlwaysOn
                                                                         : Qt::ScrollBarAlwaysOff);
}

void RadioScrollView::setAlwaysScrolls(bool always) {
  alwaysScrolls_ = always;
  if (always) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void RadioScrollView::syncTicks() {
  for (std::size_t i = 0; i < buttons_.size() && i < model_.items().size(); ++i) {
    if (buttons_[i]) buttons_[i]->setChecked(model_.items()[i].ticked);
  }
}

QRadioButton* RadioScrollView::button(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < buttons_.size()
             ? buttons_[static_cast<std::size_t>(index)].data()
             : nullptr;
}

void RadioScrollView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  content_->resize(viewport()->width(), std::max(model_.totalHeight(), viewport()->height()));
  for (auto& b : buttons_) {
    if (b) b->resize(viewport()->width() - RadioListModel::kButtonNarrowing, b->height());
  }
}
