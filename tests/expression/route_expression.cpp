/*
 * Runs one expression through parser and evaluator and turns what happens, value or exception,
 * into plain integers and a string. Each build defines just one of the two entry points, so both
 * objects can be linked together.
 */
#include "tests/expression/route_expression.h"

#include <bit>

#include "expression/expression.h"

namespace route_check {
namespace {

using namespace odestep;

ExpressionOutcome Evaluate(std::string_view text, double x, double y) {
  ExpressionOutcome outcome;
  try {
    const Expression f = ParseExpression(text, ExpressionKind::Derivative);
    const Extended value = f.Evaluate({x, y});
    outcome.significand = value.Bits().significand;
    outcome.sign_exponent = value.Bits().sign_exponent;
    // Comes after the bits are stored, so a value that overflows only double leaves both its bits
    // and a message.
    outcome.rounded = std::bit_cast<uint64_t>(ToDouble(value));
  } catch (const ExpressionError& error) {
    outcome.failure = error.message();
  } catch (const Fault& fault) {
    outcome.failure = fault.message();
  }
  return outcome;
}

}  // namespace

#ifdef ODESTEP_SOFT_EXTENDED
ExpressionOutcome EvaluateOnSoftware(std::string_view text, double x, double y) {
  return Evaluate(text, x, y);
}
#else
ExpressionOutcome EvaluateOnHardware(std::string_view text, double x, double y) {
  return Evaluate(text, x, y);
}
#endif

}  // namespace route_check
