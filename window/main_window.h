#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "display/image_control.h"
#include "window/controls.h"

namespace odestep {

// The program's one window. Its controls are built from fixed design values; the handlers are
// the only places that react to the user.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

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

 private:
  void BuildTopRow();
  void BuildBottomRow();
  void BuildCentre();
  void SetTabOrder();
  void Connect();

  bool centred_ = false;
};

// The one window of the program, set while it is built.
extern TForm1* Form1;

}  // namespace odestep
