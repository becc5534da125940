/*
 * Turns calculated curves and a two-component field into a picture in two stages. PlaneExtent fits
 * a rectangle to the curves, PlaneFrame turns it into axes, and ShownRect reads back the range
 * those axes cover. DirectionSegments and ZeroContour then sample the caller's functions over a
 * rectangle and return segments in data units. DrawPhasePlane evaluates no function: it rebuilds
 * the frame from the request's rectangle and size, then maps and paints the given segments, so
 * these should be computed for that same frame. The drawing helpers share the canvas's pen, which
 * makes the order of their calls matter.
 */
#include "display/phase_plane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace odestep {
namespace {

// A segment's half length, as a share of its cell: neighbours never touch.
constexpr double kSegmentHalf = 0.35;
// The second nullcline is dashed: its segments are drawn in alternate squares of this many
// pixels, whichever way it runs.
constexpr int32_t kDashPixels = 6;
// Pixels either side of the centre, so a mark is 2 * 3 + 1 = 7 pixels wide.
constexpr int32_t kMarkHalf = 3;  // pixels

constexpr Rgb kFieldColour = RgbOf(170, 170, 170);
constexpr Rgb kMarkColour = RgbOf(0, 0, 0);

bool Finite(PlanePoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Where the edge from a (value va) to b (value vb) crosses zero; the signs differ.
PlanePoint Crossing(PlanePoint a, double va, PlanePoint b, double vb) {
  // Because the signs differ, the divisor is not zero and t lies between 0 and 1. With va = -1 and
  // vb = 3, t = -1 / -4 = 0.25, a quarter of the way from a to b.
  const double t = va / (va - vb);
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

// Draws with whatever pen width and colour the caller has set.
void DrawSegment(Canvas& canvas, const GraphFrame& frame, const PlaneSegment& segment) {
  const PixelPoint from = frame.Map(segment.from.x, segment.from.y);
  const PixelPoint to = frame.Map(segment.to.x, segment.to.y);
  canvas.MoveTo(from.x, from.y);
  canvas.LineTo(to.x, to.y);
  // The extra step also gives a segment whose two ends map to the same pixel one visible dot.
  canvas.LineTo(to.x + 1, to.y);  // LineTo leaves out its end
}

// The midpoint decides for the whole segment, which is drawn entire or not at all. A midpoint at
// pixel (13, 7) falls in square (2, 1), whose sum 3 is odd, so it is skipped; (13, 13) falls in
// (2, 2) and is drawn.
bool InDash(const GraphFrame& frame, const PlaneSegment& s) {
  const PixelPoint middle = frame.Map((s.from.x + s.to.x) / 2, (s.from.y + s.to.y) / 2);
  return ((middle.x / kDashPixels + middle.y / kDashPixels) & 1) == 0;
}

// The field's direction: a dot at each segment's head.
void DrawHead(Canvas& canvas, const GraphFrame& frame, const PlaneSegment& segment) {
  const PixelPoint head = frame.Map(segment.to.x, segment.to.y);
  canvas.SetPenWidth(2);
  canvas.MoveTo(head.x, head.y);
  canvas.LineTo(head.x + 1, head.y);
  // The field loop sets width 1 just once, so the next DrawSegment relies on this reset.
  canvas.SetPenWidth(1);
}

void DrawSquare(Canvas& canvas, const GraphFrame& frame, PlanePoint p, bool filled) {
  const PixelPoint c = frame.Map(p.x, p.y);
  canvas.SetPenWidth(1);
  canvas.SetPenColor(kMarkColour);
  if (filled) {
    for (int32_t row = -kMarkHalf; row <= kMarkHalf; ++row) {
      canvas.MoveTo(c.x - kMarkHalf, c.y + row);
      // One past the right edge, since LineTo leaves out its end; without it the filled square
      // would be a column narrower than the hollow one.
      canvas.LineTo(c.x + kMarkHalf + 1, c.y + row);
    }
    return;
  }
  // Each side omits its last pixel, which the next side paints as its first; the closing side ends
  // on the corner where the outline began.
  canvas.MoveTo(c.x - kMarkHalf, c.y - kMarkHalf);
  canvas.LineTo(c.x + kMarkHalf, c.y - kMarkHalf);
  canvas.LineTo(c.x + kMarkHalf, c.y + kMarkHalf);
  canvas.LineTo(c.x - kMarkHalf, c.y + kMarkHalf);
  canvas.LineTo(c.x - kMarkHalf, c.y - kMarkHalf);
}

}  // namespace

PlaneRect PlaneExtent(const std::vector<PlaneCurve>& curves) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // Starts inside out, so that the first finite point sets all four bounds. If low is still above
  // high after the loop, no point was finite and the all-zero rectangle is returned.
  PlaneRect r{kInfinity, -kInfinity, kInfinity, -kInfinity};
  for (const PlaneCurve& curve : curves) {
    for (int32_t i = 0; i <= curve.n; ++i) {
      const PlanePoint p{At(*curve.xs, i), At(*curve.ys, i)};
      if (!Finite(p)) continue;
      r = {std::min(r.x_low, p.x), std::max(r.x_high, p.x), std::min(r.y_low, p.y),
           std::max(r.y_high, p.y)};
    }
  }
  if (r.x_low > r.x_high) return {};
  // The margin is taken of each half apart, so that it cannot overflow where the span would.
  const auto widened = [](double low, double high) {
    // For 0 to 10 the margin is (5 - 0) * 2 * 0.1 = 1, giving -1 to 11. A single value has margin
    // 0 and is left to FramedSpan to widen.
    const double margin = (high / 2 - low / 2) * 2 * kPlaneMargin;
    return FramedSpan(low - margin, high + margin);
  };
  const auto [x_low, x_high] = widened(r.x_low, r.x_high);
  const auto [y_low, y_high] = widened(r.y_low, r.y_high);
  return {x_low, x_high, y_low, y_high};
}

std::vector<PlaneSegment> DirectionSegments(const PlaneRect& rect, int32_t columns, int32_t rows,
                                            const PlaneField& field) {
  std::vector<PlaneSegment> segments;
  const double cell_x = (rect.x_high - rect.x_low) / columns;
  const double cell_y = (rect.y_high - rect.y_low) / rows;
  for (int32_t row = 0; row < rows; ++row) {
    const double y = rect.y_low + (row + 0.5) * cell_y;
    for (int32_t column = 0; column < columns; ++column) {
      const double x = rect.x_low + (column + 0.5) * cell_x;
      const std::optional<std::pair<double, double>> f = field(x, y);
      if (!f) continue;
      // In cells as the unit, so that the length is the same on screen in both directions.
      const double u = f->first / cell_x;
      const double v = f->second / cell_y;
      const double length = std::hypot(u, v);
      // Dividing by the length below needs it finite and nonzero. This also drops every segment of
      // an all-zero rectangle, whose zero cell sizes make u and v infinite or NaN.
      if (!std::isfinite(length) || length == 0.0) continue;
      // Multiplying by the cell size returns to data units. With cells 2 by 1 and f = (6, 4), u =
      // 3, v = 4 and the length is 5, so dx = 0.35 * 3 / 5 * 2 = 0.42 and dy = 0.28.
      const double dx = kSegmentHalf * u / length * cell_x;
      const double dy = kSegmentHalf * v / length * cell_y;
      segments.push_back({{x - dx, y - dy}, {x + dx, y + dy}});
    }
  }
  return segments;
}

std::vector<PlaneSegment> ZeroContour(const PlaneRect& rect, int32_t columns, int32_t rows,
                                      const PlaneSide& side) {
  // A grid of cells has one more node than cells in each direction; the values are stored row by
  // row with this stride.
  const auto width = static_cast<size_t>(columns) + 1;
  const auto node = [&](int32_t i, int32_t j) {
    return PlanePoint{rect.x_low + (rect.x_high - rect.x_low) * i / columns,
                      rect.y_low + (rect.y_high - rect.y_low) * j / rows};
  };
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> values(width * (static_cast<size_t>(rows) + 1), kNone);
  for (int32_t j = 0; j <= rows; ++j) {
    for (int32_t i = 0; i <= columns; ++i) {
      const PlanePoint p = node(i, j);
      // Each node is evaluated once, here, though up to four cells use it. A fault is stored as
      // NaN, so the finite test below rejects it together with infinite values.
      values[static_cast<size_t>(j) * width + static_cast<size_t>(i)] = side(p.x, p.y).value_or(kNone);
    }
  }
  std::vector<PlaneSegment> segments;
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < columns; ++i) {
      // Corners counter-clockwise from the lower left; edge k runs from corner k to k + 1.
      const std::array<PlanePoint, 4> corner = {node(i, j), node(i + 1, j), node(i + 1, j + 1),
                                                node(i, j + 1)};
      // Must list the corners in the same order as `corner`, or values would be paired with the
      // wrong points.
      static constexpr std::array<std::array<int32_t, 2>, 4> kOffsets = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
      std::array<double, 4> value{};
      bool usable = true;
      for (size_t k = 0; k < 4; ++k) {
        const auto ci = static_cast<size_t>(i + kOffsets[k][0]);
        const auto cj = static_cast<size_t>(j + kOffsets[k][1]);
        value[k] = values[cj * width + ci];
        usable = usable && std::isfinite(value[k]);
      }
      if (!usable) continue;
      // Zero counts as positive, so that a contour along a grid line is crossed once.
      std::array<bool, 4> positive{};
      for (size_t k = 0; k < 4; ++k) positive[k] = value[k] >= 0.0;
      std::vector<PlanePoint> crossings;
      for (size_t k = 0; k < 4; ++k) {
        const size_t next = (k + 1) % 4;
        if (positive[k] == positive[next]) continue;
        crossings.push_back(Crossing(corner[k], value[k], corner[next], value[next]));
      }
      // Going round the four corners the sign changes an even number of times, so there are 0, 2
      // or 4 crossings; with none the contour misses the cell.
      if (crossings.size() == 2) {
        segments.push_back({crossings[0], crossings[1]});
      } else if (crossings.size() == 4) {
        // A saddle: the centre's sign says which corners the contour cuts off. Crossing k lies
        // on edge k; with corner 0 on the centre's side, corners 1 and 3 are cut off.
        const double centre = (value[0] + value[1] + value[2] + value[3]) / 4;
        // Corner values 3, -1, 1, -1 average 0.5, on corner 0's side, so corners 1 and 3 are cut
        // off. With 1, -3, 1, -1 the average is -0.5 and corners 0 and 2 are cut off instead.
        if ((centre >= 0.0) == positive[0]) {
          segments.push_back({crossings[0], crossings[1]});
          segments.push_back({crossings[2], crossings[3]});
        } else {
          segments.push_back({crossings[3], crossings[0]});
          segments.push_back({crossings[1], crossings[2]});
        }
      }
    }
  }
  return segments;
}

GraphFrame PlaneFrame(const PlaneRect& rect, int32_t width, int32_t height) {
  // A fixed name keeps the frame independent of the request's x_name. In the pixel font all digits
  // are equally wide, so any "y" with one digit needs the same room.
  return RangeFrame(rect.x_low, rect.x_high, rect.y_low, rect.y_high, width, height, "y4");
}

PlaneRect ShownRect(const GraphFrame& frame) {
  return {frame.x_low, frame.x_high, frame.y_low, frame.y_high};
}

Bitmap DrawPhasePlane(const PhasePlaneRequest& request, Sketch* sketch) {
  Canvas canvas(request.width, request.height);
  if (sketch) canvas.KeepSketch();
  const GraphFrame frame = PlaneFrame(request.rect, request.width, request.height);
  DrawAxes(canvas, frame, request.x_name, request.y_name);
  // Set only after DrawAxes, because the labels lie in the margins outside this rectangle;
  // everything later is cut at the plot's edges.
  canvas.SetClip(frame.left, frame.top, frame.right, frame.bottom);
  canvas.SetPenWidth(1);
  canvas.SetPenColor(kFieldColour);
  for (const PlaneSegment& segment : request.field) {
    DrawSegment(canvas, frame, segment);
    DrawHead(canvas, frame, segment);
  }
  canvas.SetPenWidth(2);
  canvas.SetPenColor(kFirstNullclineColour);
  for (const PlaneSegment& segment : request.first_nullcline) DrawSegment(canvas, frame, segment);
  canvas.SetPenColor(kSecondNullclineColour);
  for (const PlaneSegment& segment : request.second_nullcline) {
    if (InDash(frame, segment)) DrawSegment(canvas, frame, segment);
  }
  for (const PlaneCurve& curve : request.curves) {
    canvas.SetPenWidth(curve.pen_width);
    canvas.SetPenColor(curve.colour);
    DrawCurve(canvas, frame, *curve.xs, *curve.ys, curve.n);
  }
  for (const PlanePoint& start : request.starts) DrawSquare(canvas, frame, start, true);
  for (const PlaneMark& mark : request.marks) DrawSquare(canvas, frame, mark.point, false);
  // The canvas's sketch is dereferenced only under the condition that had KeepSketch called above.
  if (sketch) *sketch = *canvas.sketch();
  return canvas.bitmap();
}

}  // namespace odestep
