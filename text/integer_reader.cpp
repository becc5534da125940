/*
 * Turns text into a signed 32-bit integer or raises a fault. Leading spaces are skipped, then the
 * prefix alone picks the hexadecimal or the decimal parser. Both parsers report failure by
 * returning false, which ReadInteger turns into one fault carrying the whole text.
 */
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fault/fault.h"
#include "text/number_text.h"

namespace odestep::text {
namespace {

constexpr int kMaxHexDigits = 8;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the prefix that announces a hexadecimal number at the start of `rest`, or 0.
size_t HexPrefixLength(std::string_view rest) {
  if (rest.starts_with("0x") || rest.starts_with("0X")) return 2;
  if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) return 1;
  return 0;
}

bool ParseHex(std::string_view digits, int32_t& value) {
  if (digits.empty()) return false;
  uint32_t bits = 0;
  int significant = 0;
  for (char c : digits) {
    int digit = HexDigitValue(c);
    if (digit < 0) return false;
    // Leading zeros don't count, so "$000000001F" passes with two significant digits; a ninth
    // significant digit is refused before the shift could push bits out.
    if (significant > 0 || digit != 0) ++significant;
    if (significant > kMaxHexDigits) return false;
    bits = bits << 4 | static_cast<uint32_t>(digit);
  }
  value = static_cast<int32_t>(bits);  // the upper half are the negative numbers of those bits
  return true;
}

bool ParseDecimal(std::string_view text, int32_t& value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  // -2147483648 has no positive counterpart in 32 bits.
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    // Checked after every digit, so magnitude stays below 2.2E10 and cannot overflow 64 bits,
    // however long the text.
    if (magnitude > limit) return false;
  }
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace

int32_t ReadInteger(std::string_view text) {
  std::string_view rest = text;
  // For a blank text find_first_not_of gives npos, which min cuts to the size, as remove_prefix
  // must not pass the end.
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  int32_t value = 0;
  size_t prefix = HexPrefixLength(rest);
  bool ok = prefix > 0 ? ParseHex(rest.substr(prefix), value) : ParseDecimal(rest, value);
  if (!ok) RaiseFault(FaultKind::IntegerConversion, text);
  return value;
}

}  // namespace odestep::text
