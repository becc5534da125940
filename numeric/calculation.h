#pragma once

// The calculation run of a built-in row: the interval rule, then Euler, Heun, Runge–Kutta and
// the closed form fill the solution table in that order, and the Runge–Kutta value at xb is
// the end value.

#include <cstdint>

#include "numeric/equation_catalogue.h"
#include "numeric/methods.h"
#include "numeric/solution_table.h"
#include "numeric/step_observer.h"

namespace odestep {

// Inverse and Parabola divide by x, so their interval must keep x away from 0: xa * xb > 0,
// formed in extended where the product of two doubles neither overflows nor underflows. Other
// rows pass.
bool IntervalAllowed(Equation equation, double xa, double xb);

struct CalculationResult {
  bool refused = false;    // the interval rule said no and nothing was changed
  double end_value = 0.0;  // Runge–Kutta's Y[n] after a completed run
};

// Entries 0 … n of Y[0] (Euler), Y[1] (Heun), Y[2] (Runge–Kutta) and YTrue are overwritten,
// those above n are left as they are; the closed form's rows 1 … n only where the curve exists
// for (xa, ya). A fault leaves exactly what was stored before it. Allocates nothing.
CalculationResult RunCalculation(Equation equation, double curve_const, int32_t n, double xa,
                                 double ya, double xb, SolutionTable& table);

// One column of the calculation, filled as RunCalculation fills it (the interval rule is the
// caller's), every step shown to `observer`: the method in `slot` of `methods`, or the closed
// form for slot methods.size(). Each column depends only on the inputs, so it can be watched
// alone; a fault propagates after the observer has seen every value before it. The products
// take the baseline route, whose bits the fused one equals.
void FillObservedColumn(const MethodSet& methods, int32_t slot, Equation equation,
                        double curve_const, int32_t n, double xa, double ya, double xb,
                        SolutionTable& table, StepObserver& observer);

}  // namespace odestep
