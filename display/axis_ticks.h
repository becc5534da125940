#pragma once

// Where a plot's axes carry labelled ticks, and the labels' texts through the formatter, so that
// a plotting library only draws them.

#include <string>
#include <vector>

namespace odestep {

struct Tick {
  double value;
  std::string label;
};

// Steps of 1, 2 or 5 times a power of ten, the first tick at or below `low` and the last at or
// above `high`, at most `most` + 2 of them (most >= 1), each label with the step's decimals:
//   0 … 1, most 5 -> 0.0 0.2 0.4 0.6 0.8 1.0      -3 … 5, most 8 -> -4 -2 0 2 4 6
// An empty range is widened to a unit either side of its value.
std::vector<Tick> LinearTicks(double low, double high, int most);

// For an axis that carries log10 of its values: the powers of ten from 10^low_exponent to
// 10^high_exponent whose exponents are multiples of 1, 2, 3 … so that at most `most` + 1
// remain, each at its exponent and labelled as the formatter writes it: -5 -> "1E-5".
//   -16 … 2, most 6 -> 1E-15 1E-12 1E-9 1E-6 1E-3 1E0
std::vector<Tick> DecadeTicks(int low_exponent, int high_exponent, int most);

}  // namespace odestep
