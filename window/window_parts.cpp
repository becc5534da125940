#include "window/window_parts.h"

namespace odestep {

void Name(QWidget* widget, const char* name, const QString& spoken_name) {
  widget->setObjectName(QLatin1String(name));
  widget->setAccessibleName(spoken_name);
}

QLabel* MakeNote(QWidget* parent, const char* name, const QString& spoken_name) {
  auto* label = new QLabel(parent);
  Name(label, name, spoken_name);
  label->setWordWrap(true);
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

}  // namespace odestep
