// The formatter's digits and the table's round-trip texts come from {fmt} on targets without
// floating-point std::to_chars; where it exists as well, both must write the same text for
// every double.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string_view>
#include <vector>

#include "text/decimal_text.h"
#include "tests/random_samples.h"

namespace odestep::text {
namespace {

constexpr int kDecimals = 17;

void ExpectSameAsToChars(double value) {
  char buffer[400];
  auto written = [&](std::to_chars_result result) {
    return std::string_view(buffer, static_cast<size_t>(result.ptr - buffer));
  };
  ASSERT_EQ(ScientificTextByFmt(value, kDecimals).view(),
            written(std::to_chars(buffer, buffer + sizeof buffer, value,
                                  std::chars_format::scientific, kDecimals)))
      << std::hexfloat << value;
  ASSERT_EQ(ScientificTextByFmt(value, 16).view(),
            written(std::to_chars(buffer, buffer + sizeof buffer, value,
                                  std::chars_format::scientific, 16)))
      << std::hexfloat << value;
  ASSERT_EQ(ShortestTextByFmt(value).view(),
            written(std::to_chars(buffer, buffer + sizeof buffer, value)))
      << std::hexfloat << value;
}

TEST(DecimalText, WritesTheCLibrarysForms) {
  EXPECT_EQ(ScientificText(1.5e20, 17).view(), "1.50000000000000000e+20");
  EXPECT_EQ(ScientificText(0.1, 17).view(), "1.00000000000000006e-01");
  EXPECT_EQ(ScientificText(5e-324, 17).view(), "4.94065645841246544e-324");
  EXPECT_EQ(ScientificText(0.0, 17).view(), "0.00000000000000000e+00");
  EXPECT_EQ(ScientificText(2.5, 0).view(), "2e+00");  // ties to even
  const std::pair<double, std::string_view> shortest[] = {
      {100.0, "100"}, {1e5, "1e+05"}, {123456.0, "123456"}, {0.001, "0.001"}, {0.0001, "1e-04"},
      {1.5e-5, "1.5e-05"}, {-0.0, "-0"}, {0.0, "0"}, {1e300, "1e+300"},
      {123456789012345680000.0, "123456789012345683968"},  // fixed is one shorter, and exact
      {0.1, "0.1"}, {-2.5, "-2.5"}, {5e-324, "5e-324"},
  };
  for (const auto& [value, text] : shortest) EXPECT_EQ(ShortestText(value).view(), text);
}

TEST(DecimalText, AgreesWithToCharsOnBoundaries) {
  using limits = std::numeric_limits<double>;
  std::vector<double> values = {
      limits::max(), limits::min(), limits::denorm_min(), std::nextafter(limits::min(), 0.0),
      1e18, std::nextafter(1e18, 0.0), 999999999999999872.0, 0.125, 2.675, 0.1245, 1e23,
      9007199254740993.0, 123456789012345678.0, 0.5, 1.0 / 3.0, 0.0,
  };
  // Every power of ten and of two the type holds, their neighbours, and small integers, where
  // the two forms come closest in length.
  for (int exponent = -323; exponent <= 308; ++exponent) {
    const double power = std::pow(10.0, exponent);
    values.insert(values.end(),
                  {power, std::nextafter(power, 0.0), std::nextafter(power, 2 * power),
                   3 * power, 12345 * power});
  }
  for (int exponent = -1074; exponent <= 1023; ++exponent) {
    values.push_back(std::ldexp(1.0, exponent));
  }
  for (int integer = 1; integer <= 100000; ++integer) values.push_back(integer);
  for (double value : values) {
    ExpectSameAsToChars(value);
    ExpectSameAsToChars(-value);
  }
}

// Random bit patterns cover every exponent evenly, subnormals included; decimal-looking values
// sit where an 18th-digit tie is likeliest.
TEST(DecimalText, AgreesWithToCharsOnRandomDoubles) {
  const int kPatterns = RandomSamples(500'000);
  std::mt19937_64 random(20261216);
  for (int i = 0; i < kPatterns; ++i) {
    const double value = std::bit_cast<double>(random());
    if (std::isfinite(value)) ExpectSameAsToChars(value);
  }
  std::uniform_int_distribution<int64_t> mantissa(0, 999'999'999'999'999'999);
  std::uniform_int_distribution<int> exponent(-40, 40);
  for (int i = 0; i < kPatterns / 2; ++i) {
    ExpectSameAsToChars(static_cast<double>(mantissa(random)) * std::pow(10.0, exponent(random)));
  }
}

}  // namespace
}  // namespace odestep::text
