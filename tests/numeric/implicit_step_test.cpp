// The implicit methods: on a stiff equation they stay with the solution where Euler blows up,
// their Newton iteration settles within a few corrections, a step agrees with its formula
// solved by hand, a system steps each decoupled component as its own equation, and an
// iteration that does not settle is a fault that names its row and keeps the rows before it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fault/fault.h"
#include "numeric/implicit_step.h"
#include "numeric/method_columns.h"
#include "numeric/methods.h"

namespace odestep {
namespace {

// y' = λ(y − cos x) + s·(−sin x): with s = 0 the textbook's y' = −50(y − cos x), with s = 1
// the family whose solution through (0, 1) is cos x.
struct Relaxation {
  double lambda;
  double sine = 0.0;
  double operator()(double x, double y) const {
    return lambda * (y - std::cos(x)) - sine * std::sin(x);
  }
  double Jacobian(double, double) const { return lambda; }
};

// The solution of y' = −50(y − cos x) through (0, 0).
double RelaxationSolution(double x) {
  return (2500 * std::cos(x) + 50 * std::sin(x)) / 2501 - 2500.0 / 2501 * std::exp(-50 * x);
}

// Counts each step's Newton corrections.
struct CorrectionCounter {
  std::vector<int32_t> per_step;
  void BeginStep(int32_t) { per_step.push_back(0); }
  void BeginStage(int32_t) {}
  template <class Value>
  void Take(StepQuantity quantity, const Value&) {
    if (quantity == StepQuantity::kNewtonCorrection) ++per_step.back();
  }
};

std::vector<double> Errors(MethodId method, int32_t n) {
  SolutionTable table;
  FillMethodColumn(method, nullptr, 0, Relaxation{-50.0}, n, 0.0, 0.0, 1.0, table);
  std::vector<double> errors;
  for (int32_t i = 0; i <= n; ++i) {
    const auto row = static_cast<size_t>(i);
    errors.push_back(table.Y[0][row] - RelaxationSolution(table.XValues[row]));
  }
  return errors;
}

// h·λ = −2.5 at N = 20 lies outside Euler's interval [−2, 0]: each step multiplies its error
// by 1 + hλ = −1.5. At N = 40 (h·λ = −1.25) it is inside, and the implicit methods are stable
// at both.
TEST(ImplicitStep, StiffEquationEulerGrowsTheImplicitMethodsStay) {
  const std::vector<double> euler = Errors(MethodId::kEuler, 20);
  for (size_t i = 3; i < euler.size(); ++i) {
    EXPECT_GT(std::fabs(euler[i]), 1.4 * std::fabs(euler[i - 1])) << "row " << i;
  }
  EXPECT_GT(std::fabs(euler.back()), 1000.0);
  EXPECT_LT(std::fabs(Errors(MethodId::kEuler, 40).back()), 1e-3);
  for (const MethodId method : {MethodId::kBackwardEuler, MethodId::kTrapezoid}) {
    for (const int32_t n : {20, 40}) {
      SCOPED_TRACE(testing::Message() << MethodOf(method).key << " N " << n);
      const std::vector<double> errors = Errors(method, n);
      // The start's layer (e^(−50x)), which backward Euler damps by 1/(1 − hλ) a step, is
      // gone after x = 0.5.
      for (size_t i = static_cast<size_t>(n) / 2; i < errors.size(); ++i) {
        EXPECT_LT(std::fabs(errors[i]), 2e-3) << "row " << i;
      }
    }
  }
}

struct NewtonCase {
  const char* name;
  Relaxation f;
  double ya;
  int32_t n;
};

// On the stiff examples every step's Newton iteration takes at most three corrections (f is
// linear in y: one to land, one to see it has).
TEST(ImplicitStep, NewtonSettlesWithinThreeCorrections) {
  const NewtonCase cases[] = {
      {"-50(y - cos x)", {-50.0}, 0.0, 20},
      {"-10(y - cos x) - sin x", {-10.0, 1.0}, 1.0, 10},
      {"-2100(y - cos x) - sin x", {-2100.0, 1.0}, 1.0, 10},
      {"-2100(y - cos x) - sin x, N 1000", {-2100.0, 1.0}, 1.0, 1000},
  };
  for (const NewtonCase& c : cases) {
    for (const MethodId method : {MethodId::kBackwardEuler, MethodId::kTrapezoid}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::string(MethodOf(method).key));
      SolutionTable table;
      CorrectionCounter counter;
      FillMethodColumn(method, nullptr, 0, c.f, c.n, 0.0, c.ya, 1.0, table, counter);
      ASSERT_EQ(counter.per_step.size(), static_cast<size_t>(c.n));
      for (const int32_t corrections : counter.per_step) {
        EXPECT_GE(corrections, 1);
        EXPECT_LE(corrections, 3);
      }
    }
  }
}

// y' = λy: backward Euler's step is y/(1 − hλ), the trapezoid's y(1 + hλ/2)/(1 − hλ/2), within
// the rounding of a few operations.
TEST(ImplicitStep, StepsAsTheirFormulasSolvedByHand) {
  struct Linear {
    double lambda;
    double operator()(double, double y) const { return lambda * y; }
    double Jacobian(double, double) const { return lambda; }
  };
  for (const double lambda : {-0.5, -30.0, 2.0}) {
    const double h = 0.1;
    const long double z = h * static_cast<long double>(lambda);
    SolutionTable table;
    FillMethodColumn(MethodId::kBackwardEuler, nullptr, 0, Linear{lambda}, 10, 0.0, 1.0, 1.0,
                     table);
    FillMethodColumn(MethodId::kTrapezoid, nullptr, 1, Linear{lambda}, 10, 0.0, 1.0, 1.0, table);
    long double backward = 1, trapezoid = 1;
    for (size_t i = 1; i <= 10; ++i) {
      backward /= 1 - z;
      trapezoid *= (1 + z / 2) / (1 - z / 2);
      EXPECT_NEAR(table.Y[0][i], static_cast<double>(backward), 1e-14 * std::fabs(backward))
          << lambda << " row " << i;
      EXPECT_NEAR(table.Y[1][i], static_cast<double>(trapezoid), 1e-14 * std::fabs(trapezoid))
          << lambda << " row " << i;
    }
  }
}

// A system whose Jacobian is diagonal steps each component as its own equation, bit for bit:
// a fast mode (λ = −1000) beside a slow one (λ = −1).
TEST(ImplicitStep, DecoupledSystemIsItsEquationsBitForBit) {
  const Relaxation fast{-1000.0, 1.0};
  const Relaxation slow{-1.0, 1.0};
  struct Pair {
    Relaxation first, second;
    SystemState operator()(double x, const SystemState& y) const {
      return {2, {first(x, y.value[0]), second(x, y.value[1])}};
    }
    StateMatrix Jacobian(double x, const SystemState& y) const {
      StateMatrix j{2, {}};
      j.entry[0][0] = first.Jacobian(x, y.value[0]);
      j.entry[1][1] = second.Jacobian(x, y.value[1]);
      return j;
    }
  };
  for (const MethodId method : {MethodId::kBackwardEuler, MethodId::kTrapezoid}) {
    SCOPED_TRACE(std::string(MethodOf(method).key));
    SystemTable system;
    FillMethodColumn(method, nullptr, 0, Pair{fast, slow}, 50, 0.0, SystemState{2, {1.0, 1.0}}, 2.0,
                     system);
    SolutionTable one, other;
    FillMethodColumn(method, nullptr, 0, fast, 50, 0.0, 1.0, 2.0, one);
    FillMethodColumn(method, nullptr, 0, slow, 50, 0.0, 1.0, 2.0, other);
    for (size_t i = 0; i <= 50; ++i) {
      EXPECT_EQ(system.Y[0][0][i], one.Y[0][i]) << "row " << i;
      EXPECT_EQ(system.Y[0][1][i], other.Y[0][i]) << "row " << i;
      EXPECT_EQ(system.XValues[i], one.XValues[i]);
    }
  }
}

// From row 3 on (its implicit stage at x = 0.5), the derivative handed to Newton is wrong, or
// makes I − a·h·J singular (h = 1/8, so a·h·J = 1 exactly): the iteration cannot settle, and
// the run ends with the fault naming row 3, rows 0 … 3 kept.
TEST(ImplicitStep, AnIterationThatDoesNotSettleIsAFaultNamingItsRow) {
  struct Misled {
    double wrong;
    double operator()(double, double y) const { return -50 * y; }
    double Jacobian(double x, double) const { return x < 0.45 ? -50.0 : wrong; }
  };
  for (const MethodId method : {MethodId::kBackwardEuler, MethodId::kTrapezoid}) {
    const double diagonal = method == MethodId::kBackwardEuler ? 1.0 : 0.5;
    for (const double wrong : {0.0, 8.0 / diagonal}) {
      SCOPED_TRACE(testing::Message() << MethodOf(method).key << " " << wrong);
      SolutionTable table;
      table.Y[0].fill(-7.0);
      try {
        FillMethodColumn(method, nullptr, 0, Misled{wrong}, 8, 0.0, 1.0, 1.0, table);
        ADD_FAILURE() << "no fault";
      } catch (const Fault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::NewtonDiverges);
        EXPECT_EQ(fault.message(), "行 3 からの一歩で Newton 法が収束しません");
      }
      for (size_t i = 0; i <= 3; ++i) EXPECT_NE(table.Y[0][i], -7.0) << "row " << i;
      EXPECT_EQ(table.Y[0][4], -7.0);
    }
  }
}

// Backward Euler's row i + 1 solves its own equation yᵢ₊₁ = yᵢ + h·f(xᵢ₊₁, yᵢ₊₁), to the
// rounding of its terms (which h·∂f/∂y magnifies), on every row it writes; a row whose Newton
// iteration cannot reach the root within its bound is the fault naming it. Neither may an
// iterate pass for the root because an ulp of a·h·f there dwarfs its correction: from y = 40,
// a·h·f is about 5·10¹⁸ (an ulp 1024) and the first corrections about 1, and past y = 0 the
// layer's e^(−1000y) sends the iterates where they climb back by 1/1000 a correction.
TEST(ImplicitStep, EachBackwardEulerRowSolvesItsEquationOrFaults) {
  struct Typed {
    double rate, scale, shift;  // f = −rate·(e^(scale·y) − shift − x)
    double operator()(double x, double y) const {
      return -rate * (std::exp(scale * y) - shift - x);
    }
    double Jacobian(double, double y) const { return -rate * scale * std::exp(scale * y); }
  };
  const struct {
    const char* name;
    Typed f;
    double ya;
    int32_t faulting_row;  // -1: none
  } cases[] = {
      {"y' = -200(e^y - 1 - x) from 40", {200.0, 1.0, 1.0}, 40.0, -1},
      {"y' = e^(-1000y) - 2 from 0.5", {-1.0, -1000.0, 2.0}, 0.5, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t n = 10;
    SolutionTable table;
    table.Y[0].fill(std::nan(""));
    int32_t faulting_row = -1;
    try {
      FillMethodColumn(MethodId::kBackwardEuler, nullptr, 0, c.f, n, 0.0, c.ya, 1.0, table);
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.kind(), FaultKind::NewtonDiverges);
      faulting_row = c.faulting_row;
    }
    EXPECT_EQ(faulting_row, c.faulting_row);
    const int32_t written = faulting_row < 0 ? n : faulting_row;
    const double h = table.XValues[1] - table.XValues[0];
    for (size_t i = 0; i < static_cast<size_t>(written); ++i) {
      const double y = table.Y[0][i + 1];
      const double slope = c.f(table.XValues[i + 1], y);
      const double stiffness = 1 + std::fabs(h * c.f.Jacobian(0.0, y));
      const double terms = std::fabs(y) + std::fabs(table.Y[0][i]) + std::fabs(h * slope);
      EXPECT_LE(std::fabs(y - table.Y[0][i] - h * slope), 1e-14 * stiffness * terms)
          << "row " << i + 1;
    }
  }
}

// On a smooth equation that is not stiff, a step takes f twice and ∂f/∂y once: the predictor
// lands within rounding after one correction, and the iterates stay by the point where J was
// taken. Each stage still shows its iterates and the correction that ends them.
TEST(ImplicitStep, MildStepTakesTheDerivativeOnce) {
  struct Counted {
    mutable int32_t values = 0;
    mutable int32_t derivatives = 0;
    double operator()(double x, double y) const {
      ++values;
      return std::sin(x) * std::exp(-y);
    }
    double Jacobian(double x, double y) const {
      ++derivatives;
      return -std::sin(x) * std::exp(-y);
    }
  };
  const struct {
    MethodId method;
    int32_t explicit_values;  // a step's f outside Newton
  } cases[] = {{MethodId::kBackwardEuler, 0}, {MethodId::kTrapezoid, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(MethodOf(c.method).key));
    const int32_t n = 1000;
    Counted f;
    SolutionTable table;
    CorrectionCounter counter;
    FillMethodColumn(c.method, nullptr, 0, f, n, 0.0, 1.0, 1.0, table, counter);
    // The first step has no predictor yet.
    EXPECT_LE(f.values, (2 + c.explicit_values) * n + 1);
    EXPECT_LE(f.derivatives, n);
    for (const int32_t corrections : counter.per_step) EXPECT_GE(corrections, 1);
  }
}

// A built-in row's f has no derivative: an implicit method refuses it rather than guess one.
TEST(ImplicitStep, NoDerivativeNoImplicitStep) {
  SolutionTable table;
  const auto f = [](double, double y) { return -y; };
  EXPECT_THROW(FillMethodColumn(MethodId::kBackwardEuler, nullptr, 0, f, 4, 0.0, 1.0, 1.0, table),
               Fault);
}

}  // namespace
}  // namespace odestep
