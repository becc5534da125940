// Exact derivatives: known derivatives at several points, every function of the grammar against
// a central difference, the folding of the trivial, the faults where no derivative exists, and
// the Jacobian of a system.

#include "expression/derivative.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "fault/fault.h"

namespace odestep {
namespace {

// Differentiates parsed formulas and checks the resulting Expression in four ways: its values
// against hand-written derivatives, its values against a difference quotient of the formula, its
// printed form, and the fault it raises. Tables hold the cases, and the first two checks share one
// set of sample points. Systems take a separate path, from ParseSystem through SystemJacobian to
// entries evaluated one by one.
struct Point {
  double x, y;
};
// No point has x = 0, y = 0 or x = y, which keeps abs, the quotients and the negative powers
// differentiable. The points also keep x*x + y positive for ln, and x*y/4 at most 1.125, below
// tan's pole at π/2.
const Point kPoints[] = {{0.5, 0.25}, {-1.5, 2.0}, {2.0, -0.75}, {3.0, 1.5}};

struct KnownCase {
  const char* f;
  int32_t by;
  std::function<double(double, double)> derivative;
};

const KnownCase kKnown[] = {
    {"x^3 - 2*x*y", kByX, [](double x, double y) { return 3 * x * x - 2 * y; }},
    {"x^3 - 2*x*y", kByY, [](double x, double) { return -2 * x; }},
    {"-x/y", kByY, [](double x, double y) { return x / (y * y); }},
    {"y^-2", kByY, [](double, double y) { return -2 / (y * y * y); }},
    {"sin(x*y)", kByY, [](double x, double y) { return x * std::cos(x * y); }},
    {"cos(y)^2 + sin(y)^2", kByY, [](double, double) { return 0.0; }},
    {"exp(-x*x/2)", kByX, [](double x, double) { return -x * std::exp(-x * x / 2); }},
    {"atan(y/x)", kByX, [](double x, double y) { return -y / (x * x + y * y); }},
    {"2^x", kByX, [](double x, double) { return std::exp2(x) * std::log(2.0); }},
    {"abs(x)*y", kByX, [](double x, double y) { return x > 0 ? y : -y; }},
    {"pi*y + e", kByY, [](double, double) { return M_PI; }},
    {"x + 1", kByY, [](double, double) { return 0.0; }},
};

TEST(Derivative, GivesTheKnownDerivative) {
  for (const KnownCase& c : kKnown) {
    const Expression derivative = Derivative(ParseExpression(c.f, ExpressionKind::Derivative), c.by);
    for (const Point& p : kPoints) {
      SCOPED_TRACE(std::string(c.f) + " at x = " + std::to_string(p.x));
      const double expected = c.derivative(p.x, p.y);
      // The added 1 makes the tolerance absolute near zero and relative for large values: an
      // expected 24 may be off by 2.5e-13, an expected 0 by 1e-14.
      EXPECT_NEAR(derivative(p.x, p.y), expected, 1e-14 * (1 + std::fabs(expected)));
    }
  }
}

// Every function and operator of the grammar, by x and by y, where each is defined.
const char* const kEveryFunction[] = {
    "sqrt(x*x + y*y)", "exp(x - y)",  "ln(x*x + y)",   "log10(1 + x*x*y*y)",
    "sin(x*y)",        "cos(x + y)",  "tan(x*y/4)",    "atan(x - y)",
    "abs(x - y) * x",  "(x*x + 3)^(y/2)", "(x*x + 1)^1.5", "x^-3 * y^2",
    "x/(y*y + 1)",     "-(x - y)*(x + 2*y)", "e^y * pi",
};

double CentralDifference(const Expression& f, Point p, int32_t by) {
  // The quotient's own error shrinks with h squared while rounding in f grows with 1/h; this step
  // keeps both well under the 1e-6 the caller allows.
  const double h = 1e-5;
  const double dx = by == kByX ? h : 0;
  const double dy = by == kByY ? h : 0;
  return (f(p.x + dx, p.y + dy) - f(p.x - dx, p.y - dy)) / (2 * h);
}

TEST(Derivative, AgreesWithACentralDifferenceForEveryFunction) {
  for (const char* text : kEveryFunction) {
    const Expression f = ParseExpression(text, ExpressionKind::Derivative);
    for (const int32_t by : {kByX, kByY}) {
      const Expression derivative = Derivative(f, by);
      for (const Point& p : kPoints) {
        SCOPED_TRACE(std::string(text) + " by " + (by == kByX ? "x" : "y") + " at x = " +
                     std::to_string(p.x));
        const double difference = CentralDifference(f, p, by);
        EXPECT_NEAR(derivative(p.x, p.y), difference, 1e-6 * (1 + std::fabs(difference)));
      }
    }
  }
}

struct FoldedCase {
  const char* f;
  int32_t by;
  const char* derivative;  // its Describe
};

// Texts are compared exactly, so an equal but unfolded form fails: x^2 must lose the leftover
// power of 1, and exp(y) its factor of 1.
const FoldedCase kFolded[] = {
    {"x^3", kByX, "(* 3 (^ x 2))"},
    {"x^2", kByX, "(* 2 x)"},
    {"sin(y)", kByX, "0"},
    {"x*y", kByY, "x"},
    {"3*y + x", kByY, "3"},
    {"exp(y)", kByY, "(exp y)"},
    {"-y", kByY, "-1"},
};

TEST(Derivative, FoldsOnlyTheTrivial) {
  for (const FoldedCase& c : kFolded) {
    SCOPED_TRACE(c.f);
    EXPECT_EQ(Derivative(ParseExpression(c.f, ExpressionKind::Derivative), c.by).Describe(),
              c.derivative);
  }
}

struct FaultCase {
  const char* f;
  Point at;
  FaultKind kind;
};

// sqrt(y) has a value at 0 but no slope, hence NoDerivative; at -1 the root itself fails, and that
// fault must come through instead.
const FaultCase kFaults[] = {
    {"abs(y)", {1, 0}, FaultKind::NoDerivative},
    {"sqrt(y)", {1, 0}, FaultKind::NoDerivative},
    {"sqrt(x - y)", {1, 1}, FaultKind::NoDerivative},
    {"ln(y)", {1, 0}, FaultKind::NoDerivative},
    {"sqrt(y)", {1, -1}, FaultKind::SquareRootOfNegative},
    {"1/y", {1, 0}, FaultKind::NoDerivative},
};

TEST(Derivative, FaultsWhereNoDerivativeExists) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.f);
    // Differentiating has to succeed, since the fault belongs to evaluation; a throw here would
    // escape the catch below and fail the test.
    const Expression derivative = PartialY(ParseExpression(c.f, ExpressionKind::Derivative));
    try {
      derivative(c.at.x, c.at.y);
      ADD_FAILURE() << "no fault";
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.kind(), c.kind) << fault.message();
    }
  }
}

// Lotka–Volterra and a damped pendulum: each entry of the Jacobian at one point.
struct JacobianCase {
  const char* system;
  // x comes first, then y1, y2 and so on, with the rest zero. For a second-order equation y1 is y
  // and y2 is y'.
  double arguments[kSystemArgumentCount];
  std::vector<double> entries;  // row by row
};

// Rows are equations and columns the y's, with no column for x. In the last system x = 2 and y2 =
// 3, so x*y1 gives 2 in its first column and y2*y2 gives 6 in its second.
const JacobianCase kJacobians[] = {
    {"2/3*y1 - 4/3*y1*y2; y1*y2 - y2",
     {0, 1.5, 0.5},
     {2.0 / 3 - 4.0 / 3 * 0.5, -4.0 / 3 * 1.5, 0.5, 1.5 - 1}},
    {"y'' = -sin(y) - 0.25*y'", {0, 1.0, 2.0}, {0, 1, -std::cos(1.0), -0.25}},
    {"y3; x*y1; y2*y2", {2, 1, 3, 5}, {0, 0, 1, 2, 0, 0, 0, 6, 0}},
};

TEST(Derivative, JacobianOfASystem) {
  for (const JacobianCase& c : kJacobians) {
    SCOPED_TRACE(c.system);
    const SystemJacobian jacobian(ParseSystem(c.system));
    std::vector<double> entries;
    for (int32_t row = 0; row < jacobian.size(); ++row) {
      for (int32_t column = 0; column < jacobian.size(); ++column) {
        entries.push_back(jacobian.Entry(row, column).AtArguments(c.arguments));
      }
    }
    // Ends the test on a size mismatch, because the loop below indexes c.entries by the computed
    // count.
    ASSERT_EQ(entries.size(), c.entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
      EXPECT_NEAR(entries[k], c.entries[k], 1e-15) << "entry " << k;
    }
  }
}

}  // namespace
}  // namespace odestep
