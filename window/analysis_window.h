#pragma once

#include <QChartView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>
#include <optional>

#include "analysis/analysis.h"
#include "analysis/work_precision.h"
#include "window/save_file.h"

namespace odestep {

// "誤差と収束": a second top-level window over the analysis of one calculation. Two plots on
// logarithmic axes (the error along x; the end-point error against N), the table of end-point
// errors and orders, what is missing and why, and how the orders and the rounding level are
// read. Its tables save as CSV and its plots as PNG; 印刷用 PDF… (which the window that opens it
// connects) puts both plots and the table into the session's handout. For 「自分の式」 a second
// page, 精度と手間, sets the end-point error against the evaluations of f on log–log axes, one
// line per method, beside its table; made when first looked at, since it runs each method again
// and again.
class AnalysisWindow : public QWidget {
  Q_OBJECT

 public:
  AnalysisWindow(const SaveDialogs& dialogs, QWidget* parent = nullptr);

  // Shows `analysis` in place of what was there.
  void Show(const analysis::Analysis& analysis);
  // The calculation shown; empty before the first.
  std::optional<CalculationInputs> Inputs() const {
    return analysis_ ? std::optional(analysis_->inputs) : std::nullopt;
  }

  QLabel* Heading;
  QTabWidget* Views;  // 誤差と収束, then 精度と手間 where it is offered
  QChartView* ErrorPlot;
  QLabel* ErrorNote;
  QChartView* ConvergencePlot;
  QLabel* ConvergenceNote;
  QTableWidget* OrderTable;
  QLabel* RuleNotes;
  QPushButton* SaveErrorTable;
  QPushButton* SaveConvergenceTable;
  QPushButton* SaveErrorPlot;
  QPushButton* SaveConvergencePlot;
  QPushButton* SaveHandout;
  QPushButton* CloseButton;
  QChartView* WorkPlot;
  QTableWidget* WorkTable;
  QLabel* WorkNote;
  QPushButton* SaveWorkTable;
  QPushButton* SaveWorkPlot;

  // The points on show; empty before 精度と手間 is first looked at for this calculation.
  const std::optional<analysis::WorkPrecision>& Work() const { return work_; }

 private:
  void Build();
  QWidget* BuildErrorsPage();
  QWidget* BuildWorkPage();
  // Makes and shows the points of the calculation shown, unless they are shown already.
  void ShowWork();
  void SetOrderHeader(const MethodSet& methods);
  void ShowErrors(const analysis::Part<analysis::ErrorProfile>& errors);
  void ShowConvergence(const analysis::Part<analysis::Convergence>& convergence);
  void SaveErrorTableClick();
  void SaveConvergenceTableClick();
  void SavePlot(QChartView* plot, const QString& title, const QString& name);

  const SaveDialogs& dialogs_;
  std::optional<analysis::Analysis> analysis_;
  std::optional<analysis::WorkPrecision> work_;
  bool work_made_ = false;
};

}  // namespace odestep
