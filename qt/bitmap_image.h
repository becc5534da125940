#pragma once

// The core's pictures as Qt images and PNG files.

#include <QByteArray>
#include <QImage>

#include "display/canvas.h"

namespace odestep {

// The bitmap as an image that shares its memory (valid while the bitmap is unchanged in size).
QImage ImageView(const Bitmap& bitmap);

// The image as PNG, pixel for pixel.
QByteArray PngBytes(const QImage& image);
inline QByteArray PngBytes(const Bitmap& bitmap) { return PngBytes(ImageView(bitmap)); }

}  // namespace odestep
