#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "text/number_text.h"
#include "text/decimal_text.h"

namespace odestep::text {
namespace {

constexpr int kSignificantDigits = 18;
constexpr int kDefaultDecimals = 2;
// Widths and precisions beyond this are taken as this, so that a stray template cannot ask
// for gigabytes of blanks.
constexpr int kFieldLimit = 100000;

struct Directive {
  int width = 0;
  int precision = -1;  // none given
  char type = 0;       // 's', 'd', 'f' or 'e'
};

// Reads the directive that starts with the '%' at templ[at]; returns its length, or 0
// when the '%' starts none and is to be copied as it stands.
size_t ReadDirective(std::string_view templ, size_t at, Directive& directive) {
  size_t i = at + 1;
  auto read_number = [&](int& number) {
    number = 0;
    for (; i < templ.size() && templ[i] >= '0' && templ[i] <= '9'; ++i) {
      number = std::min(number * 10 + (templ[i] - '0'), kFieldLimit);
    }
  };
  read_number(directive.width);
  if (i < templ.size() && templ[i] == '.') {
    ++i;
    read_number(directive.precision);
  }
  if (i == templ.size()) return 0;
  char type = templ[i] | 0x20;  // either case
  if (type != 's' && type != 'd' && type != 'f' && type != 'e') return 0;
  directive.type = type;
  return i + 1 - at;
}

// The 18 most significant decimal digits of a finite magnitude, rounded to nearest with ties
// to even; the value is digits[0].digits[1...] times ten to the exponent.
struct SignificantDigits {
  char digits[kSignificantDigits];
  int exponent;
};

SignificantDigits Reduce(double magnitude) {
  // "d.<17 digits>e±xx"
  const DecimalText text = ScientificText(magnitude, kSignificantDigits - 1);
  const char* buffer = text.chars;
  SignificantDigits reduced;
  reduced.digits[0] = buffer[0];
  std::copy(buffer + 2, buffer + 1 + kSignificantDigits, reduced.digits + 1);
  const char* exponent = buffer + kSignificantDigits + 2;
  bool negative = *exponent++ == '-';
  std::from_chars(exponent, buffer + text.size, reduced.exponent);
  if (negative) reduced.exponent = -reduced.exponent;
  return reduced;
}

// 1.5e20 -> "1.5E20", 1e18 -> "1E18".
void AppendExponentForm(std::string& out, bool negative, const SignificantDigits& reduced) {
  if (negative) out += '-';
  out += reduced.digits[0];
  int last = kSignificantDigits - 1;
  while (last > 0 && reduced.digits[last] == '0') --last;
  if (last > 0) {
    out += DecimalSeparator();
    out.append(reduced.digits + 1, reduced.digits + last + 1);
  }
  out += 'E';
  char buffer[8];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, reduced.exponent).ptr);
}

// Writes the digits of the wanted places, then rounds half away from zero on the first
// dropped digit by carrying through what was written: 9.999 -> "10.00", 0.125 -> "0.13".
void AppendFixed(std::string& out, bool negative, const SignificantDigits& reduced, int decimals) {
  auto digit_at = [&](int place) {
    int index = reduced.exponent - place;
    return index >= 0 && index < kSignificantDigits ? reduced.digits[index] : '0';
  };
  const std::string& separator = DecimalSeparator();
  const size_t start = out.size();
  for (int place = std::max(reduced.exponent, 0); place >= 0; --place) out += digit_at(place);
  const size_t separator_at = out.size();
  if (decimals > 0) {
    out += separator;
    for (int place = -1; place >= -decimals; --place) out += digit_at(place);
  }
  auto is_separator = [&](size_t i) {
    return decimals > 0 && i >= separator_at && i < separator_at + separator.size();
  };

  if (digit_at(-decimals - 1) >= '5') {
    size_t i = out.size();
    for (; i > start; --i) {
      if (is_separator(i - 1)) continue;
      if (out[i - 1] != '9') break;
      out[i - 1] = '0';
    }
    if (i > start) {
      ++out[i - 1];
    } else {
      out.insert(start, 1, '1');
    }
  }

  if (!negative) return;
  for (size_t i = start; i < out.size(); ++i) {
    if (!is_separator(i) && out[i] != '0') {
      out.insert(start, 1, '-');
      return;
    }
  }
}

// The digits scaled to one before the point, rounded as AppendFixed rounds; a carry out of
// the first digit moves to the exponent: 9.996e-5 with two decimals -> "1.00E-4".
void AppendScientific(std::string& out, bool negative, SignificantDigits reduced, int decimals) {
  int exponent = reduced.exponent;
  reduced.exponent = 0;
  const size_t start = out.size();
  AppendFixed(out, negative, reduced, decimals);
  const size_t first_digit = start + (out[start] == '-' ? 1 : 0);
  if (out.compare(first_digit, 2, "10") == 0) {  // "10.00": every digit after the 1 is 0
    out.erase(first_digit + 1, 1);
    ++exponent;
  }
  out += 'E';
  char buffer[8];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, exponent).ptr);
}

void AppendFloat(std::string& out, double value, int decimals, bool scientific) {
  bool negative = std::signbit(value);
  if (!std::isfinite(value)) {
    // Never met in practice: the arithmetic faults before such a value is stored.
    out += std::isnan(value) ? "NAN" : negative ? "-INF" : "INF";
    return;
  }
  SignificantDigits reduced = Reduce(std::fabs(value));
  if (scientific) {
    AppendScientific(out, negative, reduced, decimals);
  } else if (reduced.exponent >= kSignificantDigits) {
    AppendExponentForm(out, negative, reduced);
  } else {
    AppendFixed(out, negative, reduced, decimals);
  }
}

void AppendInteger(std::string& out, int32_t value) {
  char buffer[16];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void AppendArgument(std::string& out, const Directive& directive, const FormatArg& arg) {
  using Kind = FormatArg::Kind;
  switch (directive.type) {
    case 's':
      if (arg.kind() != Kind::Text) break;
      out += arg.text();
      return;
    case 'd':
      if (arg.kind() != Kind::Integer) break;
      AppendInteger(out, arg.integer());
      return;
    case 'f':
    case 'e': {
      if (arg.kind() == Kind::Text) break;
      double value = arg.kind() == Kind::Double ? arg.number() : arg.integer();
      AppendFloat(out, value, directive.precision < 0 ? kDefaultDecimals : directive.precision,
                  directive.type == 'e');
      return;
    }
  }
  throw std::invalid_argument("format argument does not suit its directive");
}

}  // namespace

void FormatTo(std::string& out, std::string_view templ, std::initializer_list<FormatArg> args) {
  const FormatArg* next = args.begin();
  size_t i = 0;
  while (i < templ.size()) {
    size_t percent = std::min(templ.find('%', i), templ.size());
    out.append(templ, i, percent - i);
    if (percent == templ.size()) break;

    Directive directive;
    size_t length = ReadDirective(templ, percent, directive);
    if (length == 0) {
      out += '%';
      i = percent + 1;
      continue;
    }
    if (next == args.end()) throw std::invalid_argument("format has more directives than arguments");
    const size_t field_start = out.size();
    AppendArgument(out, directive, *next++);
    // Blanks go on the left up to the width; a wider text stays whole.
    int columns = DisplayWidth(std::string_view(out).substr(field_start));
    if (columns < directive.width) out.insert(field_start, directive.width - columns, ' ');
    i = percent + length;
  }
}

std::string Format(std::string_view templ, std::initializer_list<FormatArg> args) {
  std::string out;
  FormatTo(out, templ, args);
  return out;
}

}  // namespace odestep::text
