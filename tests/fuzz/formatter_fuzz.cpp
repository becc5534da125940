// Formatting: a number formatted and read back is the number rounded as the template says, the
// field is padded exactly to its width, and a minus sign stands only before a non-zero text.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>

#include "fuzz_check.h"
#include "extended/extended.h"
#include "text/number_text.h"

namespace {

using odestep::Extended;
using odestep::text::Format;

Extended Magnitude(Extended x) { return x < Extended(0.0) ? -x : x; }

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
  // The difference is formed in extended, where it is exact enough for these bounds.
  const Extended error = Magnitude(odestep::text::ReadFloat(body) - value);
  const Extended size = std::fabs(value);
  if (std::regex_match(body, exponent_form)) {
    FUZZ_CHECK(size >= *Extended::FromDecimal("999999999999999999", 0));
    FUZZ_CHECK(error <= size * 1e-17);
  } else {
    FUZZ_CHECK(std::regex_match(body, FixedForm(precision)));
    FUZZ_CHECK(size < 1e18);
    const Extended half_unit = *Extended::FromDecimal("5", -1 - precision);
    FUZZ_CHECK(error <= half_unit * (1 + 1e-15) + size * 1e-17);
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
