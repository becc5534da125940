#pragma once

#include <QImage>
#include <QWidget>

#include "display/canvas.h"

namespace odestep {

// The image area: shows its bitmap unscaled at the top-left corner; until the first drawing
// there is no bitmap and the window's background shows through.
class ImageControl : public QWidget {
  Q_OBJECT

 public:
  explicit ImageControl(QWidget* parent = nullptr);

  bool HasBitmap() const { return created_; }
  // The picture as drawn so far; null before the first drawing (or for a zero-sized control).
  const QImage& Bitmap() const { return bitmap_; }
  // The drawing surface. The first call creates the bitmap, white, with the control's size at
  // that moment; it keeps that size for the rest of the run.
  Canvas& Surface();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool created_ = false;
  QImage bitmap_;
  Canvas canvas_;
};

}  // namespace odestep
