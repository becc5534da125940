// Stiffness as the faces show it: each method's interval on the negative real axis as printed
// (ten digits, and what they read back as lies where |R| = 1), the lines under the listing for
// the methods that h·λ takes out of their regions, and the stiff examples.

#include "session/stiffness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "numeric/stability.h"
#include "session/own_tableau.h"
#include "session/own_worksheet.h"
#include "text/number_text.h"

namespace odestep {
namespace {

constexpr double kUnbounded = -std::numeric_limits<double>::infinity();

TEST(Stiffness, EndTexts) {
  const struct {
    double end;
    const char* text;
  } rows[] = {
      {-2.0, "-2.000000000"},
      {-2.5127453266183286, "-2.512745327"},
      {-2.785293563405282, "-2.785293563"},
      {-9.99999999996, "-10.00000000"},  // the rounding carries into the next power
      {-0.03125, "-0.03125000000"},
      {-123.456, "-123.4560000"},
      {kUnbounded, "-inf"},
  };
  for (const auto& row : rows) EXPECT_EQ(EndText(row.end), row.text) << row.end;
  EXPECT_EQ(IntervalText(-2.0), "[-2.000000000, 0]");
  EXPECT_EQ(IntervalText(kUnbounded), "(-∞, 0]（無限）");
}

// Every method's printed end, read back, is a root of |R(x)| = 1 to ten digits: just inside it
// |R| ≤ 1, just outside |R| > 1. The implicit methods and a typed implicit tableau are stable
// along the whole axis. 自分の表 here is the 3/8 rule typed out, and a two-stage tableau weighted
// 3/4, 1/4, whose R = 1 + x + x²/4 comes back to 1 at −4.
TEST(Stiffness, PrintedEndsAreWhereTheRegionEnds) {
  std::vector<std::string> report;
  for (const auto& [own_text, own_end] :
       {std::pair<const char*, double>{"0 |\n1/3 | 1/3\n2/3 | -1/3 1\n1 | 1 -1 1\n| 1/8 3/8 3/8 1/8",
                                       -2.785293563405282},
        {"0 |\n1 | 1\n| 3/4 1/4", -4.0}}) {
    std::vector<MethodId> ids;
    for (const Method& method : kMethods) ids.push_back(method.id);
    OwnTexts texts;
    texts.tableau = own_text;
    const MethodSet methods = ReadMethodSet(ids, texts, report);
    for (const MethodReach& reach : ReachesOf(methods)) {
      const Method& method = MethodOf(reach.id);
      SCOPED_TRACE(std::string(method.key));
      const std::string text = EndText(reach.end);
      const double expected = reach.id == MethodId::kOwn ? own_end
                              : method.rule == RuleKind::kImplicit ? kUnbounded
                                                                   : reach.end;
      if (std::isinf(expected)) {
        EXPECT_EQ(text, "-inf");
        continue;
      }
      const double read = ToDouble(text::ReadFloat(text));
      EXPECT_NEAR(read, expected, 5e-10 * std::fabs(expected));
      const Tableau tableau = reach.id == MethodId::kOwn
                                  ? *methods.own
                                  : TableauOf(*StabilityTableauOf(reach.id));
      EXPECT_LE(std::abs(*StabilityFunction(tableau, read * (1 - 1e-8))), 1.0);
      EXPECT_GT(std::abs(*StabilityFunction(tableau, read * (1 + 1e-8))), 1.0);
    }
  }
}

struct WarningCase {
  const char* name;
  std::vector<MethodId> methods;
  std::vector<std::optional<double>> h_lambda;
  std::vector<std::string> lines;
};

// One line per method that leaves its region, at the first row it does, in the methods' order;
// an equation that grows (h·λ > 0) and a row without ∂f/∂y give none.
TEST(Stiffness, LinesUnderTheListing) {
  const std::vector<MethodId> all = {MethodId::kEuler, MethodId::kHeun, MethodId::kRunge,
                                     MethodId::kBackwardEuler, MethodId::kTrapezoid};
  const WarningCase cases[] = {
      {"-50 at N 20", all, {-2.5, -2.5, -2.5},
       {"行 0 から h·∂f/∂y = -2.50: Euler 法はこの刻み幅では不安定です",
        "行 0 から h·∂f/∂y = -2.50: Heun 法はこの刻み幅では不安定です"}},
      {"-50 at N 40", all, {-1.25, -1.25}, {}},
      {"growing", all, {0.5, 3.0}, {}},
      {"stiffening from row 2", {MethodId::kRunge, MethodId::kKutta3},
       {-1.0, std::nullopt, -2.6, -2.9},
       {"行 3 から h·∂f/∂y = -2.90: Runge-Kutta 法はこの刻み幅では不安定です",
        "行 2 から h·∂f/∂y = -2.60: Kutta の 3 次法はこの刻み幅では不安定です"}},
      {"very stiff", {MethodId::kBackwardEuler, MethodId::kTrapezoid}, {-105.0}, {}},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UnstableLines(MethodSet{.ids = c.methods}, c.h_lambda), c.lines);
  }
}

// Each stiff example parses, and a single equation's closed form passes through its start.
TEST(Stiffness, StiffExamples) {
  for (const OwnExample& example : StiffExamples()) {
    SCOPED_TRACE(std::string(example.menu_text));
    OwnWorksheet sheet;
    const Outcome outcome = sheet.ButtonGoClick(example.texts);
    if (IsSystemText(example.texts.f)) continue;  // 「自分の式」 lists one equation here
    ASSERT_FALSE(outcome.box) << outcome.box->text;
    EXPECT_EQ(sheet.table().YTrue[0], ToDouble(text::ReadFloat(example.texts.ya)));
  }
}

}  // namespace
}  // namespace odestep
