/*
 * Picks the fault that a non-finite result raises.
 */
#include "extended/extended.h"

namespace odestep {

// Without a NaN, the failed value is infinite.
void RaiseNonFinite(bool is_nan) {
  RaiseFault(is_nan ? FaultKind::InvalidOperation : FaultKind::Overflow);
}

}  // namespace odestep
