#include <QApplication>
#include <cstdio>

#include "window/main_window.h"
#include "window/start_up.h"

int main(int argc, char* argv[]) {
  if (!odestep::DisplayAvailable()) {
    std::fputs("odestep: no display to open the window on "
               "(DISPLAY and WAYLAND_DISPLAY are unset)\n",
               stderr);
    return 1;
  }
  odestep::KeepDevicePixels();
  QApplication application(argc, argv);
  odestep::TForm1 form;
  form.show();
  return application.exec();
}
