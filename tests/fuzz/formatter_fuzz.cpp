// Formatting: a number formatted and read back is the number rounded as the template says, the
// field is padded exactly to its width, and a minus sign stands only before a non-zero text.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>

#include "fuzz_check.h"
#include "text/number_text.h"

namespace {

using odestep::text::Format;

constexpr int kPrecisions = 10;

// Splits off the blanks of the padding and checks their number against the width.
std::string Unpad(const std::string& out, int width) {
  const auto first = out.find_first_not_of(' ');
  FUZZ_CHECK(first != std::string::npos);
  const std::string body = out.substr(first);
  const int blanks = static_cast<int>(first);
  FUZZ_CHECK(blanks == std::max(0, width - static_cast<int>(body.size())));
  return body;
}

// Compiled once per precision: building a regex on every input would dominate the run time.
const std::regex& FixedForm(int precision) {
  static const auto forms = [] {
    std::array<std::regex, kPrecisions> all;
    all[0] = std::regex(R"(-?[0-9]+)");
    for (int p = 1; p < kPrecisions; ++p) {
      all[p] = std::regex(R"(-?[0-9]+\.[0-9]{)" + std::to_string(p) + "}");
    }
    return all;
  }();
  return forms[precision];
}

void CheckFixed(double value, int width, int precision) {
  const std::string templ = "%" + std::to_string(width) + "." + std::to_string(precision) + "f";
  const std::string body = Unpad(Format(templ, {value}), width);

  static const std::regex exponent_form(R"(-?[1-9](\.[0-9]*[1-9])?E[0-9]+)");
  const long double back = odestep::text::ReadFloat(body);
  const long double v = value;
  if (std::regex_match(body, exponent_form)) {
    FUZZ_CHECK(std::fabs(v) >= 9.99999999999999999e17L);
    FUZZ_CHECK(std::fabs(back - v) <= std::fabs(v) * 1e-17L);
  } else {
    FUZZ_CHECK(std::regex_match(body, FixedForm(precision)));
    FUZZ_CHECK(std::fabs(v) < 1e18L);
    const long double half_unit = 0.5L * std::pow(10.0L, -precision);
    FUZZ_CHECK(std::fabs(back - v) <= half_unit * (1 + 1e-15L) + std::fabs(v) * 1e-17L);
  }
  const bool shows_nonzero = body.find_first_of("123456789") != std::string::npos;
  FUZZ_CHECK((body[0] == '-') == (std::signbit(value) && shows_nonzero));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  const int width = data[0] % 24;
  const int selector = data[1];
  data += 2;
  size -= 2;

  switch (selector % 3) {
    case 0: {  // %W.Pf of any finite double
      double value;
      std::memcpy(&value, data, sizeof value);
      if (std::isfinite(value)) CheckFixed(value, width, (selector / 3) % kPrecisions);
      break;
    }
    case 1: {  // %Wd
      int32_t value;
      std::memcpy(&value, data, sizeof value);
      const std::string body = Unpad(Format("%" + std::to_string(width) + "d", {value}), width);
      FUZZ_CHECK(body == std::to_string(value));
      break;
    }
    case 2: {  // %Ws of any bytes: padded by display columns, never cut
      const std::string text(reinterpret_cast<const char*>(data), size);
      const std::string out = Format("%" + std::to_string(width) + "s", {std::string_view(text)});
      const int blanks = std::max(0, width - odestep::text::DisplayWidth(text));
      FUZZ_CHECK(out == std::string(static_cast<size_t>(blanks), ' ') + text);
      break;
    }
  }
  return 0;
}
