#pragma once

// The exact value of a typed constant, where it is a fraction: numbers combined by + − * /,
// signs and parentheses. A decimal is exact here (0.1 is 1/10, 2.5e-3 is 1/400).

#include <optional>

#include "expression/expression.h"
#include "tableau/tableau_values.h"

namespace odestep {

// A fraction longer than this on either side is not kept: the order conditions multiply five
// entries and add such products over the stages, which takes tens of milliseconds at this
// length and seconds at a thousand digits (1e-1000).
inline constexpr unsigned kLongestExactBits = 256;  // 77 digits

// None for a constant that uses anything else (a function, pi, e, ^) or grows too long to keep.
// Faults as the extended evaluation would where only the exact value divides by zero:
//   1/(1/3 - 0.1 - 7/30) -> Fault DivisionByZero (extended leaves 1.4e-20 of the divisor)
std::optional<Rational> ExactValue(const Expression& constant);

}  // namespace odestep
