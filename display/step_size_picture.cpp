/*
 * Plots step widths on a logarithmic axis in two stages. StepSizeFrame first gathers the extent of
 * all accepted and rejected steps, and the drawing then maps each point through that frame.
 * Plottable guards both stages, so a point that cannot be drawn neither stretches the frame nor
 * reaches the logarithm.
 */
#include "display/step_size_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace odestep {
namespace {

constexpr int32_t kLineWidth = 1;
constexpr int32_t kCrossHalf = 3;
constexpr int32_t kCrossPen = 2;

// The widths a picture with no steps shows: a decade around 1.
constexpr int kEmptyLowExponent = -1;
constexpr int kEmptyHighExponent = 0;

// A width of 0 or below has no finite logarithm, so it is turned away together with NaN and
// infinities.
bool Plottable(double x, double h) { return std::isfinite(x) && std::isfinite(h) && h > 0.0; }

// Starts inside out, with low at +∞ and high at −∞, so the first point taken sets all four bounds.
// A single point leaves x_low equal to x_high, which does not count as empty.
struct Extent {
  double x_low = std::numeric_limits<double>::infinity();
  double x_high = -std::numeric_limits<double>::infinity();
  double h_low = std::numeric_limits<double>::infinity();
  double h_high = -std::numeric_limits<double>::infinity();

  void Take(const std::vector<double>& xs, const std::vector<double>& hs) {
    // Values pair up by index; whatever the longer list has beyond the shorter is ignored.
    for (size_t i = 0; i < xs.size() && i < hs.size(); ++i) {
      if (!Plottable(xs[i], hs[i])) continue;
      x_low = std::min(x_low, xs[i]);
      x_high = std::max(x_high, xs[i]);
      h_low = std::min(h_low, hs[i]);
      h_high = std::max(h_high, hs[i]);
    }
  }
  bool Empty() const { return x_low > x_high; }
};

// h must have passed Plottable, since the frame's vertical values are log10 h.
PixelPoint Place(const GraphFrame& frame, double x, double h) {
  return frame.Map(x, std::log10(h));
}

void DrawAccepted(Canvas& canvas, const GraphFrame& frame, const StepSizeSeries& series) {
  canvas.SetPenColor(series.colour);
  canvas.SetPenWidth(kLineWidth);
  bool joined = false;
  for (size_t i = 0; i < series.x.size() && i < series.h.size(); ++i) {
    if (!Plottable(series.x[i], series.h[i])) {
      // The line breaks at an unplottable step and starts afresh at the next good one, rather than
      // bridging the gap.
      joined = false;
      continue;
    }
    const PixelPoint point = Place(frame, series.x[i], series.h[i]);
    if (joined) {
      canvas.LineTo(point.x, point.y);
    } else {
      canvas.MoveTo(point.x, point.y);
    }
    joined = true;
  }
  // A second pass puts the marks over the finished line and keeps their drawing from coming
  // between a MoveTo and its LineTo.
  for (size_t i = 0; i < series.x.size() && i < series.h.size(); ++i) {
    if (Plottable(series.x[i], series.h[i])) {
      DrawPointMark(canvas, Place(frame, series.x[i], series.h[i]), series.colour);
    }
  }
}

void DrawRejected(Canvas& canvas, const GraphFrame& frame, const StepSizeSeries& series) {
  canvas.SetPenColor(series.colour);
  canvas.SetPenWidth(kCrossPen);
  for (size_t i = 0; i < series.rejected_x.size() && i < series.rejected_h.size(); ++i) {
    if (!Plottable(series.rejected_x[i], series.rejected_h[i])) continue;
    // The pen reaches right and down from each pixel: start half a pen up and left.
    const PixelPoint p = Place(frame, series.rejected_x[i], series.rejected_h[i]);
    const int32_t x = p.x - kCrossPen / 2, y = p.y - kCrossPen / 2;
    canvas.MoveTo(x - kCrossHalf, y - kCrossHalf);
    canvas.LineTo(x + kCrossHalf + 1, y + kCrossHalf + 1);
    canvas.MoveTo(x - kCrossHalf, y + kCrossHalf);
    canvas.LineTo(x + kCrossHalf + 1, y - kCrossHalf - 1);
  }
}

}  // namespace

GraphFrame StepSizeFrame(const StepSizeRequest& request) {
  Extent extent;
  for (const StepSizeSeries& series : request.series) {
    extent.Take(series.x, series.h);
    extent.Take(series.rejected_x, series.rejected_h);
  }
  // Without points the bounds are still infinite, and converting their logarithms to int would be
  // undefined.
  if (extent.Empty()) {
    return DecadeFrame(0.0, 0.0, kEmptyLowExponent, kEmptyHighExponent, request.width,
                       request.height, "x");
  }
  // Rounds outwards to whole decades: widths from 0.003 to 0.2 have logarithms of about −2.52 and
  // −0.70, giving exponents −3 and 0, so the axis runs from 0.001 to 1.
  return DecadeFrame(extent.x_low, extent.x_high,
                     static_cast<int>(std::floor(std::log10(extent.h_low))),
                     static_cast<int>(std::ceil(std::log10(extent.h_high))), request.width,
                     request.height, "x");
}

Bitmap DrawStepSizePicture(const StepSizeRequest& request, Sketch* sketch) {
  Canvas canvas(request.width, request.height);
  if (sketch != nullptr) canvas.KeepSketch();
  const GraphFrame frame = StepSizeFrame(request);
  DrawAxes(canvas, frame, "x", "h");
  canvas.SetClip(frame.left, frame.top, frame.right, frame.bottom);
  for (const StepSizeSeries& series : request.series) DrawAccepted(canvas, frame, series);
  // A separate loop, so that no later pair's lines cover an earlier pair's crosses.
  for (const StepSizeSeries& series : request.series) DrawRejected(canvas, frame, series);
  canvas.ResetClip();
  if (sketch != nullptr) *sketch = *canvas.sketch();
  return canvas.bitmap();
}

}  // namespace odestep
