#pragma once

// What a calculation was asked, and everything the analysis and the step work ask of its
// problem: a built-in row with its curve constant, or a typed equation. This is the one place
// that tells the two apart; above it, a problem is a problem.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/calculation.h"
#include "numeric/equation_catalogue.h"
#include "numeric/methods.h"
#include "numeric/solution_table.h"
#include "numeric/step_observer.h"

namespace odestep {

struct OwnEquation;  // session/own_equation.h

// What the last calculation that ran to its end was asked; until the next calculation the
// table's entries 0 … n hold its results, whatever the boxes have been changed to since.
struct CalculationInputs {
  Equation equation = Equation::None;
  double curve_const = 0.0;
  int32_t n = 0;
  double xa = 0.0;
  double ya = 0.0;
  double xb = 0.0;
  // A typed equation in place of `equation` (which is then None); shared, never changed.
  std::shared_ptr<const OwnEquation> own{};
  // The columns' methods; the main window's are always the classic three.
  MethodSet methods{};
  friend bool operator==(const CalculationInputs&, const CalculationInputs&) = default;
};

// What the methods are measured against: the closed form, or for a typed equation without one
// the reference solution, whose name then stands where 真の値 would in every title.
enum class Against { kClosedForm, kReference };
Against AgainstOf(const CalculationInputs& inputs);
// "真の値" or "参照解".
std::string_view TruthTitle(Against against);
inline std::string_view TruthTitle(const CalculationInputs& inputs) {
  return TruthTitle(AgainstOf(inputs));
}

// The titles of the methods' columns in their order, then the last column's: "Ｅｕｌｅｒ",
// "Ｈｅｕｎ", "Runge-Kutta", "真の値" in the main window.
std::vector<std::string_view> ColumnTitles(const CalculationInputs& inputs);

// Whether there is anything to measure against: a built-in row's curve through the start point;
// a typed equation always has its closed form or the reference solution.
bool HasTruth(const CalculationInputs& inputs);

// The interval rule of the built-in rows that divide by x; a typed equation's own faults stand
// for it.
bool IntervalAllowed(const CalculationInputs& inputs);

// The whole calculation of `inputs` with `inputs.n` steps into `table` (and, for the reference
// solution, its error estimate per row into `estimates` if given; zeros otherwise). A refused
// interval changes nothing. The end value is Runge–Kutta's where it is among the methods, else
// the first method's.
CalculationResult Calculate(const CalculationInputs& inputs, SolutionTable& table,
                            SolutionColumn* estimates = nullptr);

// One column filled as Calculate fills it, every step shown to `observer`: the method in
// `slot`, or the closed form (or reference) for slot methods.size().
void FillObserved(const CalculationInputs& inputs, int32_t slot, SolutionTable& table,
                  StepObserver& observer);

// The solution through (x, y) at x_next, for the step work's local error; nothing where no
// curve of a built-in row passes through (x, y).
std::optional<double> LocalSolution(const CalculationInputs& inputs, double x, double y,
                                    double x_next);

// The equation as its face shows it: "ｙ'＝－ｙ^2", or a typed one as typed "ｙ'＝cos(x) - y".
std::string EquationText(const CalculationInputs& inputs);

}  // namespace odestep
