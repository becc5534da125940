// Opens the main window on whatever display is current, waits until it is painted and saves the
// whole screen as a PNG: screenshot OUTPUT.png
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "window/main_window.h"
#include "window/start_up.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fputs("usage: odestep_screenshot OUTPUT.png\n", stderr);
    return 2;
  }
  odestep::KeepDevicePixels();
  QApplication application(argc, argv);
  odestep::TForm1 form;
  form.show();
  const QString output = QString::fromLocal8Bit(argv[1]);
  int status = 1;
  QTimer::singleShot(800, [&] {
    status = form.screen()->grabWindow(0).save(output) ? 0 : 1;
    form.close();
  });
  application.exec();
  return status;
}
