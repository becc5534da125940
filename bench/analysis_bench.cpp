// Opening the analysis after a calculation at N = 1000: the analysis itself (the error along x
// and the eight convergence runs), and the window from the menu entry until it is drawn, the
// first time (the window and its plots built) and again. The goal is under 100 ms.
// The step work of a row likewise: the work itself (its columns filled again under the
// observer) with its text, the window from the graph's menu entry until drawn, and another row
// chosen in it. The goal is under 50 ms.
// Runs on the offscreen platform when there is no display.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <memory>

#include "analysis/analysis.h"
#include "analysis/step_work.h"
#include "numeric/solution_table.h"
#include "window/main_window.h"
#include "window/start_up.h"
#include "window_bench_main.h"

namespace odestep {
namespace {

// The window after y' = -y^2 from (0, 1) to 1 in 1000 steps, with Runge-Kutta drawn.
std::unique_ptr<TForm1> CalculatedWindow() {
  auto form = std::make_unique<TForm1>();
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) std::abort();
  form->ComboBoxEquation->setCurrentIndex(1);
  emit form->ComboBoxEquation->activated(1);
  form->EditXA->setText(QStringLiteral("0"));
  form->EditYA->setText(QStringLiteral("1"));
  form->EditXB->setText(QStringLiteral("1"));
  form->EditN->setText(QStringLiteral("1000"));
  form->EditNExit();
  form->ButtonGo->click();
  form->ButtonGraph->click();
  if (form->Sheet().LastCalculation()->n != kMaxDivisions) std::abort();
  return form;
}

// The menu entry, then the window drawn once in full.
void OpenAndDraw(TForm1& form) {
  form.Results().OpenAnalysis->trigger();
  benchmark::DoNotOptimize(form.Results().Analysis()->grab());
}

void BM_Analyse(benchmark::State& state) {
  const std::unique_ptr<TForm1> form = CalculatedWindow();
  for (auto _ : state) benchmark::DoNotOptimize(analysis::Analyse(form->Sheet()));
}

// A fresh main window each time, so that the window opened is built anew.
template <void (*kOpenAndDraw)(TForm1&)>
void BM_OpenFirstTime(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TForm1> form = CalculatedWindow();
    state.ResumeTiming();
    kOpenAndDraw(*form);
    state.PauseTiming();
    form.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_OpenAnalysisAgain(benchmark::State& state) {
  const std::unique_ptr<TForm1> form = CalculatedWindow();
  OpenAndDraw(*form);
  for (auto _ : state) {
    OpenAndDraw(*form);
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

// The last row, whose columns are filled to their end before its step is reached.
constexpr int32_t kLastRow = kMaxDivisions - 1;

void BM_WorkOfStep(benchmark::State& state) {
  const std::unique_ptr<TForm1> form = CalculatedWindow();
  for (auto _ : state) {
    const analysis::StepWork work = analysis::WorkOfStep(*form->Sheet().LastCalculation(), kLastRow);
    benchmark::DoNotOptimize(analysis::StepWorkText(work, analysis::Digits::kSeven));
  }
}

// The graph's entry at its right edge, then the window drawn once in full.
void OpenStepWorkAndDraw(TForm1& form) {
  const std::unique_ptr<QMenu> menu(form.Results().ImageMenu(QPoint(form.Image->width() - 1, 0)));
  form.Results().StepWorkAtPoint->trigger();
  benchmark::DoNotOptimize(form.Results().StepWork()->grab());
}

void BM_ChooseAnotherRow(benchmark::State& state) {
  const std::unique_ptr<TForm1> form = CalculatedWindow();
  OpenStepWorkAndDraw(*form);
  StepWorkWindow* window = form->Results().StepWork();
  for (auto _ : state) {
    window->RowChooser->setValue(window->RowChooser->value() == kLastRow ? 0 : kLastRow);
    benchmark::DoNotOptimize(window->grab());
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Analyse)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenFirstTime, OpenAndDraw)
    ->Name("BM_OpenAnalysisFirstTime")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK(BM_OpenAnalysisAgain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_WorkOfStep)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenFirstTime, OpenStepWorkAndDraw)
    ->Name("BM_OpenStepWorkFirstTime")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK(BM_ChooseAnotherRow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace
}  // namespace odestep

int main(int argc, char** argv) {
  if (!odestep::DisplayAvailable()) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform says on every opening that it cannot raise a window.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return RunWindowBenchmarks(argc, argv);
}
