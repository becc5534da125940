#pragma once

// The analysis window's charts: the core's plots (analysis/analysis_plot.h) drawn by Qt's chart
// library, on axes whose tick labels are the core's.

#include <QChart>
#include <QChartView>
#include <QString>

#include "analysis/analysis_plot.h"

namespace odestep {

// The charts' text height in pixels; the analysis window's own text is as high.
inline constexpr int kTextPixels = 13;

// A new, empty chart in `view`, in place of the one it showed.
QChart* NewChart(QChartView* view, const QString& title);

// The core's plot on the chart: a line per method (Heun's wider), the rounding level dashed,
// and the core's axes.
void DrawPlot(QChart* chart, const analysis::Plot& plot);

}  // namespace odestep
