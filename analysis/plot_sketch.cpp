#include "analysis/plot_sketch.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "numeric/methods.h"

namespace odestep::analysis {
namespace {

// The sketch's own pixels: a page's width makes about five of them a point, which keeps a
// rounded coordinate finer than the printer's pen.
constexpr int32_t kWidth = 1000;
constexpr int32_t kHeight = 620;
constexpr SketchRect kArea{110, 60, 970, 540};  // the plotted region, frame included
constexpr int32_t kLabelHeight = 13;            // a tick label's digits
constexpr int32_t kTitleHeight = 17;
constexpr int32_t kTickLength = 8;
constexpr int32_t kLabelGap = 8;
constexpr int32_t kDash = 14;  // the rounding level's dash and its gap, in the sketch's pixels
constexpr Rgb kInk = 0xff000000;
constexpr Rgb kGrid = 0xffd8d8d8;

// A label's box is only as wide as needed to centre its ink; each character counts as a
// digit, about 0.6 of the height, a full-width one as two.
int32_t LabelWidth(const std::string& text, int32_t height) {
  int32_t columns = 0;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    columns += length >= 3 ? 2 : 1;
    i += length;
  }
  return columns * height * 6 / 10;
}

SketchText Label(std::string text, int32_t centre_x, int32_t top, int32_t height) {
  const int32_t width = LabelWidth(text, height);
  return {{centre_x - width / 2, top, centre_x + width - width / 2, top + height - 1},
          std::move(text), kInk};
}

// Right-aligned to `right`, centred on `middle_y`.
SketchText LabelLeftOf(std::string text, int32_t right, int32_t middle_y) {
  const int32_t width = LabelWidth(text, kLabelHeight);
  return {{right - width, middle_y - kLabelHeight / 2, right, middle_y + kLabelHeight / 2},
          std::move(text), kInk};
}

SketchStroke Segment(SketchPoint from, SketchPoint to, Rgb colour, int32_t width = 1) {
  return {colour, width, {0, 0, kWidth - 1, kHeight - 1}, {from, to}};
}

class Frame {
 public:
  explicit Frame(const Plot& plot) : x_(plot.x_axis), y_(plot.y_axis) {}

  int32_t X(double value) const { return Scaled(value, x_, kArea.left, kArea.right); }
  int32_t Y(double value) const { return Scaled(value, y_, kArea.bottom, kArea.top); }

 private:
  static int32_t Scaled(double value, const PlotAxis& axis, int32_t from, int32_t to) {
    const double span = axis.high - axis.low;
    const double part = span > 0 ? (value - axis.low) / span : 0.5;
    return from + static_cast<int32_t>(std::lround(part * (to - from)));
  }
  const PlotAxis& x_;
  const PlotAxis& y_;
};

void AddAxes(const Plot& plot, const Frame& frame, std::vector<SketchItem>& items) {
  for (const Tick& tick : plot.x_axis.ticks) {
    const int32_t x = frame.X(tick.value);
    if (x < kArea.left || x > kArea.right) continue;
    items.emplace_back(Segment({x, kArea.top}, {x, kArea.bottom}, kGrid));
    items.emplace_back(Segment({x, kArea.bottom}, {x, kArea.bottom + kTickLength}, kInk));
    items.emplace_back(Label(tick.label, x, kArea.bottom + kTickLength + kLabelGap, kLabelHeight));
  }
  for (const Tick& tick : plot.y_axis.ticks) {
    const int32_t y = frame.Y(tick.value);
    if (y < kArea.top || y > kArea.bottom) continue;
    items.emplace_back(Segment({kArea.left, y}, {kArea.right, y}, kGrid));
    items.emplace_back(Segment({kArea.left - kTickLength, y}, {kArea.left, y}, kInk));
    items.emplace_back(LabelLeftOf(tick.label, kArea.left - kTickLength - kLabelGap, y));
  }
  items.emplace_back(SketchStroke{kInk, 1, {0, 0, kWidth - 1, kHeight - 1},
                                  {{kArea.left, kArea.top}, {kArea.right, kArea.top},
                                   {kArea.right, kArea.bottom}, {kArea.left, kArea.bottom},
                                   {kArea.left, kArea.top}}});
  const int32_t middle = (kArea.left + kArea.right) / 2;
  items.emplace_back(Label(plot.title, middle, 10, kTitleHeight));
  items.emplace_back(Label(plot.y_axis.title, kArea.left + LabelWidth(plot.y_axis.title,
                                                                      kLabelHeight) / 2,
                           kArea.top - kLabelHeight - kLabelGap, kLabelHeight));
  items.emplace_back(Label(plot.x_axis.title, middle, kHeight - kLabelHeight - 12, kLabelHeight));
}

// The points of a line that it has, in order: a missing point joins its neighbours.
std::vector<SketchPoint> LinePoints(const Plot& plot, const PlotLine& line, const Frame& frame) {
  const std::vector<double>& xs = LineX(plot, line);
  std::vector<SketchPoint> points;
  for (size_t i = 0; i < xs.size() && i < line.y.size(); ++i) {
    if (std::isnan(line.y[i])) continue;
    const SketchPoint point{frame.X(xs[i]), frame.Y(line.y[i])};
    if (points.empty() || points.back() != point) points.push_back(point);
  }
  return points;
}

// The dashes of a polyline, each a stroke of its own, kDash on and kDash off along its length.
void AddDashed(const std::vector<SketchPoint>& points, const SketchStroke& pen,
               std::vector<SketchItem>& items) {
  double along = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    const double dx = points[i].x - points[i - 1].x;
    const double dy = points[i].y - points[i - 1].y;
    const double length = std::hypot(dx, dy);
    for (double at = 0; at < length;) {
      const double phase = std::fmod(along + at, 2.0 * kDash);
      const double step = std::min(length - at, (phase < kDash ? kDash : 2.0 * kDash) - phase);
      if (phase < kDash) {
        const auto point = [&](double t) {
          return SketchPoint{points[i - 1].x + static_cast<int32_t>(std::lround(dx * t / length)),
                             points[i - 1].y + static_cast<int32_t>(std::lround(dy * t / length))};
        };
        SketchStroke dash = pen;
        dash.points = {point(at), point(at + step)};
        items.emplace_back(std::move(dash));
      }
      at += step;
    }
    along += length;
  }
}

}  // namespace

PrintGraph PlotGraph(const Plot& plot) {
  PrintGraph graph{Sketch{kWidth, kHeight, {}}, {}};
  std::vector<SketchItem>& items = graph.sketch.items;
  const Frame frame(plot);
  AddAxes(plot, frame, items);
  // Clipped inside the frame: a point's pen reaches right and down from it.
  for (const PlotLine& line : plot.lines) {
    const Rgb colour = line.method ? MethodOf(*line.method).colour : kRoundingLevelColour;
    const SketchStroke pen{colour, line.width,
                           {kArea.left + 1, kArea.top + 1, kArea.right - 1, kArea.bottom - 1},
                           {}};
    std::vector<SketchPoint> points = LinePoints(plot, line, frame);
    for (SketchPoint& point : points) {
      point.x -= line.width / 2;
      point.y -= line.width / 2;
    }
    if (line.method) {
      SketchStroke stroke = pen;
      stroke.points = std::move(points);
      // A lone point is a stroke that stays where it is.
      if (stroke.points.size() == 1) stroke.points.push_back(stroke.points.front());
      if (!stroke.points.empty()) items.emplace_back(std::move(stroke));
    } else {
      AddDashed(points, pen, items);
    }
    graph.key.emplace_back(colour, line.label);
  }
  return graph;
}

}  // namespace odestep::analysis
