/*
 * Draws axes and solution curves on a Picture's canvas. Each drawing function takes the same
 * PlotGeometry, and curve points pass through MapPoint to become pixels. ClearGraph wipes the
 * picture and redraws the axes, after which DrawSelected calls lay curves over one another. Pen
 * width and colour stay on the canvas between calls, so one function's settings carry over to the
 * next.
 */
#include "display/graph_plotter.h"

#include <array>

#include "numeric/checked_integer.h"
#include "numeric/rounding.h"

namespace odestep {
namespace {

// The axes reach one unit beyond the outermost ticks, -5 ... 5.
constexpr int32_t kAxisUnits = 6;
constexpr int32_t kTickUnits = 5;
constexpr int32_t kTickHalfLength = 2;
constexpr int kCurvePenWidth = 2;

void Line(Canvas& canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
}

}  // namespace

// The unit follows the width alone. At width 511 each half axis is 6 * 41 = 246 pixels, which
// leaves 9 of the 255 left of the origin.
PlotGeometry ComputePlotGeometry(int32_t image_width, int32_t image_height) {
  return {image_width / 2, image_height / 2, CheckedSub(image_width / 12, 1)};
}

PixelPoint MapPoint(const PlotGeometry& geometry, double x, double y) {
  const Extended unit = geometry.UnitPixels;
  const int32_t px = RoundToInt32(unit * x + geometry.OriginX);
  // Subtracted because pixel rows grow downward while y grows upward.
  const int32_t py = RoundToInt32(Extended(geometry.OriginY) - unit * y);
  return {px, py};
}

void ClearGraph(Picture& picture, const PlotGeometry& geometry) {
  Canvas& canvas = picture.Surface();
  canvas.SetBrushColor(kWhite);
  canvas.FillRect();
  // The pen width is not reset here, so after DrawSelected the axes come out two pixels wide.
  canvas.SetPenColor(kBlack);
  DrawAxes(canvas, geometry);
}

void DrawAxes(Canvas& canvas, const PlotGeometry& geometry) {
  const int32_t ox = geometry.OriginX;
  const int32_t oy = geometry.OriginY;
  const int32_t reach = CheckedMul(kAxisUnits, geometry.UnitPixels);
  Line(canvas, CheckedSub(ox, reach), oy, CheckedAdd(ox, reach), oy);
  Line(canvas, ox, CheckedSub(oy, reach), ox, CheckedAdd(oy, reach));
  for (int32_t i = -kTickUnits; i <= kTickUnits; ++i) {
    const int32_t offset = CheckedMul(i, geometry.UnitPixels);
    const int32_t tick_x = CheckedAdd(ox, offset);
    Line(canvas, tick_x, CheckedSub(oy, kTickHalfLength), tick_x,
         CheckedAdd(oy, kTickHalfLength));
    const int32_t tick_y = CheckedAdd(oy, offset);
    Line(canvas, CheckedSub(ox, kTickHalfLength), tick_y, CheckedAdd(ox, kTickHalfLength),
         tick_y);
  }
}

void DrawCurve(Picture& picture, const PlotGeometry& geometry, const SolutionColumn& xs,
               const SolutionColumn& ys, int32_t division_count) {
  Canvas& canvas = picture.Surface();
  const PixelPoint start = MapPoint(geometry, At(xs, 0), At(ys, 0));
  canvas.MoveTo(start.x, start.y);
  // Both columns need rows 0 to division_count; a count of 0 only moves the pen.
  for (int32_t i = 1; i <= division_count; ++i) {
    const PixelPoint next = MapPoint(geometry, At(xs, i), At(ys, i));
    canvas.LineTo(next.x, next.y);
  }
}

void DrawSelected(Picture& picture, const PlotGeometry& geometry, const SolutionTable& table,
                  int32_t division_count, int method_index) {
  Canvas& canvas = picture.Surface();
  // Set before the index test, so even a rejected index creates the picture and leaves this width
  // behind.
  canvas.SetPenWidth(kCurvePenWidth);
  const int32_t method_count = MethodSet().size();
  // An index equal to method_count is valid and picks the closed form. kMethodColors has four
  // entries, so method_count must not exceed 3.
  if (method_index < 0 || method_index > method_count) return;
  canvas.SetPenColor(kMethodColors[static_cast<size_t>(method_index)]);
  DrawCurve(picture, geometry, table.XValues, ColumnOfSlot(table, method_index, method_count),
            division_count);
}

}  // namespace odestep
