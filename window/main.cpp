#include <unistd.h>

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "cli/command_line.h"
#include "window/main_window.h"
#include "window/start_up.h"

int main(int argc, char* argv[]) {
  // Past the file-size limit a write then fails and is reported, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // File names stay the bytes the shell passed.
  QByteArrayList arguments;
  for (int i = 0; i < argc; ++i) arguments << QByteArray(argv[i]);
  // Help, version and sessions on the command line need no display. Their standard output is
  // held until they end, then written and checked.
  odestep::cli::WindowChoices choices;
  std::ostringstream out;
  if (const std::optional<int> status = odestep::cli::Run(arguments, out, std::cerr, &choices)) {
    return odestep::cli::FinishOutput(*status, out.view(), STDOUT_FILENO, std::cerr);
  }
  if (!odestep::DisplayAvailable()) {
    std::fputs("odestep: no display to open the window on "
               "(DISPLAY and WAYLAND_DISPLAY are unset)\n",
               stderr);
    return 1;
  }
  odestep::KeepDevicePixels(choices.scale);
  QApplication application(argc, argv);
  odestep::TForm1 form;
  form.show();
  return application.exec();
}
