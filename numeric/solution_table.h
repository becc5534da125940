#pragma once

#include <array>
#include <cstdint>

#include "fault/fault.h"

namespace odestep {

// The most steps a calculation takes; the columns hold one entry more.
inline constexpr int32_t kMaxDivisions = 1000;

// Fixed storage for the whole run: a calculation writes entries 0 … N and never clears the rest.
using SolutionColumn = std::array<double, kMaxDivisions + 1>;

struct SolutionTable {
  SolutionColumn XValues{};
  SolutionColumn YEuler{};
  SolutionColumn YHeun{};
  SolutionColumn YRunge{};
  SolutionColumn YTrue{};
};

// Index check for readers whose index comes from outside the calculation (the listing, the graph).
inline double At(const SolutionColumn& column, int32_t index) {
  if (index < 0 || index > kMaxDivisions) RaiseFault(FaultKind::RangeCheck);
  return column[static_cast<size_t>(index)];
}

}  // namespace odestep
