#include "display/axis_ticks.h"

#include <algorithm>
#include <cmath>

#include "extended/extended.h"
#include "text/number_text.h"

namespace odestep {
namespace {

constexpr double kOnTick = 1e-9;  // of a step

// 10^exponent as the reader takes "1E<exponent>": the same double on every processor, where
// pow and log10 may differ in the last bit and so move a frame's pixels.
double PowerOfTen(int exponent) { return ToDouble(*Extended::FromDecimal("1", exponent)); }

// floor(log10 value) for a finite value > 0, from its binary exponent (log10 2 < 0.302) and
// exact comparisons.
int DecimalExponent(double value) {
  int exponent = Exponent(Extended(value)) * 302 / 1000;
  while (PowerOfTen(exponent) > value) --exponent;
  while (PowerOfTen(exponent + 1) <= value) ++exponent;
  return exponent;
}

// The smallest of 1, 2 and 5 times a power of ten that is at least `least`, with that power's
// exponent.
double RoundStep(double least, int& exponent) {
  exponent = DecimalExponent(least);
  const double power = PowerOfTen(exponent);
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= least * (1 - kOnTick)) return factor * power;
  }
  ++exponent;
  return PowerOfTen(exponent);
}

}  // namespace

std::vector<Tick> LinearTicks(double low, double high, int most) {
  if (!(high > low)) {
    low -= 1;
    high += 1;
  }
  int exponent = 0;
  const double step = RoundStep((high - low) / most, exponent);
  const int decimals = std::max(0, -exponent);
  const std::string templ = "%0." + text::Format("%d", {decimals}) + "f";
  // Accumulated abscissae end a hair past a round value (1.0000000000000007): that is on it.
  const double first = std::floor(low / step + kOnTick);
  const double last = std::ceil(high / step - kOnTick);
  std::vector<Tick> ticks;
  for (double k = first; k <= last; ++k) {
    const double value = k * step;
    ticks.push_back({value, text::Format(templ, {value})});
  }
  return ticks;
}

std::vector<Tick> DecadeTicks(int low_exponent, int high_exponent, int most) {
  const int span = high_exponent - low_exponent;
  const int every = std::max(1, (span + most - 1) / most);
  std::vector<Tick> ticks;
  // Multiples of the stride, so that 1E0 is among them whenever the range holds it.
  const int first = static_cast<int>(std::ceil(static_cast<double>(low_exponent) / every)) * every;
  for (int exponent = first; exponent <= high_exponent; exponent += every) {
    ticks.push_back({static_cast<double>(exponent),
                     text::Format("%.0e", {std::pow(10.0, exponent)})});
  }
  return ticks;
}

}  // namespace odestep
