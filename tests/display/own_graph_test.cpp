/*
 * Checks the graph of a solution table at two levels: OwnGraphFrame for ranges, tick labels and
 * the mapping between values and pixels, and DrawOwnGraph for the pixels themselves. Most drawing
 * tests render a small table, build the frame again from the same table, last index, framed
 * columns and size, and use its rectangle or Map to know where ink belongs. If those arguments
 * differ from the drawing's, the expected positions no longer match the picture. Ink is recognised
 * by exact colour: one per column, a grey for the direction field and a separate one for marks.
 * The last test pins a whole picture by its hash.
 */
#include "display/own_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/display/bitmap_compare.h"

namespace odestep {
namespace {

// The last row index, not a count: rows 0 to 10 give eleven points.
constexpr int32_t kN = 10;
// Has to equal the grey that the drawing uses for the field. With another value the checks that
// expect no grey would pass without testing anything.
constexpr Rgb kFieldGrey = RgbOf(180, 180, 180);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<std::string> Labels(const std::vector<Tick>& ticks) {
  std::vector<std::string> labels;
  for (const Tick& tick : ticks) labels.push_back(tick.label);
  return labels;
}

// x = 0 … 1 in tenths; Euler 2x, Heun −3 + 8x, Runge–Kutta x, the closed form 7 throughout.
SolutionTable KnownTable() {
  // The ranges are 0 to 2, -3 to 5, 0 to 1 and the constant 7, so all four together span -3 to 7.
  SolutionTable table;
  for (int32_t i = 0; i <= kN; ++i) {
    const double x = i / 10.0;
    table.XValues[i] = x;
    table.Y[0][i] = 2 * x;
    table.Y[1][i] = -3 + 8 * x;
    table.Y[2][i] = x;
    table.YTrue[i] = 7;
  }
  return table;
}

// The known table's abscissae with Euler's column running straight from `low` to `high`.
SolutionTable EulerFromTo(double low, double high) {
  SolutionTable table = KnownTable();
  // Weighting both ends gives exactly `low` at row 0 and `high` at row 10. It also avoids the
  // difference high - low, which for -1e308 and 1e308 would overflow to infinity.
  for (int32_t i = 0; i <= kN; ++i) table.Y[0][i] = low * (1 - i / 10.0) + high * (i / 10.0);
  return table;
}

// Which of Euler, Heun, Runge–Kutta and the closed form are drawn.
using ShownColumns = std::array<bool, 4>;
constexpr ShownColumns kEulerOnly = {true, false, false, false};
constexpr ShownColumns kAllColumnsShown = {true, true, true, true};

std::vector<GraphColumn> Drawn(const SolutionTable& table, const ShownColumns& shown) {
  std::vector<GraphColumn> columns;
  for (int32_t slot = 0; slot < 4; ++slot) {
    if (!shown[static_cast<size_t>(slot)]) continue;
    // The entry keeps a pointer to the column, so the table must outlive the returned vector.
    // Slots 0 to 2 are the methods and slot 3 is the closed form.
    columns.push_back({&ColumnOfSlot(table, slot, 3), kMethodColors[slot], 2});
  }
  return columns;
}

// As the worksheet frames them: the drawn columns, or all where none is.
std::vector<GraphColumn> Framed(const SolutionTable& table, const ShownColumns& shown) {
  const std::vector<GraphColumn> drawn = Drawn(table, shown);
  return drawn.empty() ? Drawn(table, kAllColumnsShown) : drawn;
}

// Pixels of `colour` outside the plot rectangle, and inside it.
struct InkCount {
  int outside = 0;
  int inside = 0;
};

InkCount CountInk(const Bitmap& bitmap, const GraphFrame& frame, Rgb colour) {
  InkCount count;
  for (int32_t y = 0; y < bitmap.height; ++y)
    for (int32_t x = 0; x < bitmap.width; ++x) {
      if (bitmap.Pixel(x, y) != colour) continue;
      // All four edges count as inside, because Map puts the frame's outermost values exactly on
      // them.
      const bool inside =
          x >= frame.left && x <= frame.right && y >= frame.top && y <= frame.bottom;
      ++(inside ? count.inside : count.outside);
    }
  return count;
}

Bitmap Draw(const SolutionTable& table, const ShownColumns& shown, const SlopeAt& slope,
            int32_t n = kN, bool field = true) {
  // Width and height keep their defaults, and the tests that rebuild the frame for this picture
  // pass kOwnGraphWidth and kOwnGraphHeight, so the two must agree.
  OwnGraphRequest request;
  request.table = &table;
  request.n = n;
  request.drawn = Drawn(table, shown);
  request.framed = Framed(table, shown);
  request.direction_field = field;
  return DrawOwnGraph(request, slope);
}

TEST(OwnGraphFrame, RangesComeFromTheShownColumns) {
  const struct {
    const char* name;
    ShownColumns shown;
    std::vector<std::string> y_labels;
  } cases[] = {
      {"Heun alone", {false, true, false, false}, {"-3", "-2", "-1", "0", "1", "2", "3", "4", "5"}},
      {"Euler and Runge-Kutta", {true, false, true, false}, {"0.0", "0.5", "1.0", "1.5", "2.0"}},
      {"a constant, widened by a unit",
       {false, false, false, true},
       {"6.0", "6.5", "7.0", "7.5", "8.0"}},
      {"none shown counts all",
       {false, false, false, false},
       {"-4", "-2", "0", "2", "4", "6", "8"}},
  };
  const SolutionTable table = KnownTable();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GraphFrame frame = OwnGraphFrame(table, kN, Framed(table, c.shown), kOwnGraphWidth, kOwnGraphHeight);
    // The ends are rounded outwards to whole steps: all columns span -3 to 7, and with a step of 2
    // the ticks run from -4 to 8. The constant 7 has no span of its own and is framed as 6 to 8.
    EXPECT_EQ(Labels(frame.y_ticks), c.y_labels);
    EXPECT_EQ(Labels(frame.x_ticks),
              (std::vector<std::string>{"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}));
    // The frame reaches exactly to the outermost ticks.
    EXPECT_EQ(frame.x_low, 0.0);
    EXPECT_EQ(frame.x_high, 1.0);
    EXPECT_EQ(frame.y_low, frame.y_ticks.front().value);
    EXPECT_EQ(frame.y_high, frame.y_ticks.back().value);
  }
}

// Fixed-point labels that would grow past a few characters take the exponent form, with just
// the digits that keep each tick's value.
TEST(OwnGraphFrame, LabelsStayShortAndSayTheirValues) {
  const struct {
    const char* name;
    double low, high;
    std::vector<std::string> y_labels;
  } cases[] = {
      {"plain", -0.25, 0.5, {"-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2", "0.3", "0.4", "0.5"}},
      {"tiny", 1e-20, 2e-20, {"1.0E-20", "1.2E-20", "1.4E-20", "1.6E-20", "1.8E-20", "2.0E-20"}},
      {"large, as the formatter writes them",
       1e20,
       3e20,
       {"1E20", "1.5E20", "2E20", "2.5E20", "3E20"}},
      {"a narrow band, shorter in fixed point",
       1,
       1 + 1e-9,
       {"1.0000000000", "1.0000000002", "1.0000000004", "1.0000000006", "1.0000000008",
        "1.0000000010"}},
      {"a constant far from zero, widened by a tenth",
       1e20,
       1e20,
       {"9E19", "9.5E19", "1E20", "1.05E20", "1.1E20"}},
      {"beyond the framed range", -1e308, 1e308, {"-1E300", "-5E299", "0", "5E299", "1E300"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SolutionTable table = EulerFromTo(c.low, c.high);
    const GraphFrame frame =
        OwnGraphFrame(table, kN, Framed(table, kEulerOnly), kOwnGraphWidth, kOwnGraphHeight);
    // In the first case -0.25 lies between ticks 0.1 apart, so the axis starts at -0.3. In the
    // last case the data reach 1e308 but the ticks stop at 1E300, so the curve's ends lie outside
    // the frame.
    EXPECT_EQ(Labels(frame.y_ticks), c.y_labels);
  }
}

TEST(OwnGraphFrame, CornersMapBothWays) {
  const SolutionTable known = KnownTable();
  const GraphFrame frame =
      OwnGraphFrame(known, kN, Framed(known, kAllColumnsShown), kOwnGraphWidth, kOwnGraphHeight);
  // Pixel rows count downwards, so the lowest ordinate belongs to frame.bottom and the highest to
  // frame.top.
  const PixelPoint low = frame.Map(frame.x_low, frame.y_low);
  const PixelPoint high = frame.Map(frame.x_high, frame.y_high);
  EXPECT_EQ(low.x, frame.left);
  EXPECT_EQ(low.y, frame.bottom);
  EXPECT_EQ(high.x, frame.right);
  EXPECT_EQ(high.y, frame.top);
  EXPECT_EQ(frame.AbscissaAt(frame.left), frame.x_low);
  EXPECT_EQ(frame.AbscissaAt(frame.right), frame.x_high);
  // A pixel beside the plot gives the nearest end of the range, not an extrapolated abscissa.
  EXPECT_EQ(frame.AbscissaAt(-100000), frame.x_low);
  EXPECT_EQ(frame.AbscissaAt(100000), frame.x_high);
  for (int32_t px = frame.left; px <= frame.right; ++px) {
    // Each pixel column must survive the way to an abscissa and back, so the rounding in Map has
    // to undo the division in AbscissaAt. The ordinate 0 plays no part in x.
    ASSERT_EQ(frame.Map(frame.AbscissaAt(px), 0).x, px);
  }
  // Far off the rectangle a point is clamped, never a fault.
  const PixelPoint far = frame.Map(1e308, -1e308);
  // The clamped point must still lie beyond the edge. If it landed on the edge, a value outside
  // the frame would look like one on its border.
  EXPECT_GT(far.x, frame.right);
  EXPECT_GT(far.y, frame.bottom);
  const PixelPoint farthest =
      frame.Map(-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
  EXPECT_LT(farthest.x, frame.left);
  EXPECT_LT(farthest.y, frame.top);
}

TEST(OwnGraph, HiddenColumnLeavesNoPixelOfItsColour) {
  const SolutionTable table = KnownTable();
  for (size_t hidden = 0; hidden < 4; ++hidden) {
    SCOPED_TRACE(hidden);
    ShownColumns shown = kAllColumnsShown;
    shown[hidden] = false;
    const Bitmap bitmap = Draw(table, shown, [](double, double) { return 0.5; });
    // The frame has to be rebuilt for each choice, since hiding a column can change the range:
    // without Heun the lowest value is 0 instead of -3.
    const GraphFrame frame = OwnGraphFrame(table, kN, Framed(table, shown), kOwnGraphWidth, kOwnGraphHeight);
    for (size_t m = 0; m < 4; ++m) {
      const InkCount ink = CountInk(bitmap, frame, kMethodColors[m]);
      // The margins must be free of all four colours, whether the column is shown or hidden.
      EXPECT_EQ(ink.outside, 0) << m;
      if (m == hidden) {
        EXPECT_EQ(ink.inside, 0) << m;
      } else {
        EXPECT_GT(ink.inside, 0) << m;
      }
    }
  }
}

TEST(OwnGraph, FieldIsDrawnOnlyWhereThereIsASlope) {
  const SolutionTable table = KnownTable();
  const GraphFrame frame = OwnGraphFrame(table, kN, Framed(table, kEulerOnly), kOwnGraphWidth, kOwnGraphHeight);
  const auto right_half_only = [](double x, double) -> std::optional<double> {
    if (x < 0.5) return std::nullopt;
    return 0.0;
  };
  const Bitmap bitmap = Draw(table, kEulerOnly, right_half_only);
  // Euler's axis runs from 0 to 1 in x, so this column divides the picture at the point where
  // slopes begin. The pixel column itself counts as right.
  const int32_t middle = frame.Map(0.5, 0).x;
  int left_grey = 0, right_grey = 0;
  for (int32_t y = 0; y < bitmap.height; ++y)
    for (int32_t x = 0; x < bitmap.width; ++x)
      if (bitmap.Pixel(x, y) == kFieldGrey) ++(x < middle ? left_grey : right_grey);
  EXPECT_EQ(left_grey, 0);
  // 10 of 20 columns, 15 rows, level segments of 15 pixels, less what the curve covers.
  EXPECT_GT(right_grey, 10 * 15 * 12);
  // Full segments would make 10 * 15 * 15 = 2250 grey pixels. The lower bound of 1800 leaves room
  // for fewer than 450 hidden by the curve.
  EXPECT_LE(right_grey, 10 * 15 * 15);

  // The slope function is still passed, so it is the flag alone that must keep the field out.
  const Bitmap without = Draw(table, kEulerOnly, right_half_only, kN, false);
  EXPECT_EQ(CountInk(without, frame, kFieldGrey).inside, 0);
}

// The segment in the top left cell for slopes that look level, steep and at 45 degrees once the
// frame's scales are applied: x 0 … 1 and y 0 … 2 over a wider than high rectangle.
TEST(OwnGraph, FieldSegmentsLookRightOnScreen) {
  const SolutionTable table = KnownTable();
  const GraphFrame frame = OwnGraphFrame(table, kN, Framed(table, kEulerOnly), kOwnGraphWidth, kOwnGraphHeight);
  // Pixels per unit on each axis. A slope of x_scale / y_scale rises as many pixels as it runs,
  // and a segment 15 long at 45 degrees covers 15 / 1.414, about 11, each way.
  const double x_scale = (frame.right - frame.left) / (frame.x_high - frame.x_low);
  const double y_scale = (frame.bottom - frame.top) / (frame.y_high - frame.y_low);
  const struct {
    const char* name;
    double slope;
    int32_t width, height;
  } cases[] = {
      {"level", 0, 15, 1},
      {"steep", 1e300, 1, 15},
      {"diagonal on screen", x_scale / y_scale, 11, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap bitmap = Draw(table, kEulerOnly, [&](double, double) { return c.slope; });
    // The start values lie beyond every pixel, so the first grey one replaces them all.
    Point low_left = {INT32_MAX, 0}, high_right = {INT32_MIN, 0};
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    // The scan covers one cell of a grid of 20 columns by 15 rows and starts one pixel in, which
    // keeps it off the frame's edge. Euler's line climbs from the bottom left to the top right, so
    // it does not cover the segment in this cell.
    for (int32_t y = frame.top + 1; y < frame.top + (frame.bottom - frame.top) / 15; ++y)
      for (int32_t x = frame.left + 1; x < frame.left + (frame.right - frame.left) / 20; ++x) {
        if (bitmap.Pixel(x, y) != kFieldGrey) continue;
        if (x < low_left.x) low_left = {x, y};
        if (x > high_right.x) high_right = {x, y};
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    EXPECT_NEAR(high_right.x - low_left.x + 1, c.width, 1);
    EXPECT_NEAR(bottom - top + 1, c.height, 1);
    // Only the diagonal has a direction to check. Rows count downwards, so rising means that the
    // right end has the smaller y.
    if (c.width > 1 && c.height > 1) {
      EXPECT_LT(high_right.y, low_left.y);  // rising
    }
  }
}

// Columns with values that no frame holds, or none at all, are cut at the plot, never a fault.
TEST(OwnGraph, WildValuesStayInsideThePlot) {
  const struct {
    const char* name;
    std::vector<double> ys;
    bool drawn;
  } cases[] = {
      {"the double range", {0, 1e308, -1e308, 1.7976931348623157e308, 0}, true},
      {"subnormal", {5e-324, 0, -5e-324}, true},
      {"a gap", {0, 1, kNaN, 3, std::numeric_limits<double>::infinity(), 5}, true},
      {"one row, no segment", {-4}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SolutionTable table;
    // The last index is one less than the number of values, so the single value gives n = 0 and no
    // pair of points to join.
    const int32_t n = static_cast<int32_t>(c.ys.size()) - 1;
    for (int32_t i = 0; i <= n; ++i) {
      table.XValues[i] = i;
      table.Y[0][i] = c.ys[static_cast<size_t>(i)];
    }
    const Bitmap bitmap = Draw(
        table, kEulerOnly, [](double x, double y) { return x * 1e300 - y; }, n);
    const GraphFrame frame = OwnGraphFrame(table, n, Framed(table, kEulerOnly), kOwnGraphWidth, kOwnGraphHeight);
    const InkCount ink = CountInk(bitmap, frame, kMethodColors[0]);
    EXPECT_EQ(ink.outside, 0);
    // In the gap case only rows 0 and 1 are neighbours with finite values on both sides, and that
    // one segment is enough to leave ink.
    EXPECT_EQ(ink.inside > 0, c.drawn);
  }
}

TEST(OwnGraph, TinyPicturesDrawWithoutFault) {
  const SolutionTable table = KnownTable();
  for (const int32_t size : {0, 1, 10, 40}) {
    SCOPED_TRACE(size);
    OwnGraphRequest request;
    request.table = &table;
    request.n = kN;
    request.width = size;
    request.height = size;
    const Bitmap bitmap = DrawOwnGraph(request, [](double, double) { return 1.0; });
    // One entry per pixel at every size: 0, 1, 100 and 1600. The request names no columns either,
    // so the frame must also cope with an empty list.
    EXPECT_EQ(bitmap.pixels.size(), static_cast<size_t>(size * size));
  }
}

// An accepted point's mark is a square of kPointMarkSize centred on it, over the curves and in
// its own colour; one off the frame leaves no ink, inside or out.
TEST(OwnGraph, MarksSitOnTheirPoints) {
  // Must differ from every other colour in the picture, because the marks are found and counted by
  // it.
  constexpr Rgb kMarkColour = RgbOf(10, 200, 30);
  const SolutionTable table = KnownTable();
  OwnGraphRequest request;
  request.table = &table;
  request.n = kN;
  request.drawn = Drawn(table, kEulerOnly);
  // Euler alone frames y from 0 to 2, which puts the mark at 50 far outside.
  request.framed = request.drawn;
  // Two on Euler's line y = 2x, one off it, and one far above the frame.
  request.marks.push_back({{0.25, 0.7, 0.5, 0.5}, {0.5, 1.4, 0.2, 50.0}, kMarkColour});
  const Bitmap bitmap = DrawOwnGraph(request, nullptr);
  const GraphFrame frame = OwnGraphFrame(table, kN, request.framed, kOwnGraphWidth, kOwnGraphHeight);
  // The loops from -half to half cover the whole mark only if kPointMarkSize is odd: a size of 5
  // would give half = 2 and the five offsets -2 to 2.
  constexpr int32_t half = kPointMarkSize / 2;
  for (size_t i = 0; i < 3; ++i) {
    const PixelPoint p = frame.Map(request.marks[0].x[i], request.marks[0].y[i]);
    SCOPED_TRACE(i);
    for (int32_t dy = -half; dy <= half; ++dy) {
      for (int32_t dx = -half; dx <= half; ++dx) {
        EXPECT_EQ(bitmap.Pixel(p.x + dx, p.y + dy), kMarkColour);
      }
    }
    // The pixel diagonally beyond the corner shows that the square is no larger than its size on
    // this side.
    EXPECT_NE(bitmap.Pixel(p.x - half - 1, p.y - half - 1), kMarkColour);
  }
  const InkCount ink = CountInk(bitmap, frame, kMarkColour);
  EXPECT_EQ(ink.outside, 0);
  // The exact total holds only while the three squares neither overlap nor get cut by the frame,
  // so keep the points well apart and away from the edges when changing them.
  EXPECT_EQ(ink.inside, 3 * kPointMarkSize * kPointMarkSize);
}

// FNV-1a over the pixels: a fingerprint of the whole picture.
uint64_t Fingerprint(const Bitmap& bitmap) {
  uint64_t hash = 14695981039346656037u;
  for (const Rgb pixel : bitmap.pixels) {
    // Bytes are taken by shifting, lowest first, so the hash does not depend on the machine's byte
    // order. The multiplication wraps modulo 2 to the 64th, which is defined for unsigned
    // integers.
    for (int shift = 0; shift < 32; shift += 8) {
      hash = (hash ^ ((pixel >> shift) & 0xffu)) * 1099511628211u;
    }
  }
  return hash;
}

// One small picture pixel for pixel, with nothing but exact arithmetic in its data, so that
// every processor and both extended routes must draw the very same bits.
TEST(OwnGraph, SmallPictureIsTheSameEverywhere) {
  SolutionTable table;
  constexpr int32_t n = 8;
  for (int32_t i = 0; i <= n; ++i) {
    // Quarters and their squares, multiples of 1/16, are exact in binary, so the columns hold no
    // rounding error that could differ between processors.
    const double x = i / 4.0;
    table.XValues[i] = x;
    table.Y[0][i] = x * x - 1;
    table.Y[1][i] = x - 1;
    table.Y[2][i] = 1 - x * x / 2;
    table.YTrue[i] = 0.5;
  }
  OwnGraphRequest request;
  request.table = &table;
  request.n = n;
  request.width = 200;
  request.height = 150;
  request.drawn = Drawn(table, kAllColumnsShown);
  request.framed = Framed(table, kAllColumnsShown);
  const Bitmap bitmap = DrawOwnGraph(request, [](double x, double y) -> std::optional<double> {
    // Leaves the field without segments where x * y exceeds 1, so the picture covers both kinds of
    // cell.
    if (x * y > 1) return std::nullopt;
    return x - y;
  });
  const GraphFrame frame = OwnGraphFrame(table, n, Framed(table, kAllColumnsShown), 200, 150);
  const PixelPoint heun_end = frame.Map(2, 1);
  // Heun's column ends at x = 2 with 2 - 1 = 1. The pixel checked is one to the left of that end,
  // still on the line.
  EXPECT_EQ(bitmap.Pixel(heun_end.x - 1, heun_end.y), kMethodColors[1]);
  // At x = 1 the Runge–Kutta column is 1 - 1/2 = 0.5 as well, so the two curves meet here and the
  // closed form, later in the list, must be the one on top.
  const PixelPoint closed_form = frame.Map(1, 0.5);
  EXPECT_EQ(bitmap.Pixel(closed_form.x, closed_form.y), kMethodColors[3]);
  // A single changed pixel is enough to alter the hash, so any intended change to the drawing
  // needs a new value here. The two pixel checks above help to tell a shifted curve from a
  // difference in detail.
  EXPECT_EQ(Fingerprint(bitmap), 260677129277434716u);
}

}  // namespace
}  // namespace odestep
