#pragma once

#include <cstdint>

#include "numeric/solution_table.h"

class QPlainTextEdit;
class QWidget;

namespace odestep {

// Replaces the memo's text with the listing of every row_step-th row up to last_index, at a
// character height of 13 pixels, repainting `window` synchronously after each row so that the
// listing grows visibly. A row step below 1 writes nothing and leaves the memo as it was.
void WriteTable(QPlainTextEdit& memo, QWidget& window, const SolutionTable& table,
                int32_t last_index, int32_t row_step);

}  // namespace odestep
