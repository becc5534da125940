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

// Accuracy against work: a line per method with a point, each point at its own log10 of the
// evaluations and of the error; a fault or an exact zero is no point, and a method with none
// has no line. The fixed-step methods' slopes are in the note.
TEST(WorkPrecisionPlot, EachMethodOverItsOwnWork) {
  WorkPrecision work;
  work.points = {
      {.id = MethodId::kEuler, .n = 10, .evaluations = 10, .end_error = 1e-2},
      {.id = MethodId::kEuler, .n = 100, .evaluations = 100, .end_error = 1e-3},
      {.id = MethodId::kEuler, .n = 1000, .evaluations = 1000, .end_error = 0.0},
      {.id = MethodId::kDopri5, .tolerance = 1e-3, .evaluations = 50, .end_error = 1e-5},
      {.id = MethodId::kDopri5, .tolerance = 1e-6, .evaluations = 200, .end_error = 1e-8},
      {.id = MethodId::kDopri5, .tolerance = 1e-9, .fault = "歩数が上限を超えました"},
      {.id = MethodId::kBs23, .tolerance = 1e-2, .fault = "歩数が上限を超えました"},
  };
  const Plot plot = WorkPrecisionPlot(work);
  EXPECT_EQ(plot.kind, PlotKind::WorkPrecision);
  ASSERT_EQ(plot.lines.size(), 2u);
  EXPECT_EQ(plot.lines[0].method, MethodId::kEuler);
  EXPECT_EQ(plot.lines[0].x, (std::vector<double>{1, 2}));
  EXPECT_EQ(plot.lines[0].y, (std::vector<double>{-2, -3}));
  EXPECT_EQ(plot.lines[1].method, MethodId::kDopri5);
  ASSERT_EQ(plot.lines[1].x.size(), 2u);
  EXPECT_DOUBLE_EQ(plot.lines[1].x[1], std::log10(200.0));
  EXPECT_EQ(plot.lines[1].y, (std::vector<double>{-5, -8}));
  EXPECT_EQ(&LineX(plot, plot.lines[1]), &plot.lines[1].x);
  EXPECT_EQ(Labels(plot.x_axis).front(), "1E0");
  EXPECT_EQ(Labels(plot.x_axis).back(), "1E3");
  EXPECT_LE(plot.y_axis.low, -8);
  EXPECT_GE(plot.y_axis.high, -2);
  EXPECT_NE(plot.note.find("Euler法 -1.00"), std::string::npos) << plot.note;
  EXPECT_EQ(plot.note.find("DOPRI"), std::string::npos) << plot.note;
}

}  // namespace
}  // namespace odestep::analysis
