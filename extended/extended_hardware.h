#pragma once

// The 80-bit extended format of the x87 unit, where long double is that format (GCC and Clang
// on x86): the same operations as SoftExtended (extended_software.h), each one instruction.

#include <cfloat>

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && (defined(__x86_64__) || defined(__i386__))
#define ODESTEP_X87_EXTENDED 1

#include <cmath>
#include <compare>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "extended/extended_software.h"

namespace odestep {

class X87Extended {
 public:
  constexpr X87Extended() = default;

  static X87Extended FromBits(Float80Bits bits) {
    X87Extended x;
    std::memcpy(&x.value_, &bits.significand, sizeof bits.significand);
    std::memcpy(reinterpret_cast<char*>(&x.value_) + sizeof bits.significand, &bits.sign_exponent,
                sizeof bits.sign_exponent);
    return x;
  }
  Float80Bits Bits() const {
    Float80Bits bits;
    std::memcpy(&bits.significand, &value_, sizeof bits.significand);
    std::memcpy(&bits.sign_exponent,
                reinterpret_cast<const char*>(&value_) + sizeof bits.significand,
                sizeof bits.sign_exponent);
    return bits;
  }

  static constexpr X87Extended FromDouble(double value) { return X87Extended(value); }
  static constexpr X87Extended FromInt32(int32_t value) { return X87Extended(value); }

  // The C library's reader rounds correctly; the text has no decimal point, so the locale
  // cannot change what it reads.
  static X87Extended FromDecimal(std::string_view digits, int64_t exponent) {
    std::string text(digits);
    text += 'e';
    text += std::to_string(exponent);
    return X87Extended(std::strtold(text.c_str(), nullptr));
  }

  double ToDouble() const { return static_cast<double>(value_); }
  X87Extended NearbyInt() const { return X87Extended(std::nearbyint(value_)); }
  // The library's scaling rounds a subnormal result once, as SoftExtended does.
  X87Extended Scaled(int32_t power) const { return X87Extended(std::scalbn(value_, power)); }
  int32_t Exponent() const { return std::ilogb(value_); }
  bool IsNaN() const { return std::isnan(value_); }
  bool IsFinite() const { return std::isfinite(value_); }

  friend X87Extended operator+(X87Extended a, X87Extended b) {
    return X87Extended(a.value_ + b.value_);
  }
  friend X87Extended operator-(X87Extended a, X87Extended b) {
    return X87Extended(a.value_ - b.value_);
  }
  friend X87Extended operator*(X87Extended a, X87Extended b) {
    return X87Extended(a.value_ * b.value_);
  }
  friend X87Extended operator/(X87Extended a, X87Extended b) {
    return X87Extended(a.value_ / b.value_);
  }
  friend X87Extended Sqrt(X87Extended a) { return X87Extended(std::sqrt(a.value_)); }
  friend constexpr X87Extended operator-(X87Extended a) { return X87Extended(-a.value_); }

  friend constexpr bool operator==(X87Extended a, X87Extended b) { return a.value_ == b.value_; }
  friend constexpr std::partial_ordering operator<=>(X87Extended a, X87Extended b) {
    return a.value_ <=> b.value_;
  }

 private:
  constexpr explicit X87Extended(long double value) : value_(value) {}

  long double value_ = 0;
};

}  // namespace odestep

#else
#define ODESTEP_X87_EXTENDED 0
#endif
