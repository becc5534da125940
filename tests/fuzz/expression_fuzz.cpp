// Typed expressions: the first 16 bytes are the point (x, y), the rest the text. A text is
// either parsed or refused with a position inside it (or just after it) and the one-line
// message; a parsed one evaluates, twice to the same bits, to a finite value or one of the
// arithmetic's faults; and its parse, written out fully parenthesised, parses to itself unless
// the parentheses pass a limit.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "expression/expression.h"
#include "fault/fault.h"
#include "fuzz_check.h"

namespace {

using namespace odestep;

bool IsArithmeticFault(FaultKind kind) {
  switch (kind) {
    case FaultKind::DivisionByZero:
    case FaultKind::InvalidOperation:
    case FaultKind::Overflow:
    case FaultKind::SquareRootOfNegative:
    case FaultKind::LogarithmOfNonPositive:
    case FaultKind::PowerOfNegative:
    case FaultKind::NoDerivative:
      return true;
    default:
      return false;
  }
}

// The value's bits, or the fault's kind in place of an exponent no value has.
Float80Bits Outcome(const Expression& f, double x, double y) {
  try {
    const Extended value = f.Evaluate({x, y, y, x});
    FUZZ_CHECK(value.format().IsFinite());
    return value.Bits();
  } catch (const Fault& fault) {
    FUZZ_CHECK(IsArithmeticFault(fault.kind()));
    return {0, static_cast<uint16_t>(0x7FFF - static_cast<int>(fault.kind()))};
  }
}

// Describe's prefix form back into the grammar: (op a b) -> (a op b), (fn a) -> fn(a).
std::string Infix(const std::string& prefix, size_t& i) {
  if (prefix[i] != '(') {
    const size_t end = prefix.find_first_of(" )", i);
    const std::string atom = prefix.substr(i, end - i);
    i = end;
    return atom;
  }
  ++i;
  const size_t space = prefix.find(' ', i);
  const std::string name = prefix.substr(i, space - i);
  i = space + 1;
  const std::string a = Infix(prefix, i);
  if (prefix[i] == ')') {
    ++i;
    return name == "-" ? "(-" + a + ")" : name + "(" + a + ")";
  }
  ++i;
  const std::string b = Infix(prefix, i);
  ++i;
  return "(" + a + name + b + ")";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  double point[2] = {0.5, -1.5};
  if (size >= sizeof point) {
    std::memcpy(point, data, sizeof point);
    data += sizeof point;
    size -= sizeof point;
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ExpressionKind kind = size % 2 == 0 ? ExpressionKind::Derivative : ExpressionKind::ClosedForm;
  Expression f;
  try {
    f = ParseExpression(text, kind);
  } catch (const ExpressionError& error) {
    FUZZ_CHECK(error.position() >= 1 && static_cast<size_t>(error.position()) <= size + 1);
    FUZZ_CHECK(error.message().starts_with(std::to_string(error.position()) + " 文字目: "));
    FUZZ_CHECK(error.message().find('\n') == std::string::npos);
    return 0;
  }
  const double x = std::isfinite(point[0]) ? point[0] : 0.0;
  const double y = std::isfinite(point[1]) ? point[1] : 0.0;
  const Float80Bits first = Outcome(f, x, y);
  FUZZ_CHECK(first == Outcome(f, x, y));
  const std::string parsed = f.Describe();
  size_t i = 0;
  const std::string again = Infix(parsed, i);
  try {
    FUZZ_CHECK(ParseExpression(again, kind).Describe() == parsed);
  } catch (const ExpressionError& error) {
    // The parentheses written out may pass a limit the typed text kept to.
    FUZZ_CHECK(error.message().find("長すぎます") != std::string::npos ||
               error.message().find("深すぎます") != std::string::npos);
  }
  return 0;
}
