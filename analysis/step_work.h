#pragma once

// One step of a calculation laid open: for row i and each method, every value the rule formed
// on the way from row i to i + 1, then the step against the closed form. The values are those
// the rules themselves hand their observer (numeric/step_observer.h) while the calculation's
// columns are filled again on a table of their own; nothing is computed a second way.
//
// Against the closed form, at xᵢ₊₁:
//     error        yᵢ₊₁ − y(xᵢ₊₁), y the curve through the start point (the table's 真の値)
//     local error  yᵢ₊₁ − u(xᵢ₊₁), u the curve through the method's own (xᵢ, yᵢ)
// the first is what all steps so far have added up to, the second what this step alone adds.
// Each difference is rounded once and checked, as the analysis's errors are.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "numeric/solution_table.h"
#include "numeric/step_observer.h"
#include "session/session_core.h"

namespace odestep::analysis {

enum class Check {
  kClosedForm,       // y(xᵢ₊₁)
  kError,            // yᵢ₊₁ − y(xᵢ₊₁)
  kLocalClosedForm,  // u(xᵢ₊₁)
  kLocalError,       // yᵢ₊₁ − u(xᵢ₊₁)
};

// A value of a step, and the tableau's stage it belongs to (from 0; 0 for the classic rules).
struct StepValue {
  StepQuantity quantity;
  int32_t stage = 0;
  double value = 0.0;
  friend bool operator==(const StepValue&, const StepValue&) = default;
};

struct MethodWork {
  std::vector<StepValue> step;  // in the order the rule formed them
  std::vector<std::pair<Check, double>> checks;
  // Why the work ends early, or empty: a fault in the error box's words (or, where the column
  // stopped before row i, that row and its fault), or why a comparison has no closed form.
  std::string stop;
  bool faulted = false;
};

struct StepWork {
  CalculationInputs inputs;
  int32_t row = 0;
  std::vector<MethodWork> methods{};  // in the calculation's columns' order
};

// Rows 0 … n − 1 each begin a step.
inline bool HasStep(const CalculationInputs& inputs, int32_t row) {
  return row >= 0 && row < inputs.n;
}

// The work of row `row` (HasStep, else the range-check fault) of a calculation with `inputs`.
StepWork WorkOfStep(const CalculationInputs& inputs, int32_t row);

// The step row whose xᵢ lies nearest `x` (the first of two as near) among rows 0 … n − 1 of a
// calculation whose abscissae fill `table`; n ≥ 1.
int32_t RowNearest(const SolutionTable& table, int32_t n, double x);

// The step row nearest the abscissa under pixel column `pixel_x` of the worksheet's graph, for
// its last calculation (which must exist).
int32_t RowAtPixel(const SessionCore& sheet, int32_t pixel_x);

// The step row of line `line` of the memo's listing, or -1 for a line that shows no row or
// when there is no calculation. The listing's last row, N itself, begins no step: its line
// gives the step that reaches it.
int32_t RowOfListingLine(const SessionCore& sheet, int32_t line);

// A value of a method's work with its names, in the order the work shows them: the rule's
// values as it formed them, then the checks against the closed form (which have no quantity).
struct NamedValue {
  std::string symbol;  // the CSV's quantity: "k₁"
  std::string text;    // the line's text before " = value": "k₁ = h·f(xᵢ, yᵢ)"
  double value = 0.0;
  std::optional<StepQuantity> quantity{};
};
std::vector<NamedValue> NamedValues(const StepWork& work, int method);

// How the numbers read: seven decimals, or the shortest text that reads back exactly.
enum class Digits { kSeven, kRoundTrip };

// Follows a row's number in a row chooser where the memo's listing shows that row.
inline constexpr std::string_view kListedRowMark = "（一覧）";

// The texts every face shows, in UTF-8. The caption names the step:
//   "行 3 から行 4 への一歩"
std::string StepCaption(const StepWork& work);
// The heading of the method in `slot`: "Euler 法", "Heun 法", "Runge-Kutta 法", "中点法" ….
std::string MethodTitle(const MethodSet& methods, int slot);
// One line per value, the formula beside it, then the stop if any:
//   "傾き k₁ = f(xᵢ, yᵢ) = -0.7500000"
std::vector<std::string> MethodLines(const StepWork& work, int method, Digits digits);
// The whole work as text: the heading (as the analysis's), the caption, and for each method an
// empty line, its title and its lines indented by two spaces; a line break ends every line.
std::string StepWorkText(const StepWork& work, Digits digits);
// One line per value: method, quantity, value (the shortest text that reads back), with a
// header; a stop is a line whose quantity is "中断" and whose value is its text.
//   解法,量,値
//   Euler,h,0.1
std::string StepWorkCsv(const StepWork& work);

}  // namespace odestep::analysis
