#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>

#include "display/graph_plotter.h"

namespace odestep {

// The image area: shows the picture's bitmap at its top-left corner, a logical pixel to each of
// its pixels (so a zoom enlarges it without smoothing); until the first drawing there is none
// and the window's background shows through.
class ImageControl : public QWidget {
  Q_OBJECT

 public:
  // The bitmap to show as it is at each painting, or null for none.
  using BitmapSource = std::function<const Bitmap*()>;

  ImageControl(const Picture& picture, QWidget* parent = nullptr);
  ImageControl(BitmapSource source, QWidget* parent = nullptr);

 signals:
  // A press of the left button at the picture's pixel `pixel` (the phase plane starts a
  // trajectory there).
  void Clicked(QPoint pixel);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  BitmapSource source_;
};

}  // namespace odestep
