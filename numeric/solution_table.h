#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

// The columns in the listing's order, each with its title.
struct ColumnTitle {
  SolutionColumn SolutionTable::*column;
  std::string_view title;
};
inline constexpr std::array<ColumnTitle, 5> kColumnTitles = {{
    {&SolutionTable::XValues, "ｘ"},
    {&SolutionTable::YEuler, "Ｅｕｌｅｒ"},
    {&SolutionTable::YHeun, "Ｈｅｕｎ"},
    {&SolutionTable::YRunge, "Runge-Kutta"},
    {&SolutionTable::YTrue, "真の値"},
}};
// The last column's title as the main window's table has it.
inline constexpr std::string_view kClosedFormTitle = kColumnTitles.back().title;

// The methods in RadioGroupHou's order (0 Euler, 1 Heun, 2 Runge–Kutta, 3 the closed form);
// the analysis takes the first kMethodCount, the numerical ones.
inline constexpr int32_t kMethodCount = 3;
inline constexpr std::array<SolutionColumn SolutionTable::*, 4> kMethodColumns = {
    &SolutionTable::YEuler, &SolutionTable::YHeun, &SolutionTable::YRunge, &SolutionTable::YTrue};

// Index check for readers whose index comes from outside the calculation (the listing, the graph).
inline double At(const SolutionColumn& column, int32_t index) {
  if (index < 0 || index > kMaxDivisions) RaiseFault(FaultKind::RangeCheck);
  return column[static_cast<size_t>(index)];
}

}  // namespace odestep
