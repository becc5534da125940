#pragma once

// What the software route's arithmetic (extended_software.cpp) and its decimal reader
// (extended_software_decimal.cpp) share: the format's layout and the one rounding into it.
// Only these two files include it.

#include <cstdint>

#include "extended/extended_software.h"

namespace odestep::software_format {

using Wide = unsigned __int128;

inline constexpr int kBias = 16383;
inline constexpr int kPrecision = 64;
// A value is significand × 2^(max(biased exponent, 1) - kScale).
inline constexpr int kScale = kBias + kPrecision - 1;
inline constexpr uint16_t kInfinityExponent = 0x7FFF;
inline constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

constexpr Float80Bits Signed(bool negative, uint16_t exponent, uint64_t significand) {
  return {significand, static_cast<uint16_t>((negative ? 0x8000 : 0) | exponent)};
}
constexpr Float80Bits Zero(bool negative) { return Signed(negative, 0, 0); }
constexpr Float80Bits Infinity(bool negative) {
  return Signed(negative, kInfinityExponent, kIntegerBit);
}

// (significand + fraction) × 2^exponent rounded once to the extended format, with infinity
// beyond its range, where the fraction lies in [0, 1) and is non-zero exactly when `sticky`.
Float80Bits RoundToExtended(bool negative, Wide significand, int32_t exponent, bool sticky);

}  // namespace odestep::software_format
