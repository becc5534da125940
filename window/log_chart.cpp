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

constexpr int kPlotPenWidth = 2;
const QColor kRoundingLevelColour{128, 128, 128};

// Heun's line is drawn wider under Runge-Kutta's, so that where both are exact to rounding
// neither hides the other.
QPen MethodPen(MethodId method) {
  const int width = method == MethodId::kHeun ? 2 * kPlotPenWidth : kPlotPenWidth;
  return QPen(QColor::fromRgb(MethodOf(method).colour), width, Qt::SolidLine);
}

// An axis whose labels are the core's: a plotting library's axis would write its numbers itself.
QCategoryAxis* TickAxis(const analysis::PlotAxis& plot_axis) {
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis->setRange(plot_axis.low, plot_axis.high);
  axis->setStartValue(plot_axis.low);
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
  view->setChart(chart);
  return chart;
}

void DrawPlot(QChart* chart, const analysis::Plot& plot) {
  for (size_t at = 0; at < plot.lines.size(); ++at) {
    const std::optional<MethodId> method = plot.lines[at].method;
    const bool level = !method;
    auto* series = new QLineSeries;
    series->setName(FromUtf8(plot.lines[at].label));
    series->setPen(level ? QPen(kRoundingLevelColour, kPlotPenWidth, Qt::DashLine)
                         : MethodPen(*method));
    series->setPointsVisible(plot.kind == analysis::PlotKind::Convergence && !level);
    QList<QPointF> points;
    for (size_t row = 0; row < plot.x.size(); ++row) {
      const double y = plot.lines[at].y[row];
      if (!std::isnan(y)) points.append(QPointF(plot.x[row], y));
    }
    series->replace(points);
    chart->addSeries(series);
  }
  QCategoryAxis* x_axis = TickAxis(plot.x_axis);
  QCategoryAxis* y_axis = TickAxis(plot.y_axis);
  chart->addAxis(x_axis, Qt::AlignBottom);
  chart->addAxis(y_axis, Qt::AlignLeft);
  for (QAbstractSeries* series : chart->series()) {
    series->attachAxis(x_axis);
    series->attachAxis(y_axis);
  }
}


}  // namespace odestep
