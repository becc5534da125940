#include "numeric/calculation.h"

#include <cstddef>

#include "numeric/step_methods.h"
#include "text/number_text.h"

namespace odestep {

bool IntervalAllowed(int32_t equation, double xa, double xb) {
  if (equation != 2 && equation != 3) return true;
  return Extended(xa) * xb > Extended(0.0);
}

void SolveTrue(const EquationControls& controls, double curve_const, int32_t n,
               SolutionColumn& x_values, SolutionColumn& y_true, double xa, double ya, double xb) {
  CheckDivisions(n);
  const double h = StepWidth(xa, xb, n);
  x_values[0] = xa;
  y_true[0] = ya;
  for (int32_t row = 1; row <= n; ++row) {
    const auto i = static_cast<size_t>(row);
    x_values[i] = NextAbscissa(x_values[i - 1], h);
    const int32_t equation = controls.EquationIndex();
    if (CurveExists(equation, x_values[0], y_true[0])) {
      y_true[i] = ClosedForm(equation, curve_const, y_true[0], x_values[i]);
    }
  }
}

CalculationResult RunCalculation(const EquationControls& controls, double curve_const,
                                 int32_t n, double xa, double ya, double xb,
                                 SolutionTable& table) {
  if (!IntervalAllowed(controls.EquationIndex(), xa, xb)) return {.refused = true, .end_value = {}};
  const auto f = [&controls](double x, double y) { return DerivFunc(controls, x, y); };
  SolveEuler(f, n, table.XValues, xa, ya, xb, table.YEuler);
  SolveHeun(f, n, table.XValues, xa, ya, xb, table.YHeun);
  SolveRunge(f, n, table.XValues, xa, ya, xb, table.YRunge);
  SolveTrue(controls, curve_const, n, table.XValues, table.YTrue, xa, ya, xb);
  return {.end_value = text::Format("%0.2f", {At(table.YRunge, n)})};
}

}  // namespace odestep
