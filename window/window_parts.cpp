/*
 * Builds the small widgets and rows that side windows share, giving the controls their object
 * names and spoken names in one place.
 */
#include "window/window_parts.h"

#include <QColor>

#include "qt/fonts.h"
#include "window/log_chart.h"

namespace odestep {

void Name(QWidget* widget, const char* name, const QString& spoken_name) {
  widget->setObjectName(QLatin1String(name));
  widget->setAccessibleName(spoken_name);
}

QLabel* MakeNote(QWidget* parent, const char* name, const QString& spoken_name) {
  auto* label = new QLabel(parent);
  Name(label, name, spoken_name);
  label->setWordWrap(true);
  // Plain text keeps Qt from taking a note with "<" in it for markup.
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  Name(button, name, text);
  button->setAutoDefault(false);
  return button;
}

QLabel* KeyLine(QWidget* parent, uint32_t colour, const QString& text) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::RichText);
  // The text is escaped because the label is rich text: "y < 1" must not open a tag. The spoken
  // name takes it unescaped. A colour of 0x0000ff becomes "#0000ff".
  label->setText(QStringLiteral("<span style=\"color:%1\">■</span> %2")
                     .arg(QColor::fromRgb(colour).name(), text.toHtmlEscaped()));
  label->setAccessibleName(text);
  return label;
}

void SetUpSideWindow(QWidget* window, const char* name, const QString& title) {
  window->setObjectName(QLatin1String(name));
  window->setWindowTitle(title);
  window->setAccessibleName(title);
  window->setFont(UiFont(Face::kProportionalGothic, kTextPixels));
}

// The row has no parent yet, so the caller must add it to a layout, which then owns it.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> left, QPushButton* right) {
  auto* row = new QHBoxLayout;
  for (QPushButton* button : left) row->addWidget(button);
  row->addStretch();
  row->addWidget(right);
  return row;
}

}  // namespace odestep
