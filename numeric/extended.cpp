/*
 * Faults leave as C++ exceptions, so neither function returns to its caller.
 */
#include "numeric/extended.h"

namespace odestep {

void RaiseFault(FaultKind kind) { throw Fault(kind); }

void RaiseNonFinite(bool is_nan) {
  RaiseFault(is_nan ? FaultKind::InvalidOperation : FaultKind::Overflow);
}

}  // namespace odestep
