#pragma once

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>

#include <string>

#include "display/stability_picture.h"
#include "numeric/solution_table.h"
#include "session/own_system.h"
#include "session/problem.h"
#include "session/stiffness.h"

namespace odestep {

// 安定領域: a top-level window beside 「自分の式」 over its last calculation. The chosen methods'
// stability regions with the calculation's h·λ (session/stiffness.h draws them), beside each
// method its interval on the negative real axis, and under the picture the range of h·λ and
// how to read it.
class StabilityWindow : public QWidget {
  Q_OBJECT

 public:
  explicit StabilityWindow(QWidget* parent = nullptr);

  // Shows the calculation `inputs` whose columns `table` holds, in place of what was there.
  void Show(const CalculationInputs& inputs, const SolutionTable& table);
  // A system's, under `heading`: h·λ for each eigenvalue of the Jacobian.
  void Show(const std::string& heading, const SystemInputs& inputs, const SystemTable& table);
  // The one equation's calculation shown; empty before the first and while a system's is.
  const std::optional<CalculationInputs>& Inputs() const { return inputs_; }

  QLabel* Heading;
  QLabel* Picture;
  QWidget* Key;  // a label per method, in the calculation's order
  QLabel* HLambdaNote;
  QLabel* Legend;
  QPushButton* CloseButton;

 private:
  void ShowView(const StabilityView& view);

  QVBoxLayout* key_lines_;
  std::optional<CalculationInputs> inputs_;
};

}  // namespace odestep
