/*
 * Converts tableau entries to exact fractions, writes values for the reader and the order report,
 * and decides when two extended values count as equal. A fraction whose parts fit 32 bits is
 * written as it is; a longer one goes through Approximate and then the decimal form.
 * WithoutTrailingZeros tidies that form last, so the digit count chosen before it is an upper
 * limit.
 */
#include "tableau/tableau_values.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "expression/elementary.h"
#include "text/number_text.h"

namespace odestep {
namespace {

using boost::multiprecision::cpp_int;

constexpr int32_t kShownDigits = 10;  // significant digits of a value written in decimals
// Digits of a fraction's quotient formed before the one rounding to extended: more than the
// 20 that extended holds, so that the rounding is the only one that shows.
constexpr int64_t kQuotientDigits = 25;

Rational Exact(Fraction f) { return Rational(cpp_int(f.numerator), cpp_int(f.denominator)); }

bool FitsInt32(const cpp_int& n) {
  return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
}

cpp_int PowerOfTen(int64_t exponent) {
  return boost::multiprecision::pow(cpp_int(10), static_cast<unsigned>(exponent));
}

// The fraction rounded to extended: a quotient of kQuotientDigits digits, then one rounding.
Extended Approximate(const Rational& value) {
  const cpp_int numerator = abs(boost::multiprecision::numerator(value));
  const cpp_int& denominator = boost::multiprecision::denominator(value);
  if (numerator == 0) return 0;
  // log10(2) underestimated: the quotient has at least kQuotientDigits digits.
  const auto bits = static_cast<int64_t>(boost::multiprecision::msb(numerator)) -
                    static_cast<int64_t>(boost::multiprecision::msb(denominator));
  // For 1/3, bits is -1 and the division gives 0, so shift is 26 and the quotient is 26 threes,
  // read back with exponent -26.
  const int64_t shift = kQuotientDigits - bits * 3 / 10 + 1;
  // PowerOfTen takes no negative exponent, so a large value has its denominator scaled up instead:
  // 2^200 gives shift -34.
  const cpp_int quotient = shift >= 0 ? numerator * PowerOfTen(shift) / denominator
                                      : numerator / (denominator * PowerOfTen(-shift));
  const std::optional<Extended> rounded = Extended::FromDecimal(quotient.str(), -shift);
  if (!rounded) RaiseFault(FaultKind::Overflow);
  return value < 0 ? -*rounded : *rounded;
}

// "0.3500000000" -> "0.35", "1.500000000E-7" -> "1.5E-7", "2.000" -> "2".
std::string WithoutTrailingZeros(std::string shown) {
  const std::string& separator = text::DecimalSeparator();
  const size_t point = shown.find(separator);
  // Without a separator the zeros are part of the integer, as in "1000000000", and must stay.
  if (point == std::string::npos) return shown;
  const size_t exponent = std::min(shown.find('E'), shown.size());
  size_t end = exponent;
  while (end > point + separator.size() && shown[end - 1] == '0') --end;
  // No decimals are left, so the separator goes too.
  if (end == point + separator.size()) end = point;
  return shown.erase(end, exponent - end);
}

}  // namespace

ExactTableau ExactOf(const FractionTableau& fractions) {
  ExactTableau exact;
  exact.stages = fractions.stages;
  for (size_t i = 0; i < static_cast<size_t>(fractions.stages); ++i) {
    exact.c[i] = Exact(fractions.c[i]);
    exact.b[i] = Exact(fractions.b[i]);
    // Copies below the diagonal, the part an explicit method uses; the other entries keep their
    // default zero.
    for (size_t j = 0; j < i; ++j) exact.a[i][j] = Exact(fractions.a[i][j]);
  }
  return exact;
}

std::string ValueText(const Rational& value) {
  const cpp_int& numerator = boost::multiprecision::numerator(value);
  const cpp_int& denominator = boost::multiprecision::denominator(value);
  if (!FitsInt32(numerator) || !FitsInt32(denominator)) return ValueText(Approximate(value));
  // Rational keeps lowest terms and a positive denominator, so the sign comes first: -2/4 is
  // written "-1/2".
  const std::string whole = text::Format("%d", {static_cast<int32_t>(numerator)});
  if (denominator == 1) return whole;
  return whole + text::Format("/%d", {static_cast<int32_t>(denominator)});
}

std::string ValueText(Extended value) {
  const double shown = ToDouble(value);
  // Must come before the logarithm, which is infinite at zero and could not be converted to an
  // integer.
  if (shown == 0) return "0";
  const auto exponent = static_cast<int32_t>(std::floor(std::log10(std::fabs(shown))));
  const bool scientific = exponent < -4 || exponent >= kShownDigits;
  // Decimals count from the leading digit: 0.35 has exponent -1 and gets 10 of them,
  // "0.3500000000", while the scientific form gets 9.
  const int32_t decimals = kShownDigits - 1 - (scientific ? 0 : exponent);
  const std::string templ = "%0." + text::Format("%d", {decimals}) + (scientific ? "e" : "f");
  return WithoutTrailingZeros(text::Format(templ, {shown}));
}

bool AgreesInExtended(Extended value, Extended required, Extended scale) {
  static const Extended kTolerance = Scale(Extended(1), -56);
  // Callers pass the sum of the terms' magnitudes as scale, so terms that cancel do not tighten
  // the tolerance. With scale 0, as for the empty sum of row 1, just an exact match agrees.
  return elementary::Abs(value - required) <= kTolerance * scale;
}

}  // namespace odestep
