#pragma once

// The graph: fixed axes 12 units wide and high around the image's centre, and any solution
// column as a polyline in its method's colour. Drawing accumulates until the next ClearGraph.

#include <cstdint>
#include <optional>

#include "display/canvas.h"
#include "numeric/solution_table.h"

namespace odestep {

// The image area's picture. There is no bitmap until the first drawing, which creates it white
// with the size the area has at that moment; it keeps that size for good.
class Picture {
 public:
  // The front end reports the area's size whenever it changes.
  void SetAreaSize(int32_t width, int32_t height) {
    area_width_ = width;
    area_height_ = height;
  }
  bool Exists() const { return canvas_.has_value(); }
  // The picture as drawn so far; null before the first drawing.
  const Bitmap* bitmap() const { return canvas_ ? &canvas_->bitmap() : nullptr; }
  // The same in vectors, for print; null before the first drawing.
  const Sketch* sketch() const { return canvas_ ? canvas_->sketch() : nullptr; }
  // The drawing surface, created at the first call.
  Canvas& Surface() {
    if (!canvas_) {
      canvas_.emplace(area_width_, area_height_);
      canvas_->KeepSketch();
    }
    return *canvas_;
  }

 private:
  int32_t area_width_ = 0;
  int32_t area_height_ = 0;
  std::optional<Canvas> canvas_;
};

// Fixed once from the image size at creation; never recomputed on a resize.
struct PlotGeometry {
  int32_t OriginX = 0;
  int32_t OriginY = 0;
  int32_t UnitPixels = 0;
};

// 511 x 552 -> origin (255, 276), 41 pixels a unit (511 div 12 is 42, less one).
PlotGeometry ComputePlotGeometry(int32_t image_width, int32_t image_height);

struct PixelPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// Maps a point in extended precision, halves to even: with the designed geometry x 0.5 -> 276,
// x 1.5 -> 316, y 0.5 -> 256, y -0.5 -> 296. A coordinate beyond int32 raises the range-check
// fault, beyond int64 the invalid-operation fault.
PixelPoint MapPoint(const PlotGeometry& geometry, double x, double y);

// Wipes the picture to white and draws the axes in black with the current pen width.
void ClearGraph(Picture& picture, const PlotGeometry& geometry);
void DrawAxes(Canvas& canvas, const PlotGeometry& geometry);

// The polyline of (xs[i], ys[i]) for i = 0 ... division_count, with the caller's pen. Segments
// drawn before a fault stay on the picture.
void DrawCurve(Picture& picture, const PlotGeometry& geometry, const SolutionColumn& xs,
               const SolutionColumn& ys, int32_t division_count);

// RadioGroupHou's colours from the method table: Euler blue, Heun lime, Runge-Kutta red, then
// the closed form black.
inline constexpr Rgb kMethodColors[4] = {MethodOf(MethodId::kEuler).colour,
                                         MethodOf(MethodId::kHeun).colour,
                                         MethodOf(MethodId::kRunge).colour, kTruthColour};

// Sets the pen 2 pixels wide and draws the method's column in its colour (0 Euler, 1 Heun,
// 2 Runge-Kutta, 3 closed form); any other index draws nothing.
void DrawSelected(Picture& picture, const PlotGeometry& geometry, const SolutionTable& table,
                  int32_t division_count, int method_index);

}  // namespace odestep
