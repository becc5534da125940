#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "fault/fault.h"
#include "numeric/calculation.h"
#include "session/worksheet.h"
#include "tests/numeric/table_columns.h"

namespace odestep::analysis {
namespace {

constexpr double kExpectedOrders[kClassicCount] = {1, 2, 4};
constexpr double kOrderTolerance = 0.15;

CalculationInputs Inputs(Equation equation, double xa, double ya, double xb, int32_t n = 80) {
  const double c = CurveExists(equation, xa, ya) ? CurveConstant(equation, xa, ya) : 0.0;
  return {equation, c, n, xa, ya, xb, nullptr, MethodSet()};
}

int OrdersShown(const Convergence& convergence, int method) {
  int shown = 0;
  for (const auto& orders : convergence.orders) {
    shown += orders[static_cast<size_t>(method)] ? 1 : 0;
  }
  return shown;
}

// Smooth solutions: every order shown lies within 0.15 of 1, 2 and 4, and the rounding level
// hides only the finest runs.
TEST(Convergence, ShowsTheMethodsOrdersUntilTheRoundingLevel) {
  struct Case {
    const char* name;
    CalculationInputs inputs;
    int least_shown[kClassicCount];
  };
  const Case cases[] = {
      {"y' = -y^2 from (0, 1) to 1", Inputs(Equation::Reciprocal, 0, 1, 1), {7, 7, 4}},
      // Runge–Kutta's order from 320 to 640 would read 4.37 here without the margin.
      {"y' = 2y/x from (1, 1) to 2", Inputs(Equation::Parabola, 1, 1, 2), {7, 7, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Part<Convergence> part = Converge(c.inputs);
    ASSERT_TRUE(part.result) << part.reason;
    const Convergence& convergence = *part.result;
    ASSERT_EQ(convergence.runs.size(), kRunSteps.size());
    ASSERT_EQ(convergence.orders.size(), kRunSteps.size() - 1);
    for (int method = 0; method < kClassicCount; ++method) {
      EXPECT_GE(OrdersShown(convergence, method), c.least_shown[method]) << "method " << method;
    }
    for (size_t pair = 0; pair < convergence.orders.size(); ++pair) {
      for (int method = 0; method < kClassicCount; ++method) {
        if (const Order& order = convergence.orders[pair][static_cast<size_t>(method)]) {
          EXPECT_NEAR(*order, kExpectedOrders[method], kOrderTolerance)
              << "N = " << kRunSteps[pair] << ", method " << method;
        }
      }
    }
  }
}

TEST(Convergence, SaysWhereRoundingStopsTheError) {
  // Runge–Kutta on y' = -y^2 from (0, 1) to 1 ends at 17 ulps for N = 1000.
  const Convergence smooth = *Converge(Inputs(Equation::Reciprocal, 0, 1, 1)).result;
  EXPECT_TRUE(smooth.runs.back().AtRoundingLevel(2));
  EXPECT_FALSE(smooth.orders.back()[2]);
  EXPECT_TRUE(smooth.orders.back()[0] && smooth.orders.back()[1]);

  // Heun and Runge–Kutta are exact to rounding for y = 1/x: no order at all, Euler's all there.
  const Convergence exact = *Converge(Inputs(Equation::Inverse, 1, 1, 2)).result;
  EXPECT_EQ(OrdersShown(exact, 0), 7);
  EXPECT_EQ(OrdersShown(exact, 1), 0);
  EXPECT_EQ(OrdersShown(exact, 2), 0);
}

TEST(Convergence, MeasuresTheLastPairAgainstItsStepRatio) {
  ConvergenceRun coarse{.n = 640, .end_error = {1e-3, 1e-6, 1e-9}, .rounding_level = 1e-20};
  ConvergenceRun fine{.n = 1000, .end_error = {6.4e-4, 1e-6 * 0.4096, 1e-9 / 1.5625 / 1.5625},
                      .rounding_level = 1e-20};
  EXPECT_NEAR(*ObservedOrder(coarse, fine, 0), 1, 1e-12);
  EXPECT_NEAR(*ObservedOrder(coarse, fine, 1), 2, 1e-12);
  EXPECT_NEAR(*ObservedOrder(coarse, fine, 2), 2, 1e-12);
  fine.end_error[0] = 0;  // an exact zero is at the rounding level
  EXPECT_FALSE(ObservedOrder(coarse, fine, 0));
  // A blown-up error against a tiny one: no overflow in between.
  coarse.end_error[1] = 1e300;
  fine.end_error[1] = 1e-300;
  fine.rounding_level = 0;
  EXPECT_NEAR(*ObservedOrder(coarse, fine, 1), 600 * std::log(10) / std::log(1.5625), 1e-9);
}

TEST(RoundingLevel, IsSixteenStepsOfUlpsOfTheLargestValue) {
  SolutionColumn y_true{};
  y_true[0] = 1.0;
  y_true[1] = -3.0;  // ulp 2^-51 between 2 and 4
  y_true[2] = 1e300;  // beyond n, not looked at
  EXPECT_EQ(RoundingLevel(y_true, 1), 16 * 1 * 0x1p-51);
  y_true[1] = 0;
  y_true[0] = 0;
  EXPECT_EQ(RoundingLevel(y_true, 1), 16 * 0x1p-1074);
}

// Each way a part can be missing, said in one line with the fault's message.
TEST(Analysis, SaysWhyAPartIsMissing) {
  struct Case {
    const char* name;
    CalculationInputs inputs;
    bool errors;
    const char* convergence_reason;  // empty when there is a result
  };
  const char* const no_curve = "始点を通る曲線の式がないので、真の値との誤差は求められません";
  const Case cases[] = {
      {"circle from y = 0", Inputs(Equation::Circle, 1, 0, 2), false, no_curve},
      {"the interval through 0", Inputs(Equation::Inverse, -1, 1, 1), true,
       "この区間では計算できません: 区間に 0 が入らないようにしてください"},
      // Coarser grids stop short of the circle's end, N = 40 steps past it.
      {"the circle to its edge", Inputs(Equation::Circle, -3, 4, 5, 20), true,
       "N = 40 の計算で止まりました: 不正な浮動小数点数演算命令"},
      {"a smooth case", Inputs(Equation::Reciprocal, 0, 1, 1), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only a calculation the window would complete fills the table.
    const auto table = std::make_unique<SolutionTable>();
    if (c.errors && IntervalAllowed(c.inputs.equation, c.inputs.xa, c.inputs.xb)) {
      RunCalculation(c.inputs.equation, c.inputs.curve_const, c.inputs.n, c.inputs.xa,
                     c.inputs.ya, c.inputs.xb, *table);
    }
    const Analysis analysis = Analyse(c.inputs, *table);
    EXPECT_EQ(analysis.errors.result.has_value(), c.errors);
    if (!c.errors) {
      EXPECT_EQ(analysis.errors.reason, no_curve);
    }
    EXPECT_EQ(analysis.convergence.reason, c.convergence_reason);
    EXPECT_EQ(analysis.convergence.result.has_value(), *c.convergence_reason == '\0');
    EXPECT_EQ(analysis.convergence.faulted, c.convergence_reason[0] == 'N');
  }
}

TEST(ErrorsAlongX, TakesEveryRowAndCountsExactZeros) {
  const CalculationInputs inputs = Inputs(Equation::Inverse, 1, 1, 2, 10);
  const auto table = std::make_unique<SolutionTable>();
  RunCalculation(inputs.equation, inputs.curve_const, 10, 1, 1, 2, *table);
  const ErrorProfile profile = ErrorsAlongX(*table, MethodSet(), 10);
  ASSERT_EQ(profile.x.size(), 11u);
  for (size_t row = 0; row <= 10; ++row) {
    EXPECT_EQ(profile.x[row], table->XValues[row]);
    EXPECT_EQ(profile.error[0][row], std::fabs(table->Y[0][row] - table->YTrue[row]));
    EXPECT_EQ(profile.error[2][row], std::fabs(table->Y[2][row] - table->YTrue[row]));
  }
  EXPECT_EQ(profile.exact_zeros[0], 1);  // row 0 only
  EXPECT_GT(profile.exact_zeros[1], 1);  // Heun is exact here at some rows
}

TEST(ErrorsAlongX, FaultsWhereTheErrorLeavesTheDoubleRange) {
  const auto table = std::make_unique<SolutionTable>();
  table->Y[0][1] = 1e308;
  table->YTrue[1] = -1e308;
  try {
    ErrorsAlongX(*table, MethodSet(), 1);
    FAIL() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.kind(), FaultKind::Overflow);
  }
  const CalculationInputs inputs = Inputs(Equation::Reciprocal, 0, 1, 1, 1);
  const Analysis analysis = Analyse(inputs, *table);
  EXPECT_EQ(analysis.errors.reason, "誤差を求める途中で止まりました: 浮動小数点数のオーバーフロー");
  EXPECT_TRUE(analysis.errors.faulted);
}

// Everything a worksheet holds, as bytes.
std::string Snapshot(const Worksheet& sheet) {
  std::string bytes;
  auto add = [&bytes](const auto& value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  add(sheet.table());
  add(sheet.DivisionCount());
  add(sheet.CurveConst());
  add(sheet.equation());
  add(sheet.geometry());
  if (const std::optional<CalculationInputs>& last = sheet.LastCalculation()) {
    for (const double value : {last->curve_const, last->xa, last->ya, last->xb}) add(value);
    add(last->equation);
    add(last->n);
  }
  if (const Bitmap* bitmap = sheet.picture().bitmap()) {
    bytes.append(reinterpret_cast<const char*>(bitmap->pixels.data()),
                 bitmap->pixels.size() * sizeof(Rgb));
  }
  const WorksheetView& view = sheet.view();
  for (const std::string& text : {view.edit_n, view.edit_yb, view.caption}) bytes += text + '\n';
  for (const std::string& line : view.listing) bytes += line + '\n';
  add(view.listed);
  add(view.buttons);
  return bytes;
}

class WorksheetAnalysis : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet.FormCreate("1000");
    sheet.ComboBoxEquationChange(1, "0", "1");
  }
  Worksheet sheet;
};

TEST_F(WorksheetAnalysis, LeavesTheWorksheetBitForBitAsItWas) {
  ASSERT_FALSE(Analyse(sheet));  // nothing before a calculation
  ASSERT_FALSE(sheet.ButtonGoClick({"0", "1", "1"}, "8").box);
  sheet.RadioGroupHouClick(2);
  sheet.ButtonGraphClick();
  const std::string before = Snapshot(sheet);
  const std::optional<Analysis> analysis = Analyse(sheet);
  EXPECT_EQ(Snapshot(sheet), before);
  ASSERT_TRUE(analysis && analysis->errors.result && analysis->convergence.result);
  EXPECT_EQ(analysis->errors.result->x.size(), 1001u);
}

// The analysis follows the table's calculation, not what the boxes say since.
TEST_F(WorksheetAnalysis, FollowsTheLastCompletedCalculation) {
  ASSERT_FALSE(sheet.ButtonGoClick({"0", "1", "1"}, "8").box);
  sheet.EditNExit("10");
  sheet.EditXAExit("0.5", "1");
  EXPECT_EQ(Analyse(sheet)->errors.result->x.size(), 1001u);
  EXPECT_EQ(Analyse(sheet)->inputs.xa, 0.0);

  sheet.ComboBoxEquationChange(2, "-1", "1");  // y = -1/x: refused across 0, the table kept
  ASSERT_EQ(sheet.ButtonGoClick({"-1", "1", "1"}, "8").box->kind, BoxKind::Plain);
  EXPECT_EQ(Analyse(sheet)->inputs.equation, Equation::Reciprocal);

  sheet.ComboBoxEquationChange(0, "-3", "4");  // the circle past its edge faults part-way
  ASSERT_EQ(sheet.ButtonGoClick({"-3", "4", "6"}, "8").box->kind, BoxKind::Error);
  EXPECT_FALSE(Analyse(sheet));
}

}  // namespace
}  // namespace odestep::analysis
