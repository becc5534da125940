#pragma once

// The 80-bit extended format computed in software, bit for bit as the x87 unit computes it with
// its 64-bit significand: every operation rounded once to nearest with ties to even, gradual
// underflow below 2^-16382, infinity beyond 2^16384. It serves where long double is another
// format (binary128 on 64-bit ARM and in WebAssembly, double with some compilers), so that every
// processor shows the same digits. Like the hardware it returns infinities and NaNs;
// BasicExtended (extended.h) turns them into faults.
//
//   FromDouble(1.0) + FromDouble(0x1p-63)  -> {0x8000000000000001, 0x3FFF}  (1 + 2^-63)
//   FromDouble(1.0) + FromDouble(0x1p-64)  -> 1 (a tie, to even)
//   FromBits({1, 0}) / FromDouble(2.0)     -> 0 (half the least subnormal, to even)
//   FromDecimal("1", -4950)                -> {3, 0} (a subnormal)

#include <bit>
#include <compare>
#include <cstdint>
#include <string_view>

namespace odestep {

// The memory image of an 80-bit value: the significand with its explicit integer bit, then the
// sign bit and the exponent biased by 16383 (0 for zeros and subnormals, 0x7FFF for infinities
// and NaNs).
struct Float80Bits {
  uint64_t significand = 0;
  uint16_t sign_exponent = 0;
  friend constexpr bool operator==(Float80Bits, Float80Bits) = default;
};

class SoftExtended {
 public:
  constexpr SoftExtended() = default;  // +0

  static constexpr SoftExtended FromBits(Float80Bits bits) { return SoftExtended(bits); }
  constexpr Float80Bits Bits() const { return bits_; }

  // Exact: every double and every int32 is an extended value. A NaN keeps its payload.
  static constexpr SoftExtended FromDouble(double value) {
    const auto bits = __builtin_bit_cast(uint64_t, value);
    const uint16_t sign = (bits >> 63) != 0 ? kSignBit : 0;
    const auto exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (exponent == 0x7FF) {
      const uint64_t quiet_nan = fraction == 0 ? 0 : (uint64_t{1} << 62) | (fraction << 11);
      return SoftExtended({kIntegerBit | quiet_nan, static_cast<uint16_t>(sign | kExponentMask)});
    }
    if (exponent == 0 && fraction == 0) return SoftExtended({0, sign});
    const uint64_t significand = exponent == 0 ? fraction : fraction | (uint64_t{1} << 52);
    const int shift = std::countl_zero(significand);
    // From (2^52 + fraction) × 2^(e - 1075) to significand × 2^(biased - 16446).
    const int biased = (exponent == 0 ? 1 : exponent) + (16446 - 1075) - shift;
    return SoftExtended({significand << shift, static_cast<uint16_t>(sign | biased)});
  }
  static SoftExtended FromInt32(int32_t value);

  // The decimal digits times 10^exponent, rounded once; infinity beyond the range.
  //   FromDecimal("1", 4933) -> infinity     FromDecimal("1", -4952) -> 0
  static SoftExtended FromDecimal(std::string_view digits, int64_t exponent);

  // Rounded once to double, gradually underflowing, infinity beyond the double range.
  double ToDouble() const;

  // The nearest integer, halves to even; the sign of a zero stays.
  SoftExtended NearbyInt() const;

  // The value times 2^power, rounded once: only a result among the subnormals loses bits, and
  // beyond the range it is infinite.
  //   FromDouble(3.0).Scaled(-2) -> 0.75   FromBits({3, 0}).Scaled(-1) -> {2, 0} (1.5, to even)
  SoftExtended Scaled(int32_t power) const;

  // floor(log2 |value|) of a finite non-zero value, subnormals included (ilogb):
  //   FromDouble(0.75).Exponent() -> -1   FromBits({1, 0}).Exponent() -> -16445
  int32_t Exponent() const;

  // An unnormal (a non-zero exponent without the integer bit) is invalid to the hardware, so
  // it counts as a NaN.
  constexpr bool IsNaN() const {
    const int exponent = bits_.sign_exponent & kExponentMask;
    if (exponent == kExponentMask) return bits_.significand != kIntegerBit;
    return exponent != 0 && (bits_.significand & kIntegerBit) == 0;
  }
  constexpr bool IsFinite() const {
    const int exponent = bits_.sign_exponent & kExponentMask;
    return exponent != kExponentMask && (exponent == 0 || (bits_.significand & kIntegerBit) != 0);
  }

  friend SoftExtended operator+(SoftExtended a, SoftExtended b);
  friend SoftExtended operator-(SoftExtended a, SoftExtended b);
  friend SoftExtended operator*(SoftExtended a, SoftExtended b);
  friend SoftExtended operator/(SoftExtended a, SoftExtended b);
  friend SoftExtended Sqrt(SoftExtended a);
  friend constexpr SoftExtended operator-(SoftExtended a) {
    return SoftExtended(
        {a.bits_.significand, static_cast<uint16_t>(a.bits_.sign_exponent ^ kSignBit)});
  }

  friend bool operator==(SoftExtended a, SoftExtended b) { return (a <=> b) == 0; }
  friend std::partial_ordering operator<=>(SoftExtended a, SoftExtended b);

 private:
  static constexpr uint16_t kSignBit = 0x8000;
  static constexpr uint16_t kExponentMask = 0x7FFF;
  static constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

  constexpr explicit SoftExtended(Float80Bits bits) : bits_(bits) {}

  Float80Bits bits_;
};

}  // namespace odestep
