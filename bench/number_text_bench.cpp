#include <benchmark/benchmark.h>

#include <string>

#include "text/number_text.h"

namespace {

using odestep::text::FormatTo;
using odestep::text::ReadFloat;

// One data row of the listing, appended to a buffer that is reused as the listing does.
void BM_FormatListingRow(benchmark::State& state) {
  std::string out;
  out.reserve(128);
  double x = -3.0;
  for (auto _ : state) {
    out.clear();
    FormatTo(out, "%8.2f%14.7f%14.7f%14.7f%14.7f",
             {x, -0.0487315, 1.2345678912, -123456.1234567, 0.3333333333333333});
    benchmark::DoNotOptimize(out.data());
    x += 0.006;
  }
}
BENCHMARK(BM_FormatListingRow);

void BM_ReadFloat(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadFloat(" -1.2345e-2"));
  }
}
BENCHMARK(BM_ReadFloat);

}  // namespace

BENCHMARK_MAIN();
