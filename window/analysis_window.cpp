/*
 * Shows the analysis of one calculation on two tabs, errors and convergence on the first, work
 * against precision on the second. Build makes the widgets once; Show keeps a copy of the
 * analysis, refills the first tab and leaves the second to ShowWork, which computes its result
 * only when that tab is in front. Where a part has no result, its reason goes into the note beside
 * an empty chart. The CSV files are made from the kept results, the images from the charts on
 * screen.
 */
#include "window/analysis_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLegendMarker>
#include <QScrollBar>
#include <QTabBar>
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

// A minimum, not a fixed size: the layouts give the charts the spare room.
constexpr QSize kPlotSize{520, 400};

QTableWidgetItem* Cell(const std::string& text) {
  auto* item = new QTableWidgetItem(FromUtf8(text));
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Editing is left out of the flags, but the text can still be selected.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

// The bytes are copied, so the result outlives the temporary string it is made from.
QByteArray Utf8Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// A table that shows the core's texts in columns as wide as they need.
void ReadOnlyTable(QTableWidget* table) {
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// Every run in sight at once: the table as large as its cells.
void FitTableToCells(QTableWidget* table) {
  ReadOnlyTable(table);
  // Without scroll bars, cells beyond the table's edge could not be reached, so ShowConvergence
  // also sets a minimum height once the rows are known.
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
}

// The rows' texts into the table's cells, an empty text an empty cell.
void FillTable(QTableWidget* table, const std::vector<std::vector<std::string>>& rows) {
  table->setRowCount(static_cast<int>(rows.size()));
  for (size_t row = 0; row < rows.size(); ++row) {
    for (size_t column = 0; column < rows[row].size(); ++column) {
      // Skipping leaves whatever the cell held before, and setRowCount keeps the cells of rows
      // that remain. Callers therefore set the row count to 0 before filling a table again.
      if (rows[row][column].empty()) continue;
      table->setItem(static_cast<int>(row), static_cast<int>(column), Cell(rows[row][column]));
    }
  }
  table->resizeRowsToContents();
}


}  // namespace

// Qt::Window makes this a window of its own even with a parent, which still owns and deletes it.
AnalysisWindow::AnalysisWindow(const SaveDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs) {
  SetUpSideWindow(this, "AnalysisWindow", QStringLiteral(u"誤差と収束"));
  Build();
}

void AnalysisWindow::Build() {
  Heading = MakeNote(this, "Heading", QStringLiteral(u"調べている計算"));
  Heading->setFont(UiFont(Face::kProportionalGothic, kTextPixels + 2, true));
  Views = new QTabWidget(this);
  Name(Views, "Views", QStringLiteral(u"解析の表示"));
  Views->setDocumentMode(true);
  // The order of the pages matters: the handler below and Show refer to them by index, 0 for the
  // errors and 1 for the work.
  Views->addTab(BuildErrorsPage(), QStringLiteral(u"誤差と収束"));
  Views->addTab(BuildWorkPage(), FromUtf8(analysis::kWorkPrecisionPlotTitle));
  SaveHandout = MakeButton(this, "SaveHandout", FromUtf8(kHandoutTexts.pdf_entry));
  CloseButton = MakeButton(this, "CloseButton", QStringLiteral(u"閉じる"));

  auto* column = new QVBoxLayout(this);
  column->addWidget(Heading);
  column->addWidget(Views, 1);
  column->addLayout(ButtonRow({SaveHandout}, CloseButton));

  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  connect(Views, &QTabWidget::currentChanged, this, [this](int page) {
    // Cheap on every later visit, since ShowWork returns at once when its result has been made.
    if (page == 1) ShowWork();
  });
}

QWidget* AnalysisWindow::BuildErrorsPage() {
  auto* page = new QWidget(this);
  ErrorPlot = new QChartView(page);
  Name(ErrorPlot, "ErrorPlot", QStringLiteral(u"ｘに沿った誤差のグラフ"));
  ConvergencePlot = new QChartView(page);
  Name(ConvergencePlot, "ConvergencePlot", QStringLiteral(u"分割数と終点の誤差のグラフ"));
  for (QChartView* plot : {ErrorPlot, ConvergencePlot}) {
    plot->setMinimumSize(kPlotSize);
    plot->setRenderHint(QPainter::Antialiasing);
  }
  ErrorNote = MakeNote(page, "ErrorNote", QStringLiteral(u"誤差のグラフについて"));
  ConvergenceNote = MakeNote(page, "ConvergenceNote", QStringLiteral(u"収束のグラフについて"));

  OrderTable = new QTableWidget(page);
  Name(OrderTable, "OrderTable", QStringLiteral(u"終点の誤差と次数の表"));
  // Gives the table its columns before there is a calculation; Show sets them again for the
  // methods in use.
  SetOrderHeader(MethodSet());
  FitTableToCells(OrderTable);

  RuleNotes = MakeNote(page, "RuleNotes", QStringLiteral(u"次数と丸め誤差の読み方"));
  // These notes take nothing from the analysis, so they are set once here and Show leaves them
  // alone.
  RuleNotes->setText(FromUtf8(analysis::OrderRuleNote() + "\n" + analysis::RoundingRuleNote()));

  SaveErrorTable = MakeButton(page, "SaveErrorTable", QStringLiteral(u"誤差の表を CSV で保存…"));
  SaveConvergenceTable =
      MakeButton(page, "SaveConvergenceTable", QStringLiteral(u"収束の表を CSV で保存…"));
  SaveErrorPlot = MakeButton(page, "SaveErrorPlot", QStringLiteral(u"誤差のグラフを画像で保存…"));
  SaveConvergencePlot =
      MakeButton(page, "SaveConvergencePlot", QStringLiteral(u"収束のグラフを画像で保存…"));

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
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  // The grid takes all the spare height, and the buttons keep theirs.
  column->addLayout(grid, 1);
  column->addLayout(buttons);

  connect(SaveErrorTable, &QPushButton::clicked, this, &AnalysisWindow::SaveErrorTableClick);
  connect(SaveConvergenceTable, &QPushButton::clicked, this,
          &AnalysisWindow::SaveConvergenceTableClick);
  connect(SaveErrorPlot, &QPushButton::clicked, this, [this] {
    // The button's own text also serves as the dialog's title.
    SavePlot(ErrorPlot, SaveErrorPlot->text(), QStringLiteral(u"誤差.png"));
  });
  connect(SaveConvergencePlot, &QPushButton::clicked, this, [this] {
    SavePlot(ConvergencePlot, SaveConvergencePlot->text(), QStringLiteral(u"収束.png"));
  });
  return page;
}

QWidget* AnalysisWindow::BuildWorkPage() {
  auto* page = new QWidget(this);
  WorkPlot = new QChartView(page);
  Name(WorkPlot, "WorkPlot", QStringLiteral(u"f の評価回数と終点の誤差のグラフ"));
  WorkPlot->setMinimumSize(kPlotSize);
  WorkPlot->setRenderHint(QPainter::Antialiasing);
  WorkNote = MakeNote(page, "WorkNote", QStringLiteral(u"精度と手間のグラフについて"));
  WorkTable = new QTableWidget(page);
  Name(WorkTable, "WorkTable", QStringLiteral(u"精度と手間の表"));
  QStringList headers;
  for (const std::string& header : analysis::WorkPrecisionHeader()) headers << FromUtf8(header);
  // The count comes before the labels, because Qt sets labels only for columns that exist.
  WorkTable->setColumnCount(static_cast<int>(headers.size()));
  WorkTable->setHorizontalHeaderLabels(headers);
  ReadOnlyTable(WorkTable);
  SaveWorkTable = MakeButton(page, "SaveWorkTable", QStringLiteral(u"精度と手間の表を CSV で保存…"));
  SaveWorkPlot =
      MakeButton(page, "SaveWorkPlot", QStringLiteral(u"精度と手間のグラフを画像で保存…"));

  auto* plot_column = new QVBoxLayout;
  plot_column->addWidget(WorkPlot, 1);
  plot_column->addWidget(WorkNote);
  auto* row = new QHBoxLayout;
  // The chart gets the spare width; the table is held to the minimum width that ShowWork gives it.
  row->addLayout(plot_column, 1);
  row->addWidget(WorkTable);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SaveWorkTable);
  buttons->addWidget(SaveWorkPlot);
  buttons->addStretch();
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->addLayout(row, 1);
  column->addLayout(buttons);

  connect(SaveWorkTable, &QPushButton::clicked, this, [this] {
    // work_ is empty until ShowWork has a result, and Show empties it again, so it is tested
    // before the function below dereferences it.
    if (!work_) return;
    SaveThroughDialog(this, dialogs_,
                      {SaveWorkTable->text(), QStringLiteral(u"精度と手間.csv"), CsvFilter(),
                       [this] { return Utf8Bytes(analysis::WorkPrecisionCsv(*work_)); }});
  });
  connect(SaveWorkPlot, &QPushButton::clicked, this, [this] {
    SavePlot(WorkPlot, SaveWorkPlot->text(), QStringLiteral(u"精度と手間.png"));
  });
  return page;
}

void AnalysisWindow::ShowWork() {
  // work_made_ is kept apart from work_ because a computation may end with a reason and no result.
  // Testing work_ alone would repeat that computation on each visit to the tab.
  if (!analysis_ || work_made_) return;
  work_made_ = true;
  const std::optional<analysis::Part<analysis::WorkPrecision>> work =
      analysis::WorkPrecisionOf(*analysis_);
  // Two kinds of absence: with no part at all the page stays as it is, while a part without a
  // result goes on to show its reason.
  if (!work) return;
  work_ = work->result;
  SaveWorkTable->setEnabled(work_.has_value());
  SaveWorkPlot->setEnabled(work_.has_value());
  // Cleared for both outcomes: with a reason the table stays empty, and with a result FillTable
  // finds no old cells where it skips empty texts.
  WorkTable->setRowCount(0);
  if (!work_) {
    NewChart(WorkPlot, FromUtf8(analysis::kWorkPrecisionPlotTitle));
    WorkNote->setText(FromUtf8(work->reason));
    return;
  }
  const analysis::Plot plot = analysis::WorkPrecisionPlot(*work_);
  DrawPlot(NewChart(WorkPlot, FromUtf8(plot.title)), plot);
  WorkNote->setText(FromUtf8(plot.note));
  FillTable(WorkTable, analysis::WorkPrecisionRows(*work_));
  // Every column in sight; the rows scroll.
  WorkTable->setMinimumWidth(WorkTable->horizontalHeader()->length() +
                             WorkTable->verticalScrollBar()->sizeHint().width() +
                             2 * WorkTable->frameWidth());
}

// A column for N, then the errors and the orders of the calculation's methods.
void AnalysisWindow::SetOrderHeader(const MethodSet& methods) {
  QStringList headers;
  for (const std::string& header : analysis::OrderTableHeader(methods)) headers << FromUtf8(header);
  // A smaller count also drops the columns of methods that the previous calculation had and this
  // one lacks.
  OrderTable->setColumnCount(static_cast<int>(headers.size()));
  OrderTable->setHorizontalHeaderLabels(headers);
}

void AnalysisWindow::Show(const analysis::Analysis& analysis) {
  // The new analysis is stored and the old work dropped before any tab is touched, since changing
  // tabs below can call ShowWork through currentChanged, and it must find the new state.
  analysis_ = analysis;
  work_.reset();
  work_made_ = false;
  Heading->setText(FromUtf8(analysis::Heading(analysis.inputs)));
  SetOrderHeader(analysis.inputs.methods);
  ShowErrors(analysis.errors);
  ShowConvergence(analysis.convergence);
  // The main window's analysis shows its one page as it always has, without tabs.
  const bool offered = analysis::WorkPrecisionOffered(analysis.inputs);
  // Leaves the work page before its tab is hidden, so that the test at the end finds index 0 and
  // computes nothing for a calculation without that page.
  if (!offered) Views->setCurrentIndex(0);
  Views->setTabVisible(1, offered);
  Views->tabBar()->setVisible(offered);
  // When the work tab was in front already, no currentChanged comes, so the call is made here. If
  // the signal did come, work_made_ turns this into a no-op.
  if (Views->currentIndex() == 1) ShowWork();
}

void AnalysisWindow::ShowErrors(const analysis::Part<analysis::ErrorProfile>& errors) {
  // Set ahead of the early return, so that a failed analysis also disables the buttons an earlier
  // one had enabled.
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
  // The old rows go first, so a convergence without a result does not leave the previous orders
  // beside its reason.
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

  FillTable(OrderTable, analysis::OrderTableRows(*convergence.result));
  // Read after FillTable, which fits the row heights. The hidden vertical header still knows the
  // total height of the rows: a header of 24, three rows of 20 and a frame of 1 give 24 + 60 + 2 =
  // 86.
  OrderTable->setMinimumHeight(OrderTable->horizontalHeader()->sizeHint().height() +
                               OrderTable->verticalHeader()->length() +
                               2 * OrderTable->frameWidth());
  ConvergenceNote->setText(FromUtf8(plot.note));
}

void AnalysisWindow::SaveErrorTableClick() {
  // Either no analysis has been shown yet, or the one shown has no errors to save; the function
  // below dereferences both levels.
  if (!analysis_ || !analysis_->errors.result) return;
  SaveThroughDialog(this, dialogs_,
                    {SaveErrorTable->text(), QStringLiteral(u"誤差.csv"), CsvFilter(), [this] {
                       return Utf8Bytes(analysis::ErrorsCsv(*analysis_->errors.result));
                     }});
}

void AnalysisWindow::SaveConvergenceTableClick() {
  // Tested for its own part, as the convergence can lack a result where the errors have one.
  if (!analysis_ || !analysis_->convergence.result) return;
  SaveThroughDialog(this, dialogs_,
                    {SaveConvergenceTable->text(), QStringLiteral(u"収束.csv"), CsvFilter(), [this] {
                       return Utf8Bytes(analysis::ConvergenceCsv(*analysis_->convergence.result));
                     }});
}

void AnalysisWindow::SavePlot(QChartView* plot, const QString& title, const QString& name) {
  // grab() renders the view as it stands at its present size, so a larger window gives a larger
  // image. The pointer is captured by value, because the parameter ends with this call.
  SaveThroughDialog(this, dialogs_,
                    {title, name, PngFilter(), [plot] { return PngBytes(plot->grab().toImage()); }});
}

}  // namespace odestep
