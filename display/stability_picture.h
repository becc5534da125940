#pragma once

// The stability regions of the chosen methods in the complex plane of z = h·λ: each region
// |R(z)| ≤ 1 filled lightly in its method's colour (where regions overlap, their tints add up)
// and outlined in that colour, the contour found by marching squares of |R| − 1 on a grid of
// small cells; then the axes with their ticks, and the calculation's h·λ: every row's value as
// a small dot and the start's as a cross. An implicit method's region is the outside of a
// bounded set (backward Euler's: all but the disc |z − 1| < 1) and is drawn so, its fill
// reaching the picture's edges. The scales are equal on both axes; the view holds the classic
// regions and every mark.

#include <complex>
#include <cstdint>
#include <vector>

#include "display/canvas.h"
#include "numeric/tableau.h"

namespace odestep {

inline constexpr int32_t kStabilityWidth = 560;
inline constexpr int32_t kStabilityHeight = 420;

struct StabilityRegion {
  const Tableau* tableau = nullptr;
  Rgb colour = 0;
};

struct StabilityRequest {
  std::vector<StabilityRegion> regions;  // in the order drawn
  std::vector<std::complex<double>> start;  // h·λ at the start (a system: each eigenvalue)
  std::vector<std::complex<double>> along;  // h·λ at every row
  int32_t width = kStabilityWidth;
  int32_t height = kStabilityHeight;
};

// The view: the plane's rectangle shown (equal scales), and where it lies in the picture.
struct StabilityFrame {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // the plot rectangle, in pixels
  double re_low = 0.0, re_high = 0.0, im_low = 0.0, im_high = 0.0;
};

StabilityFrame StabilityFrameOf(const StabilityRequest& request);

// `sketch`, if given, receives the same drawing in vectors.
Bitmap DrawStabilityPicture(const StabilityRequest& request, Sketch* sketch = nullptr);

}  // namespace odestep
