#include <gtest/gtest.h>

#include "extended/extended.h"
#include "fault/fault.h"
#include "tests/extended/extended_printer.h"
#include "text/number_text.h"

namespace odestep::text {
namespace {

// The expected values are bit patterns where the text is no double: every processor must read
// the same extended value.
TEST(ReadFloat, ReadsEveryAcceptedForm) {
  struct Case {
    const char* text;
    Extended value;
  };
  const Case cases[] = {
      {"1.", 1.0},
      {".", 0.0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"+2", 2.0},
      {"2e", 2.0},
      {"2e+", 2.0},
      {"2E-", 2.0},
      {" 1.5 ", 1.5},
      {"  -3", -3.0},
      {"0.1", Extended::FromBits({0xCCCCCCCCCCCCCCCD, 0x3FFB})},  // rounded once, to 64 bits
      {"123.456e2", Extended::FromBits({0xC0E6666666666666, 0x400C})},
      {"-1.25E-3", Extended::FromBits({0xA3D70A3D70A3D70A, 0xBFF5})},
      {"0012.50", 12.5},
      {"1e0000000001", 10.0},  // leading zeros keep the exponent small
      {"12345678901234567890123", Extended::FromBits({0xA750AD939D9C5091, 0x4048})},
      {"0.000000000000000000000000000000000000000001e42", 1.0},
      {"1e999", Extended::FromBits({0xC2D7C194B0FE2338, 0x4CF5})},  // beyond double, within extended
      {"1e4932", Extended::FromBits({0xD72CB2A95C7EF6CD, 0x7FFE})},
      {"1e-4950", Extended::FromBits({0x0000000000000003, 0x0000})},  // denormal
      {"1.18973149535723176502e4932", Extended::FromBits({0xFFFFFFFFFFFFFFFF, 0x7FFE})},  // the largest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadFloat(c.text).Bits(), c.value.Bits());
  }
}

TEST(ReadFloat, KeepsTheSignOfZero) {
  EXPECT_EQ(ReadFloat("-0").Bits(), Extended(-0.0).Bits());
  EXPECT_EQ(ReadFloat("-.e-7").Bits(), Extended(-0.0).Bits());
  EXPECT_EQ(ReadFloat("0.0").Bits(), Extended(0.0).Bits());
}

TEST(ReadFloat, RefusesEverythingElse) {
  const char* const texts[] = {
      "", " ", "+", "-", "e5", "-e5", "-E",        // nothing between sign and exponent or end
      "1,5", "1.5.", "1..", "1 .5", "1 5", "\t1", "1\t", "\u30001",
      "1e5000", "1e50000", "2e4932", "1e4999",     // too many exponent digits, beyond extended
      "1e-5000", "1e-99999999999999999999",        // the digit limit holds for either sign
      "1ee", "1e+-5", "1e5x", "1e 5",
      "inf", "nan", "0x1", "$1", "１", "1.５",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ReadFloat(text), Fault);
  }
}

}  // namespace
}  // namespace odestep::text
