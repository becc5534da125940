/*
 * Draws the bevelled caption panels and implements the push button and the one-row radio group
 * placed on them. A panel paints its caption one character at a time, each in the cell
 * CharacterCell computes, so painting and any caller asking for a cell share one grid. The radio
 * group divides its contents evenly and does so again on each resize, while its toggle signal
 * decides which button Tab can reach.
 */
#include "window/controls.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <cmath>

namespace odestep {

Panel::Panel(const QString& caption, Qt::Alignment caption_alignment, QWidget* parent)
    : QWidget(parent), caption_(caption), caption_alignment_(caption_alignment) {
  setAutoFillBackground(true);
}

int Panel::CellWidth(QChar character) const {
  // The advance is rounded up so that a glyph never gets less than its width: 7.2 pixels give a
  // cell of 8, or 9 in bold.
  const qreal advance = QFontMetricsF(font()).horizontalAdvance(character);
  return static_cast<int>(std::ceil(advance)) + (font().bold() ? 1 : 0);
}

QRect Panel::CaptionArea() const { return rect().adjusted(kBevel, kBevel, -kBevel, -kBevel); }

// Cells are as wide as their own characters, so the left edge is the sum of the widths before
// `index`, shifted by the alignment. An index past the end gives an empty-width cell just after
// the last character; a negative one gives such a cell at the start.
QRect Panel::CharacterCell(int index) const {
  const QRect area = CaptionArea();
  int before = 0;
  int total = 0;
  for (int at = 0; at < caption_.size(); ++at) {
    const int width = CellWidth(caption_[at]);
    if (at < index) before += width;
    total += width;
  }
  int left = area.left();
  if (caption_alignment_ & Qt::AlignHCenter) left += (area.width() - total) / 2;
  // QRect::right() is the last pixel inside, hence the + 1: in a panel 160 wide the area ends at
  // 158, and a 50-pixel caption starts at 109.
  if (caption_alignment_ & Qt::AlignRight) left = area.right() + 1 - total;
  const int width = index >= 0 && index < caption_.size() ? CellWidth(caption_[index]) : 0;
  const QFontMetrics metrics(font());
  const int top = area.top() + (area.height() - metrics.height()) / 2;
  return QRect(left + before, top, width, metrics.height());
}

void Panel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect outer = rect();
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(outer.topLeft(), outer.topRight());
  painter.drawLine(outer.topLeft(), outer.bottomLeft());
  // Drawn after the light edges, so the two corners they share come out dark.
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(outer.bottomLeft(), outer.bottomRight());
  painter.drawLine(outer.topRight(), outer.bottomRight());

  if (caption_.isEmpty()) return;
  painter.setClipRect(CaptionArea());
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const int ascent = QFontMetrics(font()).ascent();
  for (int index = 0; index < caption_.size(); ++index) {
    if (caption_[index].isSpace()) continue;
    const QRect cell = CharacterCell(index);
    painter.drawText(QPoint(cell.left(), cell.top() + ascent), QString(caption_[index]));
  }
}

PushButton::PushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  setAutoDefault(false);
  setDefault(false);
}

void PushButton::keyPressEvent(QKeyEvent* event) {
  // Repeats of a held key go to the base class, so holding Enter clicks here once only.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !event->isAutoRepeat()) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

RadioGroup::RadioGroup(const QStringList& items, QWidget* parent)
    : QGroupBox(parent), buttons_(new QButtonGroup(this)) {
  setFlat(false);
  for (int index = 0; index < items.size(); ++index) {
    buttons_->addButton(new QRadioButton(items[index], this), index);
  }
  // Tab reaches the group through its chosen button only; the arrow keys move among them all.
  connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    Item(id)->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
  });
  // This must come before item 0 is checked: the toggle then gives that item its Tab focus, which
  // this loop would otherwise take away again.
  for (QAbstractButton* button : buttons_->buttons()) button->setFocusPolicy(Qt::ClickFocus);
  if (!items.isEmpty()) Item(0)->setChecked(true);
  PlaceItems();
}

QRadioButton* RadioGroup::Item(int index) const {
  return static_cast<QRadioButton*>(buttons_->button(index));
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  PlaceItems();
}

void RadioGroup::PlaceItems() {
  const QList<QAbstractButton*> items = buttons_->buttons();
  if (items.isEmpty()) return;
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  const QRect area =
      style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
  // Integer division leaves the remainder free at the right: 243 pixels for four items give 60
  // each and 3 unused.
  const int width = area.width() / int(items.size());
  for (int index = 0; index < items.size(); ++index) {
    buttons_->button(index)->setGeometry(area.left() + index * width, area.top(), width,
                                         area.height());
  }
}

}  // namespace odestep
