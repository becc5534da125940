// The analysis and the step work of a typed equation: measured against its closed form, or
// against the reference solution, and then titled so.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <string>

#include "analysis/analysis.h"
#include "analysis/analysis_plot.h"
#include "analysis/analysis_texts.h"
#include "analysis/step_work.h"
#include "numeric/equation_catalogue.h"
#include "session/own_equation.h"
#include "session/own_worksheet.h"
#include "tests/numeric/table_columns.h"

namespace odestep::analysis {
namespace {

constexpr const char* kCosMinusYSolution =
    "(cos(x) + sin(x))/2 + (y0 - (cos(x0) + sin(x0))/2)*exp(x0 - x)";

struct AgainstCase {
  const char* exact;
  Against against;
  std::string_view error_title;
  std::string_view truth;
};

const AgainstCase kAgainstCases[] = {
    {kCosMinusYSolution, Against::kClosedForm, kErrorPlotTitle, "真の値"},
    {"", Against::kReference, "ｘに沿った誤差 |Ｙ－参照解|", "参照解"},
};

// y' = cos x − y from (0, 1) to 2: orders about 1, 2 and 4 between N = 10, 20, 40 and 80,
// whichever the methods are measured against, and the titles say which.
TEST(OwnAnalysis, OrdersAgainstTheClosedFormOrTheReference) {
  const double kOrders[kClassicCount] = {1, 2, 4};
  for (const AgainstCase& c : kAgainstCases) {
    SCOPED_TRACE(c.truth);
    OwnWorksheet sheet;
    ASSERT_FALSE(sheet.ButtonGoClick({"cos(x) - y", c.exact, "0", "1", "2", "10", "1"}).box);
    const std::optional<Analysis> analysis = Analyse(sheet);
    ASSERT_TRUE(analysis);
    EXPECT_EQ(Heading(analysis->inputs),
              "ｙ'＝cos(x) - y　始点 (0.00, 1.00) から ｘ＝2.00 まで 10 等分");
    ASSERT_TRUE(analysis->errors.result) << analysis->errors.reason;
    ASSERT_TRUE(analysis->convergence.result) << analysis->convergence.reason;
    const Convergence& convergence = *analysis->convergence.result;
    EXPECT_EQ(convergence.against, c.against);
    for (size_t pair = 0; pair < 3; ++pair) {
      for (int method = 0; method < kClassicCount; ++method) {
        const Order& order = convergence.orders[pair][static_cast<size_t>(method)];
        ASSERT_TRUE(order) << MethodName(MethodSet(), method) << ", pair " << pair;
        EXPECT_NEAR(*order, kOrders[method], 0.15 * kOrders[method])
            << MethodName(MethodSet(), method) << ", pair " << pair;
      }
    }
    EXPECT_EQ(ErrorPlot(*analysis->errors.result).title, c.error_title);
    EXPECT_NE(OrderRuleNote(convergence.against).find(std::string("|Ｙ－") + c.truth.data()),
              std::string::npos);
    EXPECT_NE(RoundingRuleNote(convergence.against).find(c.truth), std::string::npos);
  }
}

// A typed equation's step is taken by the same rules as a built-in row's: -x/y's work equals
// the circle's value for value, and its checks meet the circle's closed form.
TEST(OwnAnalysis, StepWorkOfATypedEquationIsTheBuiltInRowsWork) {
  constexpr int32_t kRow = 7;
  const CalculationInputs circle{Equation::Circle, CurveConstant(Equation::Circle, -3, 4),
                                 80, -3, 4, 4.9, nullptr};
  const StepWork built_in = WorkOfStep(circle, kRow);
  for (const char* exact : {"sqrt(x0^2 + y0^2 - x^2)", ""}) {
    SCOPED_TRACE(exact);
    CalculationInputs typed = circle;
    typed.equation = Equation::None;
    typed.own = std::make_shared<const OwnEquation>(ParseOwnEquation("-x/y", exact));
    const StepWork work = WorkOfStep(typed, kRow);
    for (int method = 0; method < kClassicCount; ++method) {
      SCOPED_TRACE(MethodTitle(MethodSet(), method));
      const MethodWork& shown = work.methods[static_cast<size_t>(method)];
      const MethodWork& expected = built_in.methods[static_cast<size_t>(method)];
      EXPECT_EQ(shown.step, expected.step);
      EXPECT_EQ(shown.stop, "");
      ASSERT_EQ(shown.checks.size(), expected.checks.size());
      for (size_t i = 0; i < shown.checks.size(); ++i) {
        EXPECT_EQ(shown.checks[i].first, expected.checks[i].first);
        EXPECT_NEAR(shown.checks[i].second, expected.checks[i].second, 1e-14) << i;
      }
      const std::string truth_line =
          MethodLines(work, method, Digits::kSeven).at(shown.step.size());
      EXPECT_TRUE(truth_line.starts_with(*exact ? "真の値 y(xᵢ₊₁)" : "参照解 y(xᵢ₊₁)"))
          << truth_line;
    }
  }
}

TEST(OwnAnalysis, RowOfListingLineFollowsTheOwnListing) {
  OwnWorksheet sheet;
  EXPECT_EQ(RowOfListingLine(sheet, 2), -1);
  ASSERT_FALSE(sheet.ButtonGoClick({"y", "", "0", "1", "1", "10", "4"}).box);
  const struct {
    int32_t line;
    int32_t row;
  } cases[] = {{0, -1}, {1, -1}, {2, 0}, {3, 4}, {4, 8}, {5, -1}};
  for (const auto& c : cases) EXPECT_EQ(RowOfListingLine(sheet, c.line), c.row) << c.line;
  // The graph's left edge is x = 0, its right edge 1 or beyond: the first and the last step.
  EXPECT_EQ(RowAtPixel(sheet, sheet.frame().left), 0);
  EXPECT_EQ(RowAtPixel(sheet, sheet.frame().right), 9);
}

}  // namespace
}  // namespace odestep::analysis

namespace odestep::analysis {
namespace {

// y' = cos x − y from (0, 1) to 10 with the tableau methods as columns: the analysis shows each
// method's order from the method table.
TEST(OwnAnalysis, TableauMethodsShowTheirOrders) {
  CalculationInputs inputs{.n = 50, .xa = 0, .ya = 1, .xb = 10};
  inputs.own = std::make_shared<const OwnEquation>(ParseOwnEquation("cos(x) - y", kCosMinusYSolution));
  inputs.methods.ids.clear();
  for (const Method& method : kMethods) {
    if (method.rule == RuleKind::kTableau && method.tableau) inputs.methods.ids.push_back(method.id);
  }
  const Part<Convergence> part = Converge(inputs);
  ASSERT_TRUE(part.result) << part.reason;
  const Convergence& convergence = *part.result;
  ASSERT_EQ(convergence.methods, inputs.methods);
  // Between N = 80, 160 and 320: past the coarse runs, before the rounding level.
  for (size_t pair = 3; pair < 5; ++pair) {
    for (int slot = 0; slot < inputs.methods.size(); ++slot) {
      const Method& method = inputs.methods.at(slot);
      const Order& order = convergence.orders[pair][static_cast<size_t>(slot)];
      ASSERT_TRUE(order) << method.key << ", pair " << pair;
      EXPECT_NEAR(*order, method.order, 0.15) << method.key << ", pair " << pair;
    }
  }
  EXPECT_EQ(OrderTableHeader(inputs.methods)[1], "中点法\n誤差");
}

}  // namespace
}  // namespace odestep::analysis

namespace odestep::analysis {
namespace {

// At row 0 the method starts from the start point, so the curve through its own (x₀, y₀) is the
// reference itself: the local error equals the error bit for bit, as for a built-in row.
TEST(OwnAnalysis, LocalErrorAtRowZeroIsTheError) {
  CalculationInputs inputs{.n = 10, .xa = 0, .ya = 1, .xb = 1};
  inputs.own = std::make_shared<const OwnEquation>(ParseOwnEquation("x*y - y^2", ""));
  const StepWork work = WorkOfStep(inputs, 0);
  for (const MethodWork& method : work.methods) {
    ASSERT_EQ(method.checks.size(), 4u) << method.stop;
    EXPECT_EQ(method.checks[3].first, Check::kLocalError);
    EXPECT_EQ(std::bit_cast<uint64_t>(method.checks[3].second),
              std::bit_cast<uint64_t>(method.checks[1].second));
  }
}

}  // namespace
}  // namespace odestep::analysis
