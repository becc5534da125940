#include "display/image_control.h"

#include <QPainter>

namespace odestep {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent), canvas_(bitmap_, this) {}

Canvas& ImageControl::Surface() {
  if (!created_) {
    // A control of zero size gets an empty bitmap that clips everything, for good.
    created_ = true;
    if (!size().isEmpty()) {
      bitmap_ = QImage(size(), QImage::Format_RGB32);
      bitmap_.fill(Qt::white);
    }
  }
  return canvas_;
}

void ImageControl::paintEvent(QPaintEvent*) {
  if (bitmap_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, bitmap_);
}

}  // namespace odestep
