#pragma once

// The core's results as plain JavaScript values, for both worksheets the page holds (the main
// window's and 「自分の式」's): what an action changed, the picture's bytes, the analysis and the
// step work. Each value is made by the functions the command line uses; nothing is decided here.

#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/work_precision.h"
#include "display/canvas.h"
#include "display/listing_lines.h"
#include "session/stiffness.h"
#include "session/worksheet.h"

namespace odestep::page {

using emscripten::val;

template <typename Texts>
val TextArray(const Texts& texts) {
  val array = val::array();
  for (const auto& text : texts) array.call<void>("push", std::string(text));
  return array;
}

// {editN?, editYB?, caption?, picture?, listing?: [lines], buttons?: {go, write, graph},
//  box?: {error, text}}; a part that did not change is left out.
val OutcomeValue(const Outcome& outcome);

// A colour of the pictures (0xAARRGGBB) as CSS writes it: "rgb(0, 0, 255)".
std::string CssColour(uint32_t colour);

// A copy the page keeps, not a view into the module's memory.
val ByteArray(const uint8_t* bytes, size_t size);
val ByteArray(const std::string& bytes);

// Which of the results there are to save, copy or analyse:
//   {listing, table, picture, analysis, stepWork, handout}.
val ResultsValue(const ResultsAvailable& available);

// The picture as --graph writes it, or null before the first drawing.
val PngValue(const Bitmap* bitmap);

// {width, height, rgba: Uint8Array} copied out of the 0xffRRGGBB bitmap into `rgba`, or null
// before the first drawing. The bytes are a view into the module's memory: copy them before
// calling in again.
val RgbaValue(const Bitmap* bitmap, std::vector<uint8_t>& rgba);

// 安定領域: {heading, picture (RgbaValue, its bytes in `rgba`), key: [{colour, text}], note}.
val StabilityValue(const StabilityView& view, std::vector<uint8_t>& rgba);

// "誤差と収束", or null before there is a calculation:
//   {heading, ruleNotes, errors: part, convergence: part + {header, rows}, workPrecision: whether
//    精度と手間 is offered (WorkPrecisionValue makes it)}.
val AnalysisValue(const std::optional<analysis::Analysis>& analysis);

// 精度と手間 of an analysed calculation (analysis/work_precision.h), or null where it is not
// offered: {plot, header, rows, csv} or {reason, title}, the rows and the CSV as
// --work-precision writes them.
val WorkPrecisionValue(const std::optional<analysis::Part<analysis::WorkPrecision>>& work);

// The CSV of the analysis's errors table, or of its convergence table, as the command line's
// --errors and --convergence write it; empty where the part could not be made.
std::string AnalysisCsv(const std::optional<analysis::Analysis>& analysis, bool convergence);

// The step work of the calculation from row `row`, or null without a calculation or for a row
// outside 0 … N − 1:
//   {heading, caption, steps: N, listed: whether the listing shows the row,
//    methods: [{key, title, lines: [...], faulted}]}
val StepWorkValue(const std::optional<CalculationInputs>& calculation, const ListedRows& listed,
                  int32_t row, bool round_trip);

// The row chooser's texts for rows 0 … N − 1, a listed row marked as on the desktop; an empty
// array without a calculation.
val StepRowTextsValue(const std::optional<CalculationInputs>& calculation,
                      const ListedRows& listed);

}  // namespace odestep::page
