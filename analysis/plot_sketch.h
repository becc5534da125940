#pragma once

// The analysis's plots (analysis_plot.h) drawn as sketches (display/sketch.h), for paper: the
// frame, each axis's ticks and labels, each line in its method's colour through the points it
// has, the rounding level grey and dashed, and the titles. A print document sets the sketch as
// vectors, as it sets the window's picture.

#include "analysis/analysis_plot.h"
#include "display/print_document.h"

namespace odestep::analysis {

// Grey, as the windows draw the rounding level.
inline constexpr Rgb kRoundingLevelColour = 0xff808080;

// The plot and the key to its colours, ready for a handout.
PrintGraph PlotGraph(const Plot& plot);

}  // namespace odestep::analysis
