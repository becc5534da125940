// h against x: each accepted point in its colour and joined to the next, each rejected attempt a
// cross at its own (x, h), and a logarithmic h axis whose decades hold every width shown.

#include "display/step_size_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/display/sketch_replay.h"

namespace odestep {
namespace {

constexpr Rgb kBlue = RgbOf(0, 0, 255);
constexpr Rgb kRed = RgbOf(255, 0, 0);

PixelPoint Place(const GraphFrame& frame, double x, double h) {
  return frame.Map(x, std::log10(h));
}

StepSizeSeries Series(std::vector<double> x, std::vector<double> h, Rgb colour) {
  return {.x = std::move(x), .h = std::move(h), .colour = colour};
}

TEST(StepSizePicture, AcceptedPointsAreMarkedAndJoined) {
  StepSizeRequest request;
  // Inside the frame, which reaches to the ticks at 0 and 1.4: a mark on its edge is cut there.
  request.series.push_back(Series({0.1, 0.5, 1.0, 1.3}, {0.5, 0.02, 0.3, 0.004}, kBlue));
  const GraphFrame frame = StepSizeFrame(request);
  const Bitmap picture = DrawStepSizePicture(request);
  const StepSizeSeries& s = request.series.front();
  for (size_t i = 0; i < s.x.size(); ++i) {
    const PixelPoint p = Place(frame, s.x[i], s.h[i]);
    SCOPED_TRACE(i);
    for (int dy = -kPointMarkSize / 2; dy <= kPointMarkSize / 2; ++dy) {
      for (int dx = -kPointMarkSize / 2; dx <= kPointMarkSize / 2; ++dx) {
        EXPECT_EQ(picture.Pixel(p.x + dx, p.y + dy), kBlue);
      }
    }
    if (i == 0) continue;
    // Halfway along the line from the point before, on a pixel or its neighbour.
    const PixelPoint q = Place(frame, s.x[i - 1], s.h[i - 1]);
    const int32_t mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2;
    bool joined = false;
    for (int d = -1; d <= 1; ++d) joined |= picture.Pixel(mx, my + d) == kBlue;
    EXPECT_TRUE(joined);
  }
}

TEST(StepSizePicture, RejectedAttemptsAreCrossesAtTheirWidth) {
  StepSizeRequest request;
  request.series.push_back(Series({0.0, 1.0, 2.0}, {1.0, 0.1, 0.1}, kBlue));
  request.series.push_back(Series({0.0, 1.0}, {1.0, 1.0}, kRed));
  request.series.back().rejected_x = {1.0};
  request.series.back().rejected_h = {0.03};
  const GraphFrame frame = StepSizeFrame(request);
  const Bitmap picture = DrawStepSizePicture(request);
  const PixelPoint cross = Place(frame, 1.0, 0.03);
  // The arms' ends, a few pixels out along both diagonals, and nothing straight above or below.
  for (const auto& [dx, dy] : {std::pair{-3, -3}, {2, 2}, {-3, 2}, {2, -3}, {0, 0}}) {
    EXPECT_EQ(picture.Pixel(cross.x + dx, cross.y + dy), kRed) << dx << "," << dy;
  }
  EXPECT_NE(picture.Pixel(cross.x, cross.y - 4), kRed);
  EXPECT_NE(picture.Pixel(cross.x, cross.y + 4), kRed);
  // The sketch, for paper, is the same drawing.
  Sketch sketch;
  EXPECT_EQ(DrawStepSizePicture(request, &sketch), picture);
  EXPECT_EQ(ReplaySketch(sketch), picture);
  request.series.back().rejected_x.clear();
  request.series.back().rejected_h.clear();
  EXPECT_NE(DrawStepSizePicture(request).Pixel(cross.x, cross.y), kRed);
}

// The axis is labelled at whole decades and reaches past the smallest and the largest width, a
// rejected one too, however many decades there are (thinned ticks included).
TEST(StepSizePicture, TheDecadesHoldEveryWidth) {
  const struct {
    const char* name;
    std::vector<double> h;
    double rejected;
    std::vector<std::string> first_labels;
  } cases[] = {
      {"within a decade", {0.02, 0.05}, 0.03, {"1E-2", "1E-1"}},
      {"rejected below", {0.02, 0.5}, 1e-4, {"1E-4", "1E-3", "1E-2", "1E-1", "1E0"}},
      {"many decades", {1e-13, 3.0}, 1.0, {"1E-14", "1E-12"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StepSizeRequest request;
    request.series.push_back(Series({0.0, 1.0}, c.h, kBlue));
    request.series.back().rejected_x = {0.5};
    request.series.back().rejected_h = {c.rejected};
    const GraphFrame frame = StepSizeFrame(request);
    for (size_t i = 0; i < c.first_labels.size(); ++i) {
      EXPECT_EQ(frame.y_ticks.at(i).label, c.first_labels[i]);
    }
    for (const double h : {c.h[0], c.h[1], c.rejected}) {
      EXPECT_LE(frame.y_low, std::log10(h));
      EXPECT_GE(frame.y_high, std::log10(h));
    }
  }
}

// Nothing to show, or widths that are no widths: a frame all the same, and no ink inside it.
TEST(StepSizePicture, NoStepsDrawTheAxesAlone) {
  for (const StepSizeRequest& request :
       {StepSizeRequest{}, StepSizeRequest{{Series({0.0, 1.0}, {0.0, NAN}, kBlue)}}}) {
    const GraphFrame frame = StepSizeFrame(request);
    const Bitmap picture = DrawStepSizePicture(request);
    EXPECT_LT(frame.left, frame.right);
    int blue = 0;
    for (const Rgb pixel : picture.pixels) blue += pixel == kBlue;
    EXPECT_EQ(blue, 0);
  }
}

}  // namespace
}  // namespace odestep
