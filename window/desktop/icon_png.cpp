// Build-time helper: writes the window icon as a PNG for the icon theme, so the installed
// icon and the one in the title bar come from the same bitmap.

#include <QImage>

#include <cstdio>

#include "window/window_icon.xpm"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  const QImage icon(kWindowIcon);
  if (icon.isNull() || !icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
