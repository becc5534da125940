/*
 * Wraps a bitmap's pixels as a Qt image without copying, and encodes an image to PNG in memory.
 */
#include "qt/bitmap_image.h"

#include <QBuffer>
#include <QImageWriter>

namespace odestep {

QImage ImageView(const Bitmap& bitmap) {
  // The const pointer makes Qt copy the pixels before any write through the image, so the bitmap
  // stays unaltered.
  return QImage(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height,
                bitmap.width * static_cast<qsizetype>(sizeof(Rgb)), QImage::Format_RGB32);
}

QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  // Writes go straight into bytes, which must outlive the buffer.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.write(image);
  return bytes;
}

}  // namespace odestep
