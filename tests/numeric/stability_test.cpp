// The stability function read from a tableau: its polynomial for explicit methods, its value
// in the complex plane, and the reach of the region along the negative real axis, whose end
// the textbooks give as a root of |R(x)| = 1.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "numeric/methods.h"
#include "numeric/stability.h"

namespace odestep {
namespace {

constexpr double kUnbounded = -std::numeric_limits<double>::infinity();

TEST(Stability, EveryTableauMethodReachesItsTextbookEnd) {
  struct Row {
    MethodId id;
    double end;  // the root of R(x) = ±1, worked out by hand from R's polynomial
  };
  const Row rows[] = {
      {MethodId::kEuler, -2.0},
      {MethodId::kHeun, -2.0},
      {MethodId::kMidpoint, -2.0},
      {MethodId::kRalston, -2.0},
      {MethodId::kKutta3, -2.5127453266183286},
      {MethodId::kRunge, -2.785293563405282},
      {MethodId::kRk38, -2.785293563405282},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(MethodOf(row.id).key));
    const FractionTableau* exact = StabilityTableauOf(row.id);
    ASSERT_NE(exact, nullptr);
    const double end = RealStabilityEnd(TableauOf(*exact));
    EXPECT_NEAR(end, row.end, 1e-12);
    // The end is where |R| reaches 1, and just past it R leaves the region.
    const Tableau t = TableauOf(*exact);
    EXPECT_NEAR(std::abs(*StabilityFunction(t, end)), 1.0, 1e-12);
    EXPECT_GT(std::abs(*StabilityFunction(t, end - 1e-6)), 1.0);
    for (double x = end + 1e-6; x < 0.0; x += 0.01) {
      EXPECT_LE(std::abs(*StabilityFunction(t, x)), 1.0 + 1e-15) << x;
    }
  }
  EXPECT_EQ(StabilityTableauOf(MethodId::kOwn), nullptr);
}

Tableau Typed(int32_t stages, std::vector<std::vector<double>> a, std::vector<double> b) {
  Tableau t;
  t.stages = stages;
  for (size_t i = 0; i < b.size(); ++i) {
    t.b[i] = Extended(b[i]);
    for (size_t j = 0; j < a[i].size(); ++j) {
      t.a[i][j] = Extended(a[i][j]);
      t.c[i] = t.c[i] + Extended(a[i][j]);
    }
  }
  return t;
}

TEST(Stability, TypedAndImplicitTableaux) {
  struct Row {
    const char* what;
    Tableau tableau;
    double end;
  };
  const Row rows[] = {
      // R = 1 + x + x²/4: R = 1 again at −4, and it never reaches −1.
      {"two stages weighted 3/4, 1/4", Typed(2, {{0, 0}, {1, 0}}, {0.75, 0.25}), -4.0},
      // Weights summing to less than one still reach −2/Σb.
      {"Euler with weight 1/2", Typed(1, {{0}}, {0.5}), -4.0},
      // Σb = 0: R ≡ 1.
      {"no weight", Typed(1, {{0}}, {0.0}), kUnbounded},
      {"backward Euler", Typed(1, {{1}}, {1.0}), kUnbounded},
      {"trapezoid", Typed(2, {{0, 0}, {0.5, 0.5}}, {0.5, 0.5}), kUnbounded},
      // The θ-method with θ = 1/4: R = (1 + 3x/4)/(1 − x/4) = −1 at x = −4.
      {"theta 1/4", Typed(2, {{0, 0}, {0.75, 0.25}}, {0.75, 0.25}), -4.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const double end = RealStabilityEnd(row.tableau);
    if (std::isinf(row.end)) {
      EXPECT_EQ(end, row.end);
    } else {
      EXPECT_NEAR(end, row.end, 1e-12);
    }
  }
}

TEST(Stability, FunctionAndPolynomialAgree) {
  const Tableau runge = TableauOf(*StabilityTableauOf(MethodId::kRunge));
  const std::vector<double> expected{1.0, 1.0, 0.5, 1.0 / 6, 1.0 / 24};
  const std::optional<std::vector<double>> r = StabilityPolynomial(runge);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR((*r)[k], expected[k], 1e-16) << k;
  for (const std::complex<double> z : {std::complex<double>(-1.5, 2.0), {0.3, -0.7}, {-2.785, 0}}) {
    std::complex<double> sum = 0, power = 1;
    for (const double c : expected) {
      sum += c * power;
      power *= z;
    }
    EXPECT_LT(std::abs(*StabilityFunction(runge, z) - sum), 1e-14) << z;
  }
  // Backward Euler: R = 1/(1 − z), no polynomial, a pole at 1.
  const Tableau backward = Typed(1, {{1}}, {1.0});
  EXPECT_FALSE(StabilityPolynomial(backward));
  EXPECT_FALSE(StabilityFunction(backward, 1.0));
  EXPECT_LT(std::abs(*StabilityFunction(backward, {0.0, 1.0}) - 1.0 / std::complex<double>(1, -1)),
            1e-16);
}

// The eigenvalues of a Jacobian: a fast and a slow real mode, the oscillator's ±i, a coupled
// pair, and a 4 × 4 block of both.
TEST(Stability, EigenvaluesOfAJacobian) {
  using C = std::complex<double>;
  const struct {
    const char* name;
    StateMatrix jacobian;
    std::vector<C> expected;
  } rows[] = {
      {"one", {1, {{{-3.5}}}}, {-3.5}},
      {"fast and slow", {2, {{{-1, 0}, {0, -1000}}}}, {-1, -1000}},
      {"oscillator", {2, {{{0, 1}, {-1, 0}}}}, {{0, 1}, {0, -1}}},
      {"coupled", {2, {{{998, 1998}, {-999, -1999}}}}, {-1, -1000}},
      {"blocks", {4, {{{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, -5, 0}, {0, 0, 1, -7}}}},
       {{0, 2}, {0, -2}, -5, -7}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<C> found = Eigenvalues(row.jacobian);
    ASSERT_EQ(found.size(), row.expected.size());
    for (const C expected : row.expected) {
      double nearest = INFINITY;
      for (const C z : found) nearest = std::min(nearest, std::abs(z - expected));
      EXPECT_LT(nearest, 1e-9 * (1 + std::abs(expected))) << expected;
    }
  }
}

}  // namespace
}  // namespace odestep
