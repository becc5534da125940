#include "display/own_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "display/pixel_font.h"
#include "extended/extended.h"
#include "numeric/rounding.h"
#include "text/number_text.h"

namespace odestep {
namespace {

// Beyond these magnitudes the frame stops growing and a curve runs off it: the ticks and the
// scales stay finite, and no label needs more than a short exponent.
constexpr double kLargestFramed = 1e300;
// A span below this (relative to the values, or at all) cannot carry distinct ticks; it is
// treated as empty and widened by a unit, or by a tenth of the values where a unit would need
// labels of many digits.
constexpr double kLeastRelativeSpan = 1e-12;
constexpr double kLeastSpan = 1e-200;
constexpr double kUnitWideningLimit = 1e6;

// The layout, in pixels.
constexpr int32_t kOuterGap = 6;       // between a label and the picture's edge
constexpr int32_t kTickLength = 4;     // outward from the frame
constexpr int32_t kLabelGap = 3;       // between a tick and its label
constexpr int32_t kNameGap = 4;        // between the frame and an axis name
constexpr int32_t kXTickSpacing = 70;  // wished for between x ticks
constexpr int32_t kYTickSpacing = 40;
constexpr int32_t kLeastLabelGap = 10;  // between neighbouring x labels
// Longer fixed-point labels are rewritten in the exponent form.
constexpr size_t kLongestFixedLabel = 8;
constexpr int kMostSignificantDigits = 18;

constexpr int32_t kFieldColumns = 20;
constexpr int32_t kFieldRows = 15;
constexpr int32_t kFieldSegmentHalf = 7;  // a third of a cell at most, in small pictures
// Screen slopes steeper than this draw as vertical segments.
constexpr double kSteepestDrawn = 4294967296.0;  // 2^32

// Curve points far off the plot are cut there first, in unrounded pixels, so that the part
// that shows keeps its true direction.
constexpr int32_t kCutMargin = 4;
// Map's answer for a point farther than this off the rectangle.
constexpr int32_t kFarPixels = 1 << 24;

constexpr Rgb kGridColor = RgbOf(232, 232, 232);
constexpr Rgb kZeroLineColor = RgbOf(200, 200, 200);  // the axes through 0 a little darker
constexpr Rgb kFieldColor = RgbOf(180, 180, 180);
constexpr Rgb kFrameColor = RgbOf(96, 96, 96);
constexpr Rgb kLabelColor = RgbOf(40, 40, 40);

struct Range {
  double low = 0.0;
  double high = 0.0;
};

// The finite values of rows 0 … n of the columns; 0 … 0 if there are none.
Range DataRange(int32_t n, const std::vector<const SolutionColumn*>& columns) {
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const SolutionColumn* column : columns) {
    for (int32_t i = 0; i <= n; ++i) {
      const double value = At(*column, i);
      if (!std::isfinite(value)) continue;
      low = std::min(low, value);
      high = std::max(high, value);
    }
  }
  if (low > high) return {};
  return {low, high};
}

Range Framable(Range range) {
  const double low = std::clamp(range.low, -kLargestFramed, kLargestFramed);
  const double high = std::clamp(range.high, -kLargestFramed, kLargestFramed);
  const double magnitude = std::max(std::fabs(low), std::fabs(high));
  if (high - low >= std::max(magnitude * kLeastRelativeSpan, kLeastSpan)) return {low, high};
  const double middle = low / 2 + high / 2;
  const double half = magnitude < kUnitWideningLimit ? 1.0 : magnitude / 10;
  return {middle - half, middle + half};
}

size_t LongestLabel(const std::vector<Tick>& ticks) {
  size_t longest = 0;
  for (const Tick& tick : ticks) longest = std::max(longest, tick.label.size());
  return longest;
}

// Writes the labels with `digits` digits after the first in the exponent form; false if one of
// them would read as another value than its tick's.
bool ExponentLabels(std::vector<Tick>& ticks, int digits, double step) {
  const std::string templ = "%." + text::Format("%d", {digits}) + "e";
  for (Tick& tick : ticks) {
    tick.label = tick.value == 0 ? "0" : text::Format(templ, {tick.value});
    const double read = ToDouble(text::ReadFloat(tick.label));
    if (!(std::fabs(read - tick.value) <= step / 1000)) return false;
  }
  return true;
}

// Many decimals (a narrow range) or many digits (large values) make labels too wide for the
// margins; the exponent form with the fewest digits that still tell the ticks apart may be
// shorter.
std::vector<Tick> ReadableTicks(Range range, int most) {
  const std::vector<Tick> ticks = LinearTicks(range.low, range.high, most);
  if (LongestLabel(ticks) <= kLongestFixedLabel || ticks.size() < 2) return ticks;
  const double step = ticks[1].value - ticks[0].value;
  std::vector<Tick> exponent_ticks = ticks;
  for (int digits = 0; digits < kMostSignificantDigits; ++digits) {
    if (ExponentLabels(exponent_ticks, digits, step)) break;
  }
  return LongestLabel(exponent_ticks) < LongestLabel(ticks) ? exponent_ticks : ticks;
}

int32_t WidestLabel(const std::vector<Tick>& ticks) {
  int32_t widest = 0;
  for (const Tick& tick : ticks) widest = std::max(widest, TextWidth(tick.label));
  return widest;
}

// Pixel positions before rounding, in the extended format so that every processor rounds the
// same value.
Extended ColumnOf(const GraphFrame& frame, Extended x) {
  return Extended(frame.left) + (x - frame.x_low) * Extended(frame.right - frame.left) /
                                    (Extended(frame.x_high) - frame.x_low);
}

Extended RowOf(const GraphFrame& frame, Extended y) {
  return Extended(frame.bottom) - (y - frame.y_low) * Extended(frame.bottom - frame.top) /
                                      (Extended(frame.y_high) - frame.y_low);
}

int32_t Rounded(Extended pixel, int32_t low, int32_t high) {
  const Extended lowest = Extended(low) - Extended(kFarPixels);
  const Extended highest = Extended(high) + Extended(kFarPixels);
  return RoundToInt32(std::clamp(pixel, lowest, highest));
}

void Line(Canvas& canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
}

void DrawGridAndTicks(Canvas& canvas, const GraphFrame& frame) {
  canvas.SetPenWidth(1);
  for (const Tick& tick : frame.x_ticks) {
    const int32_t x = frame.Map(tick.value, frame.y_low).x;
    canvas.SetPenColor(tick.value == 0 ? kZeroLineColor : kGridColor);
    Line(canvas, x, frame.top, x, frame.bottom);
    canvas.SetPenColor(kFrameColor);
    Line(canvas, x, frame.bottom + 1, x, frame.bottom + 1 + kTickLength);
  }
  for (const Tick& tick : frame.y_ticks) {
    const int32_t y = frame.Map(frame.x_low, tick.value).y;
    canvas.SetPenColor(tick.value == 0 ? kZeroLineColor : kGridColor);
    Line(canvas, frame.left, y, frame.right, y);
    canvas.SetPenColor(kFrameColor);
    Line(canvas, frame.left - 1, y, frame.left - 1 - kTickLength, y);
  }
  canvas.SetPenColor(kFrameColor);
  canvas.MoveTo(frame.left, frame.top);
  canvas.LineTo(frame.right, frame.top);
  canvas.LineTo(frame.right, frame.bottom);
  canvas.LineTo(frame.left, frame.bottom);
  canvas.LineTo(frame.left, frame.top);
}

void DrawLabels(Canvas& canvas, const GraphFrame& frame, std::string_view x_name,
                std::string_view y_name) {
  const int32_t half_glyph = kGlyphHeight / 2;
  const int32_t x_label_top = frame.bottom + 1 + kTickLength + kLabelGap;
  for (const Tick& tick : frame.x_ticks) {
    const int32_t x = frame.Map(tick.value, frame.y_low).x;
    DrawText(canvas, x - TextWidth(tick.label) / 2, x_label_top, tick.label, kLabelColor);
  }
  const int32_t y_label_right = frame.left - 1 - kTickLength - kLabelGap;
  for (const Tick& tick : frame.y_ticks) {
    const int32_t y = frame.Map(frame.x_low, tick.value).y;
    DrawText(canvas, y_label_right - TextWidth(tick.label) + 1, y - half_glyph, tick.label,
             kLabelColor);
  }
  DrawText(canvas, frame.right + kNameGap, frame.bottom - half_glyph, x_name, kLabelColor);
  DrawText(canvas, frame.left - TextWidth(y_name) / 2, frame.top - kNameGap - kGlyphHeight, y_name,
           kLabelColor);
}

// Segments of a fixed length on screen: the slope f(x, y) in data units becomes
// t = f · (pixels per unit y) / (pixels per unit x) on screen, and the segment's half is
// (h, −h·t) / √(1 + t²), which needs a square root alone (exactly rounded everywhere).
void DrawDirectionField(Canvas& canvas, const GraphFrame& frame, const SlopeAt& slope) {
  const Extended width = frame.right - frame.left;
  const Extended height = frame.bottom - frame.top;
  const Extended x_span = Extended(frame.x_high) - frame.x_low;
  const Extended y_span = Extended(frame.y_high) - frame.y_low;
  const Extended screen_per_data = height * x_span / (width * y_span);
  const int32_t cell =
      std::min((frame.right - frame.left) / kFieldColumns, (frame.bottom - frame.top) / kFieldRows);
  const Extended half = std::min(kFieldSegmentHalf, cell / 3);
  canvas.SetPenColor(kFieldColor);
  canvas.SetPenWidth(1);
  for (int32_t row = 0; row < kFieldRows; ++row) {
    const Extended from_top = height * (2 * row + 1) / (2 * kFieldRows);
    const Extended cy = Extended(frame.top) + from_top;
    const double y = ToDouble(Extended(frame.y_high) - from_top * y_span / height);
    for (int32_t column = 0; column < kFieldColumns; ++column) {
      const Extended from_left = width * (2 * column + 1) / (2 * kFieldColumns);
      const Extended cx = Extended(frame.left) + from_left;
      const std::optional<double> s = slope(ToDouble(frame.x_low + from_left * x_span / width), y);
      if (!s || !std::isfinite(*s)) continue;
      const Extended t = Extended(*s) * screen_per_data;
      Extended dx = 0.0;
      Extended dy = half;
      if (!(t > Extended(kSteepestDrawn) || t < Extended(-kSteepestDrawn))) {
        const Extended root = Sqrt(Extended(1.0) + t * t);
        dx = half / root;
        dy = -(half * t / root);
      }
      const int32_t x0 = RoundToInt32(cx - dx), y0 = RoundToInt32(cy - dy);
      const int32_t x1 = RoundToInt32(cx + dx), y1 = RoundToInt32(cy + dy);
      Line(canvas, x0, y0, x1, y1);
      canvas.LineTo(x1 + 1, y1);  // LineTo leaves out its end
    }
  }
}

struct Spot {
  Extended x;
  Extended y;
};

struct Box {
  Extended left, top, right, bottom;
  bool Holds(const Spot& s) const {
    return s.x >= left && s.x <= right && s.y >= top && s.y <= bottom;
  }
};

// Liang–Barsky: the part of a → b inside the box, or false where none is.
bool Cut(Spot& a, Spot& b, const Box& box) {
  const Extended dx = b.x - a.x;
  const Extended dy = b.y - a.y;
  const Extended zero = 0.0;
  const Extended p[4] = {-dx, dx, -dy, dy};
  const Extended q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
  Extended enter = zero;
  Extended leave = 1.0;
  for (int k = 0; k < 4; ++k) {
    if (p[k] == zero) {
      if (q[k] < zero) return false;
      continue;
    }
    const Extended r = q[k] / p[k];
    if (p[k] < zero) {
      if (r > leave) return false;
      enter = std::max(enter, r);
    } else {
      if (r < enter) return false;
      leave = std::min(leave, r);
    }
  }
  const Spot start = a;
  if (leave < Extended(1.0)) b = {start.x + leave * dx, start.y + leave * dy};
  if (enter > zero) a = {start.x + enter * dx, start.y + enter * dy};
  return true;
}

PixelPoint Rounded(const Spot& spot) { return {RoundToInt32(spot.x), RoundToInt32(spot.y)}; }

void DrawColumn(Canvas& canvas, const GraphFrame& frame, const SolutionColumn& xs,
                const SolutionColumn& ys, int32_t n) {
  const Box box = {Extended(frame.left - kCutMargin), Extended(frame.top - kCutMargin),
                   Extended(frame.right + kCutMargin), Extended(frame.bottom + kCutMargin)};
  // Rounding costs more than the rest of a segment, so each point inside is rounded once.
  bool have_previous = false;
  Spot previous = {0.0, 0.0};
  PixelPoint previous_pixel;
  for (int32_t i = 0; i <= n; ++i) {
    const double x = At(xs, i);
    const double y = At(ys, i);
    if (!std::isfinite(x) || !std::isfinite(y)) {  // a gap in the line
      have_previous = false;
      continue;
    }
    const Spot here = {ColumnOf(frame, x), RowOf(frame, y)};
    const bool inside = box.Holds(here);
    const PixelPoint pixel = inside ? Rounded(here) : PixelPoint{};
    if (have_previous && inside && box.Holds(previous)) {
      Line(canvas, previous_pixel.x, previous_pixel.y, pixel.x, pixel.y);
    } else if (have_previous) {
      Spot a = previous;
      Spot b = here;
      if (Cut(a, b, box)) {
        const PixelPoint from = Rounded(a);
        const PixelPoint to = Rounded(b);
        Line(canvas, from.x, from.y, to.x, to.y);
      }
    }
    have_previous = true;
    previous = here;
    previous_pixel = pixel;
  }
}

}  // namespace

PixelPoint GraphFrame::Map(double x, double y) const {
  // An infinity is as far off as the largest double, which the extended format still holds.
  constexpr double kLargest = std::numeric_limits<double>::max();
  return {Rounded(ColumnOf(*this, std::clamp(x, -kLargest, kLargest)), left, right),
          Rounded(RowOf(*this, std::clamp(y, -kLargest, kLargest)), top, bottom)};
}

double GraphFrame::AbscissaAt(int32_t pixel_x) const {
  const int32_t column = std::clamp(pixel_x, left, right);
  return ToDouble(Extended(x_low) +
                  Extended(column - left) * (Extended(x_high) - x_low) / Extended(right - left));
}

double GraphFrame::OrdinateAt(int32_t pixel_y) const {
  const int32_t row = std::clamp(pixel_y, top, bottom);
  return ToDouble(Extended(y_high) -
                  Extended(row - top) * (Extended(y_high) - y_low) / Extended(bottom - top));
}

namespace {

// `y_ticks(most)` gives the y axis's ticks, at most about `most` of them.
template <class YTicks>
GraphFrame FrameOf(Range x_range, const YTicks& y_ticks, int32_t width, int32_t height,
                   std::string_view x_name) {
  GraphFrame frame;
  frame.top = kOuterGap + kGlyphHeight + kNameGap;
  frame.bottom =
      std::max(frame.top + 1, height - 1 - (kTickLength + kLabelGap + kGlyphHeight + kOuterGap));
  frame.y_ticks = y_ticks(std::max(1, (frame.bottom - frame.top) / kYTickSpacing));
  const int32_t y_labels_left =
      kOuterGap + WidestLabel(frame.y_ticks) + kLabelGap + kTickLength + 1;
  const int32_t name_right = kNameGap + TextWidth(x_name) + kOuterGap;

  // Fewer x ticks until their labels fit side by side; the outer labels reach into the margins.
  for (int most = std::max(1, (width - y_labels_left - name_right) / kXTickSpacing);; --most) {
    frame.x_ticks = ReadableTicks(x_range, most);
    const int32_t first_half = TextWidth(frame.x_ticks.front().label) / 2;
    const int32_t last_half = TextWidth(frame.x_ticks.back().label) / 2;
    frame.left = std::max(y_labels_left, kOuterGap + first_half);
    frame.right = std::max(frame.left + 1, width - 1 - std::max(name_right, kOuterGap + last_half));
    const int32_t gaps = static_cast<int32_t>(frame.x_ticks.size()) - 1;
    if (most == 1 ||
        (frame.right - frame.left) >= gaps * (WidestLabel(frame.x_ticks) + kLeastLabelGap)) {
      break;
    }
  }
  frame.x_low = frame.x_ticks.front().value;
  frame.x_high = frame.x_ticks.back().value;
  frame.y_low = frame.y_ticks.front().value;
  frame.y_high = frame.y_ticks.back().value;
  return frame;
}

GraphFrame FrameOf(Range x_range, Range y_range, int32_t width, int32_t height,
                   std::string_view x_name) {
  return FrameOf(
      x_range, [y_range](int most) { return ReadableTicks(y_range, most); }, width, height,
      x_name);
}

// A component's name just above and left of its column's last finite point, inside the frame.
void DrawColumnName(Canvas& canvas, const GraphFrame& frame, const SolutionColumn& xs,
                    const GraphColumn& column, int32_t n) {
  constexpr int32_t kNameOffset = 3;
  for (int32_t i = n; i >= 0; --i) {
    const double x = At(xs, i);
    const double y = At(*column.values, i);
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    const PixelPoint end = frame.Map(x, y);
    const int32_t left = std::max(frame.left + 1, end.x - TextWidth(column.name) - kNameOffset);
    const int32_t top = std::clamp(end.y - kGlyphHeight - kNameOffset, frame.top + 1,
                                   frame.bottom - kGlyphHeight);
    DrawText(canvas, left, top, column.name, column.colour);
    return;
  }
}

}  // namespace

std::pair<double, double> FramedSpan(double low, double high) {
  const Range range = Framable({low, high});
  return {range.low, range.high};
}

GraphFrame RangeFrame(double x_low, double x_high, double y_low, double y_high, int32_t width,
                      int32_t height, std::string_view x_name) {
  return FrameOf(Framable({x_low, x_high}), Framable({y_low, y_high}), width, height, x_name);
}

GraphFrame DecadeFrame(double x_low, double x_high, int low_exponent, int high_exponent,
                       int32_t width, int32_t height, std::string_view x_name) {
  const int high = std::max(high_exponent, low_exponent + 1);
  // Thinned to every second or third decade, the ticks are widened until they hold the range.
  const auto ticks = [low_exponent, high](int most) {
    for (int low_tick = low_exponent, high_tick = high;;) {
      std::vector<Tick> decades = DecadeTicks(low_tick, high_tick, most);
      const bool low_held = decades.front().value <= low_exponent;
      const bool high_held = decades.back().value >= high;
      if (low_held && high_held) return decades;
      if (!low_held) --low_tick;
      if (!high_held) ++high_tick;
    }
  };
  return FrameOf(Framable({x_low, x_high}), ticks, width, height, x_name);
}

void DrawPointMark(Canvas& canvas, PixelPoint centre, Rgb colour) {
  canvas.SetPenColor(colour);
  canvas.SetPenWidth(kPointMarkSize);
  canvas.MoveTo(centre.x - kPointMarkSize / 2, centre.y - kPointMarkSize / 2);
  canvas.LineTo(centre.x - kPointMarkSize / 2 + 1, centre.y - kPointMarkSize / 2);
}

GraphFrame OwnGraphFrame(const SolutionColumn& abscissae, int32_t n,
                         const std::vector<GraphColumn>& columns, int32_t width, int32_t height) {
  std::vector<const SolutionColumn*> ordinates;
  for (const GraphColumn& column : columns) ordinates.push_back(column.values);
  return FrameOf(Framable(DataRange(n, {&abscissae})), Framable(DataRange(n, ordinates)), width,
                 height, "x");
}

GraphFrame OwnGraphFrame(const SolutionTable& table, int32_t n,
                         const std::vector<GraphColumn>& columns, int32_t width, int32_t height) {
  return OwnGraphFrame(table.XValues, n, columns, width, height);
}

void DrawAxes(Canvas& canvas, const GraphFrame& frame, std::string_view x_name,
              std::string_view y_name) {
  DrawGridAndTicks(canvas, frame);
  DrawLabels(canvas, frame, x_name, y_name);
}

void DrawCurve(Canvas& canvas, const GraphFrame& frame, const SolutionColumn& xs,
               const SolutionColumn& ys, int32_t n) {
  DrawColumn(canvas, frame, xs, ys, n);
}

Bitmap DrawOwnGraph(const OwnGraphRequest& request, const SlopeAt& slope, Sketch* sketch) {
  Canvas canvas(request.width, request.height);
  if (sketch) canvas.KeepSketch();
  const auto finished = [&canvas, sketch] {
    if (sketch) *sketch = *canvas.sketch();
    return canvas.bitmap();
  };
  if (!request.table && !request.abscissae) return finished();
  const SolutionColumn& xs = request.abscissae ? *request.abscissae : request.table->XValues;
  const GraphFrame frame =
      OwnGraphFrame(xs, request.n, request.framed, request.width, request.height);
  DrawAxes(canvas, frame, "x", "y");
  canvas.SetClip(frame.left, frame.top, frame.right, frame.bottom);
  if (request.direction_field && slope) DrawDirectionField(canvas, frame, slope);
  for (const GraphColumn& column : request.drawn) {
    canvas.SetPenWidth(column.pen_width);
    canvas.SetPenColor(column.colour);
    DrawColumn(canvas, frame, xs, *column.values, request.n);
  }
  for (const GraphMarks& marks : request.marks) {
    for (size_t i = 0; i < marks.x.size() && i < marks.y.size(); ++i) {
      if (!std::isfinite(marks.x[i]) || !std::isfinite(marks.y[i])) continue;
      DrawPointMark(canvas, frame.Map(marks.x[i], marks.y[i]), marks.colour);
    }
  }
  for (const GraphColumn& column : request.drawn) {
    if (!column.name.empty()) DrawColumnName(canvas, frame, xs, column, request.n);
  }
  return finished();
}

}  // namespace odestep
