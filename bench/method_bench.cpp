// One method's column at the largest step count on a typed equation, for every method of the
// table: a tableau method against the classic Runge–Kutta rule, per stage (the counter
// ns_per_stage). Compare the medians of one run:
//   build/bench/method_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only

#include <benchmark/benchmark.h>

#include <string>

#include "expression/expression.h"
#include "numeric/method_columns.h"

namespace odestep {
namespace {

SolutionTable table;

int32_t StagesOf(const Method& method) {
  switch (method.rule) {
    case RuleKind::kEuler: return 1;
    case RuleKind::kHeun: return 2;
    case RuleKind::kRunge: return 4;
    case RuleKind::kTableau:
    case RuleKind::kImplicit: return method.tableau->stages;
    case RuleKind::kSymplecticEuler:
    case RuleKind::kVerlet: return 1;
    case RuleKind::kEmbedded: return method.pair->tableau.stages;
  }
  return 1;
}

// A cheap f, where the rule's own work shows most, and a dearer one.
constexpr const char* kEquations[] = {"x*y + x^2 - 3", "sin(x)*exp(-y)"};

void BM_Column(benchmark::State& state, MethodId id, const char* equation) {
  const Expression f = ParseExpression(equation, ExpressionKind::Derivative);
  for (auto _ : state) {
    FillMethodColumn(id, nullptr, 0, f, kMaxDivisions, 0.0, 1.0, 1.0, table);
    benchmark::ClobberMemory();
  }
  const double evaluations = static_cast<double>(kMaxDivisions) * StagesOf(MethodOf(id));
  state.counters["ns_per_stage"] = benchmark::Counter(
      evaluations * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                              benchmark::Counter::kInvert);
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const char* equation : kEquations) {
    for (const Method& method : kMethods) {
      // The implicit methods need ∂f/∂y, and have their own benchmark (implicit_bench).
      if (method.id == MethodId::kOwn || method.rule == RuleKind::kImplicit) continue;
      const std::string name = "BM_Column/" + std::string(method.key) + "/" + equation;
      benchmark::RegisterBenchmark(name.c_str(), BM_Column, method.id, equation);
    }
  }
  return true;
}();

}  // namespace
}  // namespace odestep

BENCHMARK_MAIN();
