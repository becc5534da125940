#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

#include "session/adaptive_runs.h"
#include "window/save_file.h"

namespace odestep {

class PairStepModel;

// 刻み幅: a top-level window beside 「自分の式」 over the embedded pairs of its last calculation.
// h against x (session/adaptive_runs.h composes it), a line of counts per pair in its colour,
// and the accepted steps of the pair chosen as a table, which saves as CSV; the picture saves
// as PNG.
class StepSizeWindow : public QWidget {
  Q_OBJECT

 public:
  explicit StepSizeWindow(const SaveDialogs& dialogs, QWidget* parent = nullptr);
  // The table's model lets go of the runs before they go: the children outlive the members.
  ~StepSizeWindow() override;

  // Shows `runs` in place of what was there, the same pair chosen where it is still among them.
  void Show(const std::vector<PairRun>& runs);
  const std::vector<PairRun>& Runs() const { return runs_; }

  QLabel* Heading;
  QLabel* Picture;
  QWidget* Counts;  // a label per pair, in the columns' order
  QLabel* Legend;
  QComboBox* PairChooser;
  QTableView* StepTable;
  QPushButton* SaveCsv;
  QPushButton* SaveImage;
  QPushButton* CloseButton;

 private:
  void ShowSteps(int index);
  void SaveCsvClick();
  void SaveImageClick();

  const SaveDialogs& dialogs_;
  QVBoxLayout* count_lines_;
  PairStepModel* model_;
  std::vector<PairRun> runs_;
  Bitmap picture_;
};

}  // namespace odestep
