/*
 * Checks how a graph is placed and drawn: geometry from the image size, points mapped to pixels,
 * axes, and one curve per solution column. A Picture is given its area size first and gets its
 * bitmap at the first drawing; later calls draw on that bitmap with a pen whose width and colour
 * persist between them. Expected axes are written out as pixel sets, while curves are probed at
 * pixels worked out from the designed geometry, with its origin at (255, 276) and 41 pixels per
 * unit. Points that cannot be mapped raise a Fault, whose kind is compared.
 */
#include "display/graph_plotter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "fault/fault.h"
#include "tests/display/bitmap_compare.h"

namespace odestep {
namespace {

constexpr Rgb kBlue = RgbOf(0, 0, 255);
constexpr Rgb kLime = RgbOf(0, 255, 0);
constexpr Rgb kRed = RgbOf(255, 0, 0);

const PlotGeometry kDesigned = ComputePlotGeometry(511, 552);

// The designed picture of a 1-pixel ClearGraph, written out from the layout's figures.
std::set<Point> ThinAxes() {
  std::set<Point> pixels;
  // The axes reach 6 units each way, 6 * 41 = 246 pixels, so this one goes from 9 to 501; a line
  // leaves out its end pixel, hence 500. The vertical one likewise stops at 521, not 522.
  for (int x = 9; x <= 500; ++x) pixels.insert({x, 276});
  for (int y = 30; y <= 521; ++y) pixels.insert({255, y});
  // Ticks sit at each unit from -5 to 5, so the first is 255 - 205 = 50. Each runs from 2 pixels
  // before the axis to 2 after, less the end pixel, which gives 274 to 277.
  for (int tick : {50, 91, 132, 173, 214, 255, 296, 337, 378, 419, 460}) {
    for (int y = 274; y <= 277; ++y) pixels.insert({tick, y});
  }
  for (int tick : {71, 112, 153, 194, 235, 276, 317, 358, 399, 440, 481}) {
    for (int x = 253; x <= 256; ++x) pixels.insert({x, tick});
  }
  return pixels;
}

// With the wide pen every pixel becomes a 2 x 2 block reaching right and down.
std::set<Point> Widened(const std::set<Point>& pixels) {
  // A set absorbs the overlaps between neighbouring blocks.
  std::set<Point> wide;
  for (const Point& p : pixels) {
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) wide.insert({p.x + dx, p.y + dy});
  }
  return wide;
}

std::string CompareInk(const Bitmap& bitmap, const std::set<Point>& black) {
  return FirstDifference(bitmap, Inked(bitmap.width, bitmap.height, black, kBlack));
}

// A designed-size image area, not yet drawn on.
struct Area {
  Area() { picture.SetAreaSize(511, 552); }
  Picture picture;
};

const Bitmap& Drawn(const Picture& picture) {
  // Throwing makes the test fail with a message instead of dereferencing an absent bitmap.
  if (!picture.bitmap()) throw std::logic_error("nothing drawn yet");
  return *picture.bitmap();
}

template <typename Call>
std::optional<FaultKind> FaultOf(Call&& call) {
  // Only a Fault is turned into a result; another exception passes through and fails the test, and
  // no fault gives nullopt.
  try {
    call();
  } catch (const Fault& fault) {
    return fault.kind();
  }
  return std::nullopt;
}

TEST(GraphPlotter, GeometryFollowsTheImageSize) {
  EXPECT_EQ(kDesigned.OriginX, 255);
  EXPECT_EQ(kDesigned.OriginY, 276);
  EXPECT_EQ(kDesigned.UnitPixels, 41);
  // The unit is not held at zero or above: an image this small gives -1.
  const PlotGeometry odd = ComputePlotGeometry(11, 7);
  EXPECT_EQ(odd.OriginX, 5);
  EXPECT_EQ(odd.OriginY, 3);
  EXPECT_EQ(odd.UnitPixels, -1);
}

TEST(GraphPlotter, MapsHalvesToEven) {
  const struct {
    const char* name;
    double x, y;
    Point pixel;
  } cases[] = {
      {"origin", 0.0, 0.0, {255, 276}},
      {"x 0.5 rounds up to even", 0.5, 0.0, {276, 276}},
      {"x 1.5 rounds down to even", 1.5, 0.0, {316, 276}},
      {"y 0.5", 0.0, 0.5, {255, 256}},
      {"y -0.5", 0.0, -0.5, {255, 296}},
      {"start point", -3.0, 4.0, {132, 112}},
      // In double, 41 x + 255 would round to the tie 316.5 and then to 316.
      {"just above a half, kept in extended", std::nextafter(1.5, 2.0), 0.0, {317, 276}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelPoint mapped = MapPoint(kDesigned, c.x, c.y);
    EXPECT_EQ(mapped.x, c.pixel.x);
    EXPECT_EQ(mapped.y, c.pixel.y);
  }
}

// The kind depends on how far the pixel value overshoots. 41 * 1e9 is past 32 bits but fits 64, a
// range fault; 41 * 1e18 is past 64 bits as well, an invalid operation.
TEST(GraphPlotter, MappingOutsideTheIntegerRangesFaults) {
  EXPECT_EQ(FaultOf([] { MapPoint(kDesigned, 0, 1e9); }), FaultKind::RangeCheck);
  EXPECT_EQ(FaultOf([] { MapPoint(kDesigned, -1e9, 0); }), FaultKind::RangeCheck);
  EXPECT_EQ(FaultOf([] { MapPoint(kDesigned, 0, -1e18); }), FaultKind::InvalidOperation);
  EXPECT_EQ(FaultOf([] { MapPoint(kDesigned, 1e300, 0); }), FaultKind::InvalidOperation);
}

TEST(GraphPlotter, FirstClearDrawsThinAxesOnWhite) {
  Area area;
  EXPECT_FALSE(area.picture.Exists());
  ClearGraph(area.picture, kDesigned);
  EXPECT_EQ(Drawn(area.picture).width, 511);
  EXPECT_EQ(Drawn(area.picture).height, 552);
  EXPECT_EQ(CompareInk(Drawn(area.picture), ThinAxes()), "");
}

TEST(GraphPlotter, ClearAfterASelectionDrawsWideAxes) {
  Area area;
  ClearGraph(area.picture, kDesigned);
  // Method 7 draws nothing, but the call still leaves the pen 2 wide, which the next ClearGraph
  // then uses for its axes.
  DrawSelected(area.picture, kDesigned, SolutionTable{}, 80, 7);  // no column, but the wide pen
  EXPECT_EQ(CompareInk(Drawn(area.picture), ThinAxes()), "");
  ClearGraph(area.picture, kDesigned);
  EXPECT_EQ(CompareInk(Drawn(area.picture), Widened(ThinAxes())), "");
}

TEST(GraphPlotter, EachMethodDrawsItsColumnInItsColour) {
  const struct {
    const char* name;
    int method;
    Rgb colour;
  } cases[] = {
      {"Euler", 0, kBlue},
      {"Heun", 1, kLime},
      {"Runge-Kutta", 2, kRed},
      {"closed form", 3, kBlack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each method's column climbs to its own height: y = method + 1 at x = 1.
    SolutionTable table;
    table.XValues[1] = 1;
    // The closed form is held apart from the three methods' columns and is selected as method 3.
    SolutionColumn* columns[] = {&table.Y[0], &table.Y[1], &table.Y[2], &table.YTrue};
    for (int m = 0; m < 4; ++m) (*columns[m])[1] = m + 1;

    Area area;
    DrawSelected(area.picture, kDesigned, table, 1, c.method);
    const Bitmap& picture = Drawn(area.picture);
    // The segment from (255, 276) to (296, 276 - 41 (method + 1)) has a pixel half way up.
    const int rise = 41 * (c.method + 1);
    const PixelPoint start = MapPoint(kDesigned, 0, 0);
    EXPECT_EQ(picture.Pixel(start.x, start.y), c.colour);
    bool found = false;
    // The row half way up is searched across the segment's width, so the check does not depend on
    // the exact column where the curve crosses it.
    for (int x = 255; x <= 297 && !found; ++x) found = picture.Pixel(x, 276 - rise / 2) == c.colour;
    EXPECT_TRUE(found);
    // Before any clear there are no axes.
    EXPECT_EQ(picture.Pixel(9, 276), kWhite);
    EXPECT_EQ(picture.Pixel(255, 30), kWhite);
  }
}

TEST(GraphPlotter, CurvesAccumulateOverAxesAndEarlierCurves) {
  SolutionTable table;
  table.XValues[1] = 4;
  table.Y[0][1] = 4;
  table.Y[1][1] = -4;
  Area area;
  ClearGraph(area.picture, kDesigned);
  DrawSelected(area.picture, kDesigned, table, 1, 0);
  DrawSelected(area.picture, kDesigned, table, 1, 1);
  const Bitmap& picture = Drawn(area.picture);
  // The curves end at (4, 4) and (4, -4), 164 pixels from the origin each way, so their midpoints
  // lie 82 pixels away.
  EXPECT_EQ(picture.Pixel(255 + 82, 276 - 82), kBlue);
  EXPECT_EQ(picture.Pixel(255 + 82, 276 + 82), kLime);
  EXPECT_EQ(picture.Pixel(9, 276), kBlack);
  EXPECT_EQ(picture.Pixel(255, 521), kBlack);
}

TEST(GraphPlotter, CurveReadsUpToTheDivisionCountGiven) {
  SolutionTable table;  // a later point left from an earlier, longer calculation
  table.XValues = {0, 1, 2, 3};
  table.Y[2] = {0, 0, 0, 5};
  // Row 173 is about half way between y = 0 at row 276 and y = 5 at row 71, so only the segment to
  // the last point crosses it.
  const auto row_has_red = [](const Bitmap& picture, int y) {
    for (int x = 0; x < picture.width; ++x)
      if (picture.Pixel(x, y) == kRed) return true;
    return false;
  };
  Area area;
  DrawSelected(area.picture, kDesigned, table, 2, 2);
  EXPECT_EQ(Drawn(area.picture).Pixel(255 + 41, 276), kRed);
  EXPECT_FALSE(row_has_red(Drawn(area.picture), 173));
  DrawSelected(area.picture, kDesigned, table, 3, 2);
  EXPECT_TRUE(row_has_red(Drawn(area.picture), 173));
}

TEST(GraphPlotter, FaultingPointKeepsEarlierSegments) {
  const struct {
    const char* name;
    double y;
    FaultKind kind;
  } cases[] = {
      {"beyond int32", 1e9, FaultKind::RangeCheck},
      {"beyond int64", 1e18, FaultKind::InvalidOperation},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SolutionTable table;
    table.XValues = {0, 1, 2, 3};
    // Point 2 cannot be mapped, so the segment from point 0 to point 1 must be on the bitmap
    // before the fault is raised.
    table.Y[0] = {0, 1, c.y, 0};
    Area area;
    ClearGraph(area.picture, kDesigned);
    EXPECT_EQ(FaultOf([&] { DrawSelected(area.picture, kDesigned, table, 3, 0); }), c.kind);
    const Bitmap& picture = Drawn(area.picture);
    EXPECT_EQ(picture.Pixel(255, 276), kBlue);
    EXPECT_EQ(picture.Pixel(256, 275), kBlue);
    EXPECT_EQ(picture.Pixel(296, 235), kWhite);  // the last end pixel; no segment started there
    // The fault leaves the pen as the curve set it, so a following clear would draw wide axes.
    EXPECT_EQ(area.picture.Surface().PenWidth(), 2);
    EXPECT_EQ(area.picture.Surface().PenColor(), kBlue);
  }
}

TEST(GraphPlotter, BitmapKeepsTheSizeOfItsFirstDrawing) {
  Picture image;
  image.SetAreaSize(120, 90);
  const PlotGeometry geometry = ComputePlotGeometry(511, 552);  // fixed before a resize
  // The first drawing fixes the bitmap at 120 x 90; the larger area set next does not replace it.
  ClearGraph(image, geometry);
  image.SetAreaSize(600, 600);
  ClearGraph(image, geometry);
  EXPECT_EQ(Drawn(image).width, 120);
  EXPECT_EQ(Drawn(image).height, 90);
  // With this geometry the axes cross at (255, 276), outside the bitmap, so both pixels stay
  // white; axes refitted to the new size could have inked them.
  EXPECT_EQ(Drawn(image).Pixel(100, 30), kWhite);  // the axes lie where they were designed
  EXPECT_EQ(Drawn(image).Pixel(110, 89), kWhite);
}

}  // namespace
}  // namespace odestep
