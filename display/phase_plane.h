#pragma once

// The phase plane of two components of a system: the rectangle the calculated points span, the
// direction field as short segments on a grid, the nullclines as the zero contours of each
// component's side, and the picture with the trajectories over them. Everything is in data
// units until it is drawn through the own graph's frame (display/own_graph.h).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/canvas.h"
#include "display/own_graph.h"
#include "numeric/solution_table.h"

namespace odestep {

struct PlanePoint {
  double x = 0.0;
  double y = 0.0;
};

struct PlaneSegment {
  PlanePoint from;
  PlanePoint to;
};

struct PlaneRect {
  double x_low = 0.0;
  double x_high = 0.0;
  double y_low = 0.0;
  double y_high = 0.0;
  bool Holds(PlanePoint p) const {
    return p.x >= x_low && p.x <= x_high && p.y >= y_low && p.y <= y_high;
  }
};

// Rows 0 … n of two columns as the points (xs[i], ys[i]), drawn in a method's colour and pen.
struct PlaneCurve {
  const SolutionColumn* xs = nullptr;
  const SolutionColumn* ys = nullptr;
  int32_t n = 0;
  Rgb colour = 0;
  int32_t pen_width = 2;
};

// Each side of the margin, as a share of the span, so that a curve does not run along the frame.
inline constexpr double kPlaneMargin = 0.1;

// The finite points of the curves, widened by kPlaneMargin of each span; a span of nothing (a
// curve that stays at a point) is widened as the own graph widens it. The one rectangle the
// field, the nullclines and anything else found "in the plotted region" is looked for in.
PlaneRect PlaneExtent(const std::vector<PlaneCurve>& curves);

// The two sides (f_first, f_second) at a point of the plane, or nothing where one faults.
using PlaneField = std::function<std::optional<std::pair<double, double>>(double x, double y)>;
// One side at a point, or nothing where it faults.
using PlaneSide = std::function<std::optional<double>(double x, double y)>;

// The field at the centres of a columns × rows grid over `rect`, each as a segment through its
// centre along (f1, f2), its length a fixed share of a cell whatever the field's size: the
// direction alone is shown. No segment where the field faults, is not finite or is zero.
std::vector<PlaneSegment> DirectionSegments(const PlaneRect& rect, int32_t columns, int32_t rows,
                                            const PlaneField& field);

// Where `side` is zero, by marching squares over a columns × rows grid of cells: each cell
// whose corners' signs differ gives one or two segments between the interpolated crossings of
// its edges (a cell whose diagonal corners agree is split by the sign at its centre). A cell
// with a corner that faults or is not finite gives none.
std::vector<PlaneSegment> ZeroContour(const PlaneRect& rect, int32_t columns, int32_t rows,
                                      const PlaneSide& side);

// A point to mark (an equilibrium, a start), with a name for the caption.
struct PlaneMark {
  PlanePoint point;
  std::string name;
};

struct PhasePlaneRequest {
  PlaneRect rect;
  std::string x_name = "y1";  // the axes' names, in the pixel font
  std::string y_name = "y2";
  std::vector<PlaneSegment> field{};                 // under everything
  std::vector<PlaneSegment> first_nullcline{};       // f_first = 0
  std::vector<PlaneSegment> second_nullcline{};      // f_second = 0
  std::vector<PlaneCurve> curves{};                  // in the order drawn, the last on top
  std::vector<PlanePoint> starts{};                  // the clicked starts, each a small square
  std::vector<PlaneMark> marks{};                    // each a small hollow square
  int32_t width = kOwnGraphWidth;
  int32_t height = kOwnGraphHeight;
};

// The frame the picture of `rect` is drawn in: its ticks may widen it.
GraphFrame PlaneFrame(const PlaneRect& rect, int32_t width, int32_t height);
// The rectangle a frame shows: where the field and the nullclines are wanted.
PlaneRect ShownRect(const GraphFrame& frame);

// White ground, frame and ticks, the field in grey with a dot at each head, the nullclines (the first solid, the second
// dashed, each in its own colour), the curves, the starts and the marks.
Bitmap DrawPhasePlane(const PhasePlaneRequest& request, Sketch* sketch = nullptr);

// The nullclines' colours, for a key beside the picture.
inline constexpr Rgb kFirstNullclineColour = RgbOf(70, 130, 220);
inline constexpr Rgb kSecondNullclineColour = RgbOf(230, 120, 40);

}  // namespace odestep
