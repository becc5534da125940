#include "window/start_up.h"

#include <QtGlobal>
#include <algorithm>

#include "text/number_text.h"

namespace odestep {

QPoint StartPosition(QSize desktop, QSize outer) {
  // Integer division truncates toward zero, as the centring rule needs.
  const int left = (desktop.width() - outer.width()) / 2;
  const int top = (desktop.height() - outer.height()) / 2;
  return QPoint(std::max(left, 0), std::max(top, 0));
}

void KeepDevicePixels(int scale) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qunsetenv("QT_SCALE_FACTOR");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
  qunsetenv("QT_USE_PHYSICAL_DPI");
  // The global factor still applies with the screens' own scaling off, and exactly.
  if (scale > 0) qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(text::Format("%d", {scale})));
}

bool DisplayAvailable() {
#if defined(Q_OS_LINUX)
  return !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
  return true;
#endif
}

}  // namespace odestep
