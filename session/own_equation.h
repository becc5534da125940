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
#include "numeric/solution_table.h"

namespace odestep {

// The column that stands where the closed form would: its title in the listing and the plots.
inline constexpr std::string_view kReferenceTitle = "参照解";

struct OwnEquation {
  std::string f_text;      // as typed
  std::string exact_text;  // as typed; blank: no closed form, the reference solution instead
  Expression f;
  std::optional<Expression> exact;

  bool HasClosedForm() const { return exact.has_value(); }
};

// Parses both texts (a blank closed form is none); throws ExpressionError, naming which box in
// its message when it is the closed form's.
OwnEquation ParseOwnEquation(std::string_view f_text, std::string_view exact_text);

// Fills rows 0 … n of the table like RunCalculation (no interval rule: f's own faults stand for
// it), the last column from the closed form or the reference solution; `estimates` (if given)
// receives the reference's error estimate per row, zeros for a closed form. A fault leaves
// exactly what was stored before it. The end value is YRunge[n].
CalculationResult RunOwnCalculation(const OwnEquation& equation, int32_t n, double xa, double ya,
                                    double xb, SolutionTable& table,
                                    SolutionColumn* estimates = nullptr);

}  // namespace odestep
