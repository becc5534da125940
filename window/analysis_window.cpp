#include "window/analysis_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "analysis/analysis_csv.h"
#include "analysis/analysis_texts.h"
#include "display/graph_plotter.h"
#include "qt/bitmap_image.h"
#include "qt/text.h"
#include "text/number_text.h"
#include "window/fonts.h"
#include "window/log_chart.h"

namespace odestep {
namespace {


constexpr QSize kPlotSize{520, 400};
constexpr int kMostLinearTicks = 8;
constexpr int kTextPixels = kChartTextPixels;
// Heun's line is drawn wider under Runge-Kutta's, so that where both are exact to rounding
// neither hides the other.
constexpr int kMethodPenWidths[kMethodCount] = {kChartPenWidth, 2 * kChartPenWidth,
                                                 kChartPenWidth};
constexpr double kStepAxisMargin = 0.05;  // of a decade, for the end points' markers
const QColor kRoundingLevelColour{128, 128, 128};

QColor MethodColour(int method) { return QColor::fromRgb(kMethodColors[method]); }

QString MethodLabel(int method) {
  return FromUtf8(analysis::MethodName(method)) + QStringLiteral(u"法");
}

// Names a control for code and for assistive tools.
void Name(QWidget* widget, const char* name, const QString& spoken_name) {
  widget->setObjectName(QLatin1String(name));
  widget->setAccessibleName(spoken_name);
}

QLabel* MakeNote(QWidget* parent, const char* name, const QString& spoken_name) {
  auto* label = new QLabel(parent);
  Name(label, name, spoken_name);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  Name(button, name, text);
  button->setAutoDefault(false);
  return button;
}

QLineSeries* MethodSeries(int method) {
  return MakeSeries(MethodLabel(method), MethodColour(method), Qt::SolidLine,
                    kMethodPenWidths[method]);
}

QTableWidgetItem* Cell(const std::string& text) {
  auto* item = new QTableWidgetItem(FromUtf8(text));
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

QByteArray Utf8Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

const QString kCsvFilter = QStringLiteral(u"CSV (*.csv)");
const QString kPngFilter = QStringLiteral(u"PNG 画像 (*.png)");

}  // namespace

AnalysisWindow::AnalysisWindow(const SaveDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs) {
  setObjectName(QStringLiteral("AnalysisWindow"));
  setWindowTitle(QStringLiteral(u"誤差と収束"));
  setAccessibleName(QStringLiteral(u"誤差と収束"));
  setFont(UiFont(Face::kProportionalGothic, kTextPixels));
  Build();
}

void AnalysisWindow::Build() {
  Heading = MakeNote(this, "Heading", QStringLiteral(u"調べている計算"));
  Heading->setFont(UiFont(Face::kProportionalGothic, kTextPixels + 2, true));

  ErrorPlot = new QChartView(this);
  Name(ErrorPlot, "ErrorPlot", QStringLiteral(u"ｘに沿った誤差のグラフ"));
  ConvergencePlot = new QChartView(this);
  Name(ConvergencePlot, "ConvergencePlot", QStringLiteral(u"分割数と終点の誤差のグラフ"));
  for (QChartView* plot : {ErrorPlot, ConvergencePlot}) {
    plot->setMinimumSize(kPlotSize);
    plot->setRenderHint(QPainter::Antialiasing);
  }
  ErrorNote = MakeNote(this, "ErrorNote", QStringLiteral(u"誤差のグラフについて"));
  ConvergenceNote = MakeNote(this, "ConvergenceNote", QStringLiteral(u"収束のグラフについて"));

  OrderTable = new QTableWidget(0, 1 + 2 * kMethodCount, this);
  Name(OrderTable, "OrderTable", QStringLiteral(u"終点の誤差と次数の表"));
  QStringList headers = {QStringLiteral(u"Ｎ")};
  for (const QString& kind : {QStringLiteral(u"誤差"), QStringLiteral(u"次数")}) {
    for (int method = 0; method < kMethodCount; ++method) {
      headers << FromUtf8(analysis::MethodName(method)) + QLatin1Char('\n') + kind;
    }
  }
  OrderTable->setHorizontalHeaderLabels(headers);
  OrderTable->verticalHeader()->hide();
  OrderTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  OrderTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  OrderTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  OrderTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // As large as its cells, every run in sight at once.
  OrderTable->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

  RuleNotes = MakeNote(this, "RuleNotes", QStringLiteral(u"次数と丸め誤差の読み方"));
  RuleNotes->setText(FromUtf8(analysis::OrderRuleNote() + "\n" + analysis::RoundingRuleNote()));

  SaveErrorTable = MakeButton(this, "SaveErrorTable", QStringLiteral(u"誤差の表を CSV で保存…"));
  SaveConvergenceTable =
      MakeButton(this, "SaveConvergenceTable", QStringLiteral(u"収束の表を CSV で保存…"));
  SaveErrorPlot = MakeButton(this, "SaveErrorPlot", QStringLiteral(u"誤差のグラフを画像で保存…"));
  SaveConvergencePlot =
      MakeButton(this, "SaveConvergencePlot", QStringLiteral(u"収束のグラフを画像で保存…"));
  CloseButton = MakeButton(this, "CloseButton", QStringLiteral(u"閉じる"));

  auto* grid = new QGridLayout;
  grid->addWidget(ErrorPlot, 0, 0);
  grid->addWidget(ConvergencePlot, 0, 1);
  grid->addWidget(ErrorNote, 1, 0);
  grid->addWidget(ConvergenceNote, 1, 1);
  grid->addWidget(RuleNotes, 2, 0, Qt::AlignTop);
  grid->addWidget(OrderTable, 2, 1, Qt::AlignLeft | Qt::AlignTop);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button :
       {SaveErrorTable, SaveErrorPlot, SaveConvergenceTable, SaveConvergencePlot}) {
    buttons->addWidget(button);
  }
  buttons->addStretch();
  buttons->addWidget(CloseButton);

  auto* column = new QVBoxLayout(this);
  column->addWidget(Heading);
  column->addLayout(grid, 1);
  column->addLayout(buttons);

  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  connect(SaveErrorTable, &QPushButton::clicked, this, &AnalysisWindow::SaveErrorTableClick);
  connect(SaveConvergenceTable, &QPushButton::clicked, this,
          &AnalysisWindow::SaveConvergenceTableClick);
  connect(SaveErrorPlot, &QPushButton::clicked, this, [this] {
    SavePlot(ErrorPlot, SaveErrorPlot->text(), QStringLiteral(u"誤差.png"));
  });
  connect(SaveConvergencePlot, &QPushButton::clicked, this, [this] {
    SavePlot(ConvergencePlot, SaveConvergencePlot->text(), QStringLiteral(u"収束.png"));
  });
}

void AnalysisWindow::Show(const analysis::Analysis& analysis) {
  analysis_ = analysis;
  Heading->setText(FromUtf8(analysis::Heading(analysis.inputs)));
  ShowErrors(analysis.errors);
  ShowConvergence(analysis.convergence);
}

void AnalysisWindow::ShowErrors(const analysis::Part<analysis::ErrorProfile>& errors) {
  QChart* chart = NewChart(ErrorPlot, QStringLiteral(u"ｘに沿った誤差 |Ｙ－真の値|"));
  SaveErrorTable->setEnabled(errors.result.has_value());
  SaveErrorPlot->setEnabled(errors.result.has_value());
  if (!errors.result) {
    ErrorNote->setText(FromUtf8(errors.reason));
    return;
  }
  const analysis::ErrorProfile& profile = *errors.result;
  DecadeAxis error_axis;
  for (int method = 0; method < kMethodCount; ++method) {
    QLineSeries* series = MethodSeries(method);
    const std::vector<double>& column = profile.error[static_cast<size_t>(method)];
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(column.size()));
    for (size_t row = 0; row < column.size(); ++row) {
      if (column[row] == 0) continue;  // counted in the note instead
      const double log_error = std::log10(column[row]);
      error_axis.Take(log_error);
      points.append(QPointF(profile.x[row], log_error));
    }
    series->replace(points);
    chart->addSeries(series);
  }
  const auto [x_low, x_high] = std::minmax_element(profile.x.begin(), profile.x.end());
  AttachAxes(chart,
             TickAxis(LinearTicks(*x_low, *x_high, kMostLinearTicks), QStringLiteral(u"ｘ")),
             error_axis.Make(QStringLiteral(u"誤差（対数目盛）")));
  ErrorNote->setText(FromUtf8(analysis::ExactZerosNote(profile)));
}

void AnalysisWindow::ShowConvergence(const analysis::Part<analysis::Convergence>& convergence) {
  QChart* chart = NewChart(ConvergencePlot, QStringLiteral(u"分割数 Ｎ と終点の誤差"));
  OrderTable->setRowCount(0);
  SaveConvergenceTable->setEnabled(convergence.result.has_value());
  SaveConvergencePlot->setEnabled(convergence.result.has_value());
  if (!convergence.result) {
    ConvergenceNote->setText(FromUtf8(convergence.reason));
    return;
  }
  const std::vector<analysis::ConvergenceRun>& runs = convergence.result->runs;
  DecadeAxis error_axis;
  auto point = [&error_axis](const analysis::ConvergenceRun& run, double error) {
    error_axis.Take(std::log10(error));
    return QPointF(std::log10(run.n), std::log10(error));
  };
  for (int method = 0; method < kMethodCount; ++method) {
    QLineSeries* series = MethodSeries(method);
    series->setPointsVisible(true);
    for (const analysis::ConvergenceRun& run : runs) {
      const double error = run.end_error[static_cast<size_t>(method)];
      if (error > 0) series->append(point(run, error));
    }
    chart->addSeries(series);
  }
  QLineSeries* level =
      MakeSeries(QStringLiteral(u"丸め誤差の水準"), kRoundingLevelColour, Qt::DashLine);
  for (const analysis::ConvergenceRun& run : runs) level->append(point(run, run.rounding_level));
  chart->addSeries(level);

  std::vector<Tick> n_ticks;
  for (const analysis::ConvergenceRun& run : runs) {
    n_ticks.push_back({std::log10(run.n), text::Format("%d", {run.n})});
  }
  AttachAxes(chart,
             TickAxis(n_ticks, n_ticks.front().value - kStepAxisMargin,
                      n_ticks.back().value + kStepAxisMargin, QStringLiteral(u"分割数 Ｎ（対数目盛）")),
             error_axis.Make(QStringLiteral(u"終点の誤差（対数目盛）")));

  OrderTable->setRowCount(static_cast<int>(runs.size()));
  for (size_t i = 0; i < runs.size(); ++i) {
    const int row = static_cast<int>(i);
    OrderTable->setItem(row, 0, Cell(text::Format("%d", {runs[i].n})));
    for (int method = 0; method < kMethodCount; ++method) {
      const auto m = static_cast<size_t>(method);
      OrderTable->setItem(row, 1 + method, Cell(text::Format("%.2e", {runs[i].end_error[m]})));
      if (i == 0) continue;
      const analysis::Order& order = convergence.result->orders[i - 1][m];
      OrderTable->setItem(row, 1 + kMethodCount + method,
                          Cell(order ? text::Format("%0.2f", {*order})
                                     : std::string(analysis::kRoundingLevelText)));
    }
  }
  OrderTable->resizeRowsToContents();
  OrderTable->setMinimumHeight(OrderTable->horizontalHeader()->sizeHint().height() +
                               OrderTable->verticalHeader()->length() +
                               2 * OrderTable->frameWidth());
  ConvergenceNote->setText(QStringLiteral(u"各Ｎで同じ区間を計算し直した終点の誤差です。"
                                          u"破線より下は倍精度の丸めの水準です。"));
}

void AnalysisWindow::SaveErrorTableClick() {
  if (!analysis_ || !analysis_->errors.result) return;
  SaveThroughDialog(this, dialogs_,
                    {SaveErrorTable->text(), QStringLiteral(u"誤差.csv"), kCsvFilter, [this] {
                       return Utf8Bytes(analysis::ErrorsCsv(*analysis_->errors.result));
                     }});
}

void AnalysisWindow::SaveConvergenceTableClick() {
  if (!analysis_ || !analysis_->convergence.result) return;
  SaveThroughDialog(this, dialogs_,
                    {SaveConvergenceTable->text(), QStringLiteral(u"収束.csv"), kCsvFilter, [this] {
                       return Utf8Bytes(analysis::ConvergenceCsv(*analysis_->convergence.result));
                     }});
}

void AnalysisWindow::SavePlot(QChartView* plot, const QString& title, const QString& name) {
  SaveThroughDialog(this, dialogs_,
                    {title, name, kPngFilter, [plot] { return PngBytes(plot->grab().toImage()); }});
}

}  // namespace odestep
