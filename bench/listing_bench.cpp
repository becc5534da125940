// The longest listing (1001 rows, the whole window repainted after each) beside 1001 bare
// repaints of the same window: what the listing adds to the repaints it cannot avoid.
// Needs a real display; bench/listing_bench.sh runs it under a virtual X server.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "display/listing_lines.h"
#include "numeric/solution_table.h"
#include "window/main_window.h"
#include "window/start_up.h"
#include "window_bench_main.h"
#include "window/write_table.h"

namespace odestep {
namespace {

constexpr int32_t kLongestN = kMaxDivisions;
constexpr int kRowsOfLongest = kMaxDivisions + 1;

// Values with all their decimals in use, as a real calculation leaves them.
SolutionTable BusyTable() {
  SolutionTable table;
  for (int32_t i = 0; i <= kMaxDivisions; ++i) {
    const double x = -3 + 0.008 * i;
    table.XValues[i] = x;
    table.Y[0][i] = std::sqrt(25 - x * x * 0.5) + 1e-3;
    table.Y[1][i] = std::sqrt(25 - x * x * 0.5) - 1e-5;
    table.Y[2][i] = std::sqrt(25 - x * x * 0.5);
    table.YTrue[i] = -std::sqrt(25 - x * x * 0.5) / 3;
  }
  return table;
}

TForm1& Window() {
  static TForm1* form = [] {
    auto* created = new TForm1;
    created->show();
    if (!QTest::qWaitForWindowExposed(created)) std::abort();
    return created;
  }();
  return *form;
}

// Times `pass` (one pass covers the longest listing's rows), settling the window's pending
// events between passes outside the timing.
template <class Pass>
void TimePasses(benchmark::State& state, Pass pass) {
  for (auto _ : state) {
    pass();
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRowsOfLongest);
}

// The memo shows a listing, as during the listing's own repaints.
TForm1& WindowShowingTheListing() {
  TForm1& form = Window();
  WriteTable(*form.Memo, form, ListingLines(BusyTable(), ClassicTitles(), kLongestN, 1));
  QApplication::processEvents();
  return form;
}

void BM_LongestListing(benchmark::State& state) {
  TForm1& form = Window();
  const std::vector<std::string> lines = ListingLines(BusyTable(), ClassicTitles(), kLongestN, 1);
  TimePasses(state, [&] { WriteTable(*form.Memo, form, lines); });
}

void BM_BareRepaints(benchmark::State& state) {
  TForm1& form = WindowShowingTheListing();
  TimePasses(state, [&] {
    for (int i = 0; i < kRowsOfLongest; ++i) form.repaint();
  });
}

// The same repaints with the memo's view moved by one line before each, as every row of the
// listing moves it: the X server then copies the text area within its backing pixmap, work that
// a bare repaint never asks of it and that no listing can skip.
void BM_ScrollingRepaints(benchmark::State& state) {
  TForm1& form = WindowShowingTheListing();
  QScrollBar& view = *form.Memo->verticalScrollBar();
  const int last_line = view.maximum();
  TimePasses(state, [&] {
    for (int i = 0; i < kRowsOfLongest; ++i) {
      view.setValue(last_line - (i & 1));
      form.repaint();
    }
  });
}

// bench/listing_bench.sh interleaves repetitions of the three: on a virtual machine a window's
// repaint speed drifts by half within a minute, and a ratio of runs minutes apart says nothing.
BENCHMARK(BM_LongestListing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareRepaints)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScrollingRepaints)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace odestep

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
