#pragma once

// A sketch painted back onto a canvas with the canvas's own operations: where the sketch holds
// everything the canvas painted, the two bitmaps are the same pixel for pixel.

#include <variant>

#include "display/canvas.h"
#include "display/pixel_font.h"
#include "display/sketch.h"

namespace odestep {

inline Bitmap ReplaySketch(const Sketch& sketch) {
  Canvas canvas(sketch.width, sketch.height);
  for (const SketchItem& item : sketch.items) {
    if (const auto* fill = std::get_if<SketchFill>(&item)) {
      canvas.SetClip(fill->rect.left, fill->rect.top, fill->rect.right, fill->rect.bottom);
      canvas.SetBrushColor(fill->colour);
      canvas.FillRect();
    } else if (const auto* stroke = std::get_if<SketchStroke>(&item)) {
      canvas.SetClip(stroke->clip.left, stroke->clip.top, stroke->clip.right, stroke->clip.bottom);
      canvas.SetPenColor(stroke->colour);
      canvas.SetPenWidth(stroke->pen_width);
      canvas.MoveTo(stroke->points.front().x, stroke->points.front().y);
      for (const SketchPoint& point : stroke->points) canvas.LineTo(point.x, point.y);
    } else if (const auto* text = std::get_if<SketchText>(&item)) {
      canvas.ResetClip();
      DrawText(canvas, text->box.left, text->box.top, text->text, text->colour);
    }
  }
  return canvas.bitmap();
}

}  // namespace odestep
