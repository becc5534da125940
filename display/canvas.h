#pragma once

// A bitmap with a pen, a brush and a current position kept between operations, in plain memory
// that any front end can show: 32-bit pixels 0xffRRGGBB, row after row.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "display/sketch.h"

namespace odestep {

constexpr Rgb RgbOf(uint32_t red, uint32_t green, uint32_t blue) {
  return 0xff000000u | red << 16 | green << 8 | blue;
}

inline constexpr Rgb kWhite = RgbOf(255, 255, 255);
inline constexpr Rgb kBlack = RgbOf(0, 0, 0);

struct Bitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<Rgb> pixels;  // width * height, top row first

  Rgb Pixel(int32_t x, int32_t y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  friend bool operator==(const Bitmap&, const Bitmap&) = default;
};

// Coordinates may lie anywhere in the signed 32-bit range; what falls outside the bitmap is
// clipped silently, and a line costs only the pixels it paints.
class Canvas {
 public:
  // A white bitmap; a size of zero (or less) in either direction gives one that clips everything.
  Canvas(int32_t width, int32_t height);

  const Bitmap& bitmap() const { return bitmap_; }

  Rgb PenColor() const { return pen_color_; }
  int PenWidth() const { return pen_width_; }
  Rgb BrushColor() const { return brush_color_; }
  void SetPenColor(Rgb color) { pen_color_ = color; }
  // Widths below 1 draw as 1.
  void SetPenWidth(int width) { pen_width_ = width < 1 ? 1 : width; }
  void SetBrushColor(Rgb color) { brush_color_ = color; }

  // Later drawing paints only pixels inside the rectangle (edges included) and the bitmap;
  // until then the clip rectangle is the whole bitmap.
  void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void ResetClip();

  // Fills the clip rectangle with the brush.
  void FillRect();
  void MoveTo(int32_t x, int32_t y);
  // Paints from the current position up to, not including, (x, y); then moves there. Each
  // pixel of the 1-pixel line becomes a PenWidth x PenWidth block extending right and down.
  void LineTo(int32_t x, int32_t y);

  // From now on the canvas keeps a sketch of what it draws (display/sketch.h) beside its pixels;
  // a fill of the whole bitmap starts the sketch afresh, since it covers all before it.
  void KeepSketch();
  // Null unless kept.
  const Sketch* sketch() const { return sketch_ ? &*sketch_ : nullptr; }
  // The caller paints `text` in pixels until EndText: the sketch keeps the text, not its strokes.
  void BeginText(SketchText text);
  void EndText() { in_text_ = false; }

 private:
  void PaintBlock(int64_t x, int64_t y);
  void SketchLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void ForgetRepeatedStroke();

  Bitmap bitmap_;
  Rgb pen_color_ = kBlack;
  int pen_width_ = 1;
  Rgb brush_color_ = kWhite;
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t clip_left_ = 0, clip_top_ = 0, clip_right_ = -1, clip_bottom_ = -1;
  std::optional<Sketch> sketch_;
  bool in_text_ = false;
};

}  // namespace odestep
