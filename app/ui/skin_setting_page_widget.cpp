#include "app/ui/skin_setting_page_widget.h"

#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QShortcut>
#include <algorithm>

#include "app/core/pages/readability_summary.h"
#include "app/strings/string_table.h"
#include "app/ui/arrow_keys.h"
#include "app/ui/image_convert.h"
#include "app/ui/qt_dialogs.h"
#include "app/ui/window_colour_panel_widget.h"

namespace {

void setId(QWidget* w, const char* name, int controlId) {
  w->setObjectName(QString::fromLatin1(name));
  w->setProperty("controlId", controlId);
}

// name() gives the colour as "#rrggbb", so pure red becomes "background-color: #ff0000". The
// colour lives in the style sheet, so each change of colour needs another call.
void paintChip(QPushButton* chip, COLORREF colour) {
  chip->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #606060;").arg(ToQColor(colour).name()));
}

QGroupBox* newFrame(QWidget* parent, const char* name, int id, int textId, const RECT& r) {
  auto* box = new QGroupBox(UiString(textId), parent);
  setId(box, name, id);
  box->setGeometry(ToQRect(r));
  return box;
}

QPushButton* newChip(QWidget* parent, const char* name, int id, const RECT& r) {
  auto* b = new QPushButton(parent);
  setId(b, name, id);
  b->setGeometry(ToQRect(r));
  b->setFlat(true);
  return b;
}

QLabel* newCaption(QWidget* parent, const char* name, int id, int textId, const RECT& r) {
  auto* l = new QLabel(UiString(textId), parent);
  setId(l, name, id);
  l->setGeometry(ToQRect(r));
  return l;
}

}  // namespace

// Draws above the frames and below the controls, and hands the mouse to the
// page (with the Control key's state).
class SkinSettingPageWidget::Canvas : public QWidget {
 public:
  explicit Canvas(SkinSettingPageWidget* page) : QWidget(page), page_(page) {
    setObjectName(QStringLiteral("SettingCanvas"));
    setMouseTracking(true);  // pick mode follows the mouse without a button held
    // Reached by a click or Tab: arrow keys move the selected buttons.
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    page_->paintCanvas(painter);
  }
  // Only the left button edits, as on the player's own maker.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    page_->model_.mousePress(POINT{p.x(), p.y()}, (e->modifiers() & Qt::ControlModifier) != 0);
    page_->afterEvent();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    page_->model_.mouseMove(POINT{p.x(), p.y()});
    page_->afterEvent();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    page_->model_.mouseRelease(POINT{p.x(), p.y()});
    page_->afterEvent();
  }
  void keyPressEvent(QKeyEvent* e) override {
    const std::optional<NudgeDirection> arrow = ArrowKey(e->key());
    if (!arrow) {
      QWidget::keyPressEvent(e);
      return;
    }
    if (page_->model_.nudgeSelection(NudgeDelta(*arrow, (e->modifiers() & Qt::ShiftModifier) != 0)))
      page_->afterEvent();
  }

 private:
  SkinSettingPageWidget* page_;
};

SkinSettingPageWidget::SkinSettingPageWidget(SkinSettingPage& model, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), model_(model) {
  setObjectName(QStringLiteral("SkinSettingPage"));
  const SkinSettingLayout& layout = model_.layout();
  newFrame(this, "SkinAreaFrame", 1024, strings::kSkinAreaFrame, layout.skinAreaFrame);
  newFrame(this, "ColourFrame", 1025, strings::kCurrentColourCaption, layout.colourFrame);
  newFrame(this, "FrameColourFrame", 1015, strings::kSelectionColourCaption, layout.frameColourFrame);
  canvas_ = new Canvas(this);
  buildColourChips();
  buildWindowListAndNotes();
  panel_ = new WindowColourPanelWidget(model_.panel(), model_, dialogs, this);
  panel_->setGeometry(ToQRect(layout.panel));
  // The panel's clicks change this page's model too (undo, modes, colours).
  connect(panel_, &WindowColourPanelWidget::edited, this, &SkinSettingPageWidget::afterEvent);
  suggestionsFrame_ = new QGroupBox(UiString(strings::kSuggestedColoursFrame), this);
  suggestionsFrame_->setObjectName(QStringLiteral("SuggestedColoursFrame"));
  buildReadabilityBox();
  buildHistoryButtons();
  refresh();
}

void SkinSettingPageWidget::buildHistoryButtons() {
  const SkinSettingLayout& layout = model_.layout();
  undo_ = new QPushButton(UiString(strings::kUndoButton), this);
  undo_->setObjectName(QStringLiteral("UndoButton"));
  undo_->setGeometry(ToQRect(layout.undoButton));
  redo_ = new QPushButton(UiString(strings::kRedoButton), this);
  redo_->setObjectName(QStringLiteral("RedoButton"));
  redo_->setGeometry(ToQRect(layout.redoButton));
  connect(undo_, &QPushButton::clicked, this, [this] { stepHistory(true); });
  connect(redo_, &QPushButton::clicked, this, [this] { stepHistory(false); });
  // Over the whole window while the page is shown (a hidden page's
  // shortcuts do not fire), wherever the focus is.
  auto* undoKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
  auto* redoKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this);
  undoKey->setContext(Qt::WindowShortcut);
  redoKey->setContext(Qt::WindowShortcut);
  connect(undoKey, &QShortcut::activated, this, [this] { stepHistory(true); });
  connect(redoKey, &QShortcut::activated, this, [this] { stepHistory(false); });
}

void SkinSettingPageWidget::stepHistory(bool back) {
  if (frozen_) return;
  if (!(back ? model_.undo() : model_.redo())) return;
  afterEvent();
  panel_->refresh();
  showReadability();
}

void SkinSettingPageWidget::showHistory() {
  const auto tip = [](int formatId, int emptyId, std::optional<EditKind> kind) {
    if (!kind) return UiString(emptyId);
    return UiText(strings::fill(strings::text(formatId), {}, {strings::text(EditKindTextId(*kind))}));
  };
  undo_->setEnabled(model_.canUndo());
  redo_->setEnabled(model_.canRedo());
  undo_->setToolTip(tip(strings::kUndoTip, strings::kNothingToUndo, model_.undoKind()));
  redo_->setToolTip(tip(strings::kRedoTip, strings::kNothingToRedo, model_.redoKind()));
  undo_->setVisible(model_.skinReady());
  redo_->setVisible(model_.skinReady());
  panel_->setUndoMoveEnabled(model_.undoDepth() > 0);
  readabilityUndo_->setEnabled(model_.canUndoReadabilityFix());
}

void SkinSettingPageWidget::buildColourChips() {
  const SkinSettingLayout& layout = model_.layout();
  mouseChip_ = newChip(this, "MouseColourChip", 1026, layout.mouseColourChip);
  mouseChip_->setEnabled(false);  // it only shows
  mouseChip_->setToolTip(UiString(strings::kMouseColourTip));
  newCaption(this, "MouseColourCaption", 1031, strings::kMouseColourCaption, layout.mouseColourCaption);
  currentChip_ = newChip(this, "CurrentColourChip", 1028, layout.currentColourChip);
  currentChip_->setEnabled(false);
  currentChip_->setToolTip(UiString(strings::kCurrentColourTip));
  newCaption(this, "CurrentColourCaption", 1032, strings::kSelectedColourCaption, layout.currentColourCaption);
  const char* const chipNames[4] = {"FrameChipBlack", "FrameChipWhite", "FrameChipBlue", "FrameChipRed"};
  for (std::size_t i = 0; i < frameChips_.size(); ++i) {
    frameChips_[i] = newChip(this, chipNames[i], 1016 + static_cast<int>(i), layout.frameColourChips[i]);
    frameChips_[i]->setCursor(Qt::PointingHandCursor);
    frameChips_[i]->setToolTip(UiString(strings::kFrameChipTip));
    paintChip(frameChips_[i], SkinSettingPage::kFrameColours[i]);
    connect(frameChips_[i], &QPushButton::clicked, this, [this, i] {
      model_.setFrameColour(SkinSettingPage::kFrameColours[i]);
      afterEvent();
      canvas_->update();
    });
  }
}

void SkinSettingPageWidget::buildWindowListAndNotes() {
  const SkinSettingLayout& layout = model_.layout();
  windowList_ = new QComboBox(this);
  setId(windowList_, "WindowList", 1033);
  windowList_->setToolTip(UiString(strings::kWindowListTip));
  windowList_->setGeometry(ToQRect(layout.windowList));
  for (const SkinSettingPage::WindowListItem& item : SkinSettingPage::kWindowList)
    windowList_->addItem(UiString(item.textId));
  connect(windowList_, &QComboBox::activated, this, [this](int index) {
    model_.selectWindowItem(index);
    shownStale_ = true;
    afterEvent();
  });

  warning_ = newCaption(this, "WarningMark", 1043, strings::kWarningMark, layout.warningMark);
  QPalette red = warning_->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  warning_->setPalette(red);
  mainWindowOnlyNote_ = new QLabel(this);
  setId(mainWindowOnlyNote_, "MainWindowOnlyNote", 1038);
  mainWindowOnlyNote_->setGeometry(ToQRect(layout.mainWindowOnlyNote));
  mainWindowOnlyNote_->setWordWrap(true);
  backgroundScopeNote_ = new QLabel(this);
  setId(backgroundScopeNote_, "BackgroundScopeNote", 1039);
  backgroundScopeNote_->setGeometry(ToQRect(layout.backgroundScopeNote));
  backgroundScopeNote_->setWordWrap(true);
}

void SkinSettingPageWidget::buildReadabilityBox() {
  // The readability check in the lower part of the panel's column, below
  // the longest list of colour items.
  const RECT& p = model_.layout().panel;
  readabilityFrame_ = new QGroupBox(UiString(strings::kReadabilityFrame), this);
  readabilityFrame_->setObjectName(QStringLiteral("ReadabilityFrame"));
  readabilityFrame_->setGeometry(p.left + 6, p.bottom - 215, p.right - p.left - 12, 208);
  readabilityList_ = new QLabel(readabilityFrame_);
  readabilityList_->setObjectName(QStringLiteral("ReadabilityList"));
  // A long window name in a translation takes a second line.
  readabilityList_->setWordWrap(true);
  QFont small = readabilityList_->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  readabilityList_->setFont(small);
  readabilityList_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  readabilityList_->setGeometry(8, 22, readabilityFrame_->width() - 16, 112);
  readabilityFix_ = new QPushButton(UiString(strings::kReadabilityFix), readabilityFrame_);
  readabilityFix_->setObjectName(QStringLiteral("ReadabilityFixButton"));
  readabilityFix_->setGeometry(8, 138, readabilityFrame_->width() - 16, 28);
  readabilityUndo_ = new QPushButton(UiString(strings::kReadabilityUndo), readabilityFrame_);
  readabilityUndo_->setObjectName(QStringLiteral("ReadabilityUndoButton"));
  readabilityUndo_->setGeometry(8, 170, readabilityFrame_->width() - 16, 28);
  connect(readabilityFix_, &QPushButton::clicked, this, [this] {
    model_.fixReadability();
    afterEvent();
    panel_->refresh();
    showReadability();
  });
  connect(readabilityUndo_, &QPushButton::clicked, this, [this] {
    model_.undoReadabilityFix();
    afterEvent();
    panel_->refresh();
    showReadability();
  });
  connect(panel_, &WindowColourPanelWidget::edited, this, &SkinSettingPageWidget::showReadability);
}

void SkinSettingPageWidget::showReadability() {
  readabilityFrame_->setVisible(model_.skinReady());
  if (!model_.skinReady()) return;
  const std::vector<ReadabilityItem> items = model_.readability();
  const ReadabilitySummary summary(items, model_.selectedWindow());
  QStringList lines;
  for (const std::string& text : summary.shownTexts()) lines << UiText(text);
  readabilityList_->setText(lines.join(QLatin1Char('\n')));
  // Enabled only while the fix has something left to change.
  readabilityFix_->setEnabled(model_.canFixReadability(items));
  readabilityUndo_->setEnabled(model_.canUndoReadabilityFix());
  panel_->setFlagged(summary.flagged());
}

void SkinSettingPageWidget::showSuggestions() {
  for (QPushButton* chip : suggestionChips_) delete chip;
  suggestionChips_.clear();
  const auto& suggestions = model_.suggestedColours();
  suggestionsFrame_->setVisible(!suggestions.empty());
  if (suggestions.empty()) return;
  const SIZE size = SkinSettingPage::kSuggestionPreviewSize;
  const RECT& area = model_.layout().skinAreaFrame;
  // Below the notes, within the page.
  int top = model_.layout().mainWindowOnlyNote.top;
  if (!mainWindowOnlyNote_->isHidden()) top = std::max(top, mainWindowOnlyNote_->geometry().bottom() + 6);
  if (!backgroundScopeNote_->text().isEmpty()) top = std::max(top, backgroundScopeNote_->geometry().bottom() + 6);
  const int frameHeight = size.cy + 4 + 22;
  top = std::min(top, height() - frameHeight);
  suggestionsFrame_->setGeometry(area.left, top, area.right - area.left, frameHeight);
  // Six pixels between the chips where they fit, less when five would pass
  // the frame's right edge.
  const int count = static_cast<int>(suggestions.size());
  const int room = area.right - area.left - 16;
  const int gap = count > 1 ? std::clamp((room - count * (size.cx + 4)) / (count - 1), 0, 6) : 0;
  int x = area.left + 8;
  for (std::size_t i = 0; i < suggestions.size(); ++i) {
    auto* chip = new QPushButton(this);
    chip->setObjectName(QStringLiteral("SuggestedColour%1").arg(i));
    chip->setGeometry(x, top + 18, size.cx + 4, size.cy + 4);
    chip->setIcon(QIcon(QPixmap::fromImage(ToQImage(suggestions[i].preview))));
    chip->setIconSize(QSize(size.cx, size.cy));
    chip->setFlat(true);
    chip->setCursor(Qt::PointingHandCursor);
    // The tip says where the colour comes from when it is not the area's.
    const ColourOrigin origin = suggestions[i].origin;
    chip->setToolTip(UiString(origin == ColourOrigin::kPhoto  ? strings::kSuggestedAccentTip
                              : origin == ColourOrigin::kTint ? strings::kSuggestedToneTip
                                                              : strings::kSuggestedColourTip));
    connect(chip, &QPushButton::clicked, this, [this, i] {
      model_.chooseSuggestedColour(i);
      afterEvent();
      panel_->refresh();
    });
    chip->show();
    suggestionChips_.push_back(chip);
    x += size.cx + 4 + gap;
  }
}

void SkinSettingPageWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Keeps the canvas over the whole page, so that mouse positions and the model's rectangles share
  // one coordinate system.
  canvas_->setGeometry(rect());
}

void SkinSettingPageWidget::refresh() {
  model_.takeRepaint();
  shownStale_ = true;
  const QSignalBlocker block(windowList_);
  windowList_->setCurrentIndex(model_.selectedWindowItem());
  windowList_->setEnabled(model_.windowListEnabled());
  for (QPushButton* chip : frameChips_) chip->setEnabled(model_.frameChipsEnabled());
  const SkinSettingPage::Notes& notes = model_.notes();
  warning_->setVisible(notes.warningId != 0);
  mainWindowOnlyNote_->setText(notes.mainWindowOnlyNoteId ? UiString(notes.mainWindowOnlyNoteId) : QString());
  mainWindowOnlyNote_->setVisible(notes.mainWindowOnlyNoteShown);
  backgroundScopeNote_->setText(notes.backgroundScopeNoteId ? UiString(notes.backgroundScopeNoteId) : QString());
  layOutNotes();
  showSuggestions();
  showReadability();
  panel_->setVisible(model_.panelShown());
  panel_->refresh();
  paintChip(mouseChip_, model_.mouseColour());
  paintChip(currentChip_, model_.currentColour());
  showHistory();
  applyCursor();
  canvas_->update();
}

void SkinSettingPageWidget::layOutNotes() {
  // The notes are numbered: the background note ("1.") stands first, the
  // main-window note ("2.") below it. A note that needs more lines than its
  // place (long translations) grows, and the second keeps its distance below
  // the first.
  const SkinSettingLayout& layout = model_.layout();
  const int gap = layout.backgroundScopeNote.top - layout.mainWindowOnlyNote.bottom;
  const bool firstShown = !backgroundScopeNote_->text().isEmpty();
  QRect first = ToQRect(layout.mainWindowOnlyNote);
  if (firstShown) first.setHeight(std::max(first.height(), backgroundScopeNote_->heightForWidth(first.width())));
  backgroundScopeNote_->setGeometry(first);
  QRect second = ToQRect(layout.backgroundScopeNote);
  second.moveTop(firstShown ? std::max(second.top(), first.top() + first.height() + gap) : first.top());
  if (!mainWindowOnlyNote_->text().isEmpty()) {
    second.setHeight(std::max(second.height(), mainWindowOnlyNote_->heightForWidth(second.width())));
  }
  mainWindowOnlyNote_->setGeometry(second);
}

void SkinSettingPageWidget::afterEvent() {
  const unsigned repaint = model_.takeRepaint();
  if (repaint & SkinSettingPage::kRepaintSkinArea) {
    shownStale_ = true;
    canvas_->update();
  }
  if (repaint & SkinSettingPage::kRepaintMouseColour) paintChip(mouseChip_, model_.mouseColour());
  if (repaint & SkinSettingPage::kRepaintCurrentColour) paintChip(currentChip_, model_.currentColour());
  if (repaint & SkinSettingPage::kRepaintPanel) panel_->refresh();
  if (repaint & (SkinSettingPage::kRepaintPanel | SkinSettingPage::kRepaintCurrentColour)) showReadability();
  if (repaint & SkinSettingPage::kRepaintControls) {
    const QSignalBlocker block(windowList_);
    windowList_->setCurrentIndex(model_.selectedWindowItem());
    for (QPushButton* chip : frameChips_) chip->setEnabled(model_.frameChipsEnabled());
  }
  showHistory();
  applyCursor();
}

// Set on the canvas alone, so the controls above it keep their own cursors, such as the hand on
// the frame chips.
void SkinSettingPageWidget::applyCursor() {
  switch (model_.cursor()) {
    case SkinSettingPage::Cursor::kCross:
      canvas_->setCursor(Qt::CrossCursor);
      break;
    case SkinSettingPage::Cursor::kWait:
      canvas_->setCursor(Qt::WaitCursor);
      break;
    case SkinSettingPage::Cursor::kArrow:
      canvas_->setCursor(Qt::ArrowCursor);
      break;
  }
}

void SkinSettingPageWidget::paintCanvas(QPainter& painter) {
  // Tested before anything is read from the model, which is why the picture and its place are kept
  // in members. The selection and the rubber band are left out while frozen.
  if (frozen_) {
    if (!shown_.isNull()) painter.drawImage(shownRect_.topLeft(), shown_);
    return;
  }
  if (!model_.skinReady()) return;
  const CImage* picture = model_.shownPicture();
  // Converting is the costly step, so mere repaints, as when the rubber band moves, reuse shown_.
  // The pointer catches a switch to another picture, the flag new content in the same one.
  if (picture != shownOf_ || shownStale_) {
    shown_ = picture ? ToQImage(*picture) : QImage();
    shownOf_ = picture;
    shownStale_ = false;
  }
  // Read at every paint, so the picture can move without being converted again.
  shownRect_ = ToQRect(model_.shownPictureRect());
  if (!shown_.isNull()) painter.drawImage(shownRect_.topLeft(), shown_);
  if (!model_.showsSelection()) return;
  QPen dotted(ToQColor(model_.frameColour()), 1, Qt::DotLine);
  painter.setPen(dotted);
  painter.setBrush(Qt::NoBrush);
  // The outline is drawn one pixel smaller each way because the pen adds it back: a 20 by 10 area
  // is passed as 19 by 9 and its border stays inside the area.
  for (const RECT& r : model_.selectionRects()) painter.drawRect(ToQRect(r).adjusted(0, 0, -1, -1));
  if (model_.rubberBand()) painter.drawRect(ToQRect(*model_.rubberBand()).adjusted(0, 0, -1, -1));
}
