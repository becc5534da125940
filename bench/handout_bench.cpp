// The printed handout of the longest listing, N = 1000 with M = 1 (1,001 rows on 20 pages):
// made in at most 2 s, from the worksheet to the PDF's bytes. The main window's row with its
// four columns drawn, and a typed equation against the reference solution with its field.

#include <benchmark/benchmark.h>

#include "analysis/handout.h"
#include "qt/print_pdf.h"
#include "session/own_worksheet.h"
#include "session/worksheet.h"
#include "window_bench_main.h"

namespace odestep {
namespace {

void BM_HandoutMainWindow(benchmark::State& state) {
  Worksheet sheet;
  sheet.FormCreate("1000");
  sheet.ComboBoxEquationChange(1, "0", "1");
  sheet.ButtonGoClick({"0", "1", "1"}, "1");
  sheet.ButtonGraphClick();
  for (int32_t method = 1; method <= 3; ++method) sheet.RadioGroupHouClick(method);
  for (auto _ : state) benchmark::DoNotOptimize(PdfBytes(*analysis::HandoutOf(sheet)));
}
BENCHMARK(BM_HandoutMainWindow)->Unit(benchmark::kMillisecond)->Repetitions(9);

void BM_HandoutTypedEquation(benchmark::State& state) {
  OwnWorksheet sheet;
  sheet.ButtonGoClick({"cos(x) - y", "", "0", "1", "10", "1000", "1"});
  for (auto _ : state) benchmark::DoNotOptimize(PdfBytes(*analysis::HandoutOf(sheet)));
}
BENCHMARK(BM_HandoutTypedEquation)->Unit(benchmark::kMillisecond)->Repetitions(9);

}  // namespace
}  // namespace odestep

// The fonts need an application object; this one needs no display.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return RunWindowBenchmarks(argc, argv);
}
