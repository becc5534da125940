#include "numeric/rounded_ops.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <random>
#include <variant>

#include "numeric/equation_catalogue.h"
#include "numeric/step_methods.h"
#include "numeric/tableau.h"
#include "tests/random_samples.h"

namespace odestep {
namespace {

// The bits of a result, or the kind of its fault.
using Outcome = std::variant<uint64_t, FaultKind>;

Outcome Evaluate(const std::function<double()>& computation) {
  try {
    return std::bit_cast<uint64_t>(computation());
  } catch (const Fault& fault) {
    return fault.kind();
  }
}

// Doubles with random significands; most near 1, some spread over the whole range so that the
// guards, zeros, subnormals and faults are met too.
class RandomDoubles {
 public:
  double Next(int exponent_spread) {
    const uint64_t bits = engine_();
    const double significand = 1 + static_cast<double>(bits >> 12) * 0x1p-52;
    const int exponent = static_cast<int>(engine_() % (2 * exponent_spread + 1)) - exponent_spread;
    const double value = std::ldexp(significand, exponent);
    return (bits & 1) ? -value : value;
  }
  double Any() {
    switch (engine_() % 16) {
      case 0: return 0.0;
      case 1: return Next(1100);
      case 2: return Next(40) * 0x1p-1000;
      default: return Next(8);
    }
  }

 private:
  std::mt19937_64 engine_{20261215};
};

// An operation as the calculation runs it, once with each way of finding a product's error;
// the fused one is built for processors with fused multiply-add, as in the calculation.
using Computation = double (*)(const double*);
struct Paths {
  Computation split;
  Computation fused;
};

template <class Operation>
double SplitPath(const double* v) {
  return Operation{}(exact::SplitProduct{}, v);
}

template <class Operation>
#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("fma"), gnu::flatten]]
#endif
double FusedPath(const double* v) {
  return Operation{}(exact::FusedProduct{}, v);
}

// `operation` is called with a product kind and the operands.
template <class Operation>
constexpr Paths BothPaths(Operation) {
  return {&SplitPath<Operation>, &FusedPath<Operation>};
}

struct OperationCase {
  const char* name;
  int operands;
  Paths fast;
  std::function<double(const double*)> checked;
  std::function<double(const double*)> plain;  // the same in double, rounding every step
};

// Two tableaux whose sums meet every case of the tableau rule: the 3/8 rule (coefficients of 1,
// rows of several terms, negative ones), and one of coefficients that are no double.
Tableau ThreeEighths() {
  Tableau t;
  t.stages = 4;
  const Extended third = Extended(1.0) / 3.0;
  t.c = {0.0, third, Extended(2.0) / 3.0, 1.0};
  t.a[1][0] = third;
  t.a[2] = {-third, 1.0};
  t.a[3] = {1.0, -1.0, 1.0};
  t.b = {Extended(1.0) / 8.0, Extended(3.0) / 8.0, Extended(3.0) / 8.0, Extended(1.0) / 8.0};
  return t;
}

Tableau NoDoubles() {
  Tableau t;
  t.stages = 3;
  const Extended root = Sqrt(Extended(2.0)) / 2.0;
  t.c = {0.0, root, Extended(1.0) / 7.0};
  t.a[1][0] = root;
  t.a[2] = {Extended(1.0) / 7.0 - Extended(1.0) / 11.0, Extended(1.0) / 11.0};
  t.b = {root / 3.0, Extended(-1.0) / 5.0, Extended(6.0) / 5.0 - root / 3.0};
  return t;
}

// A step with f(x, y) = x + y from (v[0], v[1]) with width v[2], as TableauRule states it.
double TableauStepInExtended(const Tableau& t, const double* v) {
  const double x = v[0];
  const double y = v[1];
  const double h = v[2];
  std::array<double, kMostStages> k{};
  for (size_t j = 0; j < static_cast<size_t>(t.stages); ++j) {
    const double x_stage = t.c[j] == Extended(0.0) ? x : ToDouble(Extended(x) + t.c[j] * h);
    Extended sum = y;
    bool row_zero = true;
    for (size_t l = 0; l < j; ++l) {
      if (t.a[j][l] == Extended(0.0)) continue;
      sum = sum + t.a[j][l] * k[l];
      row_zero = false;
    }
    const double y_stage = row_zero ? y : ToDouble(sum);
    k[j] = ToDouble(Extended(h) * (x_stage + y_stage));
  }
  Extended weighted = 0.0;
  for (size_t j = 0; j < static_cast<size_t>(t.stages); ++j) {
    if (!(t.b[j] == Extended(0.0))) weighted = weighted + t.b[j] * k[j];
  }
  return ToDouble(weighted + y);
}

template <class Product>
double TableauStep(const Tableau& t, const double* v) {
  return TableauRule<Product>(t).Next([](double x, double y) { return x + y; }, v[0], v[1], v[2]).y;
}

const OperationCase kOperations[] = {
    {"sum", 2, BothPaths([](auto, const double* v) { return AddRounded(v[0], v[1]); }),
     [](const double* v) { return ToDouble(Extended(v[0]) + v[1]); },
     [](const double* v) { return v[0] + v[1]; }},
    {"sum with half", 2, BothPaths([](auto, const double* v) { return AddHalfRounded(v[0], v[1]); }),
     [](const double* v) { return ToDouble(Extended(v[0]) + Extended(v[1]) / 2.0); },
     [](const double* v) { return v[0] + v[1] / 2; }},
    {"product", 2, BothPaths([](auto p, const double* v) { return MulRounded<decltype(p)>(v[0], v[1]); }),
     [](const double* v) { return ToDouble(Extended(v[0]) * v[1]); },
     [](const double* v) { return v[0] * v[1]; }},
    {"quotient", 2, BothPaths([](auto p, const double* v) { return DivRounded<decltype(p)>(v[0], v[1]); }),
     [](const double* v) { return ToDouble(Extended(v[0]) / v[1]); },
     [](const double* v) { return v[0] / v[1]; }},
    {"Euler step", 3,
     BothPaths([](auto p, const double* v) {
       const auto f = [v](double, double) { return v[2]; };
       return EulerRule<decltype(p)>::Next(f, 0.0, v[0], v[1]).y;
     }),
     [](const double* v) { return ToDouble(Extended(v[0]) + Extended(v[1]) * v[2]); },
     [](const double* v) { return v[0] + v[1] * v[2]; }},
    {"Heun average", 3, BothPaths([](auto p, const double* v) { return HeunRule<decltype(p)>::Average(v[0], v[1], v[2]); }),
     [](const double* v) { return ToDouble((Extended(v[0]) + v[1]) / 2.0 + v[2]); },
     [](const double* v) { return (v[0] + v[1]) / 2 + v[2]; }},
    {"Runge-Kutta weighting", 5,
     BothPaths([](auto p, const double* v) {
       return RungeRule<decltype(p)>::WeightedStep(v[0], v[1], v[2], v[3], v[4]);
     }),
     [](const double* v) {
       return ToDouble((((Extended(v[1]) * 2.0 + v[0]) + Extended(v[2]) * 2.0) + v[3]) / 6.0 +
                       v[4]);
     },
     [](const double* v) { return (((2 * v[1] + v[0]) + 2 * v[2]) + v[3]) / 6 + v[4]; }},
    {"tableau step: 3/8 rule", 3,
     BothPaths([](auto p, const double* v) { return TableauStep<decltype(p)>(ThreeEighths(), v); }),
     [](const double* v) { return TableauStepInExtended(ThreeEighths(), v); },
     [](const double* v) {
       const double h = v[2];
       const double k1 = h * (v[0] + v[1]);
       const double k2 = h * ((v[0] + h / 3) + (v[1] + k1 / 3));
       const double k3 = h * ((v[0] + 2 * h / 3) + (v[1] - k1 / 3 + k2));
       const double k4 = h * ((v[0] + h) + (v[1] + k1 - k2 + k3));
       return (k1 + 3 * k2 + 3 * k3 + k4) / 8 + v[1];
     }},
    {"tableau step: coefficients that are no double", 3,
     BothPaths([](auto p, const double* v) { return TableauStep<decltype(p)>(NoDoubles(), v); }),
     [](const double* v) { return TableauStepInExtended(NoDoubles(), v); },
     [](const double* v) {
       const double root = std::sqrt(2.0) / 2;
       const double h = v[2];
       const double k1 = h * (v[0] + v[1]);
       const double k2 = h * ((v[0] + root * h) + (v[1] + root * k1));
       const double k3 =
           h * ((v[0] + h / 7) + (v[1] + (1.0 / 7 - 1.0 / 11) * k1 + k2 / 11));
       return (root / 3 * k1 - k2 / 5 + (1.2 - root / 3) * k3) + v[1];
     }},
    {"closed form root of c - x^2", 2,
     BothPaths([](auto p, const double* v) { return ClosedForm<decltype(p)>(Equation::Circle, v[0], 1.0, v[1]); }),
     [](const double* v) { return ToDouble(Sqrt(Extended(v[0]) - Extended(v[1]) * v[1])); },
     [](const double* v) { return std::sqrt(v[0] - v[1] * v[1]); }},
    {"closed form 1 / (x + c)", 2, BothPaths([](auto p, const double* v) { return ClosedForm<decltype(p)>(Equation::Reciprocal, v[0], 1.0, v[1]); }),
     [](const double* v) { return ToDouble(Extended(1.0) / (Extended(v[1]) + v[0])); },
     [](const double* v) { return 1 / (v[1] + v[0]); }},
    {"closed form c * x^2", 2, BothPaths([](auto p, const double* v) { return ClosedForm<decltype(p)>(Equation::Parabola, v[0], 1.0, v[1]); }),
     [](const double* v) { return ToDouble(Extended(v[0]) * (Extended(v[1]) * v[1])); },
     [](const double* v) { return v[0] * (v[1] * v[1]); }},
};

// The shortcut must give the bits (or the fault) of the extended route for every input, by
// either path; the count of inputs where plain double arithmetic differs shows that the hard
// cases were met.
TEST(RoundedOpsTest, MatchesTheCheckedExtendedRoute) {
  const int samples = RandomSamples(400000);
  const bool fused = exact::HasFusedMultiplyAdd();
  if (!fused) std::cout << "no fused multiply-add here: only the split products are tested\n";
  for (const auto& op : kOperations) {
    SCOPED_TRACE(op.name);
    RandomDoubles random;
    int mismatches = 0;
    int differs_from_plain = 0;
    for (int i = 0; i < samples && mismatches < 5; ++i) {
      double v[5];
      for (int k = 0; k < op.operands; ++k) {
        v[k] = i % 4 == 0 ? random.Any() : random.Next(i % 2 == 0 ? 3 : 40);
      }
      const Outcome expected = Evaluate([&] { return op.checked(v); });
      for (const Computation path : {op.fast.split, fused ? op.fast.fused : nullptr}) {
        if (path == nullptr) continue;
        if (Evaluate([&] { return path(v); }) != expected) {
          ++mismatches;
          ADD_FAILURE() << (path == op.fast.split ? "split: " : "fused: ") << std::hexfloat
                        << v[0] << " " << v[1] << " " << v[2];
        }
      }
      if (const auto* bits = std::get_if<uint64_t>(&expected)) {
        differs_from_plain += std::bit_cast<uint64_t>(op.plain(v)) != *bits;
      }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(differs_from_plain, 0);
  }
}

// Sums whose extended route loses a small value at each of six partial sums, so that it lands
// on the midpoint 1.5 + 2^-53 and then on 1.5, while the exact sum lies 2.375 × 2^-63 above the
// midpoint and rounds to 1.5 + 2^-52: a slack that leaves out the partial sums takes the wrong
// one. Eight stages with every coefficient 1; f hands out the slopes in turn, h = 1.
TEST(RoundedOpsTest, TableauSumsKeepTheRoundingsOfEveryPartialSum) {
  constexpr double kLost = 7 * 0x1p-67;  // 0.4375 of the 64-bit spacing at 1.5
  constexpr double kLast = 0x1p-53 - 0x1p-65;
  struct Case {
    const char* name;
    bool weights;  // the sum formed with the start last (else a stage's, the start first)
    double y;
    std::array<double, 8> slopes;
    double expected;  // the stage's ordinate, or the step's result
  };
  const Case cases[] = {
      {"a stage's ordinate", false, 1.5,
       {kLost, kLost, kLost, kLost, kLost, kLost, kLast, 0.0}, 1.5},
      {"the weighted sum", true, 0.0,
       {1.5, kLost, kLost, kLost, kLost, kLost, kLost, kLast}, 1.5},
  };
  Tableau t;
  t.stages = 8;
  for (size_t j = 0; j < 8; ++j) {
    t.b[j] = 1.0;
    for (size_t l = 0; l < j; ++l) t.a[j][l] = 1.0;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t stage = 0;
    double last_ordinate = 0.0;
    const auto f = [&](double, double y) {
      last_ordinate = y;
      return c.slopes[stage++];
    };
    const double next = TableauRule<>(t).Next(f, 0.0, c.y, 1.0).y;
    EXPECT_EQ(c.weights ? next : last_ordinate, c.expected);
  }
}

TEST(RoundedOpsTest, SumNearAMidpointTakesTheExtendedRoute) {
  // 1 + 2^-53 + 2^-65 rounds to the midpoint 1 + 2^-53 with 64 bits, then to even.
  EXPECT_EQ(AddRounded(1.0, 0x1p-53 + 0x1p-65), 1.0);
  EXPECT_EQ(AddRounded(-1.0, -(0x1p-53 + 0x1p-65)), -1.0);
}

}  // namespace
}  // namespace odestep
