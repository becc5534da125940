#include <gtest/gtest.h>

#include <cstdint>

#include "fault/fault.h"
#include "text/number_text.h"

namespace odestep::text {
namespace {

TEST(ReadInteger, AcceptsDecimalAndHexadecimalForms) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {
      {"  80", 80},  // what "%4d" writes reads back
      {"0", 0},
      {"-0", 0},
      {"+5", 5},
      {"007", 7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"$10", 16},
      {"0x10", 16},
      {"0X10", 16},
      {"x10", 16},
      {"X1f", 31},
      {"$aBcD", 0xABCD},
      {"$000000010", 16},  // leading zeros are no significant digits
      {"$7FFFFFFF", INT32_MAX},
      {"$80000000", INT32_MIN},
      {"$FFFFFFFF", -1},
      {" $ffffffff", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadInteger(c.text), c.value);
  }
}

TEST(ReadInteger, RefusesEverythingElse) {
  const char* const texts[] = {
      "", " ", "80 ", "8 0", "\t80", "\u300080",  // blanks: only leading U+0020
      "+", "-", "$", "0x", "x",                    // sign or prefix without digits
      "-$10", "+0x10", "$-1",                     // hexadecimal takes no sign
      "2147483648", "-2147483649", "99999999999999999999", "$100000000", "$123456789",
      "８０", "1e3", "1.0", "0x1g", "$ 10", "0b1", "10h",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ReadInteger(text), Fault);
  }
}

}  // namespace
}  // namespace odestep::text
