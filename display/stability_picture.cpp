/*
 * Turns a request into a bitmap, layer by layer. ViewOf fixes one mapping between pixels and the
 * complex plane, and the later steps share it, so fills, grid lines, outlines and marks line up.
 * Each method is sampled once into a Levels grid that both the filling and the outline read, so a
 * tint and its contour come from the same numbers. The layers have a fixed order: the fill paints
 * opaque runs, so grid lines, outlines and marks must follow it. Outline relies on a clip set by
 * its caller.
 */
#include "display/stability_picture.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "display/axis_ticks.h"
#include "display/pixel_font.h"
#include "numeric/stability.h"

namespace odestep {
namespace {

// The layout, in pixels.
constexpr int32_t kLeftMargin = 44;
constexpr int32_t kRightMargin = 12;
constexpr int32_t kTopMargin = 12;
constexpr int32_t kBottomMargin = 28;
constexpr int32_t kTickLength = 4;
constexpr int32_t kLabelGap = 3;
constexpr int32_t kCell = 2;  // the marching squares' grid
constexpr int32_t kOutlineWidth = 2;
constexpr int32_t kCrossHalf = 5;

// What every view holds: Runge–Kutta's region reaches −2.79 and ±2.83i.
constexpr double kReLow = -5.0, kReHigh = 1.5, kImHalf = 3.5;
constexpr double kMarkMargin = 0.1;  // of the marks' span, around them

// A region's tint: this much of its colour over what lies below.
constexpr double kTint = 0.16;

constexpr Rgb kGridColor = RgbOf(225, 225, 225);
constexpr Rgb kAxisColor = RgbOf(120, 120, 120);
constexpr Rgb kFrameColor = RgbOf(96, 96, 96);
constexpr Rgb kLabelColor = RgbOf(40, 40, 40);
constexpr Rgb kAlongColor = RgbOf(90, 90, 90);
constexpr Rgb kStartColor = kBlack;

// Moves each 8-bit channel 16% of the way towards the colour. A black tint takes white's 255 to
// 214, and a second one on top takes 214 to 180. Each result is rounded and then tinted again, so
// where regions overlap, the later one weighs a little more.
Rgb Tinted(Rgb below, Rgb colour) {
  const auto mix = [&](int shift) {
    const double a = (below >> shift) & 0xff;
    const double b = (colour >> shift) & 0xff;
    return static_cast<uint32_t>(std::lround(a + (b - a) * kTint));
  };
  return RgbOf(mix(16), mix(8), mix(0));
}

// Rows grow downwards while the imaginary part grows upwards, hence the reversed sign in Im and Y.
// X and Y round to the nearest pixel and may land outside the frame, so callers clip or test. With
// left 44, re_low −6 and per_pixel 0.02, re = 0 falls on 44 + 300 = 344.
struct View {
  StabilityFrame frame;
  double per_pixel = 1.0;  // plane units per pixel, on both axes

  double Re(double px) const { return frame.re_low + (px - frame.left) * per_pixel; }
  double Im(double py) const { return frame.im_high - (py - frame.top) * per_pixel; }
  int32_t X(double re) const {
    return static_cast<int32_t>(std::lround(frame.left + (re - frame.re_low) / per_pixel));
  }
  int32_t Y(double im) const {
    return static_cast<int32_t>(std::lround(frame.top + (frame.im_high - im) / per_pixel));
  }
};

// Stretches the fixed window to hold the marks, then widens the slacker axis about its middle
// until the scales agree. At 560 × 420 without marks the plot spans 503 by 379 pixels: 7 / 379 ≈
// 0.0185 exceeds 6.5 / 503 ≈ 0.0129, so the height decides and the real axis shows about −6.40 to
// 2.90.
View ViewOf(const StabilityRequest& request) {
  View view;
  StabilityFrame& f = view.frame;
  f.left = kLeftMargin;
  f.top = kTopMargin;
  // At least one pixel each way, however small the picture: both spans are divisors below.
  f.right = std::max(f.left + 1, request.width - 1 - kRightMargin);
  f.bottom = std::max(f.top + 1, request.height - 1 - kBottomMargin);
  double re_low = kReLow, re_high = kReHigh, im_low = -kImHalf, im_high = kImHalf;
  // Starting from 0 keeps the origin within the marks' span; with no marks the margin is 0 and the
  // fixed window stands.
  double mark_re_low = 0, mark_re_high = 0, mark_im_low = 0, mark_im_high = 0;
  for (const auto* marks : {&request.start, &request.along}) {
    for (const std::complex<double> z : *marks) {
      // A single infinite value would make the scale infinite and lose every other mark.
      if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) continue;
      mark_re_low = std::min(mark_re_low, z.real());
      mark_re_high = std::max(mark_re_high, z.real());
      mark_im_low = std::min(mark_im_low, z.imag());
      mark_im_high = std::max(mark_im_high, z.imag());
    }
  }
  // One margin for all four sides, taken from the longer span: a lone mark at −20 gives 2, so the
  // real axis must hold −22 to 2.
  const double margin = kMarkMargin * std::max(mark_re_high - mark_re_low, mark_im_high - mark_im_low);
  re_low = std::min(re_low, mark_re_low - margin);
  re_high = std::max(re_high, mark_re_high + margin);
  im_low = std::min(im_low, mark_im_low - margin);
  im_high = std::max(im_high, mark_im_high + margin);
  const double width = f.right - f.left, height = f.bottom - f.top;
  // The larger of the two scales fits both ranges; the smaller would cut one of them off.
  view.per_pixel = std::max((re_high - re_low) / width, (im_high - im_low) / height);
  const double re_middle = (re_low + re_high) / 2, im_middle = (im_low + im_high) / 2;
  f.re_low = re_middle - width * view.per_pixel / 2;
  f.re_high = re_middle + width * view.per_pixel / 2;
  f.im_low = im_middle - height * view.per_pixel / 2;
  f.im_high = im_middle + height * view.per_pixel / 2;
  return view;
}

// |R| − 1 at the grid's nodes, clamped to [−1, 1] (a pole is outside): its sign tells the
// region, and near the boundary, where the contour is read, the clamp changes nothing.
class Levels {
 public:
  // Calls StabilityFunction once per node, about 48,000 times for a method at the default size.
  Levels(const Tableau& tableau, const View& view) {
    const StabilityFrame& f = view.frame;
    // The division rounds down, and the last pixel still needs a node beyond it: a span of 503
    // gives 253 columns, the last at offset 504.
    columns_ = (f.right - f.left) / kCell + 2;
    rows_ = (f.bottom - f.top) / kCell + 2;
    values_.resize(static_cast<size_t>(columns_ * rows_));
    for (int32_t j = 0; j < rows_; ++j) {
      for (int32_t i = 0; i < columns_; ++i) {
        const std::complex<double> z(view.Re(f.left + i * kCell), view.Im(f.top + j * kCell));
        const std::optional<std::complex<double>> r = StabilityFunction(tableau, z);
        // A missing or NaN value becomes 1, outside. NaN is tested first because clamp would not
        // replace it; the clamp turns an infinite |R| into 1, which keeps the interpolation
        // finite.
        const double level = r ? std::abs(*r) - 1.0 : 1.0;
        values_[static_cast<size_t>(j * columns_ + i)] = std::isnan(level) ? 1.0 : std::clamp(level, -1.0, 1.0);
      }
    }
  }
  double At(int32_t i, int32_t j) const { return values_[static_cast<size_t>(j * columns_ + i)]; }
  int32_t columns() const { return columns_; }
  int32_t rows() const { return rows_; }

  // Bilinear between the nodes around pixel offset (dx, dy) from the plot's corner.
  double Between(int32_t dx, int32_t dy) const {
    // An offset of 5 gives i = 2 and s = 0.5, halfway between columns 2 and 3. Column i + 1 is
    // read even when s is 0.
    const int32_t i = dx / kCell, j = dy / kCell;
    const double s = static_cast<double>(dx % kCell) / kCell;
    const double t = static_cast<double>(dy % kCell) / kCell;
    const double top = At(i, j) + (At(i + 1, j) - At(i, j)) * s;
    const double bottom = At(i, j + 1) + (At(i + 1, j + 1) - At(i, j + 1)) * s;
    return top + (bottom - top) * t;
  }

 private:
  int32_t columns_ = 0, rows_ = 0;
  std::vector<double> values_;
};

// Each pixel row of the plot in runs of one colour: white under the tints of the regions that
// hold it.
void FillRegions(Canvas& canvas, const View& view, const std::vector<Levels>& levels,
                 const std::vector<StabilityRegion>& regions) {
  const StabilityFrame& f = view.frame;
  for (int32_t y = f.top; y <= f.bottom; ++y) {
    int32_t run_start = f.left;
    Rgb run_colour = kWhite;
    // Paints up to and including `end`. FillRect takes its area from the clip, so the clip is the
    // run's rectangle. White runs are skipped because the canvas is already white.
    const auto close_run = [&](int32_t end) {
      if (run_colour == kWhite) return;
      canvas.SetClip(run_start, y, end, y);
      canvas.SetBrushColor(run_colour);
      canvas.FillRect();
    };
    for (int32_t x = f.left; x <= f.right; ++x) {
      Rgb colour = kWhite;
      for (size_t m = 0; m < levels.size(); ++m) {
        // The boundary itself counts as inside, as it does in Outline. Each tint goes over the
        // result of the regions before it.
        if (levels[m].Between(x - f.left, y - f.top) <= 0.0) colour = Tinted(colour, regions[m].colour);
      }
      if (colour != run_colour) {
        close_run(x - 1);
        run_start = x;
        run_colour = colour;
      }
    }
    // The row's last run meets no further change of colour, so it is closed here.
    close_run(f.right);
  }
  canvas.ResetClip();
}

// The boundary |R| = 1 by marching squares: in each cell, the points where |R| − 1 changes
// sign along its edges (linearly between the corners), joined in pairs; a saddle's pairs are
// chosen by the cell's mean.
void Outline(Canvas& canvas, const View& view, const Levels& levels) {
  const StabilityFrame& f = view.frame;
  for (int32_t j = 0; j + 1 < levels.rows(); ++j) {
    for (int32_t i = 0; i + 1 < levels.columns(); ++i) {
      const double a = levels.At(i, j), b = levels.At(i + 1, j);
      const double c = levels.At(i + 1, j + 1), d = levels.At(i, j + 1);
      // One bit for each corner inside: a is 8, b 4, c 2, d 1. At 0 and 15 all corners agree and
      // no edge is crossed.
      const int index = (a <= 0) << 3 | (b <= 0) << 2 | (c <= 0) << 1 | (d <= 0);
      if (index == 0 || index == 15) continue;
      const double x0 = f.left + i * kCell, y0 = f.top + j * kCell;
      // The crossing's distance from u's end, in pixels. It is asked for only where the two ends
      // lie on different sides, so u − v is never 0. For u = −0.25 and v = 0.75 it is a quarter of
      // the edge, 0.5 pixel.
      const auto cross = [](double u, double v) { return u / (u - v) * kCell; };
      // The edges: 0 top (a–b), 1 right (b–c), 2 bottom (d–c), 3 left (a–d).
      const auto point = [&](int edge) -> SketchPoint {
        double px = x0, py = y0;
        switch (edge) {
          case 0: px += cross(a, b); break;
          case 1: px += kCell; py += cross(b, c); break;
          case 2: px += cross(d, c); py += kCell; break;
          default: py += cross(a, d); break;
        }
        return {static_cast<int32_t>(std::lround(px)), static_cast<int32_t>(std::lround(py))};
      };
      const auto segment = [&](int from, int to) {
        const SketchPoint p = point(from), q = point(to);
        canvas.MoveTo(p.x, p.y);
        canvas.LineTo(q.x, q.y);
      };
      const bool middle_inside = (a + b + c + d) / 4 <= 0;
      switch (index) {
        // An index and 15 minus it cross the same edges and share a case: 1 and 14 both cut off
        // corner d.
        case 1: case 14: segment(2, 3); break;
        case 2: case 13: segment(1, 2); break;
        case 3: case 12: segment(1, 3); break;
        case 4: case 11: segment(0, 1); break;
        case 6: case 9: segment(0, 2); break;
        case 7: case 8: segment(0, 3); break;
        case 5:  // b and d inside
          // With the middle inside, b and d join through it and the segments cut off a and c;
          // otherwise they cut off b and d.
          if (middle_inside) { segment(3, 0); segment(1, 2); } else { segment(0, 1); segment(2, 3); }
          break;
        default:  // 10: a and c inside
          if (middle_inside) { segment(0, 1); segment(2, 3); } else { segment(3, 0); segment(1, 2); }
          break;
      }
    }
  }
}

void Line(Canvas& canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
}

void DrawAxes(Canvas& canvas, const View& view, const std::vector<Tick>& re_ticks,
              const std::vector<Tick>& im_ticks) {
  const StabilityFrame& f = view.frame;
  canvas.SetPenWidth(1);
  canvas.SetClip(f.left, f.top, f.right, f.bottom);
  for (const Tick& tick : re_ticks) {
    canvas.SetPenColor(tick.value == 0 ? kAxisColor : kGridColor);
    // The line's end lies one pixel past the frame; the clip holds the drawing inside.
    Line(canvas, view.X(tick.value), f.top, view.X(tick.value), f.bottom + 1);
  }
  for (const Tick& tick : im_ticks) {
    canvas.SetPenColor(tick.value == 0 ? kAxisColor : kGridColor);
    Line(canvas, f.left, view.Y(tick.value), f.right + 1, view.Y(tick.value));
  }
  canvas.ResetClip();
}

void DrawFrameAndLabels(Canvas& canvas, const View& view, const std::vector<Tick>& re_ticks,
                        const std::vector<Tick>& im_ticks) {
  const StabilityFrame& f = view.frame;
  canvas.SetPenWidth(1);
  canvas.SetPenColor(kFrameColor);
  canvas.MoveTo(f.left, f.top);
  canvas.LineTo(f.right, f.top);
  canvas.LineTo(f.right, f.bottom);
  canvas.LineTo(f.left, f.bottom);
  canvas.LineTo(f.left, f.top);
  for (const Tick& tick : re_ticks) {
    const int32_t x = view.X(tick.value);
    // Labels stand outside the plot, so no clip is set here and ticks beyond the frame are left
    // out by this test.
    if (x < f.left || x > f.right) continue;
    canvas.SetPenColor(kFrameColor);
    Line(canvas, x, f.bottom + 1, x, f.bottom + 1 + kTickLength);
    DrawText(canvas, x - TextWidth(tick.label) / 2, f.bottom + 1 + kTickLength + kLabelGap,
             tick.label, kLabelColor);
  }
  for (const Tick& tick : im_ticks) {
    const int32_t y = view.Y(tick.value);
    if (y < f.top || y > f.bottom) continue;
    canvas.SetPenColor(kFrameColor);
    Line(canvas, f.left - 1, y, f.left - 1 - kTickLength, y);
    // Subtracting the text's width lines the labels up at their right ends, whatever their length.
    DrawText(canvas, f.left - 1 - kTickLength - kLabelGap - TextWidth(tick.label) + 1,
             y - kGlyphHeight / 2, tick.label, kLabelColor);
  }
}

// The dots go first, so that the start's crosses stay whole on top of them.
void DrawMarks(Canvas& canvas, const View& view, const StabilityRequest& request) {
  const StabilityFrame& f = view.frame;
  canvas.SetClip(f.left, f.top, f.right, f.bottom);
  canvas.SetPenColor(kAlongColor);
  canvas.SetPenWidth(3);
  for (const std::complex<double> z : request.along) {
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) continue;
    // One pixel up and left centres the 3-pixel pen on the value.
    const int32_t x = view.X(z.real()) - 1, y = view.Y(z.imag()) - 1;
    Line(canvas, x, y, x + 1, y);
  }
  canvas.SetPenColor(kStartColor);
  canvas.SetPenWidth(2);
  for (const std::complex<double> z : request.start) {
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) continue;
    const int32_t x = view.X(z.real()), y = view.Y(z.imag());
    Line(canvas, x - kCrossHalf, y - kCrossHalf, x + kCrossHalf, y + kCrossHalf);
    Line(canvas, x - kCrossHalf, y + kCrossHalf, x + kCrossHalf, y - kCrossHalf);
  }
  canvas.ResetClip();
}

}  // namespace

// Uses the same ViewOf as the drawing, so its numbers fit the picture made from the same request.
StabilityFrame StabilityFrameOf(const StabilityRequest& request) { return ViewOf(request).frame; }

Bitmap DrawStabilityPicture(const StabilityRequest& request, Sketch* sketch) {
  Canvas canvas(request.width, request.height);
  // Before the first fill, so that the sketch can take in the background too.
  if (sketch != nullptr) canvas.KeepSketch();
  canvas.SetBrushColor(kWhite);
  canvas.FillRect();
  const View view = ViewOf(request);
  const StabilityFrame& f = view.frame;
  const int most_re = std::max(1, (f.right - f.left) / 60);
  const int most_im = std::max(1, (f.bottom - f.top) / 45);
  const std::vector<Tick> re_ticks = LinearTicks(f.re_low, f.re_high, most_re);
  const std::vector<Tick> im_ticks = LinearTicks(f.im_low, f.im_high, most_im);
  std::vector<Levels> levels;
  // Each region must carry a tableau, as its pointer is dereferenced here. levels[m] belongs to
  // regions[m], a pairing that the filling and the outlines rely on.
  for (const StabilityRegion& region : request.regions) levels.emplace_back(*region.tableau, view);
  FillRegions(canvas, view, levels, request.regions);
  DrawAxes(canvas, view, re_ticks, im_ticks);
  // The grid's last nodes can lie beyond the frame, and the clip cuts off the outline there.
  canvas.SetClip(f.left, f.top, f.right, f.bottom);
  canvas.SetPenWidth(kOutlineWidth);
  for (size_t m = 0; m < levels.size(); ++m) {
    canvas.SetPenColor(request.regions[m].colour);
    Outline(canvas, view, levels[m]);
  }
  canvas.ResetClip();
  DrawMarks(canvas, view, request);
  DrawFrameAndLabels(canvas, view, re_ticks, im_ticks);
  if (sketch != nullptr) *sketch = *canvas.sketch();
  return canvas.bitmap();
}

}  // namespace odestep
