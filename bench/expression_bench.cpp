// Typed equations beside the built-in ones, at the largest step count: the built-in parabola's
// whole calculation; a typed polynomial and a typed transcendental f parsed and solved by the
// three methods; the reference solution of the transcendental one. Run with repetitions and
// compare the medians, which one run measures side by side:
//   build/bench/expression_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include "expression/expression.h"
#include "numeric/calculation.h"
#include "numeric/reference_solution.h"
#include "numeric/step_methods.h"

namespace odestep {
namespace {

SolutionTable table;
SolutionColumn estimates;

void BM_BuiltInParabola(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        RunCalculation(Equation::Parabola, 2.0, kMaxDivisions, 1.0, 2.0, 3.0, table));
    benchmark::ClobberMemory();
  }
}

// Parsing included: a calculation starts from the typed text.
void SolveTyped(const char* text) {
  const Expression f = ParseExpression(text, ExpressionKind::Derivative);
  SolveWith<EulerRule<>>(f, kMaxDivisions, table.XValues, 0.0, 1.0, 1.0, table.Y[0]);
  SolveWith<HeunRule<>>(f, kMaxDivisions, table.XValues, 0.0, 1.0, 1.0, table.Y[1]);
  SolveWith<RungeRule<>>(f, kMaxDivisions, table.XValues, 0.0, 1.0, 1.0, table.Y[2]);
}

void BM_TypedPolynomial(benchmark::State& state) {
  for (auto _ : state) {
    SolveTyped("x*y + x^2 - 3");
    benchmark::ClobberMemory();
  }
}

void BM_TypedTranscendental(benchmark::State& state) {
  for (auto _ : state) {
    SolveTyped("sin(x)*exp(-y)");
    benchmark::ClobberMemory();
  }
}

void BM_ReferenceSolution(benchmark::State& state) {
  const Expression f = ParseExpression("sin(x)*exp(-y)", ExpressionKind::Derivative);
  const auto in_extended = [&f](Extended x, Extended y) { return f.Evaluate({x, y}); };
  SolveWith<EulerRule<>>(f, kMaxDivisions, table.XValues, 0.0, 1.0, 1.0, table.Y[0]);
  for (auto _ : state) {
    ReferenceWalk walk(in_extended, kMaxDivisions, 0.0, 1.0);
    for (int32_t row = 1; row <= kMaxDivisions; ++row) {
      const auto point = walk.To(table.XValues[static_cast<size_t>(row)]);
      table.YTrue[static_cast<size_t>(row)] = point.value;
      estimates[static_cast<size_t>(row)] = point.estimate;
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_BuiltInParabola)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypedPolynomial)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypedTranscendental)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceSolution)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace odestep

BENCHMARK_MAIN();
