#pragma once

// The main function of a benchmark of the window: the application object at device pixels, as
// the program makes it, around Google Benchmark's runner.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "window/start_up.h"

inline int RunWindowBenchmarks(int argc, char** argv) {
  odestep::KeepDevicePixels();
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
