#pragma once

#include <QRgb>
#include <cstdint>

class QImage;
class QWidget;

namespace odestep {

// Pen, brush and current position over a bitmap, kept between operations. Coordinates may lie
// anywhere in the signed 32-bit range; what falls outside the bitmap is clipped silently, and a
// line costs only the pixels it paints.
class Canvas {
 public:
  // `changed` (may be null) is asked to repaint after every drawing operation.
  Canvas(QImage& bitmap, QWidget* changed);

  QRgb PenColor() const { return pen_color_; }
  int PenWidth() const { return pen_width_; }
  QRgb BrushColor() const { return brush_color_; }
  void SetPenColor(QRgb color) { pen_color_ = color; }
  // Widths below 1 draw as 1.
  void SetPenWidth(int width) { pen_width_ = width < 1 ? 1 : width; }
  void SetBrushColor(QRgb color) { brush_color_ = color; }

  // Fills the clip rectangle, the whole bitmap, with the brush.
  void FillRect();
  void MoveTo(int32_t x, int32_t y);
  // Paints from the current position up to, not including, (x, y); then moves there. Each
  // pixel of the 1-pixel line becomes a PenWidth x PenWidth block extending right and down.
  void LineTo(int32_t x, int32_t y);

 private:
  void PaintBlock(int64_t x, int64_t y);
  void Changed();

  QImage& bitmap_;
  QWidget* changed_;
  QRgb pen_color_;
  int pen_width_ = 1;
  QRgb brush_color_;
  int32_t x_ = 0;
  int32_t y_ = 0;
};

}  // namespace odestep
