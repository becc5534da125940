#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <cstdint>

#include "session/worksheet.h"
#include "window/controls.h"
#include "window/handler_runner.h"
#include "window/image_control.h"
#include "window/message_boxes.h"
#include "window/own_equation_window.h"
#include "window/result_menus.h"

namespace odestep {

// The program's one window. Its controls are built from fixed design values; each handler reads
// its controls, lets the worksheet act, and shows what changed.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  const Worksheet& Sheet() const { return sheet_; }
  // Replaces the modal boxes, for tests that drive the window without a person.
  void SetBoxPresenter(BoxPresenter presenter);
  // Replaces the save dialog likewise.
  void SetSavePathChooser(SavePathChooser chooser);
  // The context menus' entries and the analysis window.
  ResultMenus& Results() { return *results_; }
  // The window 「自分の式」; null until first opened.
  OwnEquationWindow* OwnWindow() const { return own_window_; }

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
  void OpenOwnWindow();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildTopRow();
  void BuildBottomRow();
  void BuildCentre();
  void SetTabOrder();
  void Connect();

  void Show(const Outcome& outcome);
  void EquationTextEdited();

  bool centred_ = false;
  Worksheet sheet_;
  BoxPresenter present_box_ = ShowMessageBox;
  ResultMenus* results_ = nullptr;
  OwnEquationWindow* own_window_ = nullptr;  // a child window, opened on demand
  HandlerRunner handlers_;  // after the sheet, which its handlers use
};

}  // namespace odestep
