/*
 * Turns a computed plot into Qt chart objects. NewChart puts an empty, styled chart into a view,
 * and DrawPlot then fills it with series and two axes. DrawPlot only adds, so a redraw starts with
 * NewChart.
 */
#include "window/log_chart.h"

#include <QCategoryAxis>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <cmath>
#include <memory>

#include "numeric/methods.h"
#include "qt/text.h"
#include "qt/fonts.h"

namespace odestep {
namespace {

const QColor kRoundingLevelColour{128, 128, 128};

// An axis whose labels are the core's: a plotting library's axis would write its numbers itself.
QCategoryAxis* TickAxis(const analysis::PlotAxis& plot_axis) {
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis->setRange(plot_axis.low, plot_axis.high);
  axis->setStartValue(plot_axis.low);
  // Each tick is a category ending at its value, with the label set there. QCategoryAxis drops a
  // category whose label is already present or whose value is not above the last, so ticks must
  // come in rising order with distinct labels.
  for (const Tick& tick : plot_axis.ticks) axis->append(FromUtf8(tick.label), tick.value);
  axis->setTitleText(FromUtf8(plot_axis.title));
  axis->setTitleFont(UiFont(Face::kProportionalGothic, kTextPixels));
  axis->setLabelsFont(UiFont(Face::kProportionalGothic, kTextPixels - 1));
  return axis;
}

}  // namespace

QChart* NewChart(QChartView* view, const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setTitleFont(UiFont(Face::kProportionalGothic, kTextPixels + 1, true));
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->legend()->setFont(UiFont(Face::kProportionalGothic, kTextPixels));
  chart->setBackgroundRoundness(0);
  // The view owns the new chart but only lets go of the one before.
  const std::unique_ptr<QChart> before(view->chart());
  // The old chart is deleted on return, once the view has let go of it.
  view->setChart(chart);
  return chart;
}

void DrawPlot(QChart* chart, const analysis::Plot& plot) {
  for (size_t at = 0; at < plot.lines.size(); ++at) {
    const analysis::PlotLine& line = plot.lines[at];
    // A line without a method is the rounding level: grey, dashed and without point marks.
    const bool level = !line.method;
    auto* series = new QLineSeries;
    series->setName(FromUtf8(line.label));
    series->setPen(level ? QPen(kRoundingLevelColour, line.width, Qt::DashLine)
                         : QPen(QColor::fromRgb(MethodOf(*line.method).colour), line.width,
                                Qt::SolidLine));
    series->setPointsVisible(analysis::PointsShown(plot) && !level);
    const std::vector<double>& xs = analysis::LineX(plot, line);
    QList<QPointF> points;
    for (size_t row = 0; row < xs.size() && row < line.y.size(); ++row) {
      const double y = line.y[row];
      // A NaN row is left out, not drawn as a gap: y values 1, NaN, 3 give two points joined by
      // one straight segment.
      if (!std::isnan(y)) points.append(QPointF(xs[row], y));
    }
    series->replace(points);
    chart->addSeries(series);
  }
  QCategoryAxis* x_axis = TickAxis(plot.x_axis);
  QCategoryAxis* y_axis = TickAxis(plot.y_axis);
  chart->addAxis(x_axis, Qt::AlignBottom);
  chart->addAxis(y_axis, Qt::AlignLeft);
  // A series can be attached only to an axis already in the same chart, so this follows both
  // addAxis calls.
  for (QAbstractSeries* series : chart->series()) {
    series->attachAxis(x_axis);
    series->attachAxis(y_axis);
  }
}


}  // namespace odestep
