#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <initializer_list>

namespace odestep {

// Names a control for code and for assistive tools.
void Name(QWidget* widget, const char* name, const QString& spoken_name);

// A read-only note that wraps and can be selected, as the side windows show their texts.
QLabel* MakeNote(QWidget* parent, const char* name, const QString& spoken_name);

// A button that Enter in a box does not press.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text);

// A line of a key: a square in `colour`, then `text`, which is also its spoken name.
QLabel* KeyLine(QWidget* parent, uint32_t colour, const QString& text);

// A side window's name, title and font: it is announced by its title.
void SetUpSideWindow(QWidget* window, const char* name, const QString& title);

// The buttons along a side window's foot: `left` in order, then `right` at the far end.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> left, QPushButton* right);

}  // namespace odestep
