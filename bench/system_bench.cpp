// A typed system's classic three columns at the largest step count: four components against one
// equation, each side as dear as the equation. The goal: four components cost at most 4.5 times
// the equation. Compare the medians of one run:
//   build/bench/system_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include "expression/expression.h"
#include "numeric/method_columns.h"
#include "session/own_system.h"

namespace odestep {
namespace {

constexpr const char* kEquation = "x*y + x^2 - 3";
constexpr const char* kOneComponent = "x*y1 + x^2 - 3";
constexpr const char* kFourComponents =
    "x*y2 + x^2 - 3; x*y3 + x^2 - 3; x*y4 + x^2 - 3; x*y1 + x^2 - 3";

void BM_Equation(benchmark::State& state) {
  const Expression f = ParseExpression(kEquation, ExpressionKind::Derivative);
  const MethodSet methods;
  static SolutionTable table;
  for (auto _ : state) {
    for (int32_t slot = 0; slot < methods.size(); ++slot) {
      FillMethodColumn(methods, slot, f, kMaxDivisions, 0.0, 1.0, 1.0, table);
    }
    benchmark::ClobberMemory();
  }
}

void BM_System(benchmark::State& state, const char* text) {
  const OwnSystem system = ParseOwnSystem(text, "");
  const MethodSet methods;
  const SystemState start{system.size(), {1.0, 0.5, -0.5, 0.25}};
  static SystemTable table;
  for (auto _ : state) {
    for (int32_t slot = 0; slot < methods.size(); ++slot) {
      FillMethodColumn(methods, slot, system, kMaxDivisions, 0.0, start, 1.0, table);
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Equation);
BENCHMARK_CAPTURE(BM_System, one_component, kOneComponent);
BENCHMARK_CAPTURE(BM_System, four_components, kFourComponents);

}  // namespace
}  // namespace odestep

BENCHMARK_MAIN();
