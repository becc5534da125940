#pragma once

// A calculation of a typed equation: Euler, Heun and Runge–Kutta over f(x, y) as for the
// built-in rows (the same frame, rules and roundings), and in the last column either the typed
// closed form through the start point or, without one, the reference solution with its own
// error estimate (numeric/reference_solution.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "expression/expression.h"
#include "numeric/calculation.h"
#include "numeric/methods.h"
#include "numeric/solution_table.h"
#include "numeric/step_observer.h"

namespace odestep {

// The column that stands where the closed form would: its title in the listing and the plots.
inline constexpr std::string_view kReferenceTitle = "参照解";
// Under a listing against the reference: the largest of its rows' error estimates.
inline constexpr std::string_view kReferenceEstimateFormat = "参照解の誤差の見積り（全行で最大）: %.1e";

struct OwnEquation {
  std::string f_text;      // as typed
  std::string exact_text;  // as typed; blank: no closed form, the reference solution instead
  Expression f;
  std::optional<Expression> exact;
  // ∂f/∂y, for the implicit methods' Newton steps and h·λ along the solution; none where it
  // cannot be formed, and then `no_derivative` says why.
  std::optional<Expression> dfdy;
  std::optional<ExpressionError> no_derivative;

  bool HasClosedForm() const { return exact.has_value(); }
  // The last column's title: 真の値, or 参照解 without a closed form.
  std::string_view LastTitle() const {
    return HasClosedForm() ? kClosedFormTitle : kReferenceTitle;
  }
};

// Nothing but ASCII blanks and ideographic spaces: a box left empty.
bool IsBlankText(std::string_view text);

// Parses both texts (a blank closed form is none, and then f's calls are limited for the
// reference solution: CheckReferenceCalls); throws ExpressionError, naming which box in its
// message when it is the closed form's.
OwnEquation ParseOwnEquation(std::string_view f_text, std::string_view exact_text);

// Fills rows 0 … n of the methods' columns like RunCalculation (no interval rule: f's own faults
// stand for it), then YTrue from the closed form or the reference solution; `estimates` (if
// given) receives the reference's error estimate per row, zeros for a closed form. A fault
// leaves exactly what was stored before it. The end value is Runge–Kutta's Y[n] where it is
// among the methods, else the first method's.
CalculationResult RunOwnCalculation(const OwnEquation& equation, const MethodSet& methods,
                                    int32_t n, double xa, double ya, double xb,
                                    SolutionTable& table, SolutionColumn* estimates = nullptr);

// ∂f/∂y at (x, y), rounded once as f is; the refusal `no_derivative` where there is none.
double PartialYAt(const OwnEquation& equation, double x, double y);

// The solution through (x, y) at x_next, for the step work's local error: the closed form with
// x0 = x, y0 = y, or the reference solution across that one row (substeps as on a grid of n).
double LocalSolution(const OwnEquation& equation, int32_t n, double x, double y, double x_next);

// One column of the calculation, filled as RunOwnCalculation fills it, every step shown to
// `observer` (FillObservedColumn's counterpart for a typed equation): the method in `slot`, or
// the last column for slot methods.size().
void FillOwnObservedColumn(const OwnEquation& equation, const MethodSet& methods, int32_t slot,
                           int32_t n, double xa, double ya, double xb, SolutionTable& table,
                           StepObserver& observer);

}  // namespace odestep
