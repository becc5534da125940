#pragma once

// The core's pictures as Qt images and PNG files.

#include <QByteArray>
#include <QImage>

#include "display/canvas.h"

namespace odestep {

// The bitmap as an image that shares its memory (valid while the bitmap is unchanged in size).
QImage ImageView(const Bitmap& bitmap);

// An image that Qt drew (the analysis's plots) as PNG, pixel for pixel; the core's own bitmaps
// go through display/png_file.h, so that every face writes the same bytes.
QByteArray PngBytes(const QImage& image);

}  // namespace odestep
