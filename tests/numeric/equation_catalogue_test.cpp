/*
 * Pins down the slope formulas, the mapping from list index to equation, and the constant of the
 * curve through a start point. The case tables pair ordinary values with inputs at zero or near
 * the double range, where the kind of fault matters as much as a result.
 */
#include "numeric/equation_catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <tuple>

#include "fault/fault.h"

namespace odestep {
namespace {

// The fault is compared only when slope is empty; the default kind just fills the field for rows
// that have a slope.
struct SlopeCase {
  int32_t row;
  double x, y;
  std::optional<double> slope;  // nullopt: the fault below
  FaultKind fault = FaultKind::RangeCheck;
};

// The slopes are -x/y, -y², -y/x and 2y/x. A zero divisor gives InvalidOperation when the
// numerator is zero too, otherwise DivisionByZero. Row 3 is the exception: at x = 0 its slope is 0
// whatever y is. 1.5e154 squared is 2.25e308, just past the largest double.
const SlopeCase kSlopeCases[] = {
    {0, 3.0, 4.0, -0.75},
    {0, 0.0, 0.0, std::nullopt, FaultKind::InvalidOperation},
    {0, 1.0, 0.0, std::nullopt, FaultKind::DivisionByZero},
    {0, 1.0, -0.0, std::nullopt, FaultKind::DivisionByZero},
    {1, 0.0, 2.0, -4.0},
    {1, 0.0, 1.5e154, std::nullopt, FaultKind::Overflow},
    {2, 2.0, 3.0, -1.5},
    {2, 0.0, 1.0, std::nullopt, FaultKind::DivisionByZero},
    {2, -0.0, 0.0, std::nullopt, FaultKind::InvalidOperation},
    {2, 1e-300, 1e10, std::nullopt, FaultKind::Overflow},
    {3, 0.0, 1e300, 0.0},
    {3, -0.0, -7.0, 0.0},
    {3, 4.0, 3.0, 1.5},
    {3, 1e-300, 1e300, std::nullopt, FaultKind::Overflow},
};

TEST(DerivFuncTest, SlopesAndFaultsOfEachRow) {
  for (const auto& c : kSlopeCases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " at (" << c.x << ", " << c.y << ")");
    const Equation equation = EquationAt(c.row);
    if (c.slope) {
      const double slope = DerivFunc(equation, c.x, c.y);
      EXPECT_EQ(slope, *c.slope);
      // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check.
      EXPECT_FALSE(std::signbit(slope) && *c.slope == 0) << "row 3 gives +0.0 at x = 0";
    } else {
      try {
        (void)DerivFunc(equation, c.x, c.y);
        ADD_FAILURE() << "no fault";
      } catch (const Fault& fault) {
        EXPECT_EQ(fault.kind(), c.fault);
      }
    }
  }
}

TEST(EquationTest, ListIndexToRow) {
  EXPECT_EQ(EquationAt(0), Equation::Circle);
  EXPECT_EQ(EquationAt(3), Equation::Parabola);
  for (int32_t outside : {-1, 4, INT32_MIN}) EXPECT_EQ(EquationAt(outside), Equation::None);
  EXPECT_EQ(DerivFunc(Equation::None, 1.0, 2.0), 0.0);
}

struct ConstantCase {
  Equation equation;
  double xa, ya;
  bool exists;
  double constant;
};

// From (-3, 4) the constants are 9 + 16, 1/4 + 3, -3 * 4 and 4/9. The first two equations have no
// curve at y = 0 and the next two none at x = 0, with either sign of zero.
const ConstantCase kConstantCases[] = {
    {Equation::Circle, -3, 4, true, 25.0},
    {Equation::Reciprocal, -3, 4, true, 3.25},
    {Equation::Inverse, -3, 4, true, -12.0},
    {Equation::Parabola, -3, 4, true, 0.4444444444444444},
    {Equation::Circle, 5, 0, false, 0},
    {Equation::Reciprocal, 5, -0.0, false, 0},
    {Equation::Inverse, 0, 5, false, 0},
    {Equation::Parabola, -0.0, 5, false, 0},
    {Equation::None, -3, 4, false, 0},
};

TEST(CurveConstantTest, ConditionAndConstantPerRow) {
  for (const auto& c : kConstantCases) {
    SCOPED_TRACE(::testing::Message() << "row " << static_cast<int>(c.equation) << " xa " << c.xa
                                      << " ya " << c.ya);
    EXPECT_EQ(CurveExists(c.equation, c.xa, c.ya), c.exists);
    if (c.exists) {
      EXPECT_EQ(CurveConstant(c.equation, c.xa, c.ya), c.constant);
    }
  }
}

// The constant is rounded to double once; beyond that range it overflows.
TEST(CurveConstantTest, OverflowAtTheStore) {
  // These exceed the range as 1/1e-400, 1e600 and 1/1e-310, the last although its divisor is a
  // nonzero subnormal.
  for (auto [equation, xa, ya] : {std::tuple{Equation::Parabola, 1e-200, 1.0},
                                  std::tuple{Equation::Circle, 1e300, 1.0},
                                  std::tuple{Equation::Reciprocal, 0.0, 1e-310}}) {
    try {
      (void)CurveConstant(equation, xa, ya);
      ADD_FAILURE() << "no fault";
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.kind(), FaultKind::Overflow);
    }
  }
}

}  // namespace
}  // namespace odestep
