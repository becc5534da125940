#pragma once

// The bitmap as the bytes of a PNG file, the same on every processor and in the browser: 8-bit
// RGB without alpha (every pixel is opaque), written by stb's header-only encoder, which brings
// its own deflate and so needs nothing beyond the C++ library.

#include <string>

#include "display/canvas.h"

namespace odestep {

// Empty for a bitmap without pixels; otherwise a whole PNG file.
std::string PngBytes(const Bitmap& bitmap);

}  // namespace odestep
