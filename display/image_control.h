#pragma once

#include <QImage>
#include <QWidget>

namespace odestep {

// The image area: shows its bitmap unscaled at the top-left corner; until the first drawing
// there is no bitmap and the window's background shows through.
class ImageControl : public QWidget {
  Q_OBJECT

 public:
  explicit ImageControl(QWidget* parent = nullptr);

  bool HasBitmap() const { return !bitmap_.isNull(); }
  // Creates the bitmap at first use, white, with the control's size at that moment.
  QImage& Bitmap();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage bitmap_;
};

}  // namespace odestep
