#pragma once

// The session on paper: what the printed handout of a worksheet holds, as a print document
// (display/print_document.h) that a writer sets on A4 pages. It shows what the window shows: the
// conditions of the last calculation, the picture with the key to its colours, and the memo's
// listing exactly, line for line; then, if asked, the convergence runs' table and the step work
// of chosen rows, as the analysis and the step work give them.

#include <cstdint>
#include <optional>
#include <vector>

#include "display/print_document.h"
#include "session/session_core.h"

namespace odestep::analysis {

struct HandoutParts {
  bool errors = false;               // the plot of the errors along x
  bool convergence = false;          // the plot and the table of end-point errors and orders
  bool work_precision = false;       // accuracy against work, where it is offered
  std::vector<int32_t> step_rows{};  // the step work of these rows, in this order
};

// The handout of what `sheet` shows now; none unless its Results() offer one. A step row that
// begins no step (HasStep) is the range-check fault.
std::optional<PrintDocument> HandoutOf(const SessionCore& sheet, const HandoutParts& parts = {});

}  // namespace odestep::analysis
