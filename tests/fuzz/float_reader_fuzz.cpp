// Reading floating-point numbers: whatever the reader accepts matches an independent grammar and
// has the sign and size its digits say; what the grammar accepts with a moderate exponent, the
// reader accepts too.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "fault/fault.h"
#include "text/number_text.h"

namespace {

struct Parsed {
  bool negative = false;
  std::string digits;     // integer and fraction digits, separator left out
  int fraction_digits = 0;
  int64_t exponent = 0;
  bool exponent_too_long = false;  // a digit arrived after the exponent reached 500
};

std::optional<Parsed> Parse(const std::string& text) {
  static const std::regex grammar(R"( *([+-]?)([0-9]*)(\.([0-9]*))?([Ee]([+-]?)([0-9]*))? *)");
  std::smatch m;
  if (!std::regex_match(text, m, grammar)) return std::nullopt;
  if (m[2].length() == 0 && !m[3].matched) return std::nullopt;  // nothing before the exponent
  Parsed p;
  p.negative = m[1] == "-";
  p.digits = std::string(m[2]) + std::string(m[4]);
  p.fraction_digits = static_cast<int>(m[4].length());
  for (char c : std::string(m[7])) {
    if (p.exponent >= 500) p.exponent_too_long = true;
    if (p.exponent < 100000) p.exponent = p.exponent * 10 + (c - '0');
  }
  if (m[6] == "-") p.exponent = -p.exponent;
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<long double> got;
  try {
    got = odestep::text::ReadFloat(text);
  } catch (const odestep::Fault& fault) {
    FUZZ_CHECK(fault.kind() == odestep::FaultKind::FloatConversion);
    FUZZ_CHECK(fault.message() == "'" + text + "' は浮動小数点数ではありません");
  }
  const std::optional<Parsed> parsed = Parse(text);
  if (got) {
    FUZZ_CHECK(parsed && !parsed->exponent_too_long);
    FUZZ_CHECK(std::isfinite(*got));
  }
  if (!parsed || parsed->exponent_too_long) {
    FUZZ_CHECK(!got);
    return 0;
  }

  const auto first = parsed->digits.find_first_not_of('0');
  if (first == std::string::npos) {  // all zeros
    FUZZ_CHECK(got && *got == 0);
    return 0;
  }
  // Decimal magnitude: value = 0.d1d2… × 10^magnitude.
  const int64_t integer_digits = static_cast<int64_t>(parsed->digits.size()) - parsed->fraction_digits;
  const int64_t magnitude = integer_digits - static_cast<int64_t>(first) + parsed->exponent;
  if (magnitude > 4940) {
    FUZZ_CHECK(!got);
  } else if (magnitude < 4900) {
    FUZZ_CHECK(got);
    FUZZ_CHECK(parsed->negative ? *got <= 0 : *got >= 0);
    if (magnitude > -4900) {
      // The leading digits decide the size to well within a factor of ten.
      const long double size = std::fabs(*got);
      FUZZ_CHECK(size >= std::pow(10.0L, static_cast<long double>(magnitude - 2)));
      FUZZ_CHECK(size <= std::pow(10.0L, static_cast<long double>(magnitude + 1)));
    }
  }
  return 0;
}
