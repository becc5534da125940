// The elementary functions on every route (their accuracy against MPFR is measured in
// elementary_accuracy_test.cpp where MPFR is at hand): the exact cases, the symmetries, the
// faults, and the digits of 2/π the reduction works with.

#include "expression/elementary.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

#include "fault/fault.h"
#include "tests/random_samples.h"

namespace odestep {
namespace {

using namespace elementary;

// 2/π is about 0.6366, and 0xA2F9836E4E441529 / 2^64 is about 0.6366 too: first holds the 64 bits
// right after the binary point, second the 64 that follow them.
TEST(ElementaryTest, TwoOverPiHasThePublishedDigits) {
  uint64_t first = 0;
  uint64_t second = 0;
  TwoOverPiLeadingBits(first, second);
  EXPECT_EQ(first, 0xA2F9836E4E441529u);
  EXPECT_EQ(second, 0xFC2757D1F534DDC0u);
}

// The value is computed while the table is built, before the loop, so a fault in one entry ends
// the test without its name in the trace.
struct ExactCase {
  const char* name;
  Extended value;
  double expected;
};

// Results too small for extended are values, not faults: e^-20000 is about 10^-8686 and comes out
// as 0, as does 0.5^1e10.
TEST(ElementaryTest, ExactCases) {
  const ExactCase cases[] = {
      {"exp 0", Exp(0.0), 1},
      {"exp of a large negative", Exp(-20000.0), 0},
      {"ln 1", Ln(1.0), 0},
      {"ln 2^-1074", Ln(0x1p-1074) / Ln(2.0), -1074},
      {"log10 10^-5", Log10(1e-5), -5},
      {"sin 0", Sin(0.0), 0},
      {"cos 0", Cos(0.0), 1},
      {"tan of a tiny", Tan(1e-300), 1e-300},
      {"atan 1 * 4", Atan(1.0) * 4.0, 3.141592653589793},
      {"atan of the largest", Atan(1.7e308), 1.5707963267948966},
      {"sqrt 0.25", SquareRoot(0.25), 0.5},
      {"abs -3", Abs(-3.0), 3},
      {"0^0", Power(0.0, 0.0), 1},
      {"0^2.5", Power(0.0, 2.5), 0},
      {"1^1e300", Power(1.0, 1e300), 1},
      {"(-2)^3", Power(-2.0, 3.0), -8},
      {"(-2)^100", Power(-2.0, 100.0), 0x1p100},
      {"(-2)^101", Power(-2.0, 101.0), -0x1p101},
      {"2^-1074", Power(2.0, -1074.0), 0x1p-1074},
      {"0.5^1e10", Power(0.5, 1e10), 0},
      {"9^0.5", Power(9.0, 0.5), 3},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToDouble(c.value), c.expected);
  }
}

TEST(ElementaryTest, OddAndEvenFunctionsAreSymmetricBitForBit) {
  std::mt19937_64 engine(41);
  for (int i = 0; i < RandomSamples(20000); ++i) {
    // The shift clears the sign bit, so any non-negative pattern can come up, subnormals, infinity
    // and NaN included. Exponents are spread evenly, so about half the arguments exceed 1 and many
    // are huge, where Sin, Cos and Tan depend on the reduction.
    const double magnitude = std::bit_cast<double>(engine() >> 1);
    // Written as a negation so that NaN, which fails every comparison, is skipped along with
    // infinity.
    if (!(magnitude <= 1.7e308)) continue;
    const Extended x = magnitude;
    EXPECT_EQ(Sin(-x), -Sin(x)) << magnitude;
    EXPECT_EQ(Cos(-x), Cos(x)) << magnitude;
    EXPECT_EQ(Tan(-x), -Tan(x)) << magnitude;
    EXPECT_EQ(Atan(-x), -Atan(x)) << magnitude;
  }
}

// compute delays the call until the loop's try block; a plain value would throw while the table is
// built. The lambdas capture nothing, so they convert to function pointers.
struct FaultCase {
  const char* name;
  Extended (*compute)();
  FaultKind kind;
};

// The overflow cases lie beyond extended, not just beyond double: its largest value is about
// 1.19e4932, whose logarithm is about 11356.5, so Exp(11357.0) is just past it, and 1e-300 to the
// power -20 would be 1e6000.
TEST(ElementaryTest, FaultsOutsideTheDomainOrRange) {
  const FaultCase cases[] = {
      {"sqrt of a negative", [] { return SquareRoot(-1e-300); }, FaultKind::SquareRootOfNegative},
      {"ln 0", [] { return Ln(0.0); }, FaultKind::LogarithmOfNonPositive},
      {"ln of a negative", [] { return Ln(-1.0); }, FaultKind::LogarithmOfNonPositive},
      {"log10 0", [] { return Log10(-0.0); }, FaultKind::LogarithmOfNonPositive},
      {"a negative base, a fraction", [] { return Power(-8.0, 1.0 / 3); },
       FaultKind::PowerOfNegative},
      {"0 to a negative power", [] { return Power(0.0, -2.0); }, FaultKind::DivisionByZero},
      {"exp beyond extended", [] { return Exp(11357.0); }, FaultKind::Overflow},
      {"a power beyond extended", [] { return Power(10.0, 5000.0); }, FaultKind::Overflow},
      {"a power of a tiny base beyond extended", [] { return Power(1e-300, -20.0); },
       FaultKind::Overflow},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.compute();
      ADD_FAILURE() << "no fault";
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.kind(), c.kind);
    }
  }
}

}  // namespace
}  // namespace odestep
