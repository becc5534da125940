// A typed equation solved by the program's step methods: the columns equal, bit for bit, the
// textbook formulas done here by hand in the program's arithmetic; and the observed orders of
// Euler, Heun and Runge–Kutta read 1, 2 and 4 against a typed closed form and against the
// reference solution.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>

#include "expression/expression.h"
#include "numeric/reference_solution.h"
#include "numeric/solution_table.h"
#include "numeric/step_methods.h"
#include "tests/numeric/table_columns.h"

namespace odestep {
namespace {

using Solver = std::function<void(const Expression&, int32_t, SolutionColumn&, double, double,
                                  double, SolutionColumn&)>;

struct Method {
  const char* name;
  Solver solve;
  double order;
};

const Method kMethods[] = {
    {"Euler", [](auto& f, auto n, auto& x, auto xa, auto ya, auto xb,
                 auto& y) { Solve<EulerRule<>>(f, n, x, xa, ya, xb, y); }, 1},
    {"Heun", [](auto& f, auto n, auto& x, auto xa, auto ya, auto xb,
                auto& y) { Solve<HeunRule<>>(f, n, x, xa, ya, xb, y); }, 2},
    {"Runge-Kutta", [](auto& f, auto n, auto& x, auto xa, auto ya, auto xb,
                       auto& y) { Solve<RungeRule<>>(f, n, x, xa, ya, xb, y); }, 4},
};

// y' = x + y by the textbook: every operation in extended, every stored value and every
// argument of f rounded to double.
double F(double x, double y) { return ToDouble(Extended(x) + y); }
double Sum(double a, double b) { return ToDouble(Extended(a) + b); }
double Times(double h, double k) { return ToDouble(Extended(h) * k); }
double PlusHalf(double a, double b) { return ToDouble(Extended(a) + Extended(b) / 2.0); }

double EulerStep(double x, double y, double h) { return ToDouble(Extended(y) + Extended(h) * F(x, y)); }

double HeunStep(double x, double y, double h) {
  const double k1 = Times(h, F(x, y));
  const double k2 = Times(h, F(Sum(x, h), Sum(y, k1)));
  return ToDouble((Extended(k1) + k2) / 2.0 + y);
}

double RungeStep(double x, double y, double h) {
  const double k1 = Times(h, F(x, y));
  const double k2 = Times(h, F(PlusHalf(x, h), PlusHalf(y, k1)));
  const double k3 = Times(h, F(PlusHalf(x, h), PlusHalf(y, k2)));
  const double k4 = Times(h, F(Sum(x, h), Sum(y, k3)));
  return ToDouble((((Extended(k2) * 2.0 + k1) + Extended(k3) * 2.0) + k4) / 6.0 + y);
}

TEST(TypedEquationTest, ColumnsEqualTheTextbookFormulasBitForBit) {
  const Expression f = ParseExpression("x + y", ExpressionKind::Derivative);
  double (*const steps[])(double, double, double) = {EulerStep, HeunStep, RungeStep};
  constexpr int32_t kSteps = 10;
  for (size_t m = 0; m < std::size(kMethods); ++m) {
    SCOPED_TRACE(kMethods[m].name);
    SolutionColumn x{};
    SolutionColumn y{};
    kMethods[m].solve(f, kSteps, x, 0.0, 1.0, 1.0, y);
    const double h = ToDouble(Extended(1.0) / 10.0);
    double by_hand_x = 0.0;
    double by_hand_y = 1.0;
    for (int i = 0; i <= kSteps; ++i) {
      const auto row = static_cast<size_t>(i);
      EXPECT_EQ(x[row], by_hand_x) << "row " << i;
      EXPECT_EQ(y[row], by_hand_y) << "row " << i;
      by_hand_y = steps[m](by_hand_x, by_hand_y, h);
      by_hand_x = Sum(by_hand_x, h);
    }
  }
}

// y' = cos x − y from (0, 1) to 2; its solution through (x0, y0), typed.
constexpr const char* kCosMinusY = "cos(x) - y";
constexpr const char* kCosMinusYSolution =
    "(cos(x) + sin(x))/2 + (y0 - (cos(x0) + sin(x0))/2)*exp(x0 - x)";
constexpr double kXa = 0, kYa = 1, kXb = 2;

// Observed order between N and 2N, from the end-point errors against `truth(N)`.
template <class Truth>
double ObservedOrder(const Method& method, const Expression& f, int32_t n, const Truth& truth) {
  const auto end_error = [&](int32_t steps) {
    SolutionColumn x{};
    SolutionColumn y{};
    method.solve(f, steps, x, kXa, kYa, kXb, y);
    return std::fabs(y[static_cast<size_t>(steps)] - truth(steps, x));
  };
  return std::log2(end_error(n) / end_error(2 * n));
}

// Each method's order between N = 10, 20, 40 and 80, within 15 %.
template <class Truth>
void ExpectOrders(const Expression& f, const Truth& truth) {
  for (const Method& method : kMethods) {
    SCOPED_TRACE(method.name);
    for (const int32_t n : {10, 20, 40}) {
      EXPECT_NEAR(ObservedOrder(method, f, n, truth), method.order, 0.15 * method.order) << n;
    }
  }
}

TEST(TypedEquationTest, OrdersAgainstTheTypedClosedForm) {
  const Expression f = ParseExpression(kCosMinusY, ExpressionKind::Derivative);
  const Expression solution = ParseExpression(kCosMinusYSolution, ExpressionKind::ClosedForm);
  const auto truth = [&](int32_t n, const SolutionColumn& x) {
    return solution.ClosedFormAt(x[static_cast<size_t>(n)], kXa, kYa);
  };
  ExpectOrders(f, truth);
}

TEST(TypedEquationTest, OrdersAgainstTheReferenceSolution) {
  const Expression f = ParseExpression(kCosMinusY, ExpressionKind::Derivative);
  const auto in_extended = [&f](Extended x, Extended y) { return f.Evaluate({x, y}); };
  const auto truth = [&](int32_t n, const SolutionColumn& x) {
    SolutionColumn values{};
    SolutionColumn estimates{};
    SolveReference(in_extended, n, x, kYa, values, estimates);
    return values[static_cast<size_t>(n)];
  };
  ExpectOrders(f, truth);
}

// The reference lies within its own estimate (and the rounding of double) of the closed form on
// every row, and the estimate is small.
TEST(TypedEquationTest, ReferenceSolutionIsWithinItsEstimate) {
  const Expression f = ParseExpression(kCosMinusY, ExpressionKind::Derivative);
  const Expression solution = ParseExpression(kCosMinusYSolution, ExpressionKind::ClosedForm);
  const auto in_extended = [&f](Extended x, Extended y) { return f.Evaluate({x, y}); };
  for (const int32_t n : {10, 1000}) {
    SolutionColumn x{};
    SolutionColumn y{};
    Solve<EulerRule<>>(f, n, x, kXa, kYa, kXb, y);
    SolutionColumn values{};
    SolutionColumn estimates{};
    SolveReference(in_extended, n, x, kYa, values, estimates);
    for (int32_t i = 0; i <= n; ++i) {
      const auto row = static_cast<size_t>(i);
      const double exact = solution.ClosedFormAt(x[row], kXa, kYa);
      EXPECT_LE(std::fabs(values[row] - exact), estimates[row] + 2 * 0x1p-53 * std::fabs(exact))
          << "N = " << n << ", row " << i;
      EXPECT_LT(estimates[row], 1e-14) << "N = " << n << ", row " << i;
    }
  }
}

}  // namespace
}  // namespace odestep
