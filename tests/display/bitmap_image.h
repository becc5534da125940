#pragma once

// The core's bitmaps seen through QImage, whose pixel access and comparison the tests use.

#include <QImage>

#include "display/graph_plotter.h"

namespace odestep {

inline QImage ImageOf(const Bitmap& bitmap) {
  return QImage(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height,
                bitmap.width * 4, QImage::Format_RGB32)
      .copy();
}
inline QImage ImageOf(const Canvas& canvas) { return ImageOf(canvas.bitmap()); }
inline QImage ImageOf(const Picture& picture) {
  return picture.bitmap() ? ImageOf(*picture.bitmap()) : QImage();
}

}  // namespace odestep
