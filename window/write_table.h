#pragma once

#include <string>
#include <vector>

class QPlainTextEdit;
class QWidget;

namespace odestep {

// Replaces the memo's text with the listing's lines at a character height of 13 pixels,
// repainting `window` synchronously after each row so that the listing grows visibly.
void WriteTable(QPlainTextEdit& memo, QWidget& window, const std::vector<std::string>& lines);

}  // namespace odestep
