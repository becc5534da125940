// What the faces show of the embedded pairs' own steps: the graph's marks on the accepted points,
// one equation's and a system's, and the picture of h against x with the rejected attempts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/step_size_picture.h"
#include "session/adaptive_runs.h"
#include "session/own_worksheet.h"
#include "session/system_views.h"

namespace odestep {
namespace {

OwnTexts Texts(std::string f, std::string ya, std::string xb, std::string n = "40") {
  return {std::move(f), "", "0", std::move(ya), std::move(xb), std::move(n), "10"};
}

// Every accepted point of `run`'s component inside the frame carries its full mark.
void ExpectMarked(const Bitmap& picture, const GraphFrame& frame, const PairRun& pair,
                  int32_t component) {
  const Rgb colour = MethodOf(pair.id).colour;
  constexpr int32_t half = kPointMarkSize / 2;
  const std::vector<AcceptedStep<SystemState>>& steps = pair.run.steps;
  for (size_t i = 1; i < steps.size(); ++i) {
    const PixelPoint p = frame.Map(steps[i].x, steps[i].y.value[static_cast<size_t>(component)]);
    if (p.x - half < frame.left || p.x + half > frame.right || p.y - half < frame.top ||
        p.y + half > frame.bottom) {
      continue;
    }
    for (int32_t dy = -half; dy <= half; ++dy) {
      for (int32_t dx = -half; dx <= half; ++dx) {
        ASSERT_EQ(picture.Pixel(p.x + dx, p.y + dy), colour) << "step " << i << " at " << dx << "," << dy;
      }
    }
  }
}

TEST(AdaptiveViews, TheGraphMarksEachAcceptedPoint) {
  const struct {
    const char* name;
    OwnTexts texts;
    std::vector<MethodId> methods;
  } cases[] = {
      {"logistic, a pair beside Euler", Texts("y*(1 - y)", "0.1", "8"),
       {MethodId::kEuler, MethodId::kBs23}},
      {"van der Pol, a system", Texts("y'' = (1 - y^2)*y' - y", "2; 0", "20", "400"),
       {MethodId::kDopri5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OwnWorksheet sheet;
    // The components' names, written over everything, go on the pair's own curves.
    sheet.ShowTruth(false);
    ASSERT_FALSE(sheet.ChooseMethods(c.methods).box);
    ASSERT_FALSE(sheet.ButtonGoClick(c.texts).box);
    ASSERT_EQ(sheet.PairRunsShown().size(), 1u);
    const PairRun& pair = sheet.PairRunsShown().front();
    EXPECT_GT(pair.run.Accepted(), 3);
    const bool system = sheet.SystemOnShow();
    const GraphFrame& frame = system ? sheet.Systems().ComponentsFrameShown() : sheet.frame();
    for (int32_t component = 0; component < (system ? 2 : 1); ++component) {
      ExpectMarked(*sheet.PictureBitmap(), frame, pair, component);
    }
  }
}

// A stiff equation makes the controller overshoot its stability bound: attempts are rejected.
// Each is drawn where it was tried from, wider than the accepted step that followed it there;
// each accepted step where it began, as wide as it was.
TEST(AdaptiveViews, StepSizesCarryTheRejectedAttempts) {
  OwnWorksheet sheet;
  ASSERT_FALSE(sheet.ChooseMethods({MethodId::kBs23, MethodId::kDopri5}).box);
  ASSERT_FALSE(sheet.ButtonGoClick(Texts("-2100*(y - cos(x)) - sin(x)", "1", "1")).box);
  const std::vector<PairRun>& runs = sheet.PairRunsShown();
  const StepSizeRequest request = StepSizeRequestOf(runs);
  ASSERT_EQ(request.series.size(), runs.size());
  for (size_t r = 0; r < runs.size(); ++r) {
    SCOPED_TRACE(MethodOf(runs[r].id).key);
    const AdaptiveRun<SystemState>& run = runs[r].run;
    const StepSizeSeries& series = request.series[r];
    EXPECT_EQ(series.colour, MethodOf(runs[r].id).colour);
    ASSERT_GT(run.Rejected(), 0);
    ASSERT_EQ(series.x.size(), static_cast<size_t>(run.Accepted()));
    ASSERT_EQ(series.rejected_x.size(), static_cast<size_t>(run.Rejected()));
    EXPECT_EQ(series.x.front(), 0.0);
    for (size_t i = 0; i < series.x.size(); ++i) {
      EXPECT_EQ(series.x[i] + series.h[i], run.steps[i + 1].x);
    }
    for (size_t k = 0; k < series.rejected_x.size(); ++k) {
      const auto from = std::find(series.x.begin(), series.x.end(), series.rejected_x[k]);
      ASSERT_NE(from, series.x.end());
      EXPECT_GT(series.rejected_h[k], series.h[static_cast<size_t>(from - series.x.begin())]);
    }
  }
}

}  // namespace
}  // namespace odestep
