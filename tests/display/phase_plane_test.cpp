// The phase plane's geometry: the rectangle around the calculated points, the direction field's
// segments and the nullclines traced by marching squares.

#include "display/phase_plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace odestep {
namespace {

constexpr PlaneRect kSquare{-2.0, 2.0, -1.5, 2.5};

// A side's value along a nullcline's segment, at both ends and the middle.
double LargestOnSegments(const std::vector<PlaneSegment>& segments, const PlaneSide& side) {
  double largest = 0.0;
  for (const PlaneSegment& s : segments) {
    for (double t : {0.0, 0.5, 1.0}) {
      const double x = s.from.x + t * (s.to.x - s.from.x);
      const double y = s.from.y + t * (s.to.y - s.from.y);
      largest = std::max(largest, std::fabs(*side(x, y)));
    }
  }
  return largest;
}

struct ContourCase {
  const char* name;
  PlaneSide side;
  double tolerance;  // linear sides are traced exactly; curved ones to the grid's order
  int32_t least_segments;
};

class ZeroContourTest : public testing::TestWithParam<ContourCase> {};

TEST_P(ZeroContourTest, SegmentsLieOnTheZeroSet) {
  const ContourCase& c = GetParam();
  const std::vector<PlaneSegment> segments = ZeroContour(kSquare, 40, 30, c.side);
  EXPECT_GE(static_cast<int32_t>(segments.size()), c.least_segments);
  EXPECT_LE(LargestOnSegments(segments, c.side), c.tolerance);
  for (const PlaneSegment& s : segments) {
    EXPECT_TRUE(kSquare.Holds(s.from) && kSquare.Holds(s.to));
  }
}

// y1' = y2 has the nullcline y2 = 0 across the whole width: 40 cells, one segment each.
INSTANTIATE_TEST_SUITE_P(
    Sides, ZeroContourTest,
    testing::Values(
        ContourCase{"HorizontalLine", [](double, double y) { return y; }, 1e-15, 40},
        ContourCase{"VerticalLine", [](double x, double) { return x - 0.3; }, 1e-15, 30},
        ContourCase{"Diagonal", [](double x, double y) { return x + y; }, 1e-15, 30},
        // Lotka–Volterra's y2' = y2·(y1 − 1): the line y1 = 1 and the line y2 = 0 cross; in the
        // cell of the crossing the segments cut its corners.
        ContourCase{"CrossingLines", [](double x, double y) { return y * (x - 1.0); }, 0.01, 60},
        ContourCase{"Circle", [](double x, double y) { return x * x + y * y - 1.0; }, 0.01, 40}),
    [](const testing::TestParamInfo<ContourCase>& info) { return std::string(info.param.name); });

TEST(ZeroContour, NoSegmentWhereTheSideNeverChangesSignOrFaults) {
  EXPECT_TRUE(ZeroContour(kSquare, 20, 20, [](double, double) { return 1.0; }).empty());
  EXPECT_TRUE(ZeroContour(kSquare, 20, 20, [](double, double) -> std::optional<double> {
                return std::nullopt;
              }).empty());
  // A side that faults on the left half traces its zero on the right half alone.
  const auto half = [](double x, double y) -> std::optional<double> {
    if (x < 0.0) return std::nullopt;
    return y;
  };
  for (const PlaneSegment& s : ZeroContour(kSquare, 20, 20, half)) {
    EXPECT_GE(std::min(s.from.x, s.to.x), 0.0);
  }
}

struct FieldCase {
  const char* name;
  PlaneField field;
};

class DirectionSegmentsTest : public testing::TestWithParam<FieldCase> {};

// Each segment runs along (f1, f2) from tail to head, through its cell's centre, and has the same
// length in cells whatever the field's size.
TEST_P(DirectionSegmentsTest, PointAlongTheField) {
  const FieldCase& c = GetParam();
  constexpr int32_t kColumns = 8;
  constexpr int32_t kRows = 6;
  const std::vector<PlaneSegment> segments = DirectionSegments(kSquare, kColumns, kRows, c.field);
  ASSERT_EQ(segments.size(), static_cast<size_t>(kColumns * kRows));
  const double cell_x = (kSquare.x_high - kSquare.x_low) / kColumns;
  const double cell_y = (kSquare.y_high - kSquare.y_low) / kRows;
  double first_length = -1.0;
  for (const PlaneSegment& s : segments) {
    const double cx = (s.from.x + s.to.x) / 2;
    const double cy = (s.from.y + s.to.y) / 2;
    const auto [f1, f2] = *c.field(cx, cy);
    const double dx = s.to.x - s.from.x;
    const double dy = s.to.y - s.from.y;
    const double scale = std::hypot(f1, f2) * std::hypot(dx, dy);
    EXPECT_NEAR(dx * f2 - dy * f1, 0.0, 1e-12 * scale) << cx << " " << cy;
    EXPECT_GT(dx * f1 + dy * f2, 0.0) << cx << " " << cy;
    const double in_cells = std::hypot(dx / cell_x, dy / cell_y);
    if (first_length < 0) first_length = in_cells;
    EXPECT_NEAR(in_cells, first_length, 1e-12);
    EXPECT_LT(in_cells, 1.0);  // neighbours never touch
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DirectionSegmentsTest,
    testing::Values(
        FieldCase{"Oscillator",
                  [](double x, double y) { return std::optional(std::pair{y + 0.1, -x - 0.1}); }},
        FieldCase{"Huge",
                  [](double x, double y) {
                    return std::optional(std::pair{1e150 * (x + 3), 1e150 * y + 1e140});
                  }},
        FieldCase{"Tiny",
                  [](double /*x*/, double y) {
                    return std::optional(std::pair{-1e-150, 1e-150 * (y + 2)});
                  }}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST(DirectionSegments, NoSegmentWhereTheFieldIsZeroFaultsOrOverflows) {
  const auto none = [](double x, double /*y*/) -> std::optional<std::pair<double, double>> {
    if (x < -1.0) return std::nullopt;
    if (x < 0.0) return std::pair{0.0, 0.0};
    if (x < 1.0) return std::pair{std::numeric_limits<double>::infinity(), 1.0};
    return std::pair{1.0, 1.0};
  };
  for (const PlaneSegment& s : DirectionSegments(kSquare, 8, 6, none)) {
    EXPECT_GE(s.from.x + s.to.x, 2.0 - 0.5);  // only the cells right of 1 have one
  }
}

TEST(PlaneExtent, HoldsEveryCalculatedPointWithAMargin) {
  struct Case {
    std::vector<double> xs, ys;
  };
  const Case cases[] = {
      {{1.0, 0.5, -3.0, 2.0}, {0.0, 4.0, 1.0, -1.0}},
      {{1e200, -1e200}, {1e-300, 2e-300}},
      {{0.5, std::nan(""), 2.0}, {1.0, 5.0, std::numeric_limits<double>::infinity()}},
  };
  for (const Case& c : cases) {
    SolutionColumn xs{};
    SolutionColumn ys{};
    for (size_t i = 0; i < c.xs.size(); ++i) {
      xs[i] = c.xs[i];
      ys[i] = c.ys[i];
    }
    const auto n = static_cast<int32_t>(c.xs.size()) - 1;
    const PlaneRect rect = PlaneExtent({{&xs, &ys, n}});
    for (int32_t i = 0; i <= n; ++i) {
      const PlanePoint p{xs[static_cast<size_t>(i)], ys[static_cast<size_t>(i)]};
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      EXPECT_TRUE(rect.Holds(p)) << p.x << " " << p.y;
      // Strictly inside where the span is not nothing: a curve does not run along the frame.
      EXPECT_GT(p.x, rect.x_low);
      EXPECT_LT(p.x, rect.x_high);
    }
    // The frame drawn for it shows all of it.
    const PlaneRect shown = ShownRect(PlaneFrame(rect, kOwnGraphWidth, kOwnGraphHeight));
    EXPECT_LE(shown.x_low, rect.x_low);
    EXPECT_GE(shown.x_high, rect.x_high);
    EXPECT_LE(shown.y_low, rect.y_low);
    EXPECT_GE(shown.y_high, rect.y_high);
  }
}

TEST(PlaneFrame, PixelsMapBackToThePointsTheyShow) {
  const GraphFrame frame = PlaneFrame(kSquare, kOwnGraphWidth, kOwnGraphHeight);
  for (const PlanePoint p : {PlanePoint{-1.0, 0.5}, PlanePoint{1.7, 2.2}, PlanePoint{0.0, -1.0}}) {
    const PixelPoint pixel = frame.Map(p.x, p.y);
    const double per_x = (frame.x_high - frame.x_low) / (frame.right - frame.left);
    const double per_y = (frame.y_high - frame.y_low) / (frame.bottom - frame.top);
    EXPECT_NEAR(frame.AbscissaAt(pixel.x), p.x, per_x);
    EXPECT_NEAR(frame.OrdinateAt(pixel.y), p.y, per_y);
  }
}

}  // namespace
}  // namespace odestep
