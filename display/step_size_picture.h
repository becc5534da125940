#pragma once

// h against x for the embedded pairs of a calculation: a logarithmic h axis labelled at the
// powers of ten, each pair's accepted steps as points joined by lines in its colour, each at the
// x where the step began, and its rejected attempts as crosses at the x they were tried from
// and the h they tried, above the accepted step that followed them. Drawn here, like the own
// graph, so that every face shows and saves the same pixels.

#include <cstdint>
#include <vector>

#include "display/canvas.h"
#include "display/own_graph.h"

namespace odestep {

inline constexpr int32_t kStepSizeWidth = 560;
inline constexpr int32_t kStepSizeHeight = 420;

// One pair's steps; every h is a width (positive) however the run went.
struct StepSizeSeries {
  std::vector<double> x{};  // accepted steps: where each began, and its width
  std::vector<double> h{};
  std::vector<double> rejected_x{};
  std::vector<double> rejected_h{};
  Rgb colour = 0;
};

struct StepSizeRequest {
  std::vector<StepSizeSeries> series;  // in the order drawn, the last on top
  int32_t width = kStepSizeWidth;
  int32_t height = kStepSizeHeight;
};

// The frame: x over every step's start, h over the whole decades that hold every width (the
// rejected ones too); its y values are log10 h.
GraphFrame StepSizeFrame(const StepSizeRequest& request);

// `sketch`, if given, receives the same drawing in vectors.
Bitmap DrawStepSizePicture(const StepSizeRequest& request, Sketch* sketch = nullptr);

}  // namespace odestep
