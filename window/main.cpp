#include <QApplication>
#include <cstdio>
#include <iostream>

#include "cli/command_line.h"
#include "window/main_window.h"
#include "window/start_up.h"

int main(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  // Help, version and sessions on the command line need no display.
  if (const std::optional<int> status = odestep::cli::Run(arguments, std::cout, std::cerr)) {
    return *status;
  }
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
