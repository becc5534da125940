// Opens the main window on whatever display is current, waits until it is painted and saves the
// whole screen as a PNG:
//   screenshot OUTPUT.png [calculated | analysis [ROW XA YA XB N] | step ROW XA YA XB N I
//                          | own [N] | plane F YA XB N KEYS [click] | stability K N KEYS
//                          | steps K KEYS]
// With "calculated" it first chooses the circle, calculates on the start-up texts and draws
// Euler, Heun and Runge-Kutta over one another. With "analysis" it calculates row ROW (1 to 4)
// from (XA, YA) to XB in N steps (the start-up texts and the circle if not given), opens the
// analysis window and saves that window alone; with "step" likewise the step work of row I.
// With "own" it opens 「自分の式」 by Ctrl+K, calculates the textbook's last example (y' = cos x − y),
// in N steps if given, and saves that window alone.
// With "plane" it types the system F with start values YA at x = 0 to XB in N steps into
// 「自分の式」, with the methods of the comma-separated KEYS ("euler,runge"), calculates, shows the
// phase plane of y1 and y2 (with "click", and one trajectory started by a click) and saves that
// window alone.
// With "stability" it calculates the stiff example K (from 1) there in N steps with the methods
// KEYS (comma-separated, as --methods), opens 安定領域 by its menu entry and saves that window
// alone.
// With "steps" it calculates the textbook's system K (from 1; 5 is van der Pol) there with the
// methods KEYS, opens 刻み幅 by its menu entry and saves that window alone.
// ODESTEP_SCALE zooms the window as for odestep.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <iostream>

#include "cli/command_line.h"
#include "numeric/methods.h"

#include "window/main_window.h"
#include "window/start_up.h"

namespace {

// Exactly the methods of the comma-separated `keys` switched on: those to add first, then those
// to take away, so that there is no moment without a method.
void ChooseMethods(odestep::OwnEquationWindow& window, const char* keys_text) {
  const QList<QByteArray> keys = QByteArray(keys_text).split(',');
  for (const bool adding : {true, false}) {
    for (size_t index = 0; index < odestep::kMethods.size(); ++index) {
      const QByteArray key(odestep::kMethods[index].key.data(),
                           static_cast<qsizetype>(odestep::kMethods[index].key.size()));
      QCheckBox* box = window.MethodSwitches[index];
      if (keys.contains(key) == adding && box->isChecked() != adding) box->click();
    }
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool analysis = argc >= 3 && qstrcmp(argv[2], "analysis") == 0;
  const bool step = argc == 9 && qstrcmp(argv[2], "step") == 0;
  const bool own = (argc == 3 || argc == 4) && qstrcmp(argv[2], "own") == 0;
  const bool plane = (argc == 8 || argc == 9) && qstrcmp(argv[2], "plane") == 0;
  const bool stability = argc == 6 && qstrcmp(argv[2], "stability") == 0;
  const bool steps = argc == 5 && qstrcmp(argv[2], "steps") == 0;
  if (argc < 2 ||
      (argc > 3 && !(analysis && argc == 8) && !step && !own && !plane && !stability && !steps)) {
    std::fputs("usage: odestep_screenshot OUTPUT.png [calculated | analysis [ROW XA YA XB N] | "
               "step ROW XA YA XB N I | own [N] | plane F YA XB N KEYS [click] | "
               "stability K N KEYS | steps K KEYS]\n",
               stderr);
    return 2;
  }
  odestep::cli::WindowChoices choices;
  if (odestep::cli::Run({QStringLiteral("odestep")}, std::cout, std::cerr, &choices)) return 2;
  odestep::KeepDevicePixels(choices.scale);
  QApplication application(argc, argv);
  // What 「自分の式」 keeps goes to a folder of its own, not the user's settings.
  QStandardPaths::setTestModeEnabled(true);
  odestep::TForm1 form;
  form.show();
  if (plane) {
    QTimer::singleShot(300, [&] {
      form.Results().OpenOwnEquation->trigger();
      odestep::OwnEquationWindow& window = *form.OwnWindow();
      window.FillBoxes({.f = argv[3], .exact = "", .xa = "0", .ya = argv[4], .xb = argv[5],
                        .n = argv[6], .m = "100"});
      ChooseMethods(window, argv[7]);
      window.ButtonGo->click();
      window.PlaneSwitch->click();
      if (argc == 9) {
        const odestep::GraphFrame& frame = window.Sheet().Systems().PlaneFrameShown();
        QTest::mouseClick(window.Image, Qt::LeftButton, {},
                          QPoint((frame.left + 2 * frame.right) / 3, (2 * frame.top + frame.bottom) / 3));
      }
    });
  } else if (own) {
    QTimer::singleShot(300, [&] {
      form.Results().OpenOwnEquation->trigger();
      odestep::OwnEquationWindow& window = *form.OwnWindow();
      window.ExampleMenu->actions().at(odestep::kOwnExampleCount - 1)->trigger();
      if (argc == 4) window.EditN->setText(QString::fromLocal8Bit(argv[3]));
      window.ButtonGo->click();
    });
  } else if (stability) {
    QTimer::singleShot(300, [&] {
      form.Results().OpenOwnEquation->trigger();
      odestep::OwnEquationWindow& window = *form.OwnWindow();
      window.StiffExampleClick(QByteArray(argv[3]).toInt() - 1);
      window.EditN->setText(QString::fromLocal8Bit(argv[4]));
      ChooseMethods(window, argv[5]);
      window.ButtonGo->click();
      window.Results().OpenStability->trigger();
    });
  } else if (steps) {
    QTimer::singleShot(300, [&] {
      form.Results().OpenOwnEquation->trigger();
      odestep::OwnEquationWindow& window = *form.OwnWindow();
      window.FillBoxes(odestep::SystemExamples().at(QByteArray(argv[3]).toUInt() - 1).example.texts);
      ChooseMethods(window, argv[4]);
      window.ButtonGo->click();
      window.Results().OpenStepSizes->trigger();
    });
  } else if (argc >= 3) {
    QTimer::singleShot(300, [&] {
      const int row = argc >= 8 ? QByteArray(argv[3]).toInt() - 1 : 0;
      if (argc >= 8) {
        form.EditXA->setText(QString::fromLocal8Bit(argv[4]));
        form.EditYA->setText(QString::fromLocal8Bit(argv[5]));
        form.EditXB->setText(QString::fromLocal8Bit(argv[6]));
        form.EditN->setText(QString::fromLocal8Bit(argv[7]));
        form.EditNExit();  // as when the focus leaves the box
      }
      form.ComboBoxEquation->setCurrentIndex(row);
      emit form.ComboBoxEquation->activated(row);
      form.ButtonGo->click();
      form.ButtonGraph->click();
      form.RadioGroupHou->Item(1)->click();
      form.RadioGroupHou->Item(2)->click();
      if (analysis) form.Results().OpenAnalysis->trigger();
      if (step) form.Results().OpenStepWork(QByteArray(argv[8]).toInt());
    });
  }
  const QString output = QString::fromLocal8Bit(argv[1]);
  int status = 1;
  QTimer::singleShot(2500, [&] {
    QWidget* own_window = analysis       ? static_cast<QWidget*>(form.Results().Analysis())
                          : own || plane ? static_cast<QWidget*>(form.OwnWindow())
                          : stability    ? static_cast<QWidget*>(form.OwnWindow()->Results().Stability())
                          : steps        ? static_cast<QWidget*>(form.OwnWindow()->Results().StepSizes())
                                         : static_cast<QWidget*>(form.Results().StepWork());
    const QPixmap shot = (analysis || step || own || plane || stability || steps) && own_window
                             ? own_window->grab()
                             : form.screen()->grabWindow(0);
    status = shot.save(output) ? 0 : 1;
    form.close();
  });
  application.exec();
  return status;
}
