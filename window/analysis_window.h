#pragma once

#include <QChartView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <optional>

#include "analysis/analysis.h"
#include "window/save_file.h"

namespace odestep {

// "誤差と収束": a second top-level window over the analysis of one calculation. Two plots on
// logarithmic axes (the error along x; the end-point error against N), the table of end-point
// errors and orders, what is missing and why, and how the orders and the rounding level are
// read. Its tables save as CSV and its plots as PNG; 印刷用 PDF… (which the window that opens it
// connects) puts both plots and the table into the session's handout.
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

 private:
  void Build();
  void SetOrderHeader(const MethodSet& methods);
  void ShowErrors(const analysis::Part<analysis::ErrorProfile>& errors);
  void ShowConvergence(const analysis::Part<analysis::Convergence>& convergence);
  void SaveErrorTableClick();
  void SaveConvergenceTableClick();
  void SavePlot(QChartView* plot, const QString& title, const QString& name);

  const SaveDialogs& dialogs_;
  std::optional<analysis::Analysis> analysis_;
};

}  // namespace odestep
