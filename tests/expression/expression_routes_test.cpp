// Typed expressions on both extended routes in one program: random expressions over every
// operation and function at random points, and at points chosen where a function's reduction
// or range decides something, give the same bits or the same message.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "tests/expression/random_expressions.h"
#include "tests/expression/route_expression.h"
#include "tests/random_samples.h"

namespace odestep {
namespace {

// Whether the expression had a value (rather than a fault).
bool ExpectSameOnBothRoutes(const std::string& text, double x, double y) {
  const route_check::ExpressionOutcome hardware = route_check::EvaluateOnHardware(text, x, y);
  const route_check::ExpressionOutcome software = route_check::EvaluateOnSoftware(text, x, y);
  EXPECT_TRUE(hardware == software)
      << text << " at (" << x << ", " << y << "): x87 " << std::hex << hardware.significand
      << " " << hardware.sign_exponent << " " << hardware.failure << ", software "
      << software.significand << " " << software.sign_exponent << " " << software.failure;
  return hardware.failure.empty();
}

TEST(ExpressionRoutesTest, RandomExpressionsAgree) {
  RandomExpressions random;
  const int samples = RandomSamples(20000);
  int values = 0;
  for (int i = 0; i < samples; ++i) {
    const std::string text = random.Next();
    values += ExpectSameOnBothRoutes(text, random.Point(), random.Point());
  }
  EXPECT_GT(values, samples / 2);  // most of them compare values, not faults
}

// Each function across its range: tiny, huge and reduction-heavy arguments, and domain faults.
TEST(ExpressionRoutesTest, FunctionsAgreeAcrossTheirRanges) {
  const char* const functions[] = {"sqrt(x)", "exp(x)", "ln(x)", "log10(x)", "sin(x)",
                                   "cos(x)",  "tan(x)", "atan(x)", "abs(x)", "x^y", "y^x"};
  std::mt19937_64 engine(37);
  for (const char* f : functions) {
    SCOPED_TRACE(f);
    for (int i = 0; i < RandomSamples(3000); ++i) {
      // Any finite double, most of them of moderate size.
      const auto random_double = [&engine] {
        const uint64_t bits = engine();
        const uint64_t exponent = engine() % 4 == 0 ? (bits >> 52) % 0x7FF : 1023 - 40 + engine() % 80;
        return std::bit_cast<double>((bits & 0x800FFFFFFFFFFFFF) | exponent << 52);
      };
      ExpectSameOnBothRoutes(f, random_double(), random_double());
    }
  }
}

}  // namespace
}  // namespace odestep
