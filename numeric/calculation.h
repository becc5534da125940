#pragma once

// The calculation run: the interval rule, then Euler, Heun, Runge–Kutta and the closed form
// fill the solution table in that order, and the Runge–Kutta value at xb becomes the end value.

#include <cstdint>
#include <string>
#include <string_view>

#include "numeric/equation_catalogue.h"
#include "numeric/solution_table.h"

namespace odestep {

// Shown by the window when the run is refused.
inline constexpr std::string_view kIntervalRefusal = "区間に 0 が入らないようにしてください";

// Rows 2 and 3 divide by x, so their interval must keep x away from 0: xa * xb > 0, formed in
// extended where the product of two doubles neither overflows nor underflows. Other rows pass.
bool IntervalAllowed(int32_t equation, double xa, double xb);

// Tabulates the chosen row's closed form at the abscissae xa, xa + h, … (accumulated as by the
// step methods). Rows 1 … n of `y_true` are written only while the curve exists for (xa, ya);
// otherwise they keep their earlier content.
void SolveTrue(const EquationControls& controls, double curve_const, int32_t n,
               SolutionColumn& x_values, SolutionColumn& y_true, double xa, double ya, double xb);

struct CalculationResult {
  bool refused = false;   // the interval rule said no and nothing was changed
  std::string end_value;  // "%0.2f" of YRunge[n] after a completed run
};

// Entries 0 … n of the columns are overwritten, those above n are left as they are; a fault
// leaves exactly what was stored before it. Allocates nothing until the end value is formatted.
CalculationResult RunCalculation(const EquationControls& controls, double curve_const,
                                 int32_t n, double xa, double ya, double xb,
                                 SolutionTable& table);

}  // namespace odestep
