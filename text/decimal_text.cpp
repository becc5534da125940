/*
 * Writes a double as scientific or shortest text into a fixed buffer, by std::to_chars where the
 * library has it and by {fmt} elsewhere. The {fmt} scientific text is used as written. The {fmt}
 * shortest text supplies only its digits and exponent, which are parsed out and laid out again,
 * because the choice between fixed and scientific form must follow the length of the result. The
 * sign is written first, and the later steps work on the magnitude.
 */
#include "text/decimal_text.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace odestep::text {
namespace {

// Keeps the longest scientific text at 25 characters (sign, digit, point, 17 decimals, an exponent
// such as e-308), within the 32 of DecimalText.
constexpr int kMaxDecimals = 17;

// The significant digits of a text {fmt} wrote in either form, and the power of ten of the
// first: "0.00012" -> "12" and -4, "1.5e+20" -> "15" and 20, "100000" -> "1" and 5.
struct Digits {
  char digits[20];
  int count = 0;
  int exponent = 0;
};

// Expects the minus sign already removed.
Digits ParseDigits(std::string_view text) {
  Digits parsed;
  int point = -1;  // digits (leading zeros included) before the point
  int seen = 0;
  int leading_zeros = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      point = seen;
      continue;
    }
    ++seen;
    if (parsed.count == 0 && text[i] == '0') {
      ++leading_zeros;
    } else {
      parsed.digits[parsed.count++] = text[i];
    }
  }
  // Without a point, all digits seen stand before it: "100000" gives 6, hence exponent 6 - 0 - 1 =
  // 5.
  if (point < 0) point = seen;
  while (parsed.count > 1 && parsed.digits[parsed.count - 1] == '0') --parsed.count;
  if (parsed.count == 0) {  // zero
    parsed.digits[parsed.count++] = '0';
    return parsed;
  }
  int exponent = 0;
  if (i < text.size()) {
    // Relies on {fmt} always writing a sign after the 'e', so the exponent's digits start two
    // places on.
    const bool negative = text[i + 1] == '-';
    for (size_t k = i + 2; k < text.size(); ++k) exponent = exponent * 10 + (text[k] - '0');
    if (negative) exponent = -exponent;
  }
  // For "0.00012" this is 0 + 1 - 4 - 1 = -4: the zero before the point counts among the leading
  // zeros.
  parsed.exponent = exponent + point - leading_zeros - 1;
  return parsed;
}

int ExponentDigits(int exponent) {
  const int magnitude = exponent < 0 ? -exponent : exponent;
  return magnitude >= 100 ? 3 : 2;
}

// Makes no check for room: the shorter form takes at most 24 characters with its sign.
void Put(DecimalText& text, char c) { text.chars[text.size++] = c; }

// A whole number is written with all its digits exactly, as the C library does, not as the
// shortest digits padded with zeros: 2^60 -> "1152921504606846976", not "1152921504606847000".
void PutFixed(DecimalText& text, const Digits& d, double magnitude) {
  // True when no digit falls after the point.
  if (d.exponent >= d.count - 1) {
    text.size += static_cast<size_t>(fmt::format_to_n(text.chars + text.size,
                                                      sizeof text.chars - text.size,
                                                      FMT_COMPILE("{:.0f}"), magnitude)
                                         .size);
    return;
  }
  if (d.exponent < 0) {
    Put(text, '0');
    Put(text, '.');
    for (int zero = 0; zero < -d.exponent - 1; ++zero) Put(text, '0');
    for (int k = 0; k < d.count; ++k) Put(text, d.digits[k]);
    return;
  }
  for (int k = 0; k < d.count; ++k) {
    // With digits "125" and exponent 1 the point goes in before the third digit: "12.5".
    if (k == d.exponent + 1) Put(text, '.');
    Put(text, d.digits[k]);
  }
}

void PutScientific(DecimalText& text, const Digits& d) {
  Put(text, d.digits[0]);
  if (d.count > 1) Put(text, '.');
  for (int k = 1; k < d.count; ++k) Put(text, d.digits[k]);
  Put(text, 'e');
  Put(text, d.exponent < 0 ? '-' : '+');
  const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
  if (magnitude >= 100) Put(text, static_cast<char>('0' + magnitude / 100));
  Put(text, static_cast<char>('0' + magnitude / 10 % 10));
  Put(text, static_cast<char>('0' + magnitude % 10));
}

}  // namespace

DecimalText ScientificText(double value, int decimals) {
#if defined(__cpp_lib_to_chars)
  DecimalText text;
  const std::to_chars_result written =
      std::to_chars(text.chars, text.chars + sizeof text.chars, value,
                    std::chars_format::scientific, std::clamp(decimals, 0, kMaxDecimals));
  text.size = static_cast<size_t>(written.ptr - text.chars);
  return text;
#else
  return ScientificTextByFmt(value, decimals);
#endif
}

DecimalText ScientificTextByFmt(double value, int decimals) {
  DecimalText text;
  text.size = static_cast<size_t>(
      fmt::format_to_n(text.chars, sizeof text.chars, FMT_COMPILE("{:.{}e}"), value,
                       std::clamp(decimals, 0, kMaxDecimals))
          .size);
  return text;
}

DecimalText ShortestText(double value) {
#if defined(__cpp_lib_to_chars)
  DecimalText text;
  const std::to_chars_result written =
      std::to_chars(text.chars, text.chars + sizeof text.chars, value);
  text.size = static_cast<size_t>(written.ptr - text.chars);
  return text;
#else
  return ShortestTextByFmt(value);
#endif
}

DecimalText ShortestTextByFmt(double value) {
  char written[40];
  const size_t size = static_cast<size_t>(
      fmt::format_to_n(written, sizeof written, FMT_COMPILE("{}"), value).size);
  std::string_view shortest(written, size);
  DecimalText text;
  if (!shortest.empty() && shortest.front() == '-') {
    Put(text, '-');
    shortest.remove_prefix(1);
  }
  const Digits d = ParseDigits(shortest);
  // Both lengths leave out the sign, which adds the same to each. For 0.001 they are 1 + 1 + 3 = 5
  // and 1 + 0 + 2 + 2 = 5, and the tie goes to fixed; for 0.0001 they are 6 and 5.
  const int fixed_length = d.exponent < 0             ? d.count + 1 - d.exponent
                           : d.exponent >= d.count - 1 ? d.exponent + 1
                                                       : d.count + 1;
  const int scientific_length = d.count + (d.count > 1 ? 1 : 0) + 2 + ExponentDigits(d.exponent);
  if (fixed_length <= scientific_length) {
    PutFixed(text, d, std::fabs(value));
  } else {
    PutScientific(text, d);
  }
  return text;
}

}  // namespace odestep::text
