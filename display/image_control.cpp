#include "display/image_control.h"

#include <QPainter>

namespace odestep {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {}

QImage& ImageControl::Bitmap() {
  if (bitmap_.isNull()) {
    bitmap_ = QImage(size(), QImage::Format_RGB32);
    bitmap_.fill(Qt::white);
  }
  return bitmap_;
}

void ImageControl::paintEvent(QPaintEvent*) {
  if (bitmap_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, bitmap_);
}

}  // namespace odestep
