#pragma once

// Expected bitmaps written out pixel by pixel, and where a drawn one first departs from them.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "display/canvas.h"

namespace odestep {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend auto operator<=>(const Point&, const Point&) = default;
};

inline void SetPixel(Bitmap& bitmap, int32_t x, int32_t y, Rgb color) {
  bitmap.pixels[static_cast<size_t>(y) * static_cast<size_t>(bitmap.width) +
                static_cast<size_t>(x)] = color;
}

inline Bitmap WhiteBitmap(int32_t width, int32_t height) {
  return {width, height,
          std::vector<Rgb>(static_cast<size_t>(width) * static_cast<size_t>(height), kWhite)};
}

// White but for `pixels`, which are `ink`.
inline Bitmap Inked(int32_t width, int32_t height, const std::set<Point>& pixels, Rgb ink) {
  Bitmap bitmap = WhiteBitmap(width, height);
  for (const Point& p : pixels) SetPixel(bitmap, p.x, p.y, ink);
  return bitmap;
}

// "pixel (x, y)" for the first pixel that differs, row by row; empty when none does.
inline std::string FirstDifference(const Bitmap& actual, const Bitmap& expected) {
  if (actual.width != expected.width || actual.height != expected.height) {
    return "size " + std::to_string(actual.width) + " x " + std::to_string(actual.height);
  }
  for (int32_t y = 0; y < actual.height; ++y)
    for (int32_t x = 0; x < actual.width; ++x)
      if (actual.Pixel(x, y) != expected.Pixel(x, y))
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  return {};
}

}  // namespace odestep
