/*
 * Checks that arithmetic on Extended turns invalid and out-of-range results into Fault exceptions,
 * and that its precision and range go beyond double until a value is rounded. A table pairs
 * deferred operations with the fault kind and exact message expected; one loop runs them and
 * inspects what they throw. The remaining tests hold the opposite side: intermediate results
 * beyond double's range and underflow must pass without a fault.
 */
#include "extended/extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>

#include "numeric/rounding.h"

namespace odestep {
namespace {

struct FaultCase {
  const char* name;
  // Deferred so that it throws inside the test's try block; evaluated in the table itself, it
  // would throw during static initialisation, before a test could catch it.
  std::function<void()> operation;
  FaultKind kind;
  const char* message;
};

constexpr Float80Bits kQuietNaN = {0xC000000000000000, 0x7FFF};
constexpr Float80Bits kLargest = {0xFFFFFFFFFFFFFFFF, 0x7FFE};

const FaultCase kFaultCases[] = {
    {"nonzero over zero", [] { (void)(Extended(1.0) / 0.0); }, FaultKind::DivisionByZero,
     "0 による浮動小数点数除算"},
    {"negative over minus zero", [] { (void)(Extended(-2.0) / -0.0); },
     FaultKind::DivisionByZero, "0 による浮動小数点数除算"},
    {"zero over zero", [] { (void)(Extended(0.0) / 0.0); }, FaultKind::InvalidOperation,
     "不正な浮動小数点数演算命令"},
    {"root of a negative", [] { (void)Sqrt(Extended(-1e-300)); }, FaultKind::InvalidOperation,
     "不正な浮動小数点数演算命令"},
    {"operation on NaN", [] { (void)(Extended(std::numeric_limits<double>::quiet_NaN()) + 1.0); },
     FaultKind::InvalidOperation, "不正な浮動小数点数演算命令"},
    {"NaN entering from its bits", [] { (void)ToDouble(Extended::FromBits(kQuietNaN)); },
     FaultKind::InvalidOperation, "不正な浮動小数点数演算命令"},
    {"rounding beyond int64", [] { (void)RoundToInt32(Extended(1e19)); }, FaultKind::InvalidOperation,
     "不正な浮動小数点数演算命令"},
    {"finite extended rounding to infinity",
     [] { (void)ToDouble(Extended(DBL_MAX) + DBL_MAX); }, FaultKind::Overflow,
     "浮動小数点数のオーバーフロー"},
    {"extended read from text beyond double",
     [] { (void)ToDouble(*Extended::FromDecimal("1", 999)); }, FaultKind::Overflow,
     "浮動小数点数のオーバーフロー"},
    {"beyond the extended range",
     [] {
       Extended x = DBL_MAX;
       // Each squaring doubles the exponent: four take DBL_MAX from just under 2^1024 to just
       // under 2^16384, still finite, and the fifth leaves the range.
       for (int i = 0; i < 20; ++i) x = x * x;
     },
     FaultKind::Overflow, "浮動小数点数のオーバーフロー"},
    {"quotient beyond the extended range",
     [] { (void)(Extended::FromBits(kLargest) / 0.5); }, FaultKind::Overflow,
     "浮動小数点数のオーバーフロー"},
};

TEST(ExtendedTest, EachFaultRaisesItsKindAndMessage) {
  for (const auto& c : kFaultCases) {
    SCOPED_TRACE(c.name);
    try {
      c.operation();
      ADD_FAILURE() << "no fault";
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.kind(), c.kind);
      EXPECT_STREQ(fault.what(), c.message);
    }
  }
}

TEST(ExtendedTest, KeepsTheExtendedSignificandUntilRounded) {
  // 1 + 2^-60 - 1 vanishes in double but not with a 64-bit significand.
  const double tiny = 0x1p-60;
  EXPECT_EQ(ToDouble((Extended(1.0) + tiny) - 1.0), tiny);
  // A product too large for double is fine in extended as long as it comes back in range.
  EXPECT_EQ(ToDouble(Extended(1e300) * 1e300 / 1e300), 1e300);
}

TEST(ExtendedTest, UnderflowAndZeroResultsPassSilently) {
  EXPECT_EQ(ToDouble(Extended(1e-300) * 1e-300), 0.0);
  EXPECT_EQ(ToDouble(Extended(0.0) / -3.0), 0.0);
  EXPECT_EQ(ToDouble(Sqrt(Extended(-0.0))), 0.0);
  // A quarter of the least normal double is 2^-1024, a subnormal double, so rounding must keep it
  // above zero.
  EXPECT_GT(ToDouble(Extended(DBL_MIN) / 4.0), 0.0);
}

}  // namespace
}  // namespace odestep
