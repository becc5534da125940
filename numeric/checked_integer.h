/*
 * Each function has a compiler builtin store the wrapped result in `r` and report whether the
 * exact one fitted; RaiseFault throws before a wrapped value can be returned, so INT32_MAX + 1
 * yields no number.
 */
#pragma once

#include <cstdint>

#include "fault/fault.h"

namespace odestep {

// Signed 32-bit arithmetic that faults instead of wrapping.
inline int32_t CheckedAdd(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_add_overflow(a, b, &r)) RaiseFault(FaultKind::IntegerOverflow);
  return r;
}

inline int32_t CheckedSub(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_sub_overflow(a, b, &r)) RaiseFault(FaultKind::IntegerOverflow);
  return r;
}

inline int32_t CheckedMul(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_mul_overflow(a, b, &r)) RaiseFault(FaultKind::IntegerOverflow);
  return r;
}

}  // namespace odestep
