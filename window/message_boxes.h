#pragma once

// The two boxes the window shows: the error box for a fault that ended a handler, and the plain
// box for the program's own refusals (an interval through 0, a row step below 1).

#include <QString>
#include <functional>

class QWidget;

namespace odestep {

// The program file's name without its folder, cut at its first ".", every character after the
// first in lower case: "/usr/bin/OdeStep.exe" -> "Odestep".
QString ApplicationTitle(const QString& program_path);
QString ApplicationTitle();  // of the running program

// The fault's message with a full stop when its last character sorts after ".":
//   "範囲チェックエラー" -> "範囲チェックエラー."
QString ErrorBoxText(const QString& message);

enum class BoxKind { Error, Plain };

// Shows a box modally and returns when it is closed. Tests replace it to record the boxes
// instead of waiting for a person.
using BoxPresenter = std::function<void(QWidget* parent, BoxKind kind, const QString& text)>;

// Error: stop icon, one OK button, the text with ErrorBoxText's full stop.
// Plain: no icon, the text unchanged, one OK button that Enter and Escape press.
void ShowMessageBox(QWidget* parent, BoxKind kind, const QString& text);

}  // namespace odestep
