#pragma once

// A small pixel font for the labels the core draws itself: the digits, the decimal separators
// "." and ",", the signs, "E" of the exponent form, and "x", "y" and "h" to name the axes. Every
// other character shows as a hollow box. One pixel per dot, so it is crisp at 1:1.

#include <cstdint>
#include <string_view>

#include "display/canvas.h"

namespace odestep {

inline constexpr int32_t kGlyphHeight = 9;

// Pixels from the first column of the first glyph to the last column of the last; 0 if empty.
int32_t TextWidth(std::string_view text);

// Draws the UTF-8 text with its top left corner at (left, top), leaving the canvas's pen width
// at 1 and its colour at `color`.
void DrawText(Canvas& canvas, int32_t left, int32_t top, std::string_view text, Rgb color);

}  // namespace odestep
