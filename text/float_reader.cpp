#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "extended/extended.h"
#include "fault/fault.h"
#include "text/number_text.h"

namespace odestep::text {
namespace {

// Exponent digits are taken while the exponent is below this, whatever its sign; one more digit
// is an error (1e5000 and 1e-5000 both fail), so the exponent never exceeds 4999.
constexpr int64_t kExponentDigitLimit = 500;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A text taken apart by the accepted grammar: the significant digits of mantissa and fraction
// run together, and the power of ten that scales them.
struct DecimalText {
  bool negative = false;
  std::string digits;
  int64_t exponent = 0;
};

bool Parse(std::string_view text, std::string_view separator, DecimalText& number) {
  size_t i = std::min(text.find_first_not_of(' '), text.size());
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';

  const size_t mantissa_start = i;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (!number.digits.empty() || text[i] != '0') number.digits.push_back(text[i]);
  }
  if (text.substr(i).starts_with(separator)) {
    i += separator.size();
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      if (!number.digits.empty() || text[i] != '0') number.digits.push_back(text[i]);
      --number.exponent;
    }
  }
  if (i == mantissa_start) return false;

  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative_exponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
    int64_t exponent = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      if (exponent >= kExponentDigitLimit) return false;
      exponent = exponent * 10 + (text[i] - '0');
    }
    number.exponent += negative_exponent ? -exponent : exponent;
  }

  i = std::min(text.find_first_not_of(' ', i), text.size());
  return i == text.size();
}

}  // namespace

// The grammar is checked here; the value is the digits and the power of ten rounded once to the
// extended format, as the C library's reader of x86 gives it.
Extended ReadFloat(std::string_view text) {
  DecimalText number;
  if (!Parse(text, DecimalSeparator(), number)) RaiseFault(FaultKind::FloatConversion, text);
  if (number.digits.empty()) return number.negative ? -0.0 : 0.0;

  const std::optional<Extended> magnitude = Extended::FromDecimal(number.digits, number.exponent);
  if (!magnitude) RaiseFault(FaultKind::FloatConversion, text);
  return number.negative ? -*magnitude : *magnitude;
}

}  // namespace odestep::text
