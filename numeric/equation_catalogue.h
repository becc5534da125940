#pragma once

// The four equations y' = f(x, y): their right-hand sides, the constant of the solution curve
// through the start point, the curve's caption and its closed form.

#include <cmath>
#include <cstdint>

#include "extended/extended.h"
#include "numeric/rounded_ops.h"

namespace odestep {

// The rows of the catalogue, in the order of the window's list; None while nothing is chosen.
enum class Equation : int32_t {
  None = -1,
  Circle = 0,      // y' = -x / y      x² + y² = C
  Reciprocal = 1,  // y' = -y²         y = 1 / (x + C)
  Inverse = 2,     // y' = -y / x      y = C / x
  Parabola = 3,    // y' = 2y / x      y = C x²
};

inline constexpr int32_t kEquationCount = 4;

// A list index as the catalogue's row; anything outside 0 … 3 is None.
inline Equation EquationAt(int32_t index) {
  return index >= 0 && index < kEquationCount ? static_cast<Equation>(index) : Equation::None;
}

// f(x, y) of one row, formed in extended and rounded once. None gives 0.
//   Circle: -x / y    Reciprocal: -(y * y)    Inverse: -y / x    Parabola: 2 * y / x, 0 at x = 0
// `Product` as in the step rules (rounded_ops.h).
template <class Product = exact::BaselineProduct>
inline double DerivFunc(Equation equation, double x, double y) {
  switch (equation) {
    case Equation::Circle: return DivRounded<Product>(-x, y);
    // rounding is symmetric: negating after it is exact
    case Equation::Reciprocal: return -MulRounded<Product>(y, y);
    case Equation::Inverse: return DivRounded<Product>(-y, x);
    case Equation::Parabola: {
      if (x == 0) return 0.0;
      // 2 * y is exact in double unless it overflows, and then the checked route decides.
      return QuotientRounded<Product>(2 * y, x,
                                      [x, y] { return ToDouble(Extended(y) * 2.0 / x); });
    }
    case Equation::None: return 0.0;
  }
  return 0.0;
}

// Whether the row's curve constant exists for the start point (and so its closed form is used):
// ya ≠ 0 for Circle and Reciprocal, xa ≠ 0 for Inverse and Parabola; false for None.
bool CurveExists(Equation equation, double xa, double ya);

// The constant of the row's curve through (xa, ya), where CurveExists; with xa -3, ya 4:
//   Circle 25, Reciprocal 3.25, Inverse -12, Parabola 4/9
double CurveConstant(Equation equation, double xa, double ya);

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
// Callers only ask for a row whose curve exists.
template <class Product = exact::BaselineProduct>
inline double ClosedForm(Equation equation, double curve_const, double ya, double x) {
  switch (equation) {
    case Equation::Circle: {
      const double root = closed_form::CircleOrdinate<Product>(curve_const, x);
      return ya < 0 ? -root : root;
    }
    case Equation::Reciprocal: return closed_form::Reciprocal<Product>(x, curve_const);
    case Equation::Inverse: return DivRounded<Product>(curve_const, x);
    case Equation::Parabola: return closed_form::ScaledSquare<Product>(curve_const, x);
    case Equation::None: break;
  }
  return 0.0;
}

}  // namespace odestep
