#pragma once

// A typed expression evaluated by one build of the core, reduced to plain values: compiled once
// with the core as built and once into the core built with the other extended route (as
// tests/numeric/route_session.h), so that one program compares the routes.

#include <cstdint>
#include <string>
#include <string_view>

namespace route_check {

// The value's bits and its rounding to double, or the message of the parse error or fault.
struct ExpressionOutcome {
  uint64_t significand = 0;
  uint16_t sign_exponent = 0;
  uint64_t rounded = 0;  // bits of the double
  std::string failure;
  friend bool operator==(const ExpressionOutcome&, const ExpressionOutcome&) = default;
};

ExpressionOutcome EvaluateOnHardware(std::string_view text, double x, double y);
ExpressionOutcome EvaluateOnSoftware(std::string_view text, double x, double y);

}  // namespace route_check
