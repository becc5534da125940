#pragma once

// The drift of a quantity that the exact solution keeps, such as the energy of an oscillator:
// E(x, y1 … yn) along each method's columns of a system's calculation, as E − E(start). For the
// pendulum y'' = −sin(y) with E = y'^2/2 − cos(y), Euler's drift grows with x while
// Störmer–Verlet's stays bounded and small.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expression/expression.h"
#include "numeric/solution_table.h"
#include "session/own_system.h"

namespace odestep {

// Says whose box a refusal of the quantity's text comes from.
inline constexpr std::string_view kInvariantBox = "保存量: ";

struct InvariantDrift {
  // Per method, in the calculation's columns' order: E − E(start) in rows 0 … n, each the
  // difference of the two extended values rounded once.
  std::vector<SolutionColumn> drift;
  std::vector<double> largest;  // per method: the largest |E − E(start)|
};

// Parses `text` over the system's names; throws ExpressionError named by its box.
Expression ParseInvariant(std::string_view text, const TypedSystem& system);

// The drift of `e` along the calculation `inputs` left in `table`. A fault of E stops it.
InvariantDrift DriftOf(const Expression& e, const SystemInputs& inputs, const SystemTable& table);

// x and each method's drift, one column per method under the CSV's method names, rows 0 … n.
std::string DriftCsv(const InvariantDrift& drift, const SystemInputs& inputs,
                     const SystemTable& table);

// One line per method: its name, a tab and its largest drift. "Euler\t1.234568e-01"
std::vector<std::string> LargestDriftLines(const InvariantDrift& drift, const SystemInputs& inputs);

}  // namespace odestep
