#pragma once

#include <cstdint>

#include "extended/extended.h"
#include "fault/fault.h"

namespace odestep {

// Rounds an extended value to the nearest integer, halves to even (the default rounding mode),
// as the FPU stores it: beyond the signed 64-bit range it is an invalid operation, beyond the
// signed 32-bit range of the destination a range-check fault.
template <class Format>
int32_t RoundToInt32(BasicExtended<Format> value) {
  const Format x = value.format();
  if (x.IsNaN()) RaiseFault(FaultKind::InvalidOperation);
  const Format rounded = x.NearbyInt();
  const Format int64_limit = Format::FromDouble(9223372036854775808.0);  // 2^63
  if (rounded < -int64_limit || rounded >= int64_limit) RaiseFault(FaultKind::InvalidOperation);
  if (rounded < Format::FromInt32(INT32_MIN) || rounded > Format::FromInt32(INT32_MAX)) {
    RaiseFault(FaultKind::RangeCheck);
  }
  return static_cast<int32_t>(rounded.ToDouble());
}

}  // namespace odestep
