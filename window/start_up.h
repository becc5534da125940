#pragma once

#include <QPoint>
#include <QSize>

namespace odestep {

// The window's outer size, frame and title bar included, and its client area as designed.
inline constexpr QSize kOuterSize{1021, 675};
inline constexpr QSize kClientSize{1005, 637};

// Top-left corner of the frame at the first showing: centred on a desktop of `desktop` size,
// never above or left of its origin. 1920x1080 gives (449, 202); 800x600 gives (0, 0).
QPoint StartPosition(QSize desktop, QSize outer = kOuterSize);

// Layout values are device pixels at any resolution setting, unless the user asks for a `scale`
// from 1 to 4 (0: none asked): then the whole window is that many times larger, laid out in the
// same logical pixels, its text drawn at the larger size. Call before the application object
// exists.
void KeepDevicePixels(int scale = 0);

// False when no windowing system can be reached (Linux without DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM); elsewhere true.
bool DisplayAvailable();

}  // namespace odestep
