#include "app/ui/window_colour_panel_widget.h"

#include <QPainter>
#include <algorithm>

#include "app/strings/string_table.h"
#include "app/ui/qt_dialogs.h"
#include "app/ui/region_dialog.h"

namespace {

// Control ids of the items' labels and chips, in the items' order.
constexpr int kLabelIds[kColourItemCount] = {1188, 1189, 1190, 1191, 1192, 1193, 1194, 1195, 1196, 1197, 1199, 1201};
constexpr int kChipIds[kColourItemCount] = {1178, 1179, 1180, 1181, 1182, 1183, 1184, 1185, 1186, 1187, 1198, 1200};
// Suffixes of the object names, indexed by ColourItem like the two id tables: index 0 gives
// "LabelBg" and "ChipBg". The three tables and the enum must keep the same order.
const char* const kItemNames[kColourItemCount] = {"Bg",       "Bg2",         "Bg3",  "Font", "FocusBg", "FocusFont",
                                                  "FocusTop", "FocusBottom", "Etc1", "Etc2", "Etc3",    "Etc4"};

// Row r starts at 28 + r * 30, so row 2 starts at y 88.
constexpr int kFirstRowTop = 28;
constexpr int kRowHeight = 30;
constexpr int kChipSize = 20;

// The id is stored as a dynamic property, to be read back with property("controlId").
void setId(QWidget* w, const QString& name, int controlId) {
  w->setObjectName(name);
  w->setProperty("controlId", controlId);
}

// Breaks a text at spaces into lines no wider than `width`; a word wider
// than that keeps a line of its own.
QString breakAtSpaces(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines;
  QString line;
  // Greedy filling: each word joins the current line if the result still fits. SkipEmptyParts
  // makes a run of spaces count as one.
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    // The isEmpty() test keeps an overlong first word from pushing an empty line ahead of itself.
    if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.isEmpty()) lines.push_back(line);
  return lines.join(QLatin1Char('\n'));
}

// A check box cannot wrap its text, and some translations are wider than
// the panel: the text is broken into lines until the box fits `width`.
// Returns the height the box then needs.
int fitCheckBox(QCheckBox* box, int width) {
  // Every pass breaks this untouched text again, so breaks from a wider limit do not linger in a
  // narrower one.
  const QString text = box->text();
  // What the style adds to the text: indicator, spacing, margins.
  const int extra = box->sizeHint().width() - box->fontMetrics().horizontalAdvance(text);
  // Lines of several rows measure a little wider than their longest one,
  // so the limit narrows until the box fits.
  for (int lines = width - extra; box->sizeHint().width() > width && lines > 0; lines -= 4) {
    box->setText(breakAtSpaces(text, box->fontMetrics(), lines));
  }
  return std::max(24, box->sizeHint().height());
}

}  // namespace

WindowColourPanelWidget::WindowColourPanelWidget(WindowColourPanel& model, PanelListener& page, Dialogs& dialogs,
                                                 QWidget* parent)
    : QWidget(parent), model_(model), page_(page), dialogs_(dialogs) {
  setObjectName(QStringLiteral("WindowColorPropertyDlg"));
  frame_ = new QGroupBox(this);
  setId(frame_, QStringLiteral("PanelFrame"), 1177);
  frame_->setGeometry(0, 0, 205, 650);

  for (int i = 0; i < kColourItemCount; ++i) {
    labels_[i] = new QLabel(this);
    setId(labels_[i], QStringLiteral("Label%1").arg(QLatin1String(kItemNames[i])), kLabelIds[i]);
    labels_[i]->setWordWrap(true);
    chips_[i] = new QPushButton(this);
    setId(chips_[i], QStringLiteral("Chip%1").arg(QLatin1String(kItemNames[i])), kChipIds[i]);
    chips_[i]->setFlat(true);
    chips_[i]->setCursor(Qt::PointingHandCursor);
    chips_[i]->setToolTip(UiString(strings::kPanelChipTip));
    const ColourItem item = static_cast<ColourItem>(i);
    connect(chips_[i], &QPushButton::clicked, this, [this, item] {
      model_.chipClicked(item);
      paintChip(item);
      emit edited();
    });
  }

  const auto button = [this](const char* name, int id, int textId) {
    auto* b = new QPushButton(UiString(textId), this);
    setId(b, QString::fromLatin1(name), id);
    return b;
  };
  pickBox_ = new QCheckBox(UiString(strings::kPickModeCheck), this);
  setId(pickBox_, QStringLiteral("PickModeCheck"), 1041);
  pickBox_->setToolTip(UiString(strings::kPickModeTip));
  buttonBox_ = new QCheckBox(UiString(strings::kButtonModeCheck), this);
  setId(buttonBox_, QStringLiteral("ButtonModeCheck"), 1042);
  buttonBox_->setToolTip(UiString(strings::kButtonModeTip));
  background_ = button("ChooseBackgroundButton", 1023, strings::kChooseBackgroundButton);
  recolour_ = button("ButtonColourButton", 1036, strings::kButtonColourButton);
  undo_ = button("UndoMoveButton", 1151, strings::kUndoMoveButton);
  undo_->setToolTip(UiString(strings::kUndoMoveTip));
  // The tools stacked from the top; a box whose text needs two lines
  // pushes the rest down.
  int top = 28;
  const int pickHeight = fitCheckBox(pickBox_, 185);
  pickBox_->setGeometry(12, top, 185, pickHeight);
  top += pickHeight + 6;
  background_->setGeometry(12, top, 181, 28);
  top += 28 + 18;
  const int buttonHeight = fitCheckBox(buttonBox_, 185);
  buttonBox_->setGeometry(12, top, 185, buttonHeight);
  top += buttonHeight + 6;
  recolour_->setGeometry(12, top, 181, 28);
  top += 28 + 6;
  undo_->setGeometry(12, top, 181, 28);
  // clicked(checked) is the user's own tick; the model decides the boxes.
  connect(pickBox_, &QCheckBox::clicked, this, [this](bool ticked) {
    model_.setPickBox(ticked);
    refresh();
    emit edited();
  });
  connect(buttonBox_, &QCheckBox::clicked, this, [this](bool ticked) {
    model_.setButtonBox(ticked);
    refresh();
    emit edited();
  });
  connect(background_, &QPushButton::clicked, this, [this] {
    page_.chooseBackgroundColour();
    emit edited();
  });
  connect(recolour_, &QPushButton::clicked, this, [this] {
    page_.recolourSelected();
    refresh();
    emit edited();
  });
  connect(undo_, &QPushButton::clicked, this, [this] {
    page_.undoMove();
    emit edited();
  });

  bandLabel_ = new QLabel(UiString(strings::kBandPictureLabel), this);
  setId(bandLabel_, QStringLiteral("BandPictureLabel"), 1202);
  bandOpen_ = button("BandPictureOpen", 1122, strings::kBandPictureOpen);
  bandSize_ = new QLabel(this);
  setId(bandSize_, QStringLiteral("BandPictureSize"), 1269);
  connect(bandOpen_, &QPushButton::clicked, this, [this] {
    model_.openBandPicture([this](SIZE area, const std::filesystem::path& file) -> std::optional<POINT> {
      RegionDialog dialog(area, file, dialogs_, this);
      if (dialog.exec() != QDialog::Accepted) return std::nullopt;
      return dialog.model().regionOrigin();
    });
    refresh();
    emit edited();
  });
  refresh();
}

// Safe to repeat: everything is hidden first, then only the items in the setup are placed, shown
// and painted, so nothing remains from the window shown before.
void WindowColourPanelWidget::refresh() {
  const WindowColourPanel::Setup& setup = model_.setup();
  frame_->setTitle(setup.captionId ? UiString(setup.captionId) : QString());
  for (int i = 0; i < kColourItemCount; ++i) {
    labels_[i]->hide();
    chips_[i]->hide();
  }
  // Ends up below the last item listed, and the band picture controls hang from it. With no items
  // it stays at 28, which puts the band label at y 40.
  int bottom = kFirstRowTop;
  for (const WindowColourPanel::ShownItem& shown : setup.items) {
    const auto i = static_cast<std::size_t>(shown.item);
    const int top = kFirstRowTop + shown.row * kRowHeight;
    labels_[i]->setText(UiString(shown.labelId));
    labels_[i]->setGeometry(12, top, 150, kRowHeight - 2);
    // The offset is (30 - 20) / 2 - 1 = 4, which centres the chip on its 28 pixel high label: in
    // row 0 the label spans 28 to 56 and the chip 32 to 52.
    chips_[i]->setGeometry(170, top + (kRowHeight - kChipSize) / 2 - 1, kChipSize, kChipSize);
    labels_[i]->show();
    chips_[i]->show();
    paintChip(shown.item);
    bottom = top + kRowHeight;
  }
  // The casts give the braced list one element type, which the range-for needs to deduce it.
  for (QWidget* tool : {static_cast<QWidget*>(pickBox_), static_cast<QWidget*>(buttonBox_),
                        static_cast<QWidget*>(background_), static_cast<QWidget*>(recolour_)})
    tool->setVisible(setup.tools);
  undo_->setVisible(setup.undoShown);
  // setChecked() does not emit clicked(), so this cannot run the click handlers again. It also
  // puts back a tick the model did not take over.
  pickBox_->setChecked(model_.pickBox());
  buttonBox_->setChecked(model_.buttonBox());
  bandLabel_->setVisible(setup.bandPicture);
  bandOpen_->setVisible(setup.bandPicture);
  bandSize_->setVisible(setup.bandPicture);
  if (setup.bandPicture) {
    bandLabel_->setGeometry(12, bottom + 12, 110, 24);
    bandOpen_->setGeometry(125, bottom + 10, 68, 28);
    bandSize_->setText(UiText(
        strings::fill(strings::text(strings::kBandPictureSize), {setup.miniPictureSize.cx, setup.miniPictureSize.cy})));
    bandSize_->setGeometry(12, bottom + 42, 185, 22);
  }
}

// Replaces the whole set, so a chip missing from the new list loses its red frame. Hidden chips
// are skipped, as refresh() paints each chip it shows.
void WindowColourPanelWidget::setFlagged(std::vector<ColourItem> items) {
  flagged_ = std::move(items);
  for (int i = 0; i < kColourItemCount; ++i)
    if (chips_[static_cast<std::size_t>(i)]->isVisible()) paintChip(static_cast<ColourItem>(i));
}

bool WindowColourPanelWidget::flagged(ColourItem item) const {
  return std::find(flagged_.begin(), flagged_.end(), item) != flagged_.end();
}

// COLORREF keeps red in its lowest byte, while the style sheet wants #rrggbb: 0x000080FF becomes
// #ff8000. The frame depends on flagged_, so a change to either the colour or the flags needs a
// repaint.
void WindowColourPanelWidget::paintChip(ColourItem item) {
  const COLORREF c = model_.chipColour(item);
  chips_[static_cast<std::size_t>(item)]->setStyleSheet(
      QStringLiteral("background-color: %1; border: %2;")
          .arg(QColor(GetRValue(c), GetGValue(c), GetBValue(c)).name(),
               flagged(item) ? QStringLiteral("2px solid #e00000") : QStringLiteral("1px solid #606060")));
}
