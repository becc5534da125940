#pragma once

// The four equations y' = f(x, y): their right-hand sides, the constant of the solution curve
// through the start point, the curve's caption and its closed form.

#include <cmath>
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
// `Product` as in the step rules (rounded_ops.h).
template <class Product = exact::BaselineProduct>
inline double Slope(int32_t equation, double x, double y) {
  switch (equation) {
    case 0: return DivRounded<Product>(-x, y);
    case 1: return -MulRounded<Product>(y, y);  // rounding is symmetric: negating after it is exact
    case 2: return DivRounded<Product>(-y, x);
    case 3: {
      if (x == 0) return 0.0;
      // 2 * y is exact in double unless it overflows, and then the checked route decides.
      return QuotientRounded<Product>(2 * y, x,
                                      [x, y] { return ToDouble(Extended(y) * 2.0 / x); });
    }
    default: return 0.0;
  }
}

template <class Product = exact::BaselineProduct>
inline double DerivFunc(const EquationControls& controls, double x, double y) {
  return Slope<Product>(controls.EquationIndex(), x, y);
}

// Whether the row's curve constant exists for the start point (and so its closed form is used):
// ya ≠ 0 for rows 0 and 1, xa ≠ 0 for rows 2 and 3; false outside 0 … 3.
bool CurveExists(int32_t equation, double xa, double ya);

namespace closed_form {

// 1 / (x + c), two roundings to 64 bits. With t = x + c split exactly and q = 1 / t.hi, the
// remainder 1 - q * t.hi is exact and 1 / t - q is about q * (remainder - q * t.lo); t.lo may
// move the result by a whole step, so q is corrected before the test.
template <class Product>
inline double Reciprocal(double x, double c) {
  const auto checked = [x, c] { return ToDouble(Extended(1.0) / (Extended(x) + c)); };
  const exact::Split t = exact::TwoSum(x, c);
  const double q = 1 / t.hi;
  const exact::Split p = Product::TwoProduct(q, t.hi);
  const double correction = q * (((1 - p.hi) - p.lo) - q * t.lo);
  const exact::Split r = exact::TwoSum(q, correction);
  return Decide(exact::NotTiny(t.hi), r.hi, r.lo, 2 * exact::Slack(q, correction), checked);
}

// c * (x * x), two roundings to 64 bits; c times the square's error may move the result by a
// whole step, so the product is corrected before the test.
template <class Product>
inline double ScaledSquare(double c, double x) {
  const auto checked = [c, x] { return ToDouble(Extended(c) * (Extended(x) * x)); };
  const exact::Split square = Product::TwoProduct(x, x);
  const exact::Split p = Product::TwoProduct(c, square.hi);
  const exact::Split r = exact::TwoSum(p.hi, p.lo + c * square.lo);
  return Decide(exact::NotTiny(square.hi) && exact::NotTiny(p.hi), r.hi, r.lo,
                2 * exact::Slack(p.hi), checked);
}

// √(c - x * x), three roundings to 64 bits. The difference is split exactly, its root r
// corrected by (difference - r * r) / 2r; the error of the extended route's difference shrinks
// by 2r under the root.
template <class Product>
inline double CircleOrdinate(double c, double x) {
  const auto checked = [c, x] { return ToDouble(Sqrt(Extended(c) - Extended(x) * x)); };
  const exact::Split square = Product::TwoProduct(x, x);
  const exact::Split d = exact::TwoSum(c, -square.hi);
  const exact::Split difference = exact::TwoSum(d.hi, d.lo - square.lo);
  const double root = std::sqrt(difference.hi);
  const exact::Split root_square = Product::TwoProduct(root, root);
  const double inverse = 0.5 / root;
  const double correction =
      (((difference.hi - root_square.hi) - root_square.lo) + difference.lo) * inverse;
  const exact::Split r = exact::TwoSum(root, correction);
  const double difference_slack = (square.hi + std::fabs(difference.hi)) * 0x1p-62 * inverse;
  return Decide(exact::NotTiny(square.hi) && difference.hi > 0, r.hi, r.lo,
                difference_slack + 2 * exact::Slack(root, correction), checked);
}

}  // namespace closed_form

// The closed form of a row at x with the curve constant; ya only gives row 0's sign.
template <class Product = exact::BaselineProduct>
inline double ClosedForm(int32_t equation, double curve_const, double ya, double x) {
  switch (equation) {
    case 0: {
      const double root = closed_form::CircleOrdinate<Product>(curve_const, x);
      return ya < 0 ? -root : root;
    }
    case 1: return closed_form::Reciprocal<Product>(x, curve_const);
    case 2: return DivRounded<Product>(curve_const, x);
    default: return closed_form::ScaledSquare<Product>(curve_const, x);
  }
}

// Reads xa then ya from their boxes, and for a chosen row whose curve exists stores the
// constant in `curve_const` and shows the curve's equation; where it does not exist the caption
// becomes empty and the constant stays. With xa -3, ya 4:
//   row 0 -> 25,  " ｘ^2＋ｙ^2＝25.00"      row 1 -> 3.25,  " ｙ＝１/(ｘ＋3.25)"
//   row 2 -> -12, " ｙ＝-12.00/ｘ"          row 3 -> 4/9,   " ｙ＝0.44ｘ^2"
void UpdateCurveLabel(EquationControls& controls, double& curve_const);

}  // namespace odestep
