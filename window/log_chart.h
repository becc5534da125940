#pragma once

// The analysis window's charts: axes whose tick labels are ours (display/axis_ticks.h), a
// chart's library only drawing them, and decade axes for values plotted as their log10.

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QLineSeries>
#include <QString>
#include <algorithm>
#include <limits>
#include <vector>

#include "display/axis_ticks.h"

namespace odestep {

// The charts' text height in pixels; the analysis window's own text is as high.
inline constexpr int kChartTextPixels = 13;
inline constexpr int kChartPenWidth = 2;

// An axis from `low` to `high` whose labels are ours: a plotting library's axis would write its
// numbers itself.
QCategoryAxis* TickAxis(const std::vector<Tick>& ticks, double low, double high,
                        const QString& title);
// From the first tick to the last.
QCategoryAxis* TickAxis(const std::vector<Tick>& ticks, const QString& title);

// The whole decades around log10 of the values shown, with room for the points' markers.
class DecadeAxis {
 public:
  void Take(double log_value) {
    low_ = std::min(low_, log_value);
    high_ = std::max(high_, log_value);
  }
  QCategoryAxis* Make(const QString& title) const;

 private:
  static constexpr double kMargin = 0.1;  // of a decade
  static constexpr int kMostTicks = 8;
  static constexpr int kEmptyBottom = -16;
  double low_ = std::numeric_limits<double>::infinity();
  double high_ = -std::numeric_limits<double>::infinity();
};

QLineSeries* MakeSeries(const QString& name, const QColor& colour, Qt::PenStyle style,
                        int width = kChartPenWidth);

// A new, empty chart in `view`, in place of the one it showed.
QChart* NewChart(QChartView* view, const QString& title);

// A tick axis along each side, attached to every series of the chart.
void AttachAxes(QChart* chart, QCategoryAxis* x_axis, QCategoryAxis* y_axis);

}  // namespace odestep
