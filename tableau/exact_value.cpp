/*
 * Replays a constant's postfix steps on a stack of fractions, so a typed constant gets its value
 * without rounding. DecimalValue turns a number's text into a fraction, and Combine joins the top
 * two for an arithmetic step. Any other operation, or a result that Short refuses, ends the walk
 * with no value, while an exactly zero divisor faults.
 */
#include "tableau/exact_value.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "fault/fault.h"

namespace odestep {
namespace {

namespace mp = boost::multiprecision;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number's text as the parser keeps it: ASCII digits, the locale's separator, an exponent.
Rational DecimalValue(std::string_view number) {
  // Only a zero can carry a larger exponent past the parser, and it stays zero.
  constexpr int64_t kExponentCap = 100000;
  mp::cpp_int digits = 0;
  int64_t exponent = 0;
  bool after_separator = false;
  size_t i = 0;
  for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
    if (!IsDigit(number[i])) {
      after_separator = true;
      continue;
    }
    digits = digits * 10 + (number[i] - '0');
    // Each digit after the separator lowers the exponent: "2.5e-3" gives digits 25 and exponent
    // -1, then -4, hence 25/10000 = 1/400.
    if (after_separator) --exponent;
  }
  if (i < number.size()) {
    const bool negative = number[++i] == '-';
    int64_t typed = 0;
    for (; i < number.size(); ++i) {
      if (IsDigit(number[i])) typed = std::min(typed * 10 + (number[i] - '0'), kExponentCap);
    }
    exponent += negative ? -typed : typed;
  }
  // Returned before the power is built, so a zero with a huge exponent costs nothing.
  if (digits == 0) return 0;
  const mp::cpp_int power = mp::pow(mp::cpp_int(10), static_cast<unsigned>(std::abs(exponent)));
  return exponent < 0 ? Rational(digits, power) : Rational(digits * power);
}

void Combine(Operation operation, Rational& left, const Rational& right) {
  switch (operation) {
    case Operation::Add: left += right; return;
    case Operation::Subtract: left -= right; return;
    case Operation::Multiply: left *= right; return;
    default: break;
  }
  if (right == 0) RaiseFault(FaultKind::DivisionByZero);
  left /= right;
}

bool Short(const Rational& value) {
  // msb needs a positive argument; the added 1 lets a zero numerator through.
  return mp::msb(abs(mp::numerator(value)) + 1) < kLongestExactBits &&
         mp::msb(mp::denominator(value)) < kLongestExactBits;
}

bool IsArithmetic(Operation operation) {
  return operation >= Operation::Add && operation <= Operation::Divide;
}

}  // namespace

std::optional<Rational> ExactValue(const Expression& constant) {
  std::vector<Rational> stack;
  for (const Instruction& step : constant.Postfix()) {
    if (step.operation == Operation::Number) {
      stack.push_back(DecimalValue(constant.NumberText(step.number)));
    } else if (step.operation == Operation::Negate) {
      stack.back() = -stack.back();
    } else if (IsArithmetic(step.operation)) {
      // Postfix leaves the right operand on top: for 1 3 / the 3 is popped and the 1 is divided in
      // place.
      const Rational right = std::move(stack.back());
      stack.pop_back();
      Combine(step.operation, stack.back(), right);
    } else {
      return std::nullopt;
    }
    // Checked after each step to bound the next step's operands; a long intermediate is refused
    // even if later steps would shorten it.
    if (!Short(stack.back())) return std::nullopt;
  }
  return std::move(stack.back());
}

}  // namespace odestep
