// The typed equation's whole picture at the largest step count: frame, labels, the direction
// field (300 slopes) and the four columns; beside it the same without the field, and the main
// graph's four columns on its fixed axes, measured in the same run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <optional>

#include "display/graph_plotter.h"
#include "display/own_graph.h"

namespace odestep {
namespace {

// y' = cos x − y from (0, 1) to 10: the columns lie near the closed form, the closed form on it.
const SolutionTable& Table() {
  static const SolutionTable table = [] {
    SolutionTable t;
    for (int32_t i = 0; i <= kMaxDivisions; ++i) {
      const double x = 10.0 * i / kMaxDivisions;
      const double y = (std::cos(x) + std::sin(x) + std::exp(-x)) / 2;
      t.XValues[i] = x;
      t.Y[0][i] = y * 1.01;
      t.Y[1][i] = y * 1.001;
      t.Y[2][i] = y * 1.0001;
      t.YTrue[i] = y;
    }
    return t;
  }();
  return table;
}

std::optional<double> Slope(double x, double y) { return std::cos(x) - y; }

void BM_OwnGraph(benchmark::State& state) {
  OwnGraphRequest request;
  request.table = &Table();
  request.n = kMaxDivisions;
  request.direction_field = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(DrawOwnGraph(request, Slope));
}

void BM_MainGraphFourColumns(benchmark::State& state) {
  const PlotGeometry geometry = ComputePlotGeometry(kOwnGraphWidth, kOwnGraphHeight);
  for (auto _ : state) {
    Picture picture;
    picture.SetAreaSize(kOwnGraphWidth, kOwnGraphHeight);
    ClearGraph(picture, geometry);
    for (int method = 0; method < 4; ++method) {
      DrawSelected(picture, geometry, Table(), kMaxDivisions, method);
    }
    benchmark::DoNotOptimize(picture.bitmap());
  }
}

BENCHMARK(BM_OwnGraph)->ArgName("field")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainGraphFourColumns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace odestep

BENCHMARK_MAIN();
