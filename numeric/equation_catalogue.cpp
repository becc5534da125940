/*
 * Picks the solution curve through a start point; CurveExists is asked first, since CurveConstant
 * tests nothing itself and a zero divisor faults inside the extended division.
 */
#include "numeric/equation_catalogue.h"

namespace odestep {

bool CurveExists(Equation equation, double xa, double ya) {
  switch (equation) {
    case Equation::Circle:
    case Equation::Reciprocal: return ya != 0;
    case Equation::Inverse:
    case Equation::Parabola: return xa != 0;
    case Equation::None: break;
  }
  return false;
}

// Squares are formed in extended, so where that is wider than double, xa = 1e-200 still gives
// Parabola a nonzero divisor.
double CurveConstant(Equation equation, double xa, double ya) {
  switch (equation) {
    case Equation::Circle: return ToDouble(Extended(xa) * xa + Extended(ya) * ya);
    case Equation::Reciprocal: return ToDouble(Extended(1.0) / ya - xa);
    case Equation::Inverse: return ToDouble(Extended(xa) * ya);
    case Equation::Parabola: return ToDouble(Extended(ya) / (Extended(xa) * xa));
    case Equation::None: break;
  }
  return 0.0;
}

}  // namespace odestep
