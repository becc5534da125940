// The embedded pairs and their step control: the tolerance met at the end, rejected steps retried
// narrower, the interpolant's order inside a step, the grid's rows from it, a fault keeping what
// was accepted, and a system stepped as one equation is.

#include "numeric/adaptive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "fault/fault.h"
#include "numeric/method_columns.h"
#include "numeric/methods.h"

namespace odestep {
namespace {

constexpr MethodId kPairs[] = {MethodId::kHeunEuler, MethodId::kBs23, MethodId::kDopri5};

const EmbeddedPair& PairOf(MethodId id) { return *MethodOf(id).pair; }

template <class F, class State>
AdaptiveRun<State> Solve(MethodId id, const F& f, double xa, State ya, double xb, Tolerances tol) {
  AdaptiveRun<State> run;
  SolveAdaptive(PairOf(id), f, xa, ya, xb, tol, run, [](const auto&) {});
  return run;
}

const auto kDecay = [](double, double y) { return -0.5 * y; };

// The controller's root, by the four operations alone so that every route steps alike: within an
// ulp of the root, exact where the root is a double's power of a double, over the whole range.
TEST(AdaptiveTest, RootsWithinAnUlp) {
  const struct {
    double x;
    int32_t k;
  } kCases[] = {{32.0, 5},   {0.25, 2},   {1.0, 3},   {0.1, 3},  {7.0, 2},
                {1e-300, 5}, {1e300, 3},  {0.999, 5}, {1.001, 2},
                {std::numeric_limits<double>::max(), 2},  {4.9406564584124654e-324, 5}};
  for (const auto& c : kCases) {
    const double root = adaptive::RootOf(c.x, c.k);
    const double truth = static_cast<double>(std::pow(static_cast<long double>(c.x), 1.0L / c.k));
    EXPECT_LE(std::fabs(root - truth), std::fabs(std::nextafter(truth, 0.0) - truth))
        << c.x << " to the 1/" << c.k;
  }
  EXPECT_EQ(adaptive::RootOf(32.0, 5), 2.0);
  EXPECT_EQ(adaptive::RootOf(0.25, 2), 0.5);
  EXPECT_EQ(adaptive::RootOf(1.0, 3), 1.0);
  EXPECT_EQ(adaptive::RootOf(0.0, 5), 0.0);
  EXPECT_EQ(adaptive::RootOf(HUGE_VAL, 5), HUGE_VAL);
}

// y' = −0.5y from (0, 1) to 10: the end value within a small multiple of the tolerance asked,
// the run ending exactly on b, and fewer steps for a looser tolerance.
TEST(AdaptiveTest, MeetsTheToleranceAtTheEnd) {
  const struct {
    MethodId id;
    double rtol;
  } cases[] = {
      {MethodId::kHeunEuler, 1e-3}, {MethodId::kHeunEuler, 1e-6}, {MethodId::kBs23, 1e-4},
      {MethodId::kBs23, 1e-8},      {MethodId::kDopri5, 1e-5},    {MethodId::kDopri5, 1e-10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(MethodOf(c.id).key) + " rtol " + std::to_string(c.rtol));
    const Tolerances tol{c.rtol, c.rtol * 1e-3};
    const AdaptiveRun<double> run = Solve(c.id, kDecay, 0.0, 1.0, 10.0, tol);
    const double exact = std::exp(-5.0);
    const double end = run.steps.back().y;
    EXPECT_EQ(run.steps.back().x, 10.0);
    EXPECT_LE(std::fabs(end - exact), 10 * (tol.atol + tol.rtol * exact));
    const AdaptiveRun<double> looser = Solve(c.id, kDecay, 0.0, 1.0, 10.0, {c.rtol * 100, c.rtol * 0.1});
    EXPECT_LT(looser.Accepted(), run.Accepted());
    // Evaluations: the first slope, the first step's guess, each attempt's stages after the
    // first, and without first-same-as-last the slope at each new point that is stepped from.
    const int32_t per_attempt = MethodOf(c.id).pair->tableau.stages - 1;
    const int32_t attempts = run.Accepted() + run.Rejected();
    const int32_t fresh_slopes = MethodOf(c.id).pair->first_same_as_last ? 0 : run.Accepted() - 1;
    EXPECT_EQ(run.evaluations, 2 + per_attempt * attempts + fresh_slopes);
  }
}

// A slope that jumps by a factor of 1000 at x = 1 cannot be stepped over: the step that meets it
// is rejected, and tried again from the same x with a narrower width; no accepted step grows
// right after a rejection, and every accepted step's width is what carried x forward.
TEST(AdaptiveTest, RejectsAndRetriesNarrower) {
  const auto kink = [](double x, double y) { return x < 1.0 ? -y : -1000.0 * (y - 0.5); };
  for (const MethodId id : kPairs) {
    SCOPED_TRACE(std::string(MethodOf(id).key));
    const AdaptiveRun<double> run = Solve(id, kink, 0.0, 1.0, 2.0, {1e-6, 1e-9});
    ASSERT_GT(run.Rejected(), 0);
    for (const RejectedStep& rejected : run.rejected) {
      EXPECT_GE(rejected.norm, 1.0);
      bool retried = false;
      for (size_t i = 1; i < run.steps.size(); ++i) {
        if (run.steps[i - 1].x == rejected.x) {
          retried = true;
          EXPECT_LT(run.steps[i].h, rejected.h);
        }
      }
      EXPECT_TRUE(retried);
    }
    for (size_t i = 1; i < run.steps.size(); ++i) {
      EXPECT_EQ(run.steps[i].x, run.steps[i - 1].x + run.steps[i].h);
    }
  }
}

// The interpolant inside one step of y' = y from (0, 1): at θ = 0.3 its error shrinks like
// h^(q+1), q being its order (2 for the quadratic of heun-euler, 3 for the Hermite cubic of bs23,
// 4 for Dormand–Prince's extension), so halving h divides it by about 2^(q+1).
TEST(AdaptiveTest, InterpolatesWithItsOrder) {
  const struct {
    MethodId id;
    int32_t order;
  } cases[] = {{MethodId::kHeunEuler, 2}, {MethodId::kBs23, 3}, {MethodId::kDopri5, 4}};
  const auto grow = [](double, double y) { return y; };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(MethodOf(c.id).key));
    const adaptive::Coefficients pair = adaptive::CoefficientsOf(PairOf(c.id));
    const auto error_at = [&](double h) {
      std::array<double, kMostStages> k{};
      k[0] = 1.0;
      double y_new = 0.0;
      double error = 0.0;
      adaptive::Attempt(pair, grow, 0.0, h, 1.0, h, k, y_new, error);
      const double y0 = 1.0;
      const double f1 = y_new;  // f(h, y_new) for y' = y
      const DenseStep<double> step{&pair, 0.0, h, h, &y0, &y_new, &k, &f1};
      return std::fabs(step.At(0.3 * h) - std::exp(0.3 * h));
    };
    const double ratio = error_at(0.1) / error_at(0.05);
    EXPECT_NEAR(std::log2(ratio), c.order + 1, 0.25);
  }
}

// A column on the grid of 40 steps from the interpolant: every row within a small multiple of
// the tolerance of y' = cos x − y's solution, the abscissae those of the fixed-step rules.
TEST(AdaptiveTest, FillsTheGridFromTheInterpolant) {
  const auto f = [](double x, double y) { return std::cos(x) - y; };
  const auto exact = [](double x) {
    return (std::cos(x) + std::sin(x)) / 2 + 0.5 * std::exp(-x);
  };
  for (const MethodId id : kPairs) {
    SCOPED_TRACE(std::string(MethodOf(id).key));
    SolutionTable dense;
    SolutionTable fixed;
    const Tolerances tol{1e-7, 1e-10};
    FillMethodColumn(id, nullptr, 0, f, 40, 0.0, 1.0, 10.0, dense, NoObserver{}, tol);
    FillMethodColumn(MethodId::kEuler, nullptr, 0, f, 40, 0.0, 1.0, 10.0, fixed);
    for (size_t i = 0; i <= 40; ++i) {
      EXPECT_EQ(dense.XValues[i], fixed.XValues[i]);
      EXPECT_LE(std::fabs(dense.Y[0][i] - exact(dense.XValues[i])), 20 * (tol.atol + tol.rtol))
          << "row " << i;
    }
  }
}

// A fault inside a step ends the run with every accepted step kept (and, for a column, every
// row they reach): a domain fault of f past x = 1.5, a value beyond the double range, a solution
// that blows up at x = 1 until no width advances x.
TEST(AdaptiveTest, AFaultKeepsTheAcceptedSteps) {
  const struct {
    const char* name;
    double (*f)(double, double);
    FaultKind kind;
    double reached;  // the accepted steps end before this x
  } cases[] = {
      {"domain", [](double x, double y) {
         if (x > 1.5) RaiseFault(FaultKind::LogarithmOfNonPositive);
         return -y;
       }, FaultKind::LogarithmOfNonPositive, 1.5},
      {"overflow", [](double x, double y) { return x > 1.0 ? 1e308 * (1 + y * y) : y; },
       FaultKind::Overflow, 1.0 + 1e-9},
      {"blow-up", [](double, double y) { return y * y; }, FaultKind::StepTooSmall, 1.001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdaptiveRun<double> run;
    SolutionTable table;
    table.Y[0].fill(-7.0);
    EXPECT_THROW(
        try {
          SolveAdaptive(PairOf(MethodId::kDopri5), c.f, 0.0, 1.0, 3.0, {1e-8, 1e-11}, run,
                        [](const auto&) {});
        } catch (const Fault& fault) {
          EXPECT_EQ(fault.kind(), c.kind);
          throw;
        },
        Fault);
    EXPECT_GT(run.Accepted(), 3);
    EXPECT_LT(run.steps.back().x, c.reached);
    EXPECT_THROW(FillMethodColumn(MethodId::kDopri5, nullptr, 0, c.f, 300, 0.0, 1.0, 3.0, table,
                                  NoObserver{}, {1e-8, 1e-11}),
                 Fault);
    // Rows up to the last accepted x are written; the one after is not.
    size_t written = 0;
    while (table.Y[0][written] != -7.0) ++written;
    EXPECT_GT(written, 1u);
    EXPECT_LE(table.XValues[written - 1], run.steps.back().x);
    EXPECT_GT(table.XValues[written - 1] + 0.01 + 1e-12, run.steps.back().x);
  }
}

// One equation as a system of one component: the same steps, bit for bit; and the harmonic
// oscillator's two components meet the tolerance after a full turn.
TEST(AdaptiveTest, StepsSystemsAsOneEquation) {
  const auto one = [](double x, const SystemState& y) {
    return SystemState{1, {std::cos(x) - y.value[0]}};
  };
  const auto scalar = [](double x, double y) { return std::cos(x) - y; };
  const auto turn = [](double, const SystemState& y) {
    return SystemState{2, {y.value[1], -y.value[0]}};
  };
  for (const MethodId id : kPairs) {
    SCOPED_TRACE(std::string(MethodOf(id).key));
    const Tolerances tol{1e-6, 1e-9};
    const AdaptiveRun<double> plain = Solve(id, scalar, 0.0, 1.0, 5.0, tol);
    const AdaptiveRun<SystemState> system = Solve(id, one, 0.0, SystemState{1, {1.0}}, 5.0, tol);
    ASSERT_EQ(plain.steps.size(), system.steps.size());
    for (size_t i = 0; i < plain.steps.size(); ++i) {
      EXPECT_EQ(plain.steps[i].y, system.steps[i].y.value[0]);
    }
    EXPECT_EQ(plain.evaluations, system.evaluations);
    const AdaptiveRun<SystemState> oscillator =
        Solve(id, turn, 0.0, SystemState{2, {1.0, 0.0}}, 2 * M_PI, tol);
    const SystemState end = oscillator.steps.back().y;
    EXPECT_NEAR(end.value[0], 1.0, 100 * tol.rtol);
    EXPECT_NEAR(end.value[1], 0.0, 100 * tol.rtol);
  }
}

}  // namespace
}  // namespace odestep
