#pragma once

// Conversions between numbers and their text, for every edit box and every shown number.
// Their rules differ from the C library's where it shows on the screen; see each function.
// Texts are UTF-8.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "extended/extended.h"

namespace odestep::text {

// The decimal separator that reading and formatting share: one character (UTF-8), "." until
// the window feeds it from the user's locale. Only the first character of `separator` is kept;
// an empty text (a setting that cannot be read) means ".".
void SetDecimalSeparator(std::string_view separator);
const std::string& DecimalSeparator();

// Reads a signed 32-bit integer; throws Fault(IntegerConversion, text) on anything else.
//   "  80" -> 80      "$10", "0x10", "x10" -> 16      "FFFFFFFF" after "$" -> -1
//   "80 ", "", " ", "-$10", "+", "2147483648", full-width digits -> fault
int32_t ReadInteger(std::string_view text);

// Reads a floating-point number into the extended format; throws Fault(FloatConversion, text).
// The caller rounds the result to double (which may overflow there, not here).
//   "1." -> 1   "." -> 0   "-.5" -> -0.5   "2e" and "2e+" -> 2   " 1.5 " -> 1.5
//   "1e999" -> 1e999 (extended)   "1e-4950" -> a denormal of the extended format
//   "1,5", "1e5000", "1e-5000", "2e4932", "", " ", "-", "inf", "0x1" -> fault
Extended ReadFloat(std::string_view text);

// One argument of Format: a text (%s), an integer (%d) or a double (%f).
class FormatArg {
 public:
  FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
  FormatArg(const char* s) : kind_(Kind::Text), text_(s) {}
  FormatArg(int32_t i) : kind_(Kind::Integer), integer_(i) {}
  FormatArg(double d) : kind_(Kind::Double), number_(d) {}

  enum class Kind { Text, Integer, Double };
  Kind kind() const { return kind_; }
  std::string_view text() const { return text_; }
  int32_t integer() const { return integer_; }
  double number() const { return number_; }

 private:
  Kind kind_;
  std::string_view text_;
  int32_t integer_ = 0;
  double number_ = 0.0;
};

// Formats by a template of "%[width][.precision](s|d|f|e)" directives; widths count display
// columns (a full-width character is 2). Halves go away from zero after the value is reduced
// to 18 significant digits; a value showing as zero has no minus; from 1E18 up %f uses the
// exponent form. %e always does, with `precision` digits after the first. %f and %e take an
// integer argument too; precision means nothing to %s and %d.
// A '%' that starts no directive is copied as it stands. A missing argument, or one that
// does not suit its directive, is a mistake in the program: std::invalid_argument.
//   "%0.2f" of 0.125 -> "0.13"   of -0.004 -> "0.00"   of 9.999 -> "10.00"   of 1.5e20 -> "1.5E20"
//   "%4d" of 80 -> "  80"        "%8.2f" of -3 -> "   -3.00"   "%8s" of "ｘ" -> "      ｘ"
//   "%0.3f" of 0.1245 -> "0.125" (0.12449999999999999956 is 0.124500000000000000 at 18 digits)
//   "%.2e" of 0.018287 -> "1.83E-2"   of 9.996e-5 -> "1.00E-4"   of 0 -> "0.00E0"
//   "%.0e" of 1e-15 -> "1E-15"
std::string Format(std::string_view templ, std::initializer_list<FormatArg> args);

// As Format, appending to `out` (the listing reuses one buffer for all its rows).
void FormatTo(std::string& out, std::string_view templ, std::initializer_list<FormatArg> args);

// Display columns of a UTF-8 text in the Japanese double-byte character set: 1 for a
// single-byte character, 2 for a double-byte (full-width) one, 1 for a character that set
// lacks (it would become a single "?") and for each byte of malformed UTF-8.
//   "真の値" -> 6   "ｱ" (half-width) -> 1   "é" -> 1
int DisplayWidth(std::string_view text);

}  // namespace odestep::text
