#include "numeric/extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>

#include "numeric/rounding.h"

namespace odestep {
namespace {

struct FaultCase {
  const char* name;
  // Deferred so that the fault is raised inside the test's try block, not while the table is being
  // built.
  std::function<void()> operation;
  FaultKind kind;
  const char* message;
};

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
    {"rounding NaN to double",
     [] { (void)ToDouble(std::numeric_limits<long double>::quiet_NaN()); },
     FaultKind::InvalidOperation, "不正な浮動小数点数演算命令"},
    {"rounding beyond int64", [] { (void)RoundToInt32(1e19L); }, FaultKind::InvalidOperation,
     "不正な浮動小数点数演算命令"},
    {"finite extended rounding to infinity",
     [] { (void)ToDouble(Extended(DBL_MAX) + DBL_MAX); }, FaultKind::Overflow,
     "浮動小数点数のオーバーフロー"},
    {"extended read from text beyond double", [] { (void)ToDouble(1e999L); }, FaultKind::Overflow,
     "浮動小数点数のオーバーフロー"},
    {"beyond the extended range",
     [] {
       Extended x = DBL_MAX;
       // Squaring doubles the exponent: from just under 2^1024, four squarings reach just under
       // 2^16384, which an x87 long double still holds, and the fifth overflows. The fault ends
       // the loop early.
       for (int i = 0; i < 20; ++i) x = x * x;
     },
     FaultKind::Overflow, "浮動小数点数のオーバーフロー"},
    {"quotient beyond the extended range",
     [] { (void)(Extended::FromLong(LDBL_MAX) / 0.5); }, FaultKind::Overflow,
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
  // Near 1 a 64-bit significand resolves 2^-63, so 2^-60 survives the addition; with 53 bits the
  // sum rounds back to 1.
  const double expected = LDBL_MANT_DIG >= 64 ? tiny : 0.0;
  EXPECT_EQ(ToDouble((Extended(1.0) + tiny) - 1.0), expected);
  // A product too large for double is fine in extended as long as it comes back in range.
  if (LDBL_MAX_EXP > DBL_MAX_EXP) {
    EXPECT_EQ(ToDouble(Extended(1e300) * 1e300 / 1e300), 1e300);
  }
}

TEST(ExtendedTest, UnderflowAndZeroResultsPassSilently) {
  EXPECT_EQ(ToDouble(Extended(1e-300) * 1e-300), 0.0);
  EXPECT_EQ(ToDouble(Extended(0.0) / -3.0), 0.0);
  EXPECT_EQ(ToDouble(Sqrt(Extended(-0.0))), 0.0);
  // DBL_MIN / 4 is 2^-1024, a subnormal double, so the result must stay above zero rather than be
  // flushed.
  EXPECT_GT(ToDouble(Extended(DBL_MIN) / 4.0), 0.0);
}

}  // namespace
}  // namespace odestep
