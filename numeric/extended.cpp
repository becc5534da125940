#include "numeric/extended.h"

namespace odestep {

void RaiseNonFinite(long double result) {
  RaiseFault(std::isnan(result) ? FaultKind::InvalidOperation : FaultKind::Overflow);
}

}  // namespace odestep
