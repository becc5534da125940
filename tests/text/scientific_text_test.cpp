// The formatter's digits come from {fmt} on every target; where the C++ library has
// floating-point std::to_chars as well, both must write the same text for every double.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string_view>

#include "text/scientific_text.h"

namespace odestep::text {
namespace {

constexpr int kDecimals = 17;

std::string_view ToChars(double value, char (&buffer)[64]) {
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, kDecimals);
  return {buffer, static_cast<size_t>(result.ptr - buffer)};
}

void ExpectSameAsToChars(double value) {
  char buffer[64];
  const std::string_view expected = ToChars(value, buffer);
  ASSERT_EQ(Scientific17(value).view(), expected) << std::hexfloat << value;
}

TEST(Scientific17, WritesEighteenDigitsExactlyRounded) {
  EXPECT_EQ(Scientific17(1.5e20).view(), "1.50000000000000000e+20");
  EXPECT_EQ(Scientific17(0.1).view(), "1.00000000000000006e-01");
  EXPECT_EQ(Scientific17(5e-324).view(), "4.94065645841246544e-324");
  EXPECT_EQ(Scientific17(0.0).view(), "0.00000000000000000e+00");
  // 2^-1074 * 3 is 1.48219693752373963...e-323: the dropped digits decide the rounding.
  EXPECT_EQ(Scientific17(1.5e-323).view(), "1.48219693752373963e-323");
}

TEST(Scientific17, AgreesWithToCharsOnBoundaries) {
  using limits = std::numeric_limits<double>;
  const double values[] = {
      limits::max(), limits::min(), limits::denorm_min(), std::nextafter(limits::min(), 0.0),
      1e18, std::nextafter(1e18, 0.0), 999999999999999872.0, 0.125, 2.675, 0.1245, 1e23,
      9007199254740993.0, 123456789012345678.0, 0.5, 1.0 / 3.0,
  };
  for (double value : values) ExpectSameAsToChars(value);
  // Every power of ten and of two the type holds, and their neighbours.
  for (int exponent = -323; exponent <= 308; ++exponent) {
    const double power = std::pow(10.0, exponent);
    for (double value : {power, std::nextafter(power, 0.0), std::nextafter(power, 2 * power)}) {
      ExpectSameAsToChars(value);
    }
  }
  for (int exponent = -1074; exponent <= 1023; ++exponent) {
    ExpectSameAsToChars(std::ldexp(1.0, exponent));
  }
}

// Random bit patterns cover every exponent evenly, subnormals included; decimal-looking values
// sit where an 18th-digit tie is likeliest.
TEST(Scientific17, AgreesWithToCharsOnRandomDoubles) {
  constexpr int kPatterns = 1'000'000;
  std::mt19937_64 random(20261216);
  for (int i = 0; i < kPatterns; ++i) {
    const double value = std::fabs(std::bit_cast<double>(random()));
    if (std::isfinite(value)) ExpectSameAsToChars(value);
  }
  std::uniform_int_distribution<int64_t> mantissa(0, 999'999'999'999'999'999);
  std::uniform_int_distribution<int> exponent(-40, 40);
  for (int i = 0; i < kPatterns / 4; ++i) {
    ExpectSameAsToChars(static_cast<double>(mantissa(random)) * std::pow(10.0, exponent(random)));
  }
}

}  // namespace
}  // namespace odestep::text
