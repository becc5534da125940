// The implicit methods through the worksheet: their orders in the analysis, the step work's
// Newton iterates, and the stiff example that Euler cannot follow at N = 20 — the line under the
// listing says so there and not at N = 40.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/step_work.h"
#include "session/own_worksheet.h"

namespace odestep::analysis {
namespace {

const std::vector<MethodId> kImplicit = {MethodId::kBackwardEuler, MethodId::kTrapezoid};

// y' = cos x − y from (0, 1) to 2 (not stiff): orders about 1 and 2 between the runs, until the
// rounding level.
TEST(ImplicitAnalysis, OrdersOneAndTwo) {
  OwnWorksheet sheet;
  ASSERT_FALSE(sheet.ChooseMethods(kImplicit).box);
  ASSERT_FALSE(sheet
                   .ButtonGoClick({"cos(x) - y",
                                   "(cos(x) + sin(x))/2 + (y0 - (cos(x0) + sin(x0))/2)*exp(x0 - x)",
                                   "0", "1", "2", "10", "1"})
                   .box);
  const std::optional<Analysis> analysis = Analyse(sheet);
  ASSERT_TRUE(analysis && analysis->convergence.result) << analysis->convergence.reason;
  const Convergence& convergence = *analysis->convergence.result;
  const double orders[] = {1, 2};
  for (size_t pair = 0; pair < 4; ++pair) {
    for (int method = 0; method < 2; ++method) {
      const Order& order = convergence.orders[pair][static_cast<size_t>(method)];
      ASSERT_TRUE(order) << method << ", pair " << pair;
      EXPECT_NEAR(*order, orders[method], 0.1 * orders[method]) << method << ", pair " << pair;
    }
  }
}

OwnTexts Relaxation(const char* n) {
  OwnTexts texts = StiffExamples()[0].texts;  // y' = −50(y − cos x) from (0, 0) to 1
  texts.n = n;
  return texts;
}

// Each iterate of an implicit stage and its correction, numbered from 0, the last correction at
// the level of rounding and the iterate before it the stage's ordinate; on this linear f the
// second correction is already that small.
TEST(ImplicitAnalysis, StepWorkShowsEachNewtonIterate) {
  OwnWorksheet sheet;
  ASSERT_FALSE(sheet.ChooseMethods(kImplicit).box);
  ASSERT_FALSE(sheet.ButtonGoClick(Relaxation("20")).box);
  const StepWork work = WorkOfStep(*sheet.LastCalculation(), 3);
  const struct {
    const char* first_correction;
    const char* last_iterate;
    const char* last_correction;
    const char* no_iterate;
    const char* ordinate;
  } stages[] = {{"Δ₁⁽⁰⁾", "Y₁⁽¹⁾", "Δ₁⁽¹⁾", "Y₁⁽²⁾", "Y₁"},  // backward Euler's one stage
                {"Δ₂⁽⁰⁾", "Y₂⁽¹⁾", "Δ₂⁽¹⁾", "Y₂⁽²⁾", "Y₂"}};  // the trapezoid's second
  for (int method = 0; method < 2; ++method) {
    SCOPED_TRACE(method);
    EXPECT_TRUE(work.methods[static_cast<size_t>(method)].stop.empty());
    const std::vector<NamedValue> named = NamedValues(work, method);
    const auto value = [&](std::string_view symbol) -> std::optional<double> {
      for (const NamedValue& v : named) {
        if (v.symbol == symbol) return v.value;
      }
      return std::nullopt;
    };
    const auto& stage = stages[method];
    ASSERT_TRUE(value(stage.last_iterate) && value(stage.first_correction));
    EXPECT_FALSE(value(stage.no_iterate));
    EXPECT_EQ(*value(stage.last_iterate), *value(stage.ordinate));
    EXPECT_GT(std::fabs(*value(stage.first_correction)), 1e-3);
    EXPECT_LE(std::fabs(*value(stage.last_correction)), 1e-15);
  }
  const std::vector<std::string> lines = MethodLines(work, 0, Digits::kSeven);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("修正 Δ₁⁽⁰⁾ = −g(Y₁⁽⁰⁾)/(1 − a₁₁h·∂f/∂y) = ");
  }));
}

// Each correction names the iterate whose ∂f/∂y it divides by: on a mild equation the predictor
// lands close, so the second correction keeps the first iterate's; on the stiff one the first
// correction moves the iterate far, so the second takes ∂f/∂y anew.
TEST(ImplicitAnalysis, EachCorrectionNamesWhereItsDerivativeWasTaken) {
  const struct {
    const char* name;
    OwnTexts texts;
    const char* second_correction;
  } cases[] = {
      {"mild", {"sin(x)*exp(-y)", "", "0", "1", "1", "1000", "1"},
       "修正 Δ₁⁽¹⁾ = −g(Y₁⁽¹⁾)/(1 − a₁₁h·∂f/∂y(Y₁⁽⁰⁾)) = "},
      {"stiff", Relaxation("20"), "修正 Δ₁⁽¹⁾ = −g(Y₁⁽¹⁾)/(1 − a₁₁h·∂f/∂y) = "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OwnWorksheet sheet;
    ASSERT_FALSE(sheet.ChooseMethods({MethodId::kBackwardEuler}).box);
    ASSERT_FALSE(sheet.ButtonGoClick(c.texts).box);
    const std::vector<std::string> lines =
        MethodLines(WorkOfStep(*sheet.LastCalculation(), 3), 0, Digits::kSeven);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with(c.second_correction);
    })) << testing::PrintToString(lines);
  }
}

// At N = 20, h·λ = −2.5: Euler's values swing ever wider about the solution, backward Euler and
// the trapezoid stay with it, and the line under the listing names Euler. At N = 40 Euler is
// stable and no line is added.
TEST(ImplicitAnalysis, StiffExampleWarnsAtTwentyStepsNotForty) {
  for (const char* n : {"20", "40"}) {
    SCOPED_TRACE(n);
    OwnWorksheet sheet;
    ASSERT_FALSE(sheet.ChooseMethods({MethodId::kEuler, MethodId::kBackwardEuler,
                                      MethodId::kTrapezoid}).box);
    const Outcome outcome = sheet.ButtonGoClick(Relaxation(n));
    ASSERT_FALSE(outcome.box) << outcome.box->text;
    const std::vector<std::string>& listing = *outcome.listing;
    const bool stiff = std::string(n) == "20";
    const auto warnings = std::count_if(listing.begin(), listing.end(), [](const std::string& line) {
      return line.find("不安定") != line.npos;
    });
    EXPECT_EQ(warnings, stiff ? 1 : 0);
    if (stiff) {
      EXPECT_EQ(listing.back(), "行 0 から h·∂f/∂y = -2.50: Euler 法はこの刻み幅では不安定です");
    }
    const int32_t rows = sheet.DivisionCount();
    const SolutionTable& table = sheet.table();
    const auto error = [&](int slot, int32_t row) {
      return std::fabs(table.Y[static_cast<size_t>(slot)][static_cast<size_t>(row)] -
                       table.YTrue[static_cast<size_t>(row)]);
    };
    if (stiff) {
      for (int32_t row = 3; row <= rows; ++row) EXPECT_GT(error(0, row), 1.4 * error(0, row - 1));
    } else {
      EXPECT_LT(error(0, rows), 1e-3);
    }
    for (int slot = 1; slot <= 2; ++slot) {
      for (int32_t row = rows / 2; row <= rows; ++row) EXPECT_LT(error(slot, row), 1e-3);
    }
  }
}

}  // namespace
}  // namespace odestep::analysis
