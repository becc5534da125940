// Typed expressions on both extended routes in one program: random expressions over every
// operation and function at random points, and at points chosen where a function's reduction
// or range decides something, give the same bits or the same message.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "tests/expression/route_expression.h"
#include "tests/numeric/random_samples.h"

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

class RandomExpressions {
 public:
  std::string Next() { return Term(1 + Pick(4)); }

  double Point() {
    static const double kPool[] = {0,     1,      -1,    0.5,     -2.5,   3.141592653589793,
                                   1e-300, -1e-310, 1e300, 7.5e15, 1e22,   -355.0 / 113,
                                   710,   -745,   11356, 0.1,     1.5707963267948966, 2.0};
    if (Pick(3) == 0) return kPool[Pick(std::size(kPool))];
    return (static_cast<double>(engine_() >> 11) * 0x1p-53 - 0.5) * std::ldexp(1.0, Pick(40) - 10);
  }

 private:
  int Pick(size_t n) { return static_cast<int>(engine_() % n); }

  std::string Term(int depth) {
    static const char* const kLeaves[] = {"x", "y", "pi", "e", "2", "0.1", "3", "1e-5", "0"};
    static const char* const kFunctions[] = {"sqrt", "exp", "ln", "log10", "sin",
                                             "cos",  "tan", "atan", "abs"};
    static const char* const kOperators[] = {"+", "-", "*", "/", "^"};
    if (depth == 0) return kLeaves[Pick(std::size(kLeaves))];
    switch (Pick(4)) {
      case 0: return std::string(kFunctions[Pick(std::size(kFunctions))]) + "(" + Term(depth - 1) + ")";
      case 1: return "-" + Term(depth - 1);
      default:
        return "(" + Term(depth - 1) + kOperators[Pick(std::size(kOperators))] + Term(depth - 1) +
               ")";
    }
  }

  std::mt19937_64 engine_{31};
};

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
