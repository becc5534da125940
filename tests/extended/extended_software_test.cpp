// The software format on the cases where rounding is decided: ties, carries into the next
// binade, borrows, gradual underflow, overflow. The expected bits are the x87 unit's; these
// tests run on every processor.

#include "extended/extended_software.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "tests/extended/extended_printer.h"

namespace odestep {
namespace {

using S = SoftExtended;

// Makes a value straight from its bits, for values no double holds, such as 1 + 2^-63 or the
// subnormals. The second word carries the sign in its top bit and the exponent biased by 16383 in
// the rest, so {kTop, 0x3FFF} is 1 and {kTop, 0xC000} is -2.
S Bits(uint64_t significand, uint16_t sign_exponent) {
  return S::FromBits({significand, sign_exponent});
}

// The integer bit, which this format stores instead of implying. It is set in normal values and
// clear in subnormals and zeros, so kTop with a normal exponent field is an exact power of two.
constexpr uint64_t kTop = uint64_t{1} << 63;
constexpr uint64_t kAllOnes = ~uint64_t{0};
const S kOne = S::FromDouble(1.0);
// Exponent field 0 uses the same scale as field 1, 2^-16382 for the integer bit. The lowest bit
// lies 63 places further down, which makes this value 2^-16445.
const S kLeastSubnormal = Bits(1, 0);
const S kLeastNormal = Bits(kTop, 1);
const S kLargest = Bits(kAllOnes, 0x7FFE);

struct OperationCase {
  const char* name;
  S result;
  Float80Bits expected;
};

// Steps are 2^-63 just above 1 and 2^-64 just below it, which decides the first cases. 1 + 3 2^-64
// lies one and a half steps up, between kTop | 1 and kTop | 2, and goes to the even kTop | 2. 1 -
// 2^-65 is half a step down and returns to 1, whose significand is even, while 1 - 3 2^-66 is
// three quarters of a step down and becomes kAllOnes with field 0x3FFE.
TEST(SoftExtendedTest, RoundsLikeTheX87Unit) {
  const OperationCase cases[] = {
      {"1 + 2^-64: a tie, to even", kOne + S::FromDouble(0x1p-64), {kTop, 0x3FFF}},
      {"1 + 3 2^-64: a tie, up to even", kOne + S::FromDouble(0x3p-64), {kTop | 2, 0x3FFF}},
      {"(1 + 2^-63) + 2^-64: odd, up",
       Bits(kTop | 1, 0x3FFF) + S::FromDouble(0x1p-64),
       {kTop | 2, 0x3FFF}},
      {"carry into the next binade",
       Bits(kAllOnes, 0x3FFF) + S::FromDouble(0x1p-64),
       {kTop, 0x4000}},
      {"1 - 2^-70: far below, a borrow", kOne - S::FromDouble(0x1p-70), {kTop, 0x3FFF}},
      {"1 - 2^-65: a tie below 1", kOne - S::FromDouble(0x1p-65), {kTop, 0x3FFF}},
      {"1 - 3 2^-66", kOne - S::FromDouble(0x3p-66), {kAllOnes, 0x3FFE}},
      {"1 - (1 + 2^-63) 2^-65: just below a tie",
       kOne - Bits(kTop | 1, 0x3FFF - 65),
       {kAllOnes, 0x3FFE}},
      {"x - x is +0", S::FromDouble(-2.5) - S::FromDouble(-2.5), {0, 0}},
      {"-0 + -0 is -0", S::FromDouble(-0.0) + S::FromDouble(-0.0), {0, 0x8000}},
      {"(2^32 + 1)^2 needs 65 bits",
       S::FromDouble(4294967297.0) * S::FromDouble(4294967297.0),
       {0x8000000100000000, 0x403F}},
      {"1 / 3", kOne / S::FromDouble(3.0), {0xAAAAAAAAAAAAAAAB, 0x3FFD}},
      {"-2 / 3", S::FromDouble(-2.0) / S::FromDouble(3.0), {0xAAAAAAAAAAAAAAAB, 0xBFFE}},
      {"root of 2", Sqrt(S::FromDouble(2.0)), {0xB504F333F9DE6484, 0x3FFF}},
      {"root of 1 - 2^-64", Sqrt(Bits(kAllOnes, 0x3FFE)), {kAllOnes, 0x3FFE}},
      {"root of the largest", Sqrt(kLargest), {kAllOnes, 0x5FFE}},
      {"root of the least subnormal", Sqrt(kLeastSubnormal), {0xB504F333F9DE6484, 0x1FE0}},
      // Gradual underflow: the last place stays at 2^-16445.
      {"least normal halved", kLeastNormal * S::FromDouble(0.5), {kTop >> 1, 0}},
      {"least subnormal halved: a tie, to zero", kLeastSubnormal * S::FromDouble(0.5), {0, 0}},
      {"three least subnormals halved: up to even", Bits(3, 0) * S::FromDouble(0.5), {2, 0}},
      {"least normal less the least subnormal", kLeastNormal - kLeastSubnormal, {kAllOnes >> 1, 0}},
      {"subnormals adding up to a normal", Bits(kTop >> 1, 0) + Bits(kTop >> 1, 0), {kTop, 1}},
      {"least normal / 3", kLeastNormal / S::FromDouble(3.0), {0x2AAAAAAAAAAAAAAB, 0}},
      {"overflow", kLargest * S::FromDouble(2.0), {kTop, 0x7FFF}},
      {"1 / least subnormal overflows", kOne / kLeastSubnormal, {kTop, 0x7FFF}},
      {"-1 / 0", S::FromDouble(-1.0) / S::FromDouble(0.0), {kTop, 0xFFFF}},
      // To the nearest integer, halves to even.
      {"0.5 to 0", S::FromDouble(0.5).NearbyInt(), {0, 0}},
      {"-0.5 to -0", S::FromDouble(-0.5).NearbyInt(), {0, 0x8000}},
      {"2.5 to 2", S::FromDouble(2.5).NearbyInt(), {kTop, 0x4000}},
      {"-2.5 to -2", S::FromDouble(-2.5).NearbyInt(), {kTop, 0xC000}},
      {"2^63 - 0.5 to 2^63", Bits(kAllOnes, 0x403D).NearbyInt(), {kTop, 0x403E}},
      // Scaling by a power of two: exact, but rounded once among the subnormals.
      {"3 scaled by 2^-2", S::FromDouble(3.0).Scaled(-2), {0xC000000000000000, 0x3FFE}},
      {"least normal scaled into the subnormals", kLeastNormal.Scaled(-3), {kTop >> 3, 0}},
      {"three least subnormals halved by scaling: to even", Bits(3, 0).Scaled(-1), {2, 0}},
      {"a subnormal scaled back to normal", kLeastSubnormal.Scaled(63), {kTop, 1}},
      {"the largest scaled up: infinity", kLargest.Scaled(1), {kTop, 0x7FFF}},
      {"far below the range: zero of its sign", S::FromDouble(-1.0).Scaled(-2000000000),
       {0, 0x8000}},
      // Exact conversions.
      {"least subnormal double", S::FromDouble(0x1p-1074), {kTop, 0x3BCD}},
      {"int32 minimum", S::FromInt32(INT32_MIN), {kTop, 0xC01E}},
  };
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares bits, not numbers: the format's == calls -0 and +0 equal, so it would miss a lost
    // sign in the zero cases.
    EXPECT_EQ(c.result.Bits(), c.expected);
  }
}

TEST(SoftExtendedTest, ExponentIsTheFloorOfTheBinaryLogarithm) {
  EXPECT_EQ(S::FromDouble(1.0).Exponent(), 0);
  EXPECT_EQ(S::FromDouble(0.75).Exponent(), -1);
  EXPECT_EQ(S::FromDouble(-1024.5).Exponent(), 10);
  EXPECT_EQ(kLeastNormal.Exponent(), -16382);
  // A subnormal has to be measured from its highest set bit, not from its exponent field: field 0
  // alone would give -16382, and bit 0 lies 63 places lower.
  EXPECT_EQ(kLeastSubnormal.Exponent(), -16445);
  EXPECT_EQ(kLargest.Exponent(), 16383);
}

TEST(SoftExtendedTest, InvalidOperationsGiveNaN) {
  const S infinity = kLargest * S::FromDouble(2.0);
  const S zero = S::FromDouble(0.0);
  const S results[] = {zero / zero,
                       infinity - infinity,
                       infinity * zero,
                       infinity / infinity,
                       Sqrt(S::FromDouble(-1e-300)),
                       S::FromDouble(std::bit_cast<double>(~uint64_t{0})) + kOne};
  for (const S& result : results) {
    EXPECT_TRUE(result.IsNaN());
    EXPECT_FALSE(result.IsFinite());
    // A NaN is unordered even against itself, so == must be false here although both sides are the
    // same object.
    EXPECT_FALSE(result == result);
  }
  EXPECT_EQ(Sqrt(S::FromDouble(-0.0)).Bits(), (Float80Bits{0, 0x8000}));
}

struct ToDoubleCase {
  const char* name;
  S value;
  double expected;
};

TEST(SoftExtendedTest, RoundsToDoubleOnce) {
  // The step between doubles at this size is 2^971. Adding 2^970 is exactly half of it, and as the
  // last bit of the largest double is odd, the tie goes up to 2^1024, which is infinity in double.
  const S max = S::FromDouble(0x1.fffffffffffffp1023);
  const S least = S::FromDouble(0x1p-1074);
  const ToDoubleCase cases[] = {
      {"1 + 2^-53: a tie, to even", kOne + S::FromDouble(0x1p-53), 1.0},
      {"1 + 3 2^-53: a tie, up to even", S::FromDouble(1 + 0x1p-52) + S::FromDouble(0x1p-53),
       1 + 0x1p-51},
      {"1 + 2^-53 + 2^-63: above the tie", kOne + S::FromDouble(0x1p-53 + 0x1p-63), 1 + 0x1p-52},
      {"largest double plus half a step: to infinity", max + S::FromDouble(0x1p970), HUGE_VAL},
      {"just below that: the largest double", max + S::FromDouble(0x1p970) - S::FromDouble(0x1p960),
       0x1.fffffffffffffp1023},
      {"half the least subnormal: a tie, to zero", least * S::FromDouble(0.5), 0.0},
      {"just above it: the least subnormal", least * S::FromDouble(0.5) + Bits(kTop, 0x3BB0),
       0x1p-1074},
      {"three halves of it: up to even", least * S::FromDouble(1.5), 0x1p-1073},
      {"an extended subnormal vanishes, keeping its sign", -kLeastSubnormal, -0.0},
      {"least normal double less a quarter step", S::FromDouble(0x1p-1022) - Bits(kTop, 0x3BCB),
       0x1p-1022},
  };
  for (const ToDoubleCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::bit_cast<uint64_t>(c.value.ToDouble()), std::bit_cast<uint64_t>(c.expected));
  }
}

// The midpoints below are exact decimal texts of values halfway between two extended values.
struct DecimalCase {
  const char* name;
  std::string digits;
  // Power of ten for the digits read as a whole number: "1" with -1 is 0.1. Digits appended to a
  // text therefore need an exponent lowered by their count, as where 22 more digits turn -64 into
  // -86.
  int64_t exponent;
  Float80Bits expected;
};

TEST(SoftExtendedTest, ReadsDecimalTextsRoundedOnce) {
  // 1 + 2^-64 exactly, and a hair above it.
  const std::string one_and_half_step =
      "10000000000000000000542101086242752217003726400434970855712890625";
  // Near the bottom of the range the step is about 3.645e-4951: 1e-4950 is about 2.74 steps and
  // rounds to 3, while 1.8e-4951 is just under half a step and rounds to zero.
  const DecimalCase cases[] = {
      {"short", "1", -1, {0xCCCCCCCCCCCCCCCD, 0x3FFB}},
      {"many digits", "12345678901234567890123", 0, {0xA750AD939D9C5091, 0x4048}},
      {"midpoint above 1: a tie, to even", one_and_half_step, -64, {kTop, 0x3FFF}},
      {"a hair above the midpoint",
       one_and_half_step + "0000000000000000000001",
       -86,
       {kTop | 1, 0x3FFF}},
      {"beyond the digits kept, a hair above",
       one_and_half_step + std::string(12000, '0') + "1",
       -64 - 12001,
       {kTop | 1, 0x3FFF}},
      {"a subnormal", "1", -4950, {3, 0}},
      {"below half the least subnormal", "18", -4952, {0, 0}},
      {"the largest", "118973149535723176502", 4912, {kAllOnes, 0x7FFE}},
      {"beyond the range", "1", 4933, {kTop, 0x7FFF}},
      {"zeros", "000", 5, {0, 0}},
  };
  for (const DecimalCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(S::FromDecimal(c.digits, c.exponent).Bits(), c.expected);
  }
}

TEST(SoftExtendedTest, OrdersAsNumbers) {
  EXPECT_TRUE(S::FromDouble(-0.0) == S::FromDouble(0.0));
  EXPECT_TRUE(kLeastSubnormal < kLeastNormal);
  // Among negatives the greater magnitude is the lesser number, so ordering the bits as plain
  // integers would fail here.
  EXPECT_TRUE(-kLargest < S::FromDouble(-1e300));
  EXPECT_TRUE(Bits(kTop | 1, 0x3FFF) > kOne);
  EXPECT_TRUE(S::FromDouble(-2.0) < S::FromDouble(-1.0));
  // The right side is infinity less infinity, a NaN, built from a division by zero and an
  // overflow; <=> has to report unordered, not less or greater.
  EXPECT_EQ(S::FromDouble(1.0) <=> (kOne / S::FromDouble(0.0) - kLargest * S::FromDouble(2.0)),
            std::partial_ordering::unordered);
}

}  // namespace
}  // namespace odestep
