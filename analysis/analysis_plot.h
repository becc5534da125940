#pragma once

// The analysis's two plots and its order table as data that any front end only draws: each
// line's points in the plotted coordinates (log10 of the values on a logarithmic axis), each
// axis's range and labelled ticks, and every text around them. The window's chart and the
// page's chart take the same numbers and labels from here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/work_precision.h"
#include "display/axis_ticks.h"

namespace odestep::analysis {

inline constexpr std::string_view kErrorPlotTitle = "ｘに沿った誤差 |Ｙ－真の値|";
inline constexpr std::string_view kReferenceErrorPlotTitle = "ｘに沿った誤差 |Ｙ－参照解|";
inline std::string_view ErrorPlotTitle(Against against) {
  return against == Against::kReference ? kReferenceErrorPlotTitle : kErrorPlotTitle;
}
inline constexpr std::string_view kConvergencePlotTitle = "分割数 Ｎ と終点の誤差";
inline constexpr std::string_view kWorkPrecisionPlotTitle = "精度と手間";

struct PlotAxis {
  double low = 0.0;
  double high = 0.0;
  std::vector<Tick> ticks;
  std::string title;
};

// Heun's line is drawn wider, under Runge–Kutta's, so that where both are exact to rounding
// neither hides the other.
inline constexpr int32_t kPlotLineWidth = 2;
inline int32_t PlotLineWidth(MethodId method) {
  return method == MethodId::kHeun ? 2 * kPlotLineWidth : kPlotLineWidth;
}

// One line over the plot's x; NaN where it has no point (an exact zero has no logarithm), the
// line running on from the point before to the next.
struct PlotLine {
  std::string label;
  std::vector<double> y;
  std::optional<MethodId> method{};  // none for the rounding level
  int32_t width = kPlotLineWidth;    // in pixels
  std::vector<double> x{};  // the line's own abscissae where it has them; else the plot's
};



enum class PlotKind {
  Errors,         // |Y − YTrue| along x: a line per method
  Convergence,    // end-point error against N: a line per method, then the rounding level
  WorkPrecision,  // end-point error against evaluations of f: a line per method, its own x
};

struct Plot {
  PlotKind kind = PlotKind::Errors;
  std::string title;
  std::vector<double> x;
  std::vector<PlotLine> lines;  // the methods in their order, then the rounding level if any
  PlotAxis x_axis;
  PlotAxis y_axis;
  std::string note;  // what the plot leaves out or how to read it
};

// The abscissae `line` is drawn over.
inline const std::vector<double>& LineX(const Plot& plot, const PlotLine& line) {
  return line.x.empty() ? plot.x : line.x;
}

// Whether the plot marks each point of its methods' lines: where they are runs, not rows.
inline bool PointsShown(const Plot& plot) { return plot.kind != PlotKind::Errors; }

Plot ErrorPlot(const ErrorProfile& profile);
Plot ConvergencePlot(const Convergence& convergence);
// log10 of each point's end-point error against log10 of its evaluations of f, a line per
// method that has a point; its note gives the fixed-step methods' slopes.
Plot WorkPrecisionPlot(const WorkPrecision& work);

// The table of end-point errors and orders as shown: the header's texts, then one row of texts
// per run ("Ｎ", the methods' errors, their orders from the run before; the first row's orders
// empty, 丸め誤差 where there is none).
std::vector<std::string> OrderTableHeader(const MethodSet& methods);
std::vector<std::vector<std::string>> OrderTableRows(const Convergence& convergence);

}  // namespace odestep::analysis
