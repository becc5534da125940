#pragma once

// The graph of a typed equation: axes scaled to the calculation's data with labelled ticks, the
// direction field of f as short slope segments, and any of the four columns in its method's
// colour. Everything is drawn here, the tick labels too (a small pixel font of the characters
// they use), so that every face shows and saves the same pixels.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "display/axis_ticks.h"
#include "display/canvas.h"
#include "display/graph_plotter.h"
#include "numeric/solution_table.h"

namespace odestep {

// The graph's size as designed; a face may report another.
inline constexpr int32_t kOwnGraphWidth = 560;
inline constexpr int32_t kOwnGraphHeight = 420;

// A column to draw: its values over the table's abscissae, in its method's colour and pen.
struct GraphColumn {
  const SolutionColumn* values = nullptr;
  Rgb colour = 0;
  int32_t pen_width = 2;
  // Written in the pixel font beside the column's last finite point, in its colour, where the
  // picture holds several components ("y1"); nothing where empty.
  std::string_view name{};
};

// Points marked on the curves, each a small square in `colour`: an embedded pair's accepted
// steps, which its column's grid values only interpolate.
struct GraphMarks {
  std::vector<double> x{};
  std::vector<double> y{};
  Rgb colour = 0;
};

// The side of a point mark, in pixels: odd, so that it centres on its point.
inline constexpr int32_t kPointMarkSize = 5;

// f at a point, or nothing where evaluating it faults (no segment is drawn there).
using SlopeAt = std::function<std::optional<double>(double x, double y)>;

// The map from data to pixels: the plot rectangle inside the margins that hold the labels, the
// data ranges (widened to the outermost ticks) and the ticks with their labels.
struct GraphFrame {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // the plot rectangle, in pixels
  double x_low = 0.0, x_high = 0.0, y_low = 0.0, y_high = 0.0;
  std::vector<Tick> x_ticks;
  std::vector<Tick> y_ticks;

  // Halves to even; far outside the rectangle a coordinate is clamped, never a fault.
  PixelPoint Map(double x, double y) const;
  // The abscissa under pixel column `pixel_x` (clamped to the rectangle).
  double AbscissaAt(int32_t pixel_x) const;
  // The ordinate on pixel row `pixel_y` (clamped to the rectangle).
  double OrdinateAt(int32_t pixel_y) const;
};

// The frame for rows 0 … n of `columns` in a picture of width × height pixels.
GraphFrame OwnGraphFrame(const SolutionTable& table, int32_t n,
                         const std::vector<GraphColumn>& columns, int32_t width, int32_t height);
GraphFrame OwnGraphFrame(const SolutionColumn& abscissae, int32_t n,
                         const std::vector<GraphColumn>& columns, int32_t width, int32_t height);
// The frame for data spanning x_low … x_high and y_low … y_high, an empty span widened.
// The span a frame shows for data from low to high: clamped at ±1e300, and an empty span
// widened by a unit either side (a tenth of the value for large values).
std::pair<double, double> FramedSpan(double low, double high);
// `x_name` is the name the frame leaves room for right of its x axis.
GraphFrame RangeFrame(double x_low, double x_high, double y_low, double y_high, int32_t width,
                      int32_t height, std::string_view x_name);

// A frame whose y axis carries log10 of its values, labelled at the powers of ten from
// 10^low_exponent to 10^high_exponent (a decade at least): Map(x, log10(v)) places a value v.
GraphFrame DecadeFrame(double x_low, double x_high, int low_exponent, int high_exponent,
                       int32_t width, int32_t height, std::string_view x_name);

struct OwnGraphRequest {
  const SolutionTable* table = nullptr;
  // A system's table keeps its abscissae apart; where given, these are drawn over, not the
  // table's.
  const SolutionColumn* abscissae = nullptr;
  int32_t n = 0;
  std::vector<GraphColumn> drawn{};   // in the order drawn, the last on top
  std::vector<GraphColumn> framed{};  // what the frame fits: the drawn ones, or all if none is
  std::vector<GraphMarks> marks{};     // over the curves, inside the frame
  bool direction_field = true;
  int32_t width = kOwnGraphWidth;
  int32_t height = kOwnGraphHeight;
};

// The whole picture: white ground, frame, ticks and labels, the direction field in grey under
// the curves, then the drawn columns. `slope` is asked only for the field. `sketch`, if given,
// receives the same drawing in vectors.
Bitmap DrawOwnGraph(const OwnGraphRequest& request, const SlopeAt& slope,
                    Sketch* sketch = nullptr);

// The parts of that picture, for another picture in the same frame (display/phase_plane.h):
// the grid, the ticks and their labels with the axes' names; a curve through the points
// (xs[i], ys[i]) of rows 0 … n, cut at the frame, a gap where a value is not finite.
void DrawAxes(Canvas& canvas, const GraphFrame& frame, std::string_view x_name,
              std::string_view y_name);
void DrawCurve(Canvas& canvas, const GraphFrame& frame, const SolutionColumn& xs,
               const SolutionColumn& ys, int32_t n);
// A filled square of kPointMarkSize centred on `centre`.
void DrawPointMark(Canvas& canvas, PixelPoint centre, Rgb colour);

}  // namespace odestep
