// Accuracy against work: the fixed-step methods fall with the slope of their order, a pair's
// error follows its tolerance at a cost that grows slowly, and a pair that cannot reach a
// tolerance says so in its point.

#include "analysis/work_precision.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "session/own_equation.h"

namespace odestep::analysis {
namespace {

CalculationInputs CosMinusY(std::vector<MethodId> methods) {
  auto own = std::make_shared<const OwnEquation>(ParseOwnEquation(
      "cos(x) - y", "(cos(x) + sin(x))/2 + (y0 - (cos(x0) + sin(x0))/2)*exp(x0 - x)"));
  return {.n = 10, .xa = 0.0, .ya = 1.0, .xb = 2.0, .own = std::move(own),
          .methods = {.ids = std::move(methods)}};
}

// Error as h^p, work as 1/h: slopes −1, −2 and −4 on log–log axes.
TEST(WorkPrecision, FixedStepSlopesAreMinusTheirOrders) {
  const struct {
    MethodId id;
    double slope;
  } cases[] = {{MethodId::kEuler, -1}, {MethodId::kHeun, -2}, {MethodId::kRunge, -4}};
  const WorkPrecision work =
      WorkAgainstPrecision(CosMinusY({MethodId::kEuler, MethodId::kHeun, MethodId::kRunge}));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(MethodOf(c.id).key));
    EXPECT_NEAR(WorkSlope(work, c.id), c.slope, 0.15);
  }
  // Work is N times the stages: Runge–Kutta's N = 10 costs 40.
  EXPECT_EQ(work.points.at(2 * kWorkSteps.size()).evaluations, 40);
}

// dopri5 over its tolerances: every point's error within a small multiple of its rtol, and the
// work never shrinking as the tolerance does (at the loosest two the first step's guess bounds
// the steps alike), growing tenfold over the decades.
TEST(WorkPrecision, PairErrorsFollowTheirTolerances) {
  const WorkPrecision work = WorkAgainstPrecision(CosMinusY({MethodId::kDopri5}));
  ASSERT_EQ(work.points.size(), kWorkTolerances.size());
  for (size_t i = 0; i < work.points.size(); ++i) {
    const WorkPoint& point = work.points[i];
    SCOPED_TRACE(point.tolerance);
    EXPECT_TRUE(point.fault.empty());
    EXPECT_LE(point.end_error, 10 * point.tolerance);
    if (i > 0) {
      EXPECT_GE(point.evaluations, work.points[i - 1].evaluations);
    }
  }
  EXPECT_GT(work.points.back().evaluations, 10 * work.points.front().evaluations);
}

// heun-euler cannot reach 1e-12 within its most attempts: the point that fails says why, and
// no tighter tolerance is tried.
TEST(WorkPrecision, APairThatCannotReachATolerancesSaysSo) {
  const WorkPrecision work = WorkAgainstPrecision(CosMinusY({MethodId::kHeunEuler}));
  ASSERT_FALSE(work.points.empty());
  const WorkPoint& last = work.points.back();
  EXPECT_EQ(last.fault, FaultMessage(FaultKind::TooManySteps));
  EXPECT_LT(work.points.size(), kWorkTolerances.size() + 1);
  const std::string csv = WorkPrecisionCsv(work);
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "解法,N,相対許容誤差,f の評価回数,終点の誤差");
  EXPECT_NE(csv.find(",," + FaultMessage(FaultKind::TooManySteps)), std::string::npos);
}

}  // namespace
}  // namespace odestep::analysis
