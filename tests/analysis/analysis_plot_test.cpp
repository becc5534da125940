#include "analysis/analysis_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace odestep::analysis {
namespace {

std::vector<std::string> Labels(const PlotAxis& axis) {
  std::vector<std::string> labels;
  for (const Tick& tick : axis.ticks) labels.push_back(tick.label);
  return labels;
}

// A leftward run: the plot runs left to right, each error staying at its own x, and an exact
// zero leaves a gap instead of a point.
TEST(ErrorPlot, GoesLeftToRightAndLeavesExactZerosOut) {
  ErrorProfile profile;
  profile.x = {1, 0.5, 0};
  profile.error = {{{0, 1e-3, 1e-2}, {0, 1e-5, 1e-4}, {0, 0, 1e-8}}};
  profile.exact_zeros = {1, 1, 2};
  const Plot plot = ErrorPlot(profile);
  EXPECT_EQ(plot.x, (std::vector<double>{0, 0.5, 1}));
  ASSERT_EQ(plot.lines.size(), 3u);
  EXPECT_EQ(plot.lines[0].label, "Euler法");
  EXPECT_EQ(plot.lines[0].y[0], -2);
  EXPECT_EQ(plot.lines[0].y[1], -3);
  EXPECT_TRUE(std::isnan(plot.lines[0].y[2]));
  EXPECT_TRUE(std::isnan(plot.lines[2].y[1]));
  EXPECT_EQ(plot.lines[2].y[0], -8);
  EXPECT_EQ(Labels(plot.x_axis), (std::vector<std::string>{"0.0", "0.2", "0.4", "0.6", "0.8",
                                                           "1.0"}));
  // Whole decades around 1e-8 … 1e-2, with room for the markers.
  EXPECT_EQ(plot.y_axis.low, -9);
  EXPECT_EQ(plot.y_axis.high, -1);
  EXPECT_EQ(plot.y_axis.ticks.front().label, "1E-9");
  EXPECT_EQ(plot.note.find("誤差がちょうど 0 の点"), 0u);
}

TEST(ConvergencePlot, PlacesTheRunsByLogNWithTheRoundingLevelLast) {
  Convergence convergence;
  convergence.runs = {{.n = 10, .end_error = {0.1, 0.01, 0}, .rounding_level = 1e-13},
                      {.n = 100, .end_error = {0.01, 1e-4, 1e-12}, .rounding_level = 1e-12}};
  convergence.orders = {{1.0, 2.0, std::nullopt}};
  const Plot plot = ConvergencePlot(convergence);
  EXPECT_EQ(plot.x, (std::vector<double>{1, 2}));
  EXPECT_EQ(Labels(plot.x_axis), (std::vector<std::string>{"10", "100"}));
  EXPECT_LT(plot.x_axis.low, 1);
  EXPECT_GT(plot.x_axis.high, 2);
  ASSERT_EQ(plot.lines.size(), 4u);
  EXPECT_EQ(plot.lines[3].label, "丸め誤差の水準");
  EXPECT_EQ(plot.lines[3].y, (std::vector<double>{-13, -12}));
  EXPECT_TRUE(std::isnan(plot.lines[2].y[0]));

  EXPECT_EQ(OrderTableHeader(MethodSet()).size(), 7u);
  EXPECT_EQ(OrderTableRows(convergence),
            (std::vector<std::vector<std::string>>{
                {"10", "1.00E-1", "1.00E-2", "0.00E0", "", "", ""},
                {"100", "1.00E-2", "1.00E-4", "1.00E-12", "1.00", "2.00", "丸め誤差"}}));
}

}  // namespace
}  // namespace odestep::analysis
