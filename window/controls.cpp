#include "window/controls.h"

#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace odestep {

Panel::Panel(const QString& caption, Qt::Alignment caption_alignment, QWidget* parent)
    : QWidget(parent), caption_(caption), caption_alignment_(caption_alignment) {
  setAutoFillBackground(true);
}

void Panel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect outer = rect();
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(outer.topLeft(), outer.topRight());
  painter.drawLine(outer.topLeft(), outer.bottomLeft());
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(outer.bottomLeft(), outer.bottomRight());
  painter.drawLine(outer.topRight(), outer.bottomRight());

  if (caption_.isEmpty()) return;
  const QRect inner = outer.adjusted(kBevel, kBevel, -kBevel, -kBevel);
  painter.setClipRect(inner);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(inner, int(caption_alignment_ | Qt::AlignVCenter) | Qt::TextSingleLine,
                   caption_);
}

PushButton::PushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  setAutoDefault(false);
  setDefault(false);
}

void PushButton::keyPressEvent(QKeyEvent* event) {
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
  const int width = area.width() / int(items.size());
  for (int index = 0; index < items.size(); ++index) {
    buttons_->button(index)->setGeometry(area.left() + index * width, area.top(), width,
                                         area.height());
  }
}

}  // namespace odestep
