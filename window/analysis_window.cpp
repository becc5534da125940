#include "window/analysis_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLegendMarker>
#include <QVBoxLayout>

#include "analysis/analysis_csv.h"
#include "analysis/analysis_plot.h"
#include "analysis/analysis_texts.h"
#include "session/handout_texts.h"
#include "qt/bitmap_image.h"
#include "qt/text.h"
#include "qt/fonts.h"
#include "window/log_chart.h"
#include "window/window_parts.h"

namespace odestep {
namespace {

constexpr QSize kPlotSize{520, 400};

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

  OrderTable = new QTableWidget(this);
  Name(OrderTable, "OrderTable", QStringLiteral(u"終点の誤差と次数の表"));
  SetOrderHeader(MethodSet());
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
  SaveHandout = MakeButton(this, "SaveHandout", FromUtf8(kHandoutTexts.pdf_entry));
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
       {SaveErrorTable, SaveErrorPlot, SaveConvergenceTable, SaveConvergencePlot, SaveHandout}) {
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

// A column for N, then the errors and the orders of the calculation's methods.
void AnalysisWindow::SetOrderHeader(const MethodSet& methods) {
  QStringList headers;
  for (const std::string& header : analysis::OrderTableHeader(methods)) headers << FromUtf8(header);
  OrderTable->setColumnCount(static_cast<int>(headers.size()));
  OrderTable->setHorizontalHeaderLabels(headers);
}

void AnalysisWindow::Show(const analysis::Analysis& analysis) {
  system_.reset();
  analysis_ = analysis;
  ShowParts(analysis::Heading(analysis.inputs), analysis.inputs.methods, analysis.errors,
            analysis.convergence, Against::kClosedForm);  // it has none without
  SaveHandout->setEnabled(true);
}

void AnalysisWindow::Show(const analysis::SystemAnalysis& analysis) {
  analysis_.reset();
  system_ = analysis;
  ShowParts(analysis::SystemHeading(analysis.inputs), analysis.inputs.methods, analysis.errors,
            analysis.convergence, analysis.inputs.against());
  SaveHandout->setEnabled(false);
}

void AnalysisWindow::ShowParts(const std::string& heading, const MethodSet& methods,
                               const analysis::Part<analysis::ErrorProfile>& errors,
                               const analysis::Part<analysis::Convergence>& convergence,
                               Against against) {
  Heading->setText(FromUtf8(heading));
  RuleNotes->setText(
      FromUtf8(analysis::OrderRuleNote(against) + "\n" + analysis::RoundingRuleNote(against)));
  SetOrderHeader(methods);
  ShowErrors(errors);
  ShowConvergence(convergence);
}

const analysis::Part<analysis::ErrorProfile>* AnalysisWindow::Errors() const {
  return analysis_ ? &analysis_->errors : system_ ? &system_->errors : nullptr;
}

const analysis::Part<analysis::Convergence>* AnalysisWindow::Convergence() const {
  return analysis_ ? &analysis_->convergence : system_ ? &system_->convergence : nullptr;
}

void AnalysisWindow::ShowErrors(const analysis::Part<analysis::ErrorProfile>& errors) {
  SaveErrorTable->setEnabled(errors.result.has_value());
  SaveErrorPlot->setEnabled(errors.result.has_value());
  if (!errors.result) {
    NewChart(ErrorPlot, FromUtf8(analysis::kErrorPlotTitle));
    ErrorNote->setText(FromUtf8(errors.reason));
    return;
  }
  const analysis::Plot plot = analysis::ErrorPlot(*errors.result);
  DrawPlot(NewChart(ErrorPlot, FromUtf8(plot.title)), plot);
  ErrorNote->setText(FromUtf8(plot.note));
}

void AnalysisWindow::ShowConvergence(const analysis::Part<analysis::Convergence>& convergence) {
  OrderTable->setRowCount(0);
  SaveConvergenceTable->setEnabled(convergence.result.has_value());
  SaveConvergencePlot->setEnabled(convergence.result.has_value());
  if (!convergence.result) {
    NewChart(ConvergencePlot, FromUtf8(analysis::kConvergencePlotTitle));
    ConvergenceNote->setText(FromUtf8(convergence.reason));
    return;
  }
  const analysis::Plot plot = analysis::ConvergencePlot(*convergence.result);
  DrawPlot(NewChart(ConvergencePlot, FromUtf8(plot.title)), plot);

  const std::vector<std::vector<std::string>> rows =
      analysis::OrderTableRows(*convergence.result);
  OrderTable->setRowCount(static_cast<int>(rows.size()));
  for (size_t row = 0; row < rows.size(); ++row) {
    for (size_t column = 0; column < rows[row].size(); ++column) {
      if (rows[row][column].empty()) continue;
      OrderTable->setItem(static_cast<int>(row), static_cast<int>(column),
                          Cell(rows[row][column]));
    }
  }
  OrderTable->resizeRowsToContents();
  OrderTable->setMinimumHeight(OrderTable->horizontalHeader()->sizeHint().height() +
                               OrderTable->verticalHeader()->length() +
                               2 * OrderTable->frameWidth());
  ConvergenceNote->setText(FromUtf8(plot.note));
}

void AnalysisWindow::SaveErrorTableClick() {
  const analysis::Part<analysis::ErrorProfile>* errors = Errors();
  if (!errors || !errors->result) return;
  SaveThroughDialog(this, dialogs_,
                    {SaveErrorTable->text(), QStringLiteral(u"誤差.csv"), kCsvFilter, [errors] {
                       return Utf8Bytes(analysis::ErrorsCsv(*errors->result));
                     }});
}

void AnalysisWindow::SaveConvergenceTableClick() {
  const analysis::Part<analysis::Convergence>* convergence = Convergence();
  if (!convergence || !convergence->result) return;
  SaveThroughDialog(this, dialogs_,
                    {SaveConvergenceTable->text(), QStringLiteral(u"収束.csv"), kCsvFilter,
                     [convergence] {
                       return Utf8Bytes(analysis::ConvergenceCsv(*convergence->result));
                     }});
}

void AnalysisWindow::SavePlot(QChartView* plot, const QString& title, const QString& name) {
  SaveThroughDialog(this, dialogs_,
                    {title, name, kPngFilter, [plot] { return PngBytes(plot->grab().toImage()); }});
}

}  // namespace odestep
