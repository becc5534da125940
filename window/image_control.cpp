#include "window/image_control.h"

#include <QImage>
#include <QPainter>

#include "qt/bitmap_image.h"

namespace odestep {

ImageControl::ImageControl(const Picture& picture, QWidget* parent)
    : QWidget(parent), picture_(picture) {}

void ImageControl::paintEvent(QPaintEvent*) {
  const Bitmap* bitmap = picture_.bitmap();
  if (bitmap == nullptr || bitmap->pixels.empty()) return;
  QPainter painter(this);
  // Under a zoom each pixel of the picture becomes a square block, never a blur.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(0, 0, bitmap->width, bitmap->height), ImageView(*bitmap));
}

}  // namespace odestep
