#pragma once

#include <QWidget>

#include "display/graph_plotter.h"

namespace odestep {

// The image area: shows the picture's bitmap at its top-left corner, a logical pixel to each of
// its pixels (so a zoom enlarges it without smoothing); until the first drawing there is none
// and the window's background shows through.
class ImageControl : public QWidget {
  Q_OBJECT

 public:
  ImageControl(const Picture& picture, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Picture& picture_;
};

}  // namespace odestep
