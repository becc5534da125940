#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "analysis/analysis.h"
#include "display/listing_lines.h"

namespace odestep {

// The row chooser: 0 … N − 1 in the program's own number texts, the rows the memo lists marked
// "（一覧）".
class RowSpinBox : public QSpinBox {
  Q_OBJECT

 public:
  using QSpinBox::QSpinBox;
  void SetListed(const ListedRows& listed);
  QSize sizeHint() const override;

 protected:
  QString textFromValue(int value) const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& position) const override;

 private:
  std::optional<int> Read(const QString& text) const;

  ListedRows listed_;
};

// "一歩の内訳": one step of the last calculation, the three methods side by side, each value
// beside its formula. A window of its own rather than a part of "誤差と収束": it opens from a
// point of the graph or a line of the memo at once, without the convergence runs and plots that
// window builds, and the two can stay open beside each other.
class StepWorkWindow : public QWidget {
  Q_OBJECT

 public:
  explicit StepWorkWindow(QWidget* parent = nullptr);

  // Shows the step from `row` of the calculation, the listing's rows marked in the chooser.
  void Show(const CalculationInputs& inputs, const ListedRows& listed, int32_t row);
  // The calculation shown; empty before the first.
  const std::optional<CalculationInputs>& Inputs() const { return inputs_; }

  QLabel* Heading;
  RowSpinBox* RowChooser;
  QLabel* Caption;
  QCheckBox* RoundTrip;
  // One box a method of the calculation shown, in its columns' order.
  std::vector<QGroupBox*> MethodBoxes;
  std::vector<QLabel*> MethodPanes;
  // The session's handout with the step work of the chosen row; the window that opens this one
  // connects it.
  QPushButton* SaveHandout;
  QPushButton* CloseButton;

 private:
  void Build();
  void BuildMethodBoxes(const MethodSet& methods);
  void ShowRow();

  QHBoxLayout* methods_row_ = nullptr;
  MethodSet boxes_for_;  // the methods the boxes are for
  std::optional<CalculationInputs> inputs_;
};

}  // namespace odestep
