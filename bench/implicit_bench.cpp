// An implicit step against an explicit step of the same order on a typed equation: backward
// Euler against Euler, the trapezoid rule against Heun, each as a column of 1,000 steps (the
// counter ns_per_step). The goal: an implicit step at most 4 times its explicit partner. Run
// the pairs side by side, their repetitions interleaved, and compare the medians:
//   build/bench/implicit_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving
//       --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include <string>

#include "expression/derivative.h"
#include "expression/expression.h"
#include "numeric/method_columns.h"

namespace odestep {
namespace {

SolutionTable table;

// f with its ∂f/∂y, as 「自分の式」 hands them to the rules.
struct Typed {
  Expression f;
  Expression dfdy;
  double operator()(double x, double y) const { return f(x, y); }
  double Jacobian(double x, double y) const { return dfdy(x, y); }
};

// The stiff example (linear in y: two Newton corrections a step), a cheap f, and one that is
// not linear in y.
constexpr const char* kEquations[] = {"-50*(y - cos(x))", "x*y + x^2 - 3", "sin(x)*exp(-y)"};

void BM_Step(benchmark::State& state, MethodId id, const char* equation) {
  const Expression f = ParseExpression(equation, ExpressionKind::Derivative);
  const Typed typed{f, PartialY(f)};
  for (auto _ : state) {
    FillMethodColumn(id, nullptr, 0, typed, kMaxDivisions, 0.0, 1.0, 1.0, table);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_step"] = benchmark::Counter(
      kMaxDivisions * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

[[maybe_unused]] const bool kRegistered = [] {
  const MethodId pairs[][2] = {{MethodId::kEuler, MethodId::kBackwardEuler},
                               {MethodId::kHeun, MethodId::kTrapezoid}};
  for (const char* equation : kEquations) {
    for (const auto& pair : pairs) {
      for (const MethodId id : pair) {
        const std::string name = "BM_Step/" + std::string(MethodOf(id).key) + "/" + equation;
        benchmark::RegisterBenchmark(name.c_str(), BM_Step, id, equation);
      }
    }
  }
  return true;
}();

}  // namespace
}  // namespace odestep

BENCHMARK_MAIN();
