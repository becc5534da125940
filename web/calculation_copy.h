#pragma once

// The one route of "誤差と収束" in the page: a finished calculation of either window is copied
// into bytes (CalculationCopy), which the page hands to the analysis's worker beside it
// (analysis_worker.js); the worker's instance of the module makes the analysis of those bytes
// (AnalysisOfCopy), and the page makes the tables' CSV of the same bytes when they are saved.
// Where there is no worker the page analyses the bytes itself, the same way.
//
// The bytes hold the calculation's inputs and its table as they lie in memory, which holds
// because the page and the worker run one build of the module; then a typed equation's two texts,
// parsed again on the other side, and the decimal separator they were read with.

#include <emscripten/val.h>

#include <optional>

#include "numeric/solution_table.h"
#include "session/worksheet.h"

namespace odestep::page {

// The bytes of the calculation whose results are rows 0 … inputs.n of `table`, or null without
// one.
emscripten::val CalculationCopy(const std::optional<CalculationInputs>& inputs,
                                const SolutionTable& table);

}  // namespace odestep::page
