#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace odestep {

// Names a control for code and for assistive tools.
void Name(QWidget* widget, const char* name, const QString& spoken_name);

// A read-only note that wraps and can be selected, as the side windows show their texts.
QLabel* MakeNote(QWidget* parent, const char* name, const QString& spoken_name);

// A button that Enter in a box does not press.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text);

}  // namespace odestep
