#include "window/log_chart.h"

#include <QLegend>
#include <QPen>
#include <cmath>
#include <memory>

#include "qt/text.h"
#include "window/fonts.h"

namespace odestep {

QCategoryAxis* TickAxis(const std::vector<Tick>& ticks, double low, double high,
                        const QString& title) {
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis->setRange(low, high);
  axis->setStartValue(low);
  for (const Tick& tick : ticks) axis->append(FromUtf8(tick.label), tick.value);
  axis->setTitleText(title);
  axis->setTitleFont(UiFont(Face::kProportionalGothic, kChartTextPixels));
  axis->setLabelsFont(UiFont(Face::kProportionalGothic, kChartTextPixels - 1));
  return axis;
}

QCategoryAxis* TickAxis(const std::vector<Tick>& ticks, const QString& title) {
  return TickAxis(ticks, ticks.front().value, ticks.back().value, title);
}

QCategoryAxis* DecadeAxis::Make(const QString& title) const {
  int bottom = kEmptyBottom;
  int top = 0;
  if (low_ <= high_) {
    bottom = static_cast<int>(std::floor(low_ - kMargin));
    top = std::max(static_cast<int>(std::ceil(high_ + kMargin)), bottom + 1);
  }
  return TickAxis(DecadeTicks(bottom, top, kMostTicks), bottom, top, title);
}

QLineSeries* MakeSeries(const QString& name, const QColor& colour, Qt::PenStyle style,
                        int width) {
  auto* series = new QLineSeries;
  series->setName(name);
  series->setPen(QPen(colour, width, style));
  return series;
}

QChart* NewChart(QChartView* view, const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setTitleFont(UiFont(Face::kProportionalGothic, kChartTextPixels + 1, true));
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->legend()->setFont(UiFont(Face::kProportionalGothic, kChartTextPixels));
  chart->setBackgroundRoundness(0);
  // The view owns the new chart but only lets go of the one before.
  const std::unique_ptr<QChart> before(view->chart());
  view->setChart(chart);
  return chart;
}

void AttachAxes(QChart* chart, QCategoryAxis* x_axis, QCategoryAxis* y_axis) {
  chart->addAxis(x_axis, Qt::AlignBottom);
  chart->addAxis(y_axis, Qt::AlignLeft);
  for (QAbstractSeries* series : chart->series()) {
    series->attachAxis(x_axis);
    series->attachAxis(y_axis);
  }
}

}  // namespace odestep
