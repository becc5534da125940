/*
 * Turns analysis results into drawable data: three plots and the text cells of the order table.
 * Each plot function passes its errors through a DecadeAxis, which returns log10 for the line and
 * widens its range as it goes; Make may turn that range into an axis only after the last value is
 * taken. Errors of zero are held back first, as NaN on lines sharing the plot's x, or by leaving
 * the point out where lines carry their own.
 */
#include "analysis/analysis_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/analysis_csv.h"
#include "analysis/analysis_texts.h"
#include "text/number_text.h"

namespace odestep::analysis {
namespace {

constexpr int kMostLinearTicks = 8;
constexpr int kMostDecadeTicks = 8;
constexpr double kStepAxisMargin = 0.05;  // of a decade, for the end points' markers
constexpr double kNoPoint = std::numeric_limits<double>::quiet_NaN();

std::string MethodLabel(const MethodSet& methods, int slot) {
  return std::string(methods.at(slot).legend);
}

// The whole decades around log10 of the values shown, with room for the points' markers.
class DecadeAxis {
 public:
  // log10 of `value`, taken into the axis's range.
  double Take(double value) {
    // `value` must be above zero: log10 of 0 is −∞ and would drag the range with it.
    const double log_value = std::log10(value);
    low_ = std::min(low_, log_value);
    high_ = std::max(high_, log_value);
    return log_value;
  }
  PlotAxis Make(std::string title) const {
    int bottom = kEmptyBottom;
    int top = 0;
    // Low above high means nothing was taken, as the fields start at +∞ and −∞; the axis then runs
    // from 1e-16 to 1.
    if (low_ <= high_) {
      // Errors from 2.2e-8 to 0.018 have logarithms −7.66 and −1.74, so the axis runs from −8 to
      // −1. The margin tells near whole decades: a lowest value of 1e-3 moves the bottom to −4 and
      // gives its marker room.
      bottom = static_cast<int>(std::floor(low_ - kMargin));
      top = std::max(static_cast<int>(std::ceil(high_ + kMargin)), bottom + 1);
    }
    return {static_cast<double>(bottom), static_cast<double>(top),
            DecadeTicks(bottom, top, kMostDecadeTicks), std::move(title)};
  }

 private:
  static constexpr double kMargin = 0.1;  // of a decade
  static constexpr int kEmptyBottom = -16;
  double low_ = std::numeric_limits<double>::infinity();
  double high_ = -std::numeric_limits<double>::infinity();
};

}  // namespace

Plot ErrorPlot(const ErrorProfile& profile) {
  Plot plot{PlotKind::Errors, std::string(ErrorPlotTitle(profile.against)), profile.x, {}, {}, {},
            ExactZerosNote(profile)};
  DecadeAxis error_axis;
  for (int method = 0; method < profile.methods.size(); ++method) {
    const MethodId id = profile.methods.at(method).id;
    PlotLine line{MethodLabel(profile.methods, method), {}, id, PlotLineWidth(id)};
    for (const double error : profile.error[static_cast<size_t>(method)]) {
      // NaN keeps the point's place, so y stays as long as x and the reversal below moves both
      // alike.
      line.y.push_back(error == 0 ? kNoPoint : error_axis.Take(error));
    }
    plot.lines.push_back(std::move(line));
  }
  // Leftward runs too go from left to right: a chart may ask for ascending x.
  if (plot.x.size() > 1 && plot.x.front() > plot.x.back()) {
    std::reverse(plot.x.begin(), plot.x.end());
    for (PlotLine& line : plot.lines) std::reverse(line.y.begin(), line.y.end());
  }
  const auto [x_low, x_high] = std::minmax_element(profile.x.begin(), profile.x.end());
  std::vector<Tick> x_ticks = LinearTicks(*x_low, *x_high, kMostLinearTicks);
  // The limits are the outermost ticks, not the data's ends. Braced initialisers are evaluated
  // left to right, so front and back are read before `x_ticks` is moved from.
  plot.x_axis = {x_ticks.front().value, x_ticks.back().value, std::move(x_ticks), "ｘ"};
  plot.y_axis = error_axis.Make("誤差（対数目盛）");
  return plot;
}

Plot ConvergencePlot(const Convergence& convergence) {
  Plot plot{PlotKind::Convergence, std::string(kConvergencePlotTitle), {}, {}, {}, {},
            "各Ｎで同じ区間を計算し直した終点の誤差です。破線より下は倍精度の丸めの水準です。"};
  DecadeAxis error_axis;
  std::vector<Tick> n_ticks;
  for (const ConvergenceRun& run : convergence.runs) {
    // Points sit at log10 N, from 1 for N = 10 to 3 for N = 1000, while the ticks are labelled
    // with N itself; with the margin the axis spans 0.95 to 3.05.
    plot.x.push_back(std::log10(run.n));
    n_ticks.push_back({plot.x.back(), text::Format("%d", {run.n})});
  }
  for (int method = 0; method < convergence.methods.size(); ++method) {
    const MethodId id = convergence.methods.at(method).id;
    PlotLine line{MethodLabel(convergence.methods, method), {}, id, PlotLineWidth(id)};
    for (const ConvergenceRun& run : convergence.runs) {
      const double error = run.end_error[static_cast<size_t>(method)];
      line.y.push_back(error > 0 ? error_axis.Take(error) : kNoPoint);
    }
    plot.lines.push_back(std::move(line));
  }
  PlotLine level{"丸め誤差の水準", {}, std::nullopt};
  for (const ConvergenceRun& run : convergence.runs) {
    // The level goes through the same axis as the errors, before Make, so its line cannot fall
    // outside the range.
    level.y.push_back(error_axis.Take(run.rounding_level));
  }
  plot.lines.push_back(std::move(level));
  const double n_low = n_ticks.front().value - kStepAxisMargin;
  const double n_high = n_ticks.back().value + kStepAxisMargin;
  plot.x_axis = {n_low, n_high, std::move(n_ticks), "分割数 Ｎ（対数目盛）"};
  plot.y_axis = error_axis.Make("終点の誤差（対数目盛）");
  return plot;
}

Plot WorkPrecisionPlot(const WorkPrecision& work) {
  Plot plot{PlotKind::WorkPrecision, std::string(kWorkPrecisionPlotTitle), {}, {}, {}, {}, {}};
  DecadeAxis work_axis;
  DecadeAxis error_axis;
  std::string slopes;
  for (const WorkPoint& point : work.points) {
    // Written as !(… > 0) so that a NaN error is left out along with zeros.
    if (!point.fault.empty() || !(point.end_error > 0.0)) continue;
    // A new line starts whenever the id differs from the last line's, so a method's points must be
    // adjacent in `work.points`; split up, it would get two lines. A method whose points are all
    // skipped gets neither line nor slope.
    if (plot.lines.empty() || plot.lines.back().method != point.id) {
      const Method& method = MethodOf(point.id);
      plot.lines.push_back({std::string(method.legend), {}, point.id, PlotLineWidth(point.id)});
      if (method.pair == nullptr) {
        slopes += text::Format("%s%s %.2f", {std::string_view(slopes.empty() ? "" : "、"),
                                             method.legend, WorkSlope(work, point.id)});
      }
    }
    PlotLine& line = plot.lines.back();
    line.x.push_back(work_axis.Take(static_cast<double>(point.evaluations)));
    line.y.push_back(error_axis.Take(point.end_error));
  }
  plot.note = WorkPrecisionNote(work.against);
  if (!slopes.empty()) plot.note += "\n" + text::Format(kWorkSlopesFormat, {std::string_view(slopes)});
  plot.x_axis = work_axis.Make("f の評価回数（対数目盛）");
  plot.y_axis = error_axis.Make("終点の誤差（対数目盛）");
  return plot;
}

std::vector<std::string> OrderTableHeader(const MethodSet& methods) {
  std::vector<std::string> header = {"Ｎ"};
  // All errors first, then all orders: three methods make 1 + 3 + 3 = 7 columns, the order in
  // which OrderTableRows fills them.
  for (const char* kind : {"誤差", "次数"}) {
    for (int method = 0; method < methods.size(); ++method) {
      header.push_back(std::string(MethodName(methods, method)) + "\n" + kind);
    }
  }
  return header;
}

std::vector<std::vector<std::string>> OrderTableRows(const Convergence& convergence) {
  std::vector<std::vector<std::string>> rows;
  const std::vector<ConvergenceRun>& runs = convergence.runs;
  for (size_t i = 0; i < runs.size(); ++i) {
    std::vector<std::string> row = {text::Format("%d", {runs[i].n})};
    const int method_count = convergence.methods.size();
    for (int method = 0; method < method_count; ++method) {
      row.push_back(text::Format("%.2e", {runs[i].end_error[static_cast<size_t>(method)]}));
    }
    for (int method = 0; method < method_count; ++method) {
      if (i == 0) {
        row.emplace_back();
        continue;
      }
      const Order& order = convergence.orders[i - 1][static_cast<size_t>(method)];
      row.push_back(order ? text::Format("%0.2f", {*order}) : std::string(kRoundingLevelText));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace odestep::analysis
