#pragma once

#include <cmath>
#include <cstdint>

#include "fault/fault.h"

namespace odestep {

// Rounds an extended value to the nearest integer, halves to even (the default rounding mode),
// as the FPU stores it: beyond the signed 64-bit range it is an invalid operation, beyond the
// signed 32-bit range of the destination a range-check fault.
inline int32_t RoundToInt32(long double value) {
  if (std::isnan(value)) RaiseFault(FaultKind::InvalidOperation);
  const long double rounded = std::nearbyint(value);
  constexpr long double kInt64Limit = 9223372036854775808.0L;  // 2^63
  if (rounded < -kInt64Limit || rounded >= kInt64Limit) RaiseFault(FaultKind::InvalidOperation);
  if (rounded < INT32_MIN || rounded > INT32_MAX) RaiseFault(FaultKind::RangeCheck);
  return static_cast<int32_t>(rounded);
}

}  // namespace odestep
