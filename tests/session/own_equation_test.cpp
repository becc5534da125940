#include "session/own_equation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "fault/fault.h"
#include "numeric/equation_catalogue.h"
#include "numeric/reference_solution.h"
#include "numeric/step_methods.h"
#include "tests/numeric/table_columns.h"

namespace odestep {
namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

double XPlusY(double x, double y) { return ToDouble(Extended(x) + y); }
double Circle(double x, double y) { return DerivFunc(Equation::Circle, x, y); }
double Reciprocal(double x, double y) { return DerivFunc(Equation::Reciprocal, x, y); }
double Inverse(double x, double y) { return DerivFunc(Equation::Inverse, x, y); }

struct SameFrameCase {
  const char* f;
  double (*by_hand)(double, double);
  double xa, ya, xb;
  int32_t n;
};

const SameFrameCase kSameFrameCases[] = {
    {"x + y", XPlusY, 0, 1, 1, 10},
    {"-x/y", Circle, -3, 4, 5, 80},
    {"-y*y", Reciprocal, 0, 1, 3, 1000},
    {"-y/x", Inverse, 1, 2, -0.5, 7},
};

// The typed equation runs in the very frame of the built-in rows: its columns equal those of the
// step methods given the same f written by hand, bit for bit.
TEST(OwnEquationTest, MethodsEqualTheBuiltInFrameBitForBit) {
  for (const SameFrameCase& c : kSameFrameCases) {
    SCOPED_TRACE(c.f);
    const OwnEquation equation = ParseOwnEquation(c.f, "");
    SolutionTable typed;
    const CalculationResult result = RunOwnCalculation(equation, MethodSet(), c.n, c.xa, c.ya, c.xb, typed);
    SolutionTable by_hand;
    SolveWith<EulerRule<>>(c.by_hand, c.n, by_hand.XValues, c.xa, c.ya, c.xb, by_hand.Y[0]);
    SolveWith<HeunRule<>>(c.by_hand, c.n, by_hand.XValues, c.xa, c.ya, c.xb, by_hand.Y[1]);
    SolveWith<RungeRule<>>(c.by_hand, c.n, by_hand.XValues, c.xa, c.ya, c.xb, by_hand.Y[2]);
    for (int32_t row = 0; row <= c.n; ++row) {
      const auto i = static_cast<size_t>(row);
      EXPECT_TRUE(SameBits(typed.XValues[i], by_hand.XValues[i])) << "x, row " << row;
      EXPECT_TRUE(SameBits(typed.Y[0][i], by_hand.Y[0][i])) << "Euler, row " << row;
      EXPECT_TRUE(SameBits(typed.Y[1][i], by_hand.Y[1][i])) << "Heun, row " << row;
      EXPECT_TRUE(SameBits(typed.Y[2][i], by_hand.Y[2][i])) << "Runge-Kutta, row " << row;
    }
    EXPECT_TRUE(SameBits(result.end_value, by_hand.Y[2][static_cast<size_t>(c.n)]));
  }
}

// The last column: the typed closed form through the start point with zero estimates, or the
// reference solution with its own.
TEST(OwnEquationTest, LastColumnIsTheClosedFormOrTheReference) {
  constexpr int32_t kSteps = 20;
  const OwnEquation typed = ParseOwnEquation("x + y", "(x0 + y0 + 1)*exp(x - x0) - x - 1");
  const OwnEquation reference = ParseOwnEquation("x + y", "  \u3000");
  ASSERT_TRUE(typed.HasClosedForm());
  ASSERT_FALSE(reference.HasClosedForm());
  EXPECT_EQ(reference.LastTitle(), "参照解");
  EXPECT_EQ(typed.LastTitle(), "真の値");

  SolutionTable table;
  SolutionColumn estimates;
  estimates.fill(-1);
  RunOwnCalculation(typed, MethodSet(), kSteps, 0.5, 1, 1.5, table, &estimates);
  for (int32_t row = 0; row <= kSteps; ++row) {
    const auto i = static_cast<size_t>(row);
    EXPECT_TRUE(SameBits(table.YTrue[i], typed.exact->ClosedFormAt(table.XValues[i], 0.5, 1)));
    EXPECT_EQ(estimates[i], 0.0);
  }
  const SolutionColumn closed_form = table.YTrue;

  RunOwnCalculation(reference, MethodSet(), kSteps, 0.5, 1, 1.5, table, &estimates);
  SolutionColumn values{};
  SolutionColumn expected_estimates{};
  const auto f = [&](Extended x, Extended y) { return reference.f.Evaluate({x, y}); };
  SolveReference(f, kSteps, table.XValues, 1, values, expected_estimates);
  for (int32_t row = 0; row <= kSteps; ++row) {
    const auto i = static_cast<size_t>(row);
    EXPECT_TRUE(SameBits(table.YTrue[i], values[i])) << "row " << row;
    EXPECT_TRUE(SameBits(estimates[i], expected_estimates[i])) << "row " << row;
    EXPECT_NEAR(table.YTrue[i], closed_form[i], 4 * std::numeric_limits<double>::epsilon() *
                                                    std::fabs(closed_form[i]));
  }
}

struct PinnedReferenceCase {
  const char* f;
  int32_t n;
  double value;     // at x = 1
  double estimate;  // there
};

// The reference from (0, 1) to 1 as it stands, bit for bit: on one row of 4096 and 8192
// substeps, and on seven of 586 and 1172 (4096 / 7 rounded up). Its first row is the local
// solution across that row from the start point; for y' = 30y that value tells the substeps
// apart, for y' = y only the estimate does.
TEST(OwnEquationTest, ReferenceSolutionStandsAsToday) {
  const PinnedReferenceCase cases[] = {
      {"y", 1, 0x1.5bf0a8b145769p+1, 0x1.6cccccccccccdp-58},
      {"y", 7, 0x1.5bf0a8b145768p+1, 0x1.3888888888889p-58},
      {"30*y", 1, 0x1.370470aec25dp+43, 0x1.dd7c709aaaaabp+8},
  };
  for (const PinnedReferenceCase& c : cases) {
    SCOPED_TRACE(std::string(c.f) + ", N = " + std::to_string(c.n));
    const OwnEquation equation = ParseOwnEquation(c.f, "");
    SolutionTable table;
    SolutionColumn estimates{};
    RunOwnCalculation(equation, MethodSet(), c.n, 0, 1, 1, table, &estimates);
    const auto end = static_cast<size_t>(c.n);
    EXPECT_EQ(table.YTrue[end], c.value);
    EXPECT_EQ(estimates[end], c.estimate);
    EXPECT_TRUE(SameBits(LocalSolution(equation, c.n, 0, 1, table.XValues[1]), table.YTrue[1]));
  }
}

// y' = 30y from (0, 1) to 1 on ten rows, where the runs' errors stand far above the rounding:
// on every row the estimate is the fine run's error (within a twentieth), and the extrapolated
// value lies within a twentieth of the estimate of e^(30x).
TEST(OwnEquationTest, ReferenceIsFarWithinItsEstimate) {
  constexpr int32_t kSteps = 10;
  const OwnEquation reference = ParseOwnEquation("30*y", "");
  const OwnEquation typed = ParseOwnEquation("30*y", "y0*exp(30*(x - x0))");
  SolutionTable table;
  SolutionColumn estimates{};
  RunOwnCalculation(reference, MethodSet(), kSteps, 0, 1, 1, table, &estimates);
  SolutionTable exact;
  RunOwnCalculation(typed, MethodSet(), kSteps, 0, 1, 1, exact);
  const auto f = [&](Extended x, Extended y) { return reference.f.Evaluate({x, y}); };
  Extended fine = 1.0;  // the fine run alone, not extrapolated
  for (size_t row = 1; row <= kSteps; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    fine = reference::AcrossRow(f, table.XValues[row - 1], table.XValues[row], fine,
                                2 * ReferenceSubstepsPerRow(kSteps));
    const double fine_error = std::fabs(ToDouble(fine) - exact.YTrue[row]);
    EXPECT_NEAR(estimates[row], fine_error, fine_error / 20);
    EXPECT_LE(std::fabs(table.YTrue[row] - exact.YTrue[row]), estimates[row] / 20);
  }
}

// A fault of f stops the calculation where it happens: the rows before it hold their values,
// everything after it what was there.
TEST(OwnEquationTest, FaultLeavesWhatWasStoredBefore) {
  const OwnEquation equation = ParseOwnEquation("1/(x - 0.5)", "");
  SolutionTable table;
  for (auto column : kAllColumns) {
    ColumnIn(table, column).fill(7);
  }
  try {
    RunOwnCalculation(equation, MethodSet(), 10, 0, 1, 1, table);
    FAIL() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.kind(), FaultKind::DivisionByZero);
  }
  // x = 0.5 is row 5 of the grid; Euler's step from it is the first to divide by zero.
  ASSERT_EQ(table.XValues[5], 0.5);
  for (size_t i = 1; i <= 5; ++i) EXPECT_NE(table.Y[0][i], 7) << i;
  for (size_t i = 6; i <= 10; ++i) EXPECT_EQ(table.Y[0][i], 7) << i;
  EXPECT_EQ(table.XValues[6], 7);
  EXPECT_EQ(table.Y[1][1], 7);
  EXPECT_EQ(table.YTrue[1], 7);
}

struct ParseCase {
  const char* f;
  const char* exact;
  const char* message;  // empty: parsed
  bool closed_form;
};

const ParseCase kParseCases[] = {
    {"x + y", "", "", false},
    {"x + y", " \u3000 ", "", false},
    {"x + y", "\t", "", false},
    {"x + y", "y0*exp(x - x0)", "", true},
    {"2x", "", "2 文字目: 2 と x の間に演算子がありません（掛け算は 2*x と書きます）", false},
    {"x + y", "(x", "真の解: 3 文字目: ) がありません", false},
    // y is no name of a closed form; f is read first.
    {"x +", "y", "4 文字目: 数、変数、関数または ( がありません", false},
    // Without a closed form, 16 functions and ^ in all; the 17th is refused where it stands.
    {"x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x", "", "", false},
    {"x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x", "",
     "34 文字目: 真の解がないときは、関数と ^ を合わせて 16 個までにしてください（参照解の計算に"
     "時間がかかりすぎます）",
     false},
    {"x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x + exp(y)", "",
     "37 文字目: 真の解がないときは、関数と ^ を合わせて 16 個までにしてください（参照解の計算に"
     "時間がかかりすぎます）",
     false},
    {"x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x + exp(y)", "x0", "", true},
};

TEST(OwnEquationTest, ParsesBothBoxesAndNamesTheClosedFormsRefusals) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(std::string(c.f) + " / " + c.exact);
    try {
      const OwnEquation equation = ParseOwnEquation(c.f, c.exact);
      EXPECT_STREQ(c.message, "");
      EXPECT_EQ(equation.HasClosedForm(), c.closed_form);
      EXPECT_EQ(equation.f_text, c.f);
      EXPECT_EQ(equation.exact_text, c.exact);
    } catch (const ExpressionError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
  }
}

// The local solution through (x, y): the closed form started there, or the reference across the
// one row; both agree on a smooth equation.
TEST(OwnEquationTest, LocalSolutionThroughAPointOfOnesOwn) {
  const OwnEquation typed = ParseOwnEquation(
      "cos(x) - y", "(cos(x) + sin(x))/2 + (y0 - (cos(x0) + sin(x0))/2)*exp(x0 - x)");
  const OwnEquation reference = ParseOwnEquation("cos(x) - y", "");
  for (const double x : {0.0, 0.75, 3.0}) {
    const double from_typed = LocalSolution(typed, 40, x, 0.25, x + 0.05);
    EXPECT_NE(from_typed, 0.25);
    EXPECT_NEAR(LocalSolution(reference, 40, x, 0.25, x + 0.05), from_typed, 1e-15) << x;
  }
}

}  // namespace
}  // namespace odestep
