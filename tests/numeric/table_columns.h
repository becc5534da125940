#pragma once

// The main window's columns by name, for tests that walk the table: the abscissae, Euler, Heun,
// Runge–Kutta, the closed form.

#include <array>
#include <cstdint>
#include <functional>

#include "numeric/calculation.h"
#include "numeric/reference_solution.h"
#include "numeric/solution_table.h"
#include "numeric/step_methods.h"

namespace odestep {

// The main window's methods: Euler, Heun, Runge–Kutta.
inline constexpr int kClassicCount = 3;

using Column = int32_t;
inline constexpr Column kXColumn = -1;
inline constexpr Column kEulerColumn = 0;
inline constexpr Column kHeunColumn = 1;
inline constexpr Column kRungeColumn = 2;
inline constexpr Column kTrueColumn = 3;
inline constexpr std::array<Column, 5> kAllColumns = {kXColumn, kEulerColumn, kHeunColumn,
                                                      kRungeColumn, kTrueColumn};

inline SolutionColumn& ColumnIn(SolutionTable& table, Column column) {
  if (column == kXColumn) return table.XValues;
  return column == kTrueColumn ? table.YTrue : table.Y[static_cast<size_t>(column)];
}
inline const SolutionColumn& ColumnIn(const SolutionTable& table, Column column) {
  return ColumnIn(const_cast<SolutionTable&>(table), column);
}

// A rule over both columns, as a method's column is filled.
template <class Rule, class F>
void Solve(const F& f, int32_t n, SolutionColumn& x, double xa, double ya, double xb,
           SolutionColumn& y) {
  SolveWith<Rule>(f, n, x, xa, ya, xb, y);
}

// The closed form's column alone, as the calculation fills it.
inline void FillClosedForm(Equation equation, double curve_const, int32_t n, SolutionTable& table,
                           double xa, double ya, double xb) {
  struct Quiet final : StepObserver {
    void BeginStep(int32_t) override {}
    void BeginStage(int32_t) override {}
    void Take(StepQuantity, double) override {}
  } quiet;
  const MethodSet classic;
  FillObservedColumn(classic, classic.size(), equation, curve_const, n, xa, ya, xb, table, quiet);
}

// Rows 0 … n of `values` and `estimates` (row 0: ya and 0) on the grid x_values[0 … n].
template <class F>
void SolveReference(const F& f, int32_t n, const SolutionColumn& x_values, double ya,
                    SolutionColumn& values, SolutionColumn& estimates) {
  CheckDivisions(n);
  ReferenceWalk<F> walk(f, n, x_values[0], ya);
  values[0] = ya;
  estimates[0] = 0.0;
  for (int32_t row = 0; row < n; ++row) {
    const auto i = static_cast<size_t>(row);
    const auto point = walk.To(x_values[i + 1]);
    values[i + 1] = point.value;
    estimates[i + 1] = point.estimate;
  }
}

}  // namespace odestep
