#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <cstdint>

#include "display/graph_plotter.h"
#include "display/image_control.h"
#include "numeric/solution_table.h"
#include "window/controls.h"
#include "window/message_boxes.h"

namespace odestep {

// What the handlers share across events, zero at start; each piece has one writer.
struct WindowState {
  SolutionTable table;           // the calculation run
  int32_t DivisionCount = 0;     // EditNExit
  double CurveConst = 0.0;       // UpdateCurveLabel
  PlotGeometry geometry;         // FormCreate, once
};

// The program's one window. Its controls are built from fixed design values; the handlers are
// the only places that react to the user.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  const WindowState& State() const { return state_; }
  // Replaces the modal boxes, for tests that drive the window without a person.
  void SetBoxPresenter(BoxPresenter presenter) { present_box_ = std::move(presenter); }

  Panel* PanelBottom;
  Panel* PanelShiten;
  QLineEdit* EditXA;
  QLineEdit* EditYA;
  Panel* PanelSyuuten;
  QLineEdit* EditXB;
  QLineEdit* EditYB;
  Panel* PanelN;
  QLineEdit* EditN;
  Panel* PanelM;
  QLineEdit* EditM;
  QPlainTextEdit* Memo;
  PushButton* ButtonGo;
  PushButton* ButtonWrite;
  Panel* PanelGraph;
  PushButton* ButtonGraph;
  Panel* PanelTop;
  QComboBox* ComboBoxEquation;
  PushButton* ButtonClose;
  ImageControl* Image;
  RadioGroup* RadioGroupHou;
  QLabel* LabelCurve;

 public slots:
  void ButtonCloseClick();
  void ButtonGoClick();
  void ButtonWriteClick();
  void ButtonGraphClick();
  void FormCreate();
  void ComboBoxEquationChange();
  void EditNExit();
  void EditXAExit();
  void RadioGroupHouClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildTopRow();
  void BuildBottomRow();
  void BuildCentre();
  void SetTabOrder();
  void Connect();

  template <typename Body>
  void RunHandler(Body&& body);
  void ShowBox(BoxKind kind, const QString& text);
  void EquationTextEdited();
  int32_t EquationIndex() const;
  double ReadDouble(const QLineEdit* edit) const;
  int32_t ReadInteger(const QLineEdit* edit) const;
  // Reads EditM; a step below 1 is refused with the plain box and gives false.
  bool ReadRowStep(int32_t& row_step);
  void UpdateCurveLabel();
  void NormaliseStepCount();

  bool centred_ = false;
  int running_handlers_ = 0;
  WindowState state_;
  BoxPresenter present_box_ = ShowMessageBox;
};

// The one window of the program, set while it is built.
extern TForm1* Form1;

}  // namespace odestep
