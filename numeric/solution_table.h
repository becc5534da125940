#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "fault/fault.h"
#include "numeric/methods.h"

namespace odestep {

// The most steps a calculation takes; the columns hold one entry more.
inline constexpr int32_t kMaxDivisions = 1000;

// Fixed storage for the whole run: a calculation writes entries 0 … N and never clears the rest.
using SolutionColumn = std::array<double, kMaxDivisions + 1>;

// The abscissae, one column per method of the calculation's MethodSet in its order (the main
// window's: Euler, Heun, Runge–Kutta), and the closed form or the reference solution.
struct SolutionTable {
  SolutionColumn XValues{};
  std::array<SolutionColumn, kMostMethods> Y{};
  SolutionColumn YTrue{};
};

// The titles around the methods' own.
inline constexpr std::string_view kAbscissaTitle = "ｘ";
inline constexpr std::string_view kClosedFormTitle = "真の値";

// RadioGroupHou's items (0 Euler, 1 Heun, 2 Runge–Kutta, 3 the closed form) and the slots of a
// typed calculation's columns alike: a slot below the set's size is a method's, the next the
// closed form's.
inline const SolutionColumn& ColumnOfSlot(const SolutionTable& table, int32_t slot,
                                          int32_t method_count) {
  if (slot < 0 || slot > method_count || method_count > kMostMethods) {
    RaiseFault(FaultKind::RangeCheck);
  }
  return slot == method_count ? table.YTrue : table.Y[static_cast<size_t>(slot)];
}

// Index check for readers whose index comes from outside the calculation (the listing, the graph).
inline double At(const SolutionColumn& column, int32_t index) {
  if (index < 0 || index > kMaxDivisions) RaiseFault(FaultKind::RangeCheck);
  return column[static_cast<size_t>(index)];
}

}  // namespace odestep
