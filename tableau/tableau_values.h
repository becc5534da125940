#pragma once

// A tableau kept exactly, and the two rules its values share wherever they are checked or
// shown: how a value is written, and when a value computed in extended counts as the one
// required.

#include <array>
#include <cstdint>
#include <string>

#include <boost/multiprecision/cpp_int.hpp>

#include "extended/extended.h"
#include "numeric/tableau.h"

namespace odestep {

using Rational = boost::multiprecision::cpp_rational;

// A tableau whose every entry is rational: a[i][j] for j < i, zeros elsewhere.
struct ExactTableau {
  int32_t stages = 0;
  std::array<Rational, kMostStages> c{};
  std::array<std::array<Rational, kMostStages>, kMostStages> a{};
  std::array<Rational, kMostStages> b{};
};

ExactTableau ExactOf(const FractionTableau& fractions);

// A value as the reports write it: an exact value as a reduced fraction while its numerator
// and denominator fit 32-bit integers; a longer one, and a value known only in extended, with
// 10 significant digits through text::Format, trailing zeros dropped:
//   1/3 -> "1/3"   -1/2 -> "-1/2"   0 -> "0"   2 -> "2"
//   1/3 + 10⁻¹⁵ (1000000000000003/3000000000000000) -> "0.3333333333"
//   0.35 (extended) -> "0.35"   2/3 (extended) -> "0.6666666667"   -1.5e-7 -> "-1.5E-7"
// A value beyond the double range faults (Overflow): it cannot be written; one below it shows
// as 0.
std::string ValueText(const Rational& value);
std::string ValueText(Extended value);

// Whether `value`, computed in extended from entries each rounded to extended, agrees with
// `required`; `scale` is the sum of the magnitudes of the terms that made `value`. A condition
// multiplies at most five entries, each within a few 2⁻⁶⁴ of its value (one rounding for a
// number or fraction, a few through a function), and sums them in at most four nested sums of
// at most eight terms: about 60 roundings of 2⁻⁶⁴ relative to `scale` in all. The tolerance,
// 2⁻⁵⁶ × scale, is 256 of them: four times that room, while a coefficient wrong in its 15th
// significant digit still fails. (An entry typed as a difference of nearly equal values loses
// more, and may fail where its exact value would pass.)
bool AgreesInExtended(Extended value, Extended required, Extended scale);

}  // namespace odestep
