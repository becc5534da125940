// A typed equation's whole calculation at the largest step count, as the window 「自分の式」
// runs it (parsing included): against a typed closed form, against the reference solution, and
// its analysis's convergence runs; the built-in parabola beside them for scale. Compare the
// medians of one run:
//   build/bench/own_calculation_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include <memory>

#include "analysis/analysis.h"
#include "numeric/calculation.h"
#include "session/own_equation.h"

namespace odestep {
namespace {

SolutionTable table;
SolutionColumn estimates;

constexpr const char* kF = "sin(x)*exp(-y)";
// e^y dy = sin x dx
constexpr const char* kClosedForm = "ln(exp(y0) + cos(x0) - cos(x))";

void BM_BuiltInParabola(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        RunCalculation(Equation::Parabola, 2.0, kMaxDivisions, 1.0, 2.0, 3.0, table));
    benchmark::ClobberMemory();
  }
}

void RunTyped(benchmark::State& state, const char* exact) {
  for (auto _ : state) {
    const OwnEquation equation = ParseOwnEquation(kF, exact);
    benchmark::DoNotOptimize(
        RunOwnCalculation(equation, MethodSet(), kMaxDivisions, 0.0, 1.0, 1.0, table, &estimates));
    benchmark::ClobberMemory();
  }
}

void BM_TypedWithClosedForm(benchmark::State& state) { RunTyped(state, kClosedForm); }
void BM_TypedWithReference(benchmark::State& state) { RunTyped(state, ""); }

// The eight runs from N = 10 to 1000, each with its reference solution.
void BM_ConvergenceAgainstReference(benchmark::State& state) {
  const CalculationInputs inputs{
      .n = kMaxDivisions,
      .xa = 0.0,
      .ya = 1.0,
      .xb = 1.0,
      .own = std::make_shared<const OwnEquation>(ParseOwnEquation(kF, "")),
      .methods = MethodSet()};
  for (auto _ : state) benchmark::DoNotOptimize(analysis::Converge(inputs));
}

BENCHMARK(BM_BuiltInParabola)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypedWithClosedForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedWithReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvergenceAgainstReference)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace odestep

BENCHMARK_MAIN();
