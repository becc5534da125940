#pragma once

// Checked arithmetic in the extended format (long double: a 64-bit significand with GCC on
// x86-64; where long double is plain double the same code runs in double).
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
#include <limits>

#include "fault/fault.h"

namespace odestep {

// Classifies a result that failed the finiteness test.
[[noreturn]] void RaiseNonFinite(long double result);

class Extended {
 public:
  constexpr Extended(double value) : value_(value) {}  // exact: every double is an extended
  // A long double would silently narrow through the double constructor; use FromLong.
  Extended(long double) = delete;
  static constexpr Extended FromLong(long double value) { return Extended(value, 0); }

  constexpr long double value() const { return value_; }

  friend Extended operator+(Extended a, Extended b) { return Checked(a.value_ + b.value_); }
  friend Extended operator-(Extended a, Extended b) { return Checked(a.value_ - b.value_); }
  friend Extended operator*(Extended a, Extended b) { return Checked(a.value_ * b.value_); }
  friend Extended operator/(Extended a, Extended b) {
    if (b.value_ == 0) [[unlikely]] {
      RaiseFault(a.value_ == 0 || std::isnan(a.value_) ? FaultKind::InvalidOperation
                                                       : FaultKind::DivisionByZero);
    }
    return Checked(a.value_ / b.value_);
  }
  friend constexpr Extended operator-(Extended a) { return FromLong(-a.value_); }

  friend Extended Sqrt(Extended a) {
    if (!(a.value_ >= 0)) [[unlikely]] RaiseFault(FaultKind::InvalidOperation);
    return FromLong(std::sqrt(a.value_));
  }

  friend constexpr bool operator==(Extended a, Extended b) { return a.value_ == b.value_; }
  friend constexpr auto operator<=>(Extended a, Extended b) { return a.value_ <=> b.value_; }

 private:
  constexpr Extended(long double value, int) : value_(value) {}

  static Extended Checked(long double result) {
    if (!std::isfinite(result)) [[unlikely]] {
      RaiseNonFinite(result);
    }
    return FromLong(result);
  }

  long double value_;
};

// The one rounding point to double: a finite extended value beyond the double range overflows.
inline double ToDouble(Extended x) {
  const double rounded = static_cast<double>(x.value());
  if (!(std::fabs(rounded) <= std::numeric_limits<double>::max())) [[unlikely]] {
    RaiseFault(std::isnan(x.value()) ? FaultKind::InvalidOperation : FaultKind::Overflow);
  }
  return rounded;
}

// A value read from text arrives as a long double; it is checked like any other result.
inline double ToDouble(long double x) {
  if (std::isnan(x)) [[unlikely]] RaiseFault(FaultKind::InvalidOperation);
  return ToDouble(Extended::FromLong(x));
}

}  // namespace odestep
