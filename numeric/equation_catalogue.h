#pragma once

// The four equations y' = f(x, y): their right-hand sides, the constant of the solution curve
// through the start point, the curve's caption and its closed form.

#include <cstdint>
#include <string>

#include "numeric/extended.h"
#include "numeric/rounded_ops.h"

namespace odestep {

inline constexpr int32_t kEquationCount = 4;

// The catalogue's view of the window: the chosen row (0 … 3, -1 while nothing is chosen, read
// anew at every use), the texts of the start point's two boxes and the curve's caption.
class EquationControls {
 public:
  virtual ~EquationControls() = default;
  virtual int32_t EquationIndex() const = 0;
  virtual std::string StartXText() const = 0;
  virtual std::string StartYText() const = 0;
  virtual void SetCurveCaption(std::string caption) = 0;
};

// f(x, y) of one row, formed in extended and rounded once. A row outside 0 … 3 gives 0.
//   row 0: -x / y        row 1: -(y * y)        row 2: -y / x        row 3: 2 * y / x, 0 at x = 0
inline double Slope(int32_t equation, double x, double y) {
  switch (equation) {
    case 0: return DivRounded(-x, y);
    case 1: return -MulRounded(y, y);  // rounding is symmetric, so negating after it is exact
    case 2: return DivRounded(-y, x);
    case 3: {
      if (x == 0) return 0.0;
      // 2 * y is exact in double unless it overflows, and then the checked route decides.
      return QuotientRounded(2 * y, x, [x, y] { return ToDouble(Extended(y) * 2.0 / x); });
    }
    default: return 0.0;
  }
}

inline double DerivFunc(const EquationControls& controls, double x, double y) {
  return Slope(controls.EquationIndex(), x, y);
}

// Whether the row's curve constant exists for the start point (and so its closed form is used):
// ya ≠ 0 for rows 0 and 1, xa ≠ 0 for rows 2 and 3; false outside 0 … 3.
bool CurveExists(int32_t equation, double xa, double ya);

// The closed form of a row at x with the curve constant; ya only gives row 0's sign.
double ClosedForm(int32_t equation, double curve_const, double ya, double x);

// Reads xa then ya from their boxes, and for a chosen row whose curve exists stores the
// constant in `curve_const` and shows the curve's equation; where it does not exist the caption
// becomes empty and the constant stays. With xa -3, ya 4:
//   row 0 -> 25,  " ｘ^2＋ｙ^2＝25.00"      row 1 -> 3.25,  " ｙ＝１/(ｘ＋3.25)"
//   row 2 -> -12, " ｙ＝-12.00/ｘ"          row 3 -> 4/9,   " ｙ＝0.44ｘ^2"
void UpdateCurveLabel(EquationControls& controls, double& curve_const);

}  // namespace odestep
