#include "numeric/extended.h"

namespace odestep {

void RaiseFault(FaultKind kind) { throw Fault(kind); }

void RaiseNonFinite(long double result) {
  RaiseFault(std::isnan(result) ? FaultKind::InvalidOperation : FaultKind::Overflow);
}

}  // namespace odestep
