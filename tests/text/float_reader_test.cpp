#include <gtest/gtest.h>

#include <cmath>

#include "fault/fault.h"
#include "text/number_text.h"

namespace odestep::text {
namespace {

TEST(ReadFloat, ReadsEveryAcceptedForm) {
  struct Case {
    const char* text;
    long double value;
  };
  const Case cases[] = {
      {"1.", 1.0L},
      {".", 0.0L},
      {".5", 0.5L},
      {"-.5", -0.5L},
      {"+2", 2.0L},
      {"2e", 2.0L},
      {"2e+", 2.0L},
      {"2E-", 2.0L},
      {" 1.5 ", 1.5L},
      {"  -3", -3.0L},
      {"0.1", 0.1L},  // rounded once, to the extended format
      {"123.456e2", 12345.6L},
      {"-1.25E-3", -0.00125L},
      {"0012.50", 12.5L},
      {"1e0000000001", 10.0L},  // leading zeros keep the exponent small
      {"12345678901234567890123", 12345678901234567890123.0L},
      {"0.000000000000000000000000000000000000000001e42", 1.0L},
      {"1e999", 1e999L},  // beyond double, within extended
      {"1e4932", 1e4932L},
      {"1e-4950", 1e-4950L},  // denormal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadFloat(c.text), c.value);
  }
}

TEST(ReadFloat, KeepsTheSignOfZero) {
  EXPECT_TRUE(std::signbit(ReadFloat("-0")));
  EXPECT_TRUE(std::signbit(ReadFloat("-.e-7")));
  EXPECT_FALSE(std::signbit(ReadFloat("0.0")));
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
