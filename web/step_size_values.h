#pragma once

// 刻み幅 of 「自分の式」 for the page (page/step_sizes.js): the embedded pairs' runs of the
// calculation on show, kept as the window shows them, so that the rows of its table, its CSV and
// its picture's PNG are asked for later of the same runs, as the desktop's window keeps them.
// Every text and pixel is the core's (session/adaptive_runs.h).

#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/canvas.h"
#include "session/adaptive_runs.h"

namespace odestep::page {

class StepSizeView {
 public:
  // The runs `runs` shown: {heading, legend, picture: {width, height, rgba}, counts: [{colour,
  // text}], pairs: [{key, name, steps}]}; null where there is no run, and with `if_new` also
  // where they are the runs shown already, so that an open window follows each change and
  // nothing else. The picture's bytes are a view into the module's memory (RgbaValue).
  emscripten::val Show(const std::vector<PairRun>& runs, bool if_new);
  // The table of the pair at `pair` (its place among the runs shown): its titles, and its rows
  // [first, first + count) cut to those it has, every number round-trip.
  emscripten::val Titles(int32_t pair) const;
  emscripten::val Rows(int32_t pair, int32_t first, int32_t count) const;
  // Its accepted steps as CSV (PairStepsCsv), empty for a pair not shown.
  std::string Csv(int32_t pair) const;
  // The picture as PNG, or null before one is shown.
  emscripten::val Png() const;

 private:
  const PairRun* PairAt(int32_t pair) const;

  std::vector<PairRun> runs_;
  Bitmap picture_;
  std::vector<uint8_t> rgba_;
};

}  // namespace odestep::page
