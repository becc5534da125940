// Systems: every method of the table steps each component as it steps one equation, the
// harmonic oscillator agrees with the classic rules written out here in long double, and each
// method shows its order on it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "fault/fault.h"
#include "numeric/method_columns.h"
#include "numeric/methods.h"
#include "numeric/system_state.h"
#include "tests/numeric/oscillator_by_hand.h"

namespace odestep {
namespace {

// 自分の表 in these tests: the 3/8 rule's tableau, given as the student's.
const Tableau& OwnTableau() {
  static const Tableau own = TableauOf(*MethodOf(MethodId::kRk38).tableau);
  return own;
}

SystemState One(double y) { return {1, {y}}; }

struct OneComponentCase {
  const char* name;
  std::function<double(double, double)> f;
  double xa, ya, xb;
  int32_t n;
};

// A system of one component is the equation itself: the same rows, bit for bit, and a fault at
// the same row.
TEST(SystemMethods, OneComponentIsTheEquationBitForBit) {
  const OneComponentCase cases[] = {
      {"x y + x^2 - 3", [](double x, double y) { return x * y + x * x - 3; }, -3, 4, 5, 80},
      {"sin x - y^3", [](double x, double y) { return std::sin(x) - y * y * y; }, 0, 1, 1, 1000},
      {"y^2 overflows", [](double, double y) { return y * y; }, 0, 1e100, 1, 10},
  };
  for (const OneComponentCase& c : cases) {
    for (const Method& method : kMethods) {
      // A position and its velocity are two components: one alone is refused (invariant_test.cpp).
      if (NeedsPositionOnly(method)) continue;
      SCOPED_TRACE(std::string(c.name) + " " + std::string(method.key));
      SolutionTable equation;
      SystemTable system;
      const auto run = [&](auto fill) -> std::optional<FaultKind> {
        try {
          fill();
        } catch (const Fault& fault) {
          return fault.kind();
        }
        return std::nullopt;
      };
      const auto f_system = [&](double x, const SystemState& y) { return One(c.f(x, y.value[0])); };
      const std::optional<FaultKind> equation_fault = run([&] {
        FillMethodColumn(method.id, &OwnTableau(), 0, c.f, c.n, c.xa, c.ya, c.xb, equation);
      });
      const std::optional<FaultKind> system_fault = run([&] {
        FillMethodColumn(method.id, &OwnTableau(), 0, f_system, c.n, c.xa, One(c.ya), c.xb,
                         system);
      });
      EXPECT_EQ(equation_fault, system_fault);
      for (int32_t row = 0; row <= c.n; ++row) {
        const auto i = static_cast<size_t>(row);
        ASSERT_EQ(std::bit_cast<uint64_t>(equation.Y[0][i]), std::bit_cast<uint64_t>(system.Y[0][0][i]))
            << "row " << row;
        ASSERT_EQ(equation.XValues[i], system.XValues[i]) << "row " << row;
      }
    }
  }
}

// y'' = −y as y1' = y2, y2' = −y1.
SystemState Oscillator(double, const SystemState& y) { return {2, {y.value[1], -y.value[0]}}; }

// From x = 0, (1, 0), to 2π at N = 100: every row of both components as the listing's 7
// decimals show it.
TEST(SystemMethods, OscillatorAgreesWithTheRulesWrittenOut) {
  constexpr int32_t kN = 100;
  constexpr double kXb = 2 * std::numbers::pi;
  for (const HandCase& c : kHandSteps) {
    SCOPED_TRACE(std::string(MethodOf(c.method).key));
    SystemTable table;
    FillMethodColumn(c.method, nullptr, 0, Oscillator, kN, 0.0, SystemState{2, {1.0, 0.0}}, kXb,
                     table);
    const long double h = static_cast<long double>(kXb) / kN;
    LongState y{1, 0};
    for (int32_t row = 1; row <= kN; ++row) {
      y = c.step(y, h);
      const auto i = static_cast<size_t>(row);
      EXPECT_NEAR(table.Y[0][0][i], static_cast<double>(y.y1), 5e-9) << "row " << row;
      EXPECT_NEAR(table.Y[0][1][i], static_cast<double>(y.y2), 5e-9) << "row " << row;
    }
  }
}

// Against cos x and −sin x, the larger component error at 2π: halving h divides it by about
// 2^order for every method of the table.
TEST(SystemMethods, EachMethodShowsItsOrderOnTheOscillator) {
  constexpr double kXb = 2 * std::numbers::pi;
  const auto end_error = [&](MethodId method, int32_t n) {
    SystemTable table;
    FillMethodColumn(method, &OwnTableau(), 0, Oscillator, n, 0.0, SystemState{2, {1.0, 0.0}},
                     kXb, table);
    const auto end = static_cast<size_t>(n);
    return std::max(std::fabs(table.Y[0][0][end] - std::cos(kXb)),
                    std::fabs(table.Y[0][1][end] + std::sin(kXb)));
  };
  for (const Method& method : kMethods) {
    if (method.pair != nullptr) continue;  // a pair chooses its own steps, whatever the grid's
    SCOPED_TRACE(std::string(method.key));
    // Symplectic Euler's first-order error bends the circle into an ellipse that closes again at
    // each whole period, so at 2π it shows its second-order phase error.
    const int32_t order = method.id == MethodId::kOwn              ? 4
                          : method.id == MethodId::kSymplecticEuler ? 2
                                                                    : method.order;
    const double observed = std::log2(end_error(method.id, 100) / end_error(method.id, 200));
    EXPECT_NEAR(observed, order, 0.15);
  }
}

}  // namespace
}  // namespace odestep
