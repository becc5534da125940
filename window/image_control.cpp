/*
 * Paints a bitmap fetched anew at each paint and reports left-button presses in the same
 * coordinates, as the picture starts at (0, 0).
 */
#include "window/image_control.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

#include "qt/bitmap_image.h"

namespace odestep {

// Keeps a reference to `picture`, which must outlive any painting.
ImageControl::ImageControl(const Picture& picture, QWidget* parent)
    : ImageControl([&picture] { return picture.bitmap(); }, parent) {}

ImageControl::ImageControl(BitmapSource source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)) {}

void ImageControl::paintEvent(QPaintEvent*) {
  const Bitmap* bitmap = source_();
  if (bitmap == nullptr || bitmap->pixels.empty()) return;
  QPainter painter(this);
  // Under a zoom each pixel of the picture becomes a square block, never a blur.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(0, 0, bitmap->width, bitmap->height), ImageView(*bitmap));
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
  // Presses outside the bitmap are reported too; the receiver has to check the range.
  if (event->button() == Qt::LeftButton) emit Clicked(event->position().toPoint());
  QWidget::mousePressEvent(event);
}

}  // namespace odestep
