// How the tableau's values are written and when an extended value counts as the one required.

#include "tableau/tableau_values.h"

#include <gtest/gtest.h>

#include "fault/fault.h"
#include "text/number_text.h"

namespace odestep {
namespace {

struct RationalCase {
  Rational value;
  const char* shown;
};

// A fraction is kept while its parts, after reduction, go no higher than 2147483647. 2147483648/3
// is one too many and becomes 715827882.7, rounded to ten significant digits.
TEST(TableauValuesTest, WritesShortFractionsAsFractionsAndLongOnesInDecimals) {
  // One third plus 1e-15 has the denominator 3e15, too long for a fraction, and ten digits no
  // longer show the difference from 1/3.
  const Rational long_third = Rational(1, 3) + Rational(1, 1000000000000000LL);
  const RationalCase cases[] = {
      {Rational(1, 3), "1/3"},
      {Rational(-1, 2), "-1/2"},
      {Rational(0), "0"},
      {Rational(4, 2), "2"},
      {Rational(-2147483647, 2147483646), "-2147483647/2147483646"},
      {Rational(2147483648LL, 3), "715827882.7"},
      {long_third, "0.3333333333"},
      {Rational(1, 3000000000LL), "3.333333333E-10"},
      {Rational(-123456789012LL, 7), "-1.763668414E10"},
  };
  for (const RationalCase& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(ValueText(c.value), c.shown);
  }
}

struct ExtendedCase {
  Extended value;
  const char* shown;
};

// Trailing zeros are dropped, and a zero carries no minus. 9999999999.5 rounds up to 10000000000
// and is still written out, while 12345678901 takes exponent form.
TEST(TableauValuesTest, WritesExtendedValuesToTenDigits) {
  const ExtendedCase cases[] = {
      {Extended(0.35), "0.35"},
      {Extended(2) / Extended(3), "0.6666666667"},
      {Extended(-1.5e-7), "-1.5E-7"},
      {Extended(0.0001), "0.0001"},
      {Extended(1234.5), "1234.5"},
      {Extended(9999999999.5), "10000000000"},
      {Extended(12345678901.0), "1.23456789E10"},
      {Extended(-0.0), "0"},
  };
  for (const ExtendedCase& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(ValueText(c.value), c.shown);
  }
  // The separator is shared state. Only EXPECT is used until it is put back, so a mismatch cannot
  // skip the reset.
  text::SetDecimalSeparator(",");
  EXPECT_EQ(ValueText(Extended(0.35)), "0,35");
  EXPECT_EQ(ValueText(Extended(-1.5e-7)), "-1,5E-7");
  text::SetDecimalSeparator(".");
}

// 10^400 still fits the extended type but no double; 10^5000 fits neither. Both must report the
// same kind of fault.
TEST(TableauValuesTest, AValueBeyondTheDoubleRangeCannotBeWritten) {
  const boost::multiprecision::cpp_int ten = 10;
  for (unsigned exponent : {400u, 5000u}) {
    SCOPED_TRACE(exponent);
    try {
      ValueText(Rational(boost::multiprecision::pow(ten, exponent)));
      ADD_FAILURE() << "written";
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.kind(), FaultKind::Overflow);
    }
  }
}

// With scale 4 the tolerance is 2^-54, and the bound itself still agrees; twice that, 2^-53, does
// not. The last bit of an extended 1/3 is worth 2^-65, so these sums are exact and test the very
// edge.
TEST(TableauValuesTest, AgreesWithinTwoToTheMinus56OfTheScale) {
  const Extended third = Extended(1) / Extended(3);
  const Extended scale = 4;
  EXPECT_TRUE(AgreesInExtended(third + Scale(scale, -56), third, scale));
  EXPECT_TRUE(AgreesInExtended(third - Scale(scale, -56), third, scale));
  EXPECT_FALSE(AgreesInExtended(third + Scale(scale, -55), third, scale));
  EXPECT_FALSE(AgreesInExtended(third - Scale(scale, -55), third, scale));
  // A scale of 0 leaves no tolerance.
  EXPECT_FALSE(AgreesInExtended(third, Extended(0.25), 0));
}

}  // namespace
}  // namespace odestep
