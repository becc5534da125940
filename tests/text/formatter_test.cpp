/*
 * Pins down the text that Format and FormatTo produce: rounding, the sign of zero, exponent form,
 * padding and the copying of plain text. Cases with one argument sit in tables that ExpectFormats
 * runs; several arguments, appending and refusals are tested directly. Numbers are first taken to
 * 18 significant digits and then rounded to the decimals asked for, which explains the less
 * obvious expectations.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "text/number_text.h"

namespace odestep::text {
namespace {

// The type of the literal chooses the kind of argument: 3 is an integer, 3.0 a floating-point
// number.
struct OneArgument {
  const char* templ;
  FormatArg arg;
  const char* expected;
};

// The trace names the template, since every failure is reported from the same line here.
void ExpectFormats(const OneArgument& c) {
  SCOPED_TRACE(c.templ);
  EXPECT_EQ(Format(c.templ, {c.arg}), c.expected);
}

// Two roundings follow each other. 0.1245 lies just below the tie, but its 18 digits show an exact
// tie, so it goes up to 0.125. 2.675 reads 2.67499999999999982 at 18 digits and stays at 2.67.
TEST(Format, RoundsHalvesAwayFromZeroAfterEighteenDigits) {
  const OneArgument cases[] = {
      {"%0.2f", 0.125, "0.13"},
      {"%0.2f", -2.625, "-2.63"},
      {"%0.2f", 2.875, "2.88"},
      {"%0.7f", 0.00390625, "0.0039063"},
      {"%0.2f", 9.999, "10.00"},   // carry through nines adds a digit
      {"%0.2f", 0.999, "1.00"},    // and turns "0" into "1"
      {"%0.2f", 1234567.891, "1234567.89"},
      {"%0.2f", 2.675, "2.67"},    // below the tie even at 18 digits
      {"%0.3f", 0.1245, "0.125"},  // below the tie, but a tie at 18 digits
      {"%0.3f", 0.0195, "0.020"},
      {"%0.0f", 2.5, "3"},
      {"%0.0f", -0.5, "-1"},
      {"%0.0f", 0.4, "0"},
      {"%0.20f", 0.1, "0.10000000000000000600"},  // zeros where the 18 digits run out
      {"%0.2f", 999999999999999872.0, "999999999999999872.00"},
      {"%0.1f", 1e-300, "0.0"},
      {"%0.2f", 3, "3.00"},  // an integer argument widened
  };
  for (const OneArgument& c : cases) ExpectFormats(c);
}

// The sign is decided after rounding: -0.004 becomes a plain 0.00, while -0.006 keeps its minus as
// -0.01.
TEST(Format, ShowsNoMinusOnAZero) {
  const OneArgument cases[] = {
      {"%0.2f", -0.004, "0.00"},
      {"%0.2f", -0.0, "0.00"},
      {"%0.2f", -0.006, "-0.01"},
      {"%0.0f", -0.0, "0"},
      {"%0.2f", -0.005, "-0.01"},  // 0.005000000000000000104 at 18 digits
  };
  for (const OneArgument& c : cases) ExpectFormats(c);
}

// From 1e18 on, %f ignores the requested decimals and drops trailing zeros, but the width still
// applies. The largest double below 1e18 is written out in full in the rounding cases.
TEST(Format, WritesHugeMagnitudesInExponentForm) {
  const OneArgument cases[] = {
      {"%0.2f", 1.5e20, "1.5E20"},
      {"%0.2f", 1e18, "1E18"},
      {"%0.2f", -1.5e20, "-1.5E20"},
      {"%0.7f", 123456789012345683968.0, "1.23456789012345684E20"},  // 17 digits at most
      {"%0.2f", 1.7976931348623157e308, "1.79769313486231571E308"},
      {"%8.2f", 2e18, "    2E18"},
  };
  for (const OneArgument& c : cases) ExpectFormats(c);
}

// Unlike the form %f falls back to, %e keeps the requested decimals: 1.5e20 gives 1.50E20 here and
// 1.5E20 there. The exponent has neither a plus sign nor leading zeros.
TEST(Format, WritesAnyMagnitudeInExponentFormOnRequest) {
  const OneArgument cases[] = {
      {"%.2e", 0.018287, "1.83E-2"},
      {"%.2e", 9.996e-5, "1.00E-4"},  // the carry moves into the exponent
      {"%.0e", 9.5, "1E1"},
      {"%.2e", -0.0, "0.00E0"},
      {"%.2e", -2.5e-300, "-2.50E-300"},
      {"%.1e", 4.9406564584124654e-324, "4.9E-324"},
      {"%.2e", 1.5e20, "1.50E20"},
      {"%.0e", 1e-15, "1E-15"},
      {"%.2e", 0.125, "1.25E-1"},
      {"%.1e", 0.125, "1.3E-1"},  // halves away from zero, as %f
      {"%e", 3, "3.00E0"},        // two decimals unless told, an integer widened
      {"%9.1e", -12345.0, "   -1.2E4"},
  };
  for (const OneArgument& c : cases) ExpectFormats(c);
}

// The width is a minimum in display columns, not bytes: three double-width characters take six
// columns, so %14s adds eight blanks. The smallest integer is written as a subtraction because
// 2147483648 does not fit an int literal.
TEST(Format, PadsToDisplayColumnsWithoutCutting) {
  const OneArgument cases[] = {
      {"%4d", 1, "   1"},
      {"%4d", 80, "  80"},
      {"%4d", 100, " 100"},
      {"%4d", 1000, "1000"},
      {"%4d", -2147483647 - 1, "-2147483648"},
      {"%05d", 42, "   42"},  // a leading 0 is part of the width, no zero fill
      {"%8.2f", -3.0, "   -3.00"},
      {"%14.7f", 4.0, "     4.0000000"},
      {"%14.7f", -123456.1234567, "-123456.1234567"},
      {"%8s", "ｘ", "      ｘ"},
      {"%14s", "真の値", "        真の値"},
      {"%2s", "abc", "abc"},
      {"%f", 1.0, "1.00"},  // two decimals unless told
      {"%0.2F", 0.125, "0.13"},
      {"%3D", 7, "  7"},
      {"%3S", "a", "  a"},
  };
  for (const OneArgument& c : cases) ExpectFormats(c);
}

// A percent sign that starts no known conversion is copied as it stands.
TEST(Format, CopiesTheRestOfTheTemplate) {
  EXPECT_EQ(Format(" ｙ＝%0.2f/ｘ", {-1.0}), " ｙ＝-1.00/ｘ");
  // The middle number has 15 characters for a width of 14, so it touches the column before it
  // instead of being cut.
  EXPECT_EQ(Format("%8.2f%14.7f%14.7f", {-3.0, -123456.1234567, 0.5}),
               "   -3.00-123456.1234567     0.5000000");
  EXPECT_EQ(Format("100% %x %", {}), "100% %x %");
}

TEST(Format, AppendsToTheGivenText) {
  std::string out = "row:";
  FormatTo(out, "%3d|", {5});
  FormatTo(out, "%3d|", {6});
  EXPECT_EQ(out, "row:  5|  6|");
}

// An integer widens for %f, but nothing converts the other way, and text and numbers never mix. A
// conversion left without an argument is refused as well.
TEST(Format, RefusesArgumentsThatDoNotFit) {
  EXPECT_THROW(Format("%d", {1.5}), std::invalid_argument);
  EXPECT_THROW(Format("%s", {1}), std::invalid_argument);
  EXPECT_THROW(Format("%f", {"1"}), std::invalid_argument);
  EXPECT_THROW(Format("%d%d", {1}), std::invalid_argument);
}

}  // namespace
}  // namespace odestep::text
