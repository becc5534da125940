#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>
#include <string_view>

#include "session/own_worksheet.h"
#include "session/system_views.h"
#include "window/controls.h"
#include "window/handler_runner.h"
#include "window/image_control.h"
#include "window/message_boxes.h"
#include "window/result_menus.h"
#include "window/save_file.h"

namespace odestep {

// 「自分の式」: the student's own f(x, y) worked as the main window works its four equations,
// with a graph that scales itself and a direction field. A top-level window of its own beside
// the main one; it shares nothing with it but the program's rules.
//
// What was typed is kept between runs (the user's settings, saved as a calculation starts);
// 入力を消去 empties the boxes and forgets it.
class OwnEquationWindow : public QWidget {
  Q_OBJECT

 public:
  explicit OwnEquationWindow(QWidget* parent = nullptr);

  const OwnWorksheet& Sheet() const { return sheet_; }
  // Replaces the modal boxes and the save dialog, for tests that drive the window.
  void SetBoxPresenter(BoxPresenter presenter);
  void SetSavePathChooser(SavePathChooser chooser);

  // What the boxes hold, and filling them (an example, the saved texts, the start texts).
  OwnTexts Texts() const;
  void FillBoxes(const OwnTexts& texts);

  // Saving, copying, the analysis and the step work, as in the main window.
  ResultMenus& Results() { return *results_; }

  QLineEdit* EditF;
  QLineEdit* EditExact;
  QLineEdit* EditXA;
  QLineEdit* EditYA;
  QLineEdit* EditXB;
  QLineEdit* EditYB;  // the end value, read only
  QLineEdit* EditN;
  QLineEdit* EditM;
  // 相対許容誤差 and 絶対許容誤差, usable while an embedded pair is among the methods.
  QLineEdit* EditRtol;
  QLineEdit* EditAtol;
  PushButton* ButtonGo;
  PushButton* ButtonWrite;
  PushButton* ButtonExamples;
  QMenu* ExampleMenu;
  PushButton* ButtonClear;
  QPlainTextEdit* Memo;
  ImageControl* Image;
  // One per entry of the method table, in its order: which methods are the columns.
  std::vector<QCheckBox*> MethodSwitches;
  QCheckBox* TruthSwitch;  // the last column drawn: True, or 参照解
  QCheckBox* FieldSwitch;
  QPlainTextEdit* EditTableau;  // 自分の表
  QPlainTextEdit* TableauReport;  // its order conditions, read only
  // A system's views, shown while one is on show: a switch per component for the graph against
  // x, the phase plane instead of it, the plane's two components, and what it says in words.
  QWidget* SystemControls;
  std::vector<QCheckBox*> ComponentSwitches;
  QCheckBox* PlaneSwitch;
  QComboBox* PlaneFirst;
  QComboBox* PlaneSecond;
  PushButton* ButtonClearTrajectories;
  QLabel* PictureCaption;

 public slots:
  void EditFExit();
  void EditExactExit();
  void EditPointExit(QLineEdit* edit);
  void EditNExit();
  void EditToleranceExit(QLineEdit* edit);
  void ButtonGoClick();
  void ButtonWriteClick();
  void ExampleClick(int index);
  // The stiff examples, below the others after a separator.
  void StiffExampleClick(int index);
  void ButtonClearClick();

 private:
  QLayout* BuildEquationRows();
  QLayout* BuildNumberRow();
  QLayout* BuildGraphColumn();
  QWidget* BuildSystemControls();
  QLayout* BuildToleranceRow();
  void ShowSystemControls();
  void SetTabOrder();
  void BuildMenus();
  void Connect();

  void Show(const Outcome& outcome);
  void UpdateMenus();
  void KeepOrForget(const std::optional<OwnTexts>& texts);
  // The boxes go through the menus' dialogs, which tests may replace.
  void PresentBox(BoxKind kind, std::string_view text);

  OwnWorksheet sheet_;
  ResultMenus* results_ = nullptr;  // a child of the window
  HandlerRunner handlers_;  // after the sheet, which its handlers use
};

}  // namespace odestep
