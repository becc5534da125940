#include "window/image_control.h"

#include <QImage>
#include <QPainter>

namespace odestep {

QImage ImageView(const Bitmap& bitmap) {
  return QImage(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height,
                bitmap.width * static_cast<qsizetype>(sizeof(Rgb)), QImage::Format_RGB32);
}

ImageControl::ImageControl(const Picture& picture, QWidget* parent)
    : QWidget(parent), picture_(picture) {}

void ImageControl::paintEvent(QPaintEvent*) {
  const Bitmap* bitmap = picture_.bitmap();
  if (bitmap == nullptr || bitmap->pixels.empty()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, ImageView(*bitmap));
}

}  // namespace odestep
