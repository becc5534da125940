// The compiled evaluation against the parse it comes from: every expression gives the bits, or
// the first fault, that its parse gives when each operation is done in the order the text
// states it. The parse is read back from Describe's prefix form and computed here one
// operation at a time, so a step the compiler reorders, drops, folds wrongly or reads from the
// wrong place shows.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "expression/elementary.h"
#include "expression/expression.h"
#include "fault/fault.h"
#include "tests/expression/random_expressions.h"
#include "tests/random_samples.h"
#include "text/number_text.h"

namespace odestep {
namespace {

std::string Shown(Extended value) {
  char text[40];
  std::snprintf(text, sizeof text, "%016llx %04x",
                static_cast<unsigned long long>(value.Bits().significand),
                value.Bits().sign_exponent);
  return text;
}

template <class Evaluation>
std::string Outcome(Evaluation&& evaluate) {
  try {
    return Shown(evaluate());
  } catch (const Fault& fault) {
    return fault.message();
  }
}

// "(+ (- (^ x 2)) 1)" computed from the left, one operation at a time.
class PrefixForm {
 public:
  PrefixForm(const std::string& prefix, const ExpressionArguments& at) : prefix_(prefix), at_(at) {}

  Extended Value() {
    if (prefix_[i_] != '(') return Atom();
    ++i_;
    const std::string name = Word();
    ++i_;
    const Extended a = Value();
    if (prefix_[i_++] == ')') return name == "-" ? -a : Function(name, a);
    const Extended b = Value();
    ++i_;
    if (name == "+") return a + b;
    if (name == "-") return a - b;
    if (name == "*") return a * b;
    if (name == "/") return a / b;
    return elementary::Power(a, b);
  }

 private:
  std::string Word() {
    const size_t end = prefix_.find_first_of(" )", i_);
    const std::string word = prefix_.substr(i_, end - i_);
    i_ = end;
    return word;
  }

  Extended Atom() {
    const std::string atom = Word();
    if (atom == "x") return at_.x;
    if (atom == "y") return at_.y;
    if (atom == "x0") return at_.x0;
    if (atom == "y0") return at_.y0;
    if (atom == "pi") return elementary::Pi();
    if (atom == "e") return elementary::E();
    return text::ReadFloat(atom);
  }

  static Extended Function(const std::string& name, Extended a) {
    if (name == "sqrt") return elementary::SquareRoot(a);
    if (name == "exp") return elementary::Exp(a);
    if (name == "ln") return elementary::Ln(a);
    if (name == "log10") return elementary::Log10(a);
    if (name == "sin") return elementary::Sin(a);
    if (name == "cos") return elementary::Cos(a);
    if (name == "tan") return elementary::Tan(a);
    if (name == "atan") return elementary::Atan(a);
    return elementary::Abs(a);
  }

  const std::string& prefix_;
  ExpressionArguments at_;
  size_t i_ = 0;
};

// Both ways into the compiled form (extended arguments, and doubles rounded at the end) give
// what the parse gives.
void ExpectAsParsed(const std::string& text, ExpressionKind kind, double x, double y) {
  SCOPED_TRACE(text + " at " + std::to_string(x) + ", " + std::to_string(y));
  const Expression f = ParseExpression(text, kind);
  const bool closed_form = kind == ExpressionKind::ClosedForm;
  const double x0 = closed_form ? y : 0.0;
  const double y0 = closed_form ? x * 0.5 : 0.0;
  const ExpressionArguments at{x, closed_form ? 0.0 : y, x0, y0};
  const std::string prefix = f.Describe();
  const std::string parsed = Outcome([&] { return PrefixForm(prefix, at).Value(); });
  EXPECT_EQ(Outcome([&] { return f.Evaluate(at); }), parsed);
  const std::string rounded =
      Outcome([&] { return Extended(ToDouble(PrefixForm(prefix, at).Value())); });
  EXPECT_EQ(Outcome([&] {
              return Extended(closed_form ? f.ClosedFormAt(x, x0, y0) : f(x, y));
            }),
            rounded);
}

std::string Repeated(std::string_view part, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += part;
  return text;
}

TEST(CompiledFormTest, ComputesWhatTheParseSays) {
  const std::string texts[] = {
      "x*y + x^2 - 3",
      // Powers spelt out as multiplications, or left to Power.
      "x^0", "x^1", "x^2", "x^3", "x^5", "x^7", "x^63", "x^64", "x^65", "x^-1", "x^-2", "x^-64",
      "x^(-0)", "x^(1+1)", "x^(2^6)", "x^(0.5*6)", "(-x)^3", "(x+y)^-3", "(x+y)^7", "(x-y)^-5",
      "(y^64)^0", "(1/x)^0", "2^x",
      // Numbers alone, done once, and the operations on them that fault left in place.
      "2*pi*x", "1/3 + x", "-0", "-(0*x)", "0.1*3*x", "(1 + 1e-19) - 1", "exp(800)/exp(799)*x",
      "ln(x) + 1/0", "1/0 + ln(x)", "sqrt(-1)*x", "10^5000*0*x", "x/0", "0/0 + x", "1e4000*x",
      // Values kept for a later step.
      "(x+1)*(y+2)", "(x*y)/(x-y)", "sin(x)*exp(-y)", "x*(y*(x*(y*x)))", "(x+y)^2*(x-y)^3",
      "sin(x)^cos(y)^tan(x)", "x*y*x*y - (x+y)*(x-y)",
      // As many values waiting as the length allows.
      Repeated("(-x)^", 99) + "x", Repeated("(x+y)*(", 62) + "x" + Repeated(")", 62),
  };
  const double points[][2] = {{2, 5}, {0, 0}, {-1.5, 1e300}, {0.1, -3}, {1e-310, 7}, {1, 1}};
  for (const std::string& text : texts) {
    for (const auto& [x, y] : points) ExpectAsParsed(text, ExpressionKind::Derivative, x, y);
  }
  for (const char* curve : {"y0*exp(x-x0)", "x0^2 + y0*x^-2", "(y0 - x0)^0 + 1/x"}) {
    for (const auto& [x, y] : points) ExpectAsParsed(curve, ExpressionKind::ClosedForm, x, y);
  }
}

TEST(CompiledFormTest, RandomExpressionsComputeWhatTheirParseSays) {
  RandomExpressions random(43);
  for (int i = 0; i < RandomSamples(20000); ++i) {
    const std::string text = random.Next();
    ExpectAsParsed(text, ExpressionKind::Derivative, random.Point(), random.Point());
  }
}

}  // namespace
}  // namespace odestep
