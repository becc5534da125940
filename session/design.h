#pragma once

// The design values every front end shares.

#include <cstdint>

namespace odestep {

// The image area as designed: the graph's geometry and every saved or printed picture.
inline constexpr int32_t kImageWidth = 511;
inline constexpr int32_t kImageHeight = 552;

// RadioGroupHou's item at start: Euler.
inline constexpr int32_t kStartMethod = 0;

}  // namespace odestep
