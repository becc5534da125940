#pragma once

// The two boxes the window shows: the error box for a fault that ended a handler, and the plain
// box for the program's own refusals (an interval through 0, a row step below 1).

#include <QString>
#include <functional>

#include "session/worksheet.h"

class QWidget;

namespace odestep {

// The program file's name without its folder, cut at its first ".", every character after the
// first in lower case: "/usr/bin/OdeStep.exe" -> "Odestep".
QString ApplicationTitle(const QString& program_path);
QString ApplicationTitle();  // of the running program

// Shows a box modally and returns when it is closed. Tests replace it to record the boxes
// instead of waiting for a person.
using BoxPresenter = std::function<void(QWidget* parent, BoxKind kind, const QString& text)>;

// Error: stop icon, one OK button. Plain: no icon, one OK button that Enter and Escape press.
// Either shows `text` as it is (the worksheet has added the error box's full stop).
void ShowMessageBox(QWidget* parent, BoxKind kind, const QString& text);

}  // namespace odestep
