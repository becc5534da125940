#pragma once

// Checked arithmetic in the 80-bit extended format (a 64-bit significand), the same bits on
// every processor: by the x87 unit where long double is that format, in software elsewhere
// (extended_software.h). The CMake option ODESTEP_SOFT_EXTENDED takes the software route on
// x86 too. Callers see only Extended; no long double leaves extended/.
//
// Faults are found by testing each operation's operands and result right where it happens,
// not by trapping or by reading the status flags afterwards: a test on a value is a data
// dependency, so the optimiser can neither drop it nor move it past the store it guards, while
// the status flags are invisible to it (GCC ignores FENV_ACCESS) and traps would need a
// signal handler that throws. Every value that enters is a finite double or a finite result of
// an earlier checked operation, so one test "is the result finite?" per operation catches
// overflow; a NaN only arises from an invalid operand, which is reported as such.
//
//   Extended(1.0) / 0.0        -> Fault DivisionByZero
//   Extended(0.0) / 0.0        -> Fault InvalidOperation
//   Sqrt(Extended(-1.0))       -> Fault InvalidOperation
//   ToDouble(Extended(1e300) * 1e300)  -> Fault Overflow (fine in extended, not in double)

#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "fault/fault.h"
#include "extended/extended_software.h"
#ifndef ODESTEP_SOFT_EXTENDED
#include "extended/extended_hardware.h"
#endif

namespace odestep {

// Classifies a result that failed the finiteness test.
[[noreturn]] void RaiseNonFinite(bool is_nan);

// `Format` computes (SoftExtended or X87Extended); this adds the checks.
template <class Format>
class BasicExtended {
 public:
  constexpr BasicExtended() = default;                                          // +0
  constexpr BasicExtended(double value) : value_(Format::FromDouble(value)) {}  // exact
  constexpr BasicExtended(int32_t value) : value_(Format::FromInt32(value)) {}  // exact

  // The decimal digits times 10^exponent rounded once, or nothing beyond the extended range.
  static std::optional<BasicExtended> FromDecimal(std::string_view digits, int64_t exponent) {
    const Format value = Format::FromDecimal(digits, exponent);
    if (!value.IsFinite()) return std::nullopt;
    return BasicExtended(value);
  }

  // A value from its memory image (tests, and the ends of the range); faults like a result.
  static BasicExtended FromBits(Float80Bits bits) { return Checked(Format::FromBits(bits)); }
  Float80Bits Bits() const { return value_.Bits(); }

  constexpr const Format& format() const { return value_; }

  friend BasicExtended operator+(BasicExtended a, BasicExtended b) {
    return Checked(a.value_ + b.value_);
  }
  friend BasicExtended operator-(BasicExtended a, BasicExtended b) {
    return Checked(a.value_ - b.value_);
  }
  friend BasicExtended operator*(BasicExtended a, BasicExtended b) {
    return Checked(a.value_ * b.value_);
  }
  friend BasicExtended operator/(BasicExtended a, BasicExtended b) {
    if (b.value_ == Format()) [[unlikely]] {
      RaiseFault(a.value_ == Format() || a.value_.IsNaN() ? FaultKind::InvalidOperation
                                                          : FaultKind::DivisionByZero);
    }
    return Checked(a.value_ / b.value_);
  }
  friend constexpr BasicExtended operator-(BasicExtended a) { return BasicExtended(-a.value_); }

  friend BasicExtended Sqrt(BasicExtended a) {
    if (!(a.value_ >= Format())) [[unlikely]] {
      RaiseFault(FaultKind::InvalidOperation);
    }
    return BasicExtended(Sqrt(a.value_));
  }

  // a × 2^power, exact unless the result falls among the subnormals (rounded once there).
  //   Scale(Extended(3.0), -2) -> 0.75     Scale(Extended(1.0), 20000) -> Fault Overflow
  friend BasicExtended Scale(BasicExtended a, int32_t power) {
    return Checked(a.value_.Scaled(power));
  }

  // floor(log2 |a|) of a non-zero value: Exponent(Extended(0.75)) -> -1. Zero has none.
  friend int32_t Exponent(BasicExtended a) { return a.value_.Exponent(); }

  // The nearest integer, halves to even: NearbyInt(Extended(2.5)) -> 2.
  friend BasicExtended NearbyInt(BasicExtended a) { return BasicExtended(a.value_.NearbyInt()); }

  friend constexpr bool operator==(BasicExtended a, BasicExtended b) {
    return a.value_ == b.value_;
  }
  friend constexpr std::partial_ordering operator<=>(BasicExtended a, BasicExtended b) {
    return a.value_ <=> b.value_;
  }

 private:
  constexpr explicit BasicExtended(Format value) : value_(value) {}

  static BasicExtended Checked(Format result) {
    if (!result.IsFinite()) [[unlikely]] {
      RaiseNonFinite(result.IsNaN());
    }
    return BasicExtended(result);
  }

  Format value_{};
};

#if ODESTEP_X87_EXTENDED
using Extended = BasicExtended<X87Extended>;
#else
using Extended = BasicExtended<SoftExtended>;
#endif

// The one rounding point to double: a finite extended value beyond the double range overflows.
template <class Format>
double ToDouble(BasicExtended<Format> x) {
  const double rounded = x.format().ToDouble();
  if (!(std::fabs(rounded) <= std::numeric_limits<double>::max())) [[unlikely]] {
    RaiseNonFinite(x.format().IsNaN());
  }
  return rounded;
}

}  // namespace odestep
