// Reading integers: the reader accepts exactly the texts of an independent grammar, with the
// value that grammar gives them, and names the whole text when it refuses.

#include <cstdint>
#include <optional>
#include <regex>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "fault/fault.h"
#include "text/number_text.h"

namespace {

// A text of zeros alone comes back empty, which the callers read as 0. What remains has a length
// that bounds the magnitude, however many zeros were typed in front.
std::string StripLeadingZeros(const std::string& digits) {
  const auto first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string() : digits.substr(first);
}

std::optional<int32_t> Expected(const std::string& text) {
  static const std::regex decimal(R"( *([+-]?)([0-9]+))");
  static const std::regex hexadecimal(R"( *(\$|0x|0X|x|X)([0-9A-Fa-f]+))");
  std::smatch m;
  if (std::regex_match(text, m, decimal)) {
    const std::string digits = StripLeadingZeros(m[2]);
    // INT32_MAX has ten digits, so anything longer is out of range; stopping here also keeps
    // std::stoll from throwing.
    if (digits.size() > 10) return std::nullopt;
    int64_t value = digits.empty() ? 0 : std::stoll(digits);
    // Negating in 64 bits lets "-2147483648" through, whose magnitude does not fit an int32_t.
    if (m[1] == "-") value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
  }
  if (std::regex_match(text, m, hexadecimal)) {
    const std::string digits = StripLeadingZeros(m[2]);
    if (digits.size() > 8) return std::nullopt;
    // Hexadecimal digits give the bit pattern, not a magnitude: FFFFFFFF is -1 and 80000000 is
    // INT32_MIN.
    const uint32_t bits = digits.empty() ? 0 : static_cast<uint32_t>(std::stoull(digits, nullptr, 16));
    return static_cast<int32_t>(bits);
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<int32_t> got;
  try {
    got = odestep::text::ReadInteger(text);
  } catch (const odestep::Fault& fault) {
    FUZZ_CHECK(fault.kind() == odestep::FaultKind::IntegerConversion);
    FUZZ_CHECK(fault.message() == "'" + text + "' は整数ではありません");
  }
  // After a refusal got is still empty, so this one comparison covers both the value and the
  // decision to refuse.
  FUZZ_CHECK(got == Expected(text));
  return 0;
}
