#include "numeric/equation_catalogue.h"

#include <cmath>
#include <string_view>

#include "text/number_text.h"

namespace odestep {
namespace {

constexpr std::string_view kCaptionFormats[kEquationCount] = {
    " ｘ^2＋ｙ^2＝%0.2f",
    " ｙ＝１/(ｘ＋%0.2f)",
    " ｙ＝%0.2f/ｘ",
    " ｙ＝%0.2fｘ^2",
};

Extended CurveConstant(int32_t equation, double xa, double ya) {
  switch (equation) {
    case 0: return Extended(xa) * xa + Extended(ya) * ya;
    case 1: return Extended(1.0) / ya - xa;
    case 2: return Extended(xa) * ya;
    default: return Extended(ya) / (Extended(xa) * xa);
  }
}

}  // namespace

bool CurveExists(int32_t equation, double xa, double ya) {
  switch (equation) {
    case 0:
    case 1: return ya != 0;
    case 2:
    case 3: return xa != 0;
    default: return false;
  }
}

namespace {

// 1 / (x + c), two roundings to 64 bits. With t = x + c split exactly and q = 1 / t.hi, the
// remainder 1 - q * t.hi is exact and 1 / t - q is about q * (remainder - q * t.lo); t.lo may
// move the result by a whole step, so q is corrected before the test.
double Reciprocal(double x, double c) {
  const auto checked = [x, c] { return ToDouble(Extended(1.0) / (Extended(x) + c)); };
  const exact::Split t = exact::TwoSum(x, c);
  const double q = 1 / t.hi;
  const exact::Split p = exact::TwoProduct(q, t.hi);
  const double correction = q * (((1 - p.hi) - p.lo) - q * t.lo);
  const exact::Split r = exact::TwoSum(q, correction);
  return Decide(exact::NotTiny(t.hi), r.hi, r.lo, 2 * exact::Slack(q, correction), checked);
}

// c * (x * x), two roundings to 64 bits; c times the square's error may move the result by a
// whole step, so the product is corrected before the test.
double ScaledSquare(double c, double x) {
  const auto checked = [c, x] { return ToDouble(Extended(c) * (Extended(x) * x)); };
  const exact::Split square = exact::TwoProduct(x, x);
  const exact::Split p = exact::TwoProduct(c, square.hi);
  const exact::Split r = exact::TwoSum(p.hi, p.lo + c * square.lo);
  return Decide(exact::NotTiny(square.hi) && exact::NotTiny(p.hi), r.hi, r.lo,
                2 * exact::Slack(p.hi, 0), checked);
}

// √(c - x * x), three roundings to 64 bits. The difference is split exactly, its root r
// corrected by (difference - r * r) / 2r; the error of the extended route's difference shrinks
// by 2r under the root.
double CircleOrdinate(double c, double x) {
  const auto checked = [c, x] { return ToDouble(Sqrt(Extended(c) - Extended(x) * x)); };
  const exact::Split square = exact::TwoProduct(x, x);
  const exact::Split d = exact::TwoSum(c, -square.hi);
  const exact::Split difference = exact::TwoSum(d.hi, d.lo - square.lo);
  const double root = std::sqrt(difference.hi);
  const exact::Split root_square = exact::TwoProduct(root, root);
  const double inverse = 0.5 / root;
  const double correction =
      (((difference.hi - root_square.hi) - root_square.lo) + difference.lo) * inverse;
  const exact::Split r = exact::TwoSum(root, correction);
  const double difference_slack = (square.hi + std::fabs(difference.hi)) * 0x1p-62 * inverse;
  return Decide(exact::NotTiny(square.hi) && difference.hi > 0, r.hi, r.lo,
                difference_slack + 2 * exact::Slack(root, correction), checked);
}

}  // namespace

double ClosedForm(int32_t equation, double curve_const, double ya, double x) {
  switch (equation) {
    case 0: {
      const double root = CircleOrdinate(curve_const, x);
      return ya < 0 ? -root : root;
    }
    case 1: return Reciprocal(x, curve_const);
    case 2: return DivRounded(curve_const, x);
    default: return ScaledSquare(curve_const, x);
  }
}

void UpdateCurveLabel(EquationControls& controls, double& curve_const) {
  const double xa = ToDouble(text::ReadFloat(controls.StartXText()));
  const double ya = ToDouble(text::ReadFloat(controls.StartYText()));
  const int32_t equation = controls.EquationIndex();
  if (equation < 0 || equation >= kEquationCount) return;
  if (!CurveExists(equation, xa, ya)) {
    controls.SetCurveCaption("");
    return;
  }
  curve_const = ToDouble(CurveConstant(equation, xa, ya));
  controls.SetCurveCaption(text::Format(kCaptionFormats[equation], {curve_const}));
}

}  // namespace odestep
