#pragma once

// What a canvas drew, kept as strokes, texts and fills instead of pixels: the same drawing in
// vectors, for print, where the picture's 511 pixels would be too coarse. Coordinates are the
// canvas's pixels; a stroke runs through the top left corners of its pen blocks, as LineTo
// paints them, so that a stroke of width w covers the square [x, x + w] × [y, y + w] at each of
// its points. A text stands where the canvas painted it in its small pixel font.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace odestep {

using Rgb = uint32_t;  // 0xffRRGGBB, the colour of every picture (display/canvas.h)

struct SketchPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const SketchPoint&, const SketchPoint&) = default;
};

// Pixels, edges included.
struct SketchRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const SketchRect&, const SketchRect&) = default;
};

// A polyline painted with one pen inside one clip rectangle.
struct SketchStroke {
  Rgb colour = 0;
  int32_t pen_width = 1;
  SketchRect clip;
  std::vector<SketchPoint> points;
  friend bool operator==(const SketchStroke&, const SketchStroke&) = default;
};

// A text painted into `box` (its pixel font's ink, one line high).
struct SketchText {
  SketchRect box;
  std::string text;
  Rgb colour = 0;
};

struct SketchFill {
  SketchRect rect;
  Rgb colour = 0;
};

using SketchItem = std::variant<SketchStroke, SketchText, SketchFill>;

struct Sketch {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<SketchItem> items;  // in the order drawn, the last on top
};

}  // namespace odestep
