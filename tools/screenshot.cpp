// Opens the main window on whatever display is current, waits until it is painted and saves the
// whole screen as a PNG: screenshot OUTPUT.png [calculated]
// With "calculated" it first chooses the circle, calculates on the start-up texts and draws
// Euler, Heun and Runge-Kutta over one another.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "window/main_window.h"
#include "window/start_up.h"

int main(int argc, char* argv[]) {
  if (argc != 2 && argc != 3) {
    std::fputs("usage: odestep_screenshot OUTPUT.png [calculated]\n", stderr);
    return 2;
  }
  odestep::KeepDevicePixels();
  QApplication application(argc, argv);
  odestep::TForm1 form;
  form.show();
  if (argc == 3) {
    QTimer::singleShot(300, [&] {
      form.ComboBoxEquation->setCurrentIndex(0);
      emit form.ComboBoxEquation->activated(0);
      form.ButtonGo->click();
      form.ButtonGraph->click();
      form.RadioGroupHou->Item(1)->click();
      form.RadioGroupHou->Item(2)->click();
    });
  }
  const QString output = QString::fromLocal8Bit(argv[1]);
  int status = 1;
  QTimer::singleShot(2500, [&] {
    status = form.screen()->grabWindow(0).save(output) ? 0 : 1;
    form.close();
  });
  application.exec();
  return status;
}
