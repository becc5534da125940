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
// and again. A typed system's analysis shows each method's error as the largest over the
// components, without 精度と手間; its handout is one equation's still, so that button waits.
class AnalysisWindow : public QWidget {
  Q_OBJECT

 public:
  AnalysisWindow(const SaveDialogs& dialogs, QWidget* parent = nullptr);

  // Shows `analysis` in place of what was there.
  void Show(const analysis::Analysis& analysis);
  void Show(const analysis::SystemAnalysis& analysis);
  // The calculation shown; empty before the first, and while a system's is shown.
  std::optional<CalculationInputs> Inputs() const {
    return analysis_ ? std::optional(analysis_->inputs) : std::nullopt;
  }
  // The system's calculation shown; null while none is.
  const SystemInputs* SystemShown() const { return system_ ? &system_->inputs : nullptr; }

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
  // Shows 精度と手間's tab, or hides it and the tab bar with it.
  void OfferWork(bool offered);
  void SetOrderHeader(const MethodSet& methods);
  void ShowParts(const std::string& heading, const MethodSet& methods,
                 const analysis::Part<analysis::ErrorProfile>& errors,
                 const analysis::Part<analysis::Convergence>& convergence, Against against);
  // The parts on show, whichever calculation they are of; null before the first.
  const analysis::Part<analysis::ErrorProfile>* Errors() const;
  const analysis::Part<analysis::Convergence>* Convergence() const;
  void ShowErrors(const analysis::Part<analysis::ErrorProfile>& errors);
  void ShowConvergence(const analysis::Part<analysis::Convergence>& convergence);
  void SaveErrorTableClick();
  void SaveConvergenceTableClick();
  void SavePlot(QChartView* plot, const QString& title, const QString& name);

  const SaveDialogs& dialogs_;
  std::optional<analysis::Analysis> analysis_;
  std::optional<analysis::SystemAnalysis> system_;
  std::optional<analysis::WorkPrecision> work_;
  bool work_made_ = false;
};

}  // namespace odestep
