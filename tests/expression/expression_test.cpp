// The parser and the evaluator: how texts parse (precedence, signs, ^, full-width input, every
// name), what they evaluate to, and every kind of refusal with its message and position.

#include "expression/expression.h"

#include <gtest/gtest.h>

#include <string>

#include "fault/fault.h"
#include "text/number_text.h"

namespace odestep {
namespace {

// parsed is the tree in prefix form, operator first. Parentheses of the text survive only as
// grouping, while numbers keep their spelling, as 1E-2 and 2. do.
struct ParseCase {
  const char* text;
  const char* parsed;
};

// A sign binds looser than ^ but tighter than * and /: -x^2 negates the power, while -x*y
// multiplies (- x) by y. An exponent may carry its own sign, which then covers the powers to its
// right, as in -2^-x^2. A leading + leaves no node, and only ^ groups from the right.
TEST(ExpressionTest, ParsesByPrecedence) {
  const ParseCase cases[] = {
      {"1+2*3", "(+ 1 (* 2 3))"},
      {"1-2-3", "(- (- 1 2) 3)"},
      {"8/4/2", "(/ (/ 8 4) 2)"},
      {"2^3^2", "(^ 2 (^ 3 2))"},
      {"-x^2", "(- (^ x 2))"},
      {"2^-x", "(^ 2 (- x))"},
      {"-2^-x^2", "(- (^ 2 (- (^ x 2))))"},
      {"--x", "(- (- x))"},
      {"+x", "x"},
      {"x*-y", "(* x (- y))"},
      {"(1+2)*3", "(* (+ 1 2) 3)"},
      {" x  +\ty ", "(+ x y)"},
      {"-x*y", "(* (- x) y)"},
      {"x/y^2*3", "(* (/ x (^ y 2)) 3)"},
      {"sin(2*pi)+e", "(+ (sin (* 2 pi)) e)"},
      {"sqrt(exp(ln(log10(abs(atan(tan(cos(x))))))))",
       "(sqrt (exp (ln (log10 (abs (atan (tan (cos x))))))))"},
      {"1.5e3+.5+2.+1E-2", "(+ (+ (+ 1.5e3 .5) 2.) 1E-2)"},
      // Full-width forms and typeset operators read as ASCII.
      {"２×ｘ−１", "(- (* 2 x) 1)"},
      {"ｓｉｎ（ｘ）÷（ｙ＋１）＾２", "(/ (sin x) (^ (+ y 1) 2))"},
      {"x　*　y", "(* x y)"},
      {"１．５", "1.5"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseExpression(c.text, ExpressionKind::Derivative).Describe(), c.parsed);
  }
}

struct ValueCase {
  const char* text;
  double x, y;
  double expected;
};

// Several rows tell extended from double. 0.1*3 gives 0.3 because the literal is read in extended;
// the double 0.1 times 3 would round to 0.30000000000000004, as x + y does with its double
// arguments. Extended numbers next to 1 are 2^-63 apart, about 1.08e-19, so 1 + 1e-19 rounds up to
// 1 + 2^-63 and the subtraction leaves just that. exp(800) and 1e400 are beyond double but exist
// as intermediate values.
TEST(ExpressionTest, EvaluatesInExtendedAndRoundsOnce) {
  const ValueCase cases[] = {
      {"x*y + x^2 - 3", 2, 5, 11},
      {"-x/y", 3, 4, -0.75},
      {"x + y", 0.1, 0.2, 0.30000000000000004},
      {"0.1*3", 0, 0, 0.3},
      {"(1 + 1e-19) - 1", 0, 0, 0x1p-63},
      {"exp(800)/exp(799)", 0, 0, 2.718281828459045},
      {"2^3^2", 0, 0, 512},
      {"-2^2", 0, 0, -4},
      {"(-2)^3", 0, 0, -8},
      {"(-8)^(-1)", 0, 0, -0.125},
      {"x^0", 0, 0, 1},
      // An exponent that is more than a typed integer goes to Power, whatever it starts with.
      {"x^(2-1)", 3, 0, 3},
      {"x^(2*x)", 3, 0, 729},
      {"4^0.5", 0, 0, 2},
      {"sqrt(y)", 0, 2, 1.4142135623730951},
      {"sqrt(x)", 0, 0, 0},
      {"exp(1)", 0, 0, 2.718281828459045},
      {"exp(11350)/exp(11349)", 0, 0, 2.718281828459045},  // near the top of extended
      {"exp(-1e4000)", 0, 0, 0},
      {"ln(e^3)", 0, 0, 3},
      {"log10(1000)", 0, 0, 3},
      {"sin(pi/6)", 0, 0, 0.5},
      {"cos(pi)", 0, 0, -1},
      {"tan(pi/4)", 0, 0, 1},
      {"4*atan(1)", 0, 0, 3.141592653589793},
      {"abs(x-y)", 1, 4, 3},
      {"1e400/1e399", 0, 0, 10},
      {"x^y/x^y", 1e40, 64, 1},  // 10^2560 exists in extended
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseExpression(c.text, ExpressionKind::Derivative)(c.x, c.y), c.expected);
  }
}

// The arguments are x, x0, y0 in that order: the first call has x = x0 = 2, so exp(0) leaves y0 =
// 3, and the second has x - x0 = 1 and y0 = 1, which gives e.
TEST(ExpressionTest, ClosedFormUsesTheStartPoint) {
  const Expression curve = ParseExpression("y0*exp(x-x0)", ExpressionKind::ClosedForm);
  EXPECT_EQ(curve.ClosedFormAt(2, 2, 3), 3);
  EXPECT_EQ(curve.ClosedFormAt(1, 0, 1), 2.718281828459045);
}

TEST(ExpressionTest, ConstantUsesPiAndEAndTheFunctions) {
  // The point is arbitrary: a constant may not name x or y, and ErrorCase rows below check that
  // they are refused.
  const auto value = [](const char* text) {
    return ToDouble(ParseExpression(text, ExpressionKind::Constant).Evaluate({.x = 7, .y = 9}));
  };
  EXPECT_EQ(value("sqrt(2)/2"), 0.7071067811865476);
  // The sum is 0 only if both terms are exactly -1 and 1 in extended; an error in the last bit of
  // one would survive the cancellation and the rounding to double.
  EXPECT_EQ(value("cos(pi) + ln(e)"), 0);
}

TEST(ExpressionTest, ReadsTheLocalesDecimalSeparator) {
  // The separator is shared state that the parser reads without being handed it, so it stays in
  // force for later parses, in other tests too.
  text::SetDecimalSeparator(",");
  EXPECT_EQ(ParseExpression("1,5*x", ExpressionKind::Derivative)(2, 0), 3);
  EXPECT_EQ(ParseExpression("１，５", ExpressionKind::Derivative)(0, 0), 1.5);
  try {
    ParseExpression("1.5", ExpressionKind::Derivative);
    ADD_FAILURE() << "1.5 read with the separator ','";
  } catch (const ExpressionError& error) {
    // With ',' in force the number ends after the 1, and the point is refused as a character of
    // its own at position 2.
    EXPECT_EQ(error.message(), "2 文字目: '.' は式に使えない文字です（小数点は ','）");
  }
  // Puts the point back for the tests that run after this one in the same process. The checks
  // above do not return early, so a failed one still gets here.
  text::SetDecimalSeparator(".");
}

// The expected position is not a field of its own: it is the number the message starts with.
struct ErrorCase {
  const char* text;
  ExpressionKind kind;
  const char* message;
};

constexpr auto kF = ExpressionKind::Derivative;
constexpr auto kCurve = ExpressionKind::ClosedForm;
constexpr auto kConstant = ExpressionKind::Constant;

// Positions count characters from 1, not bytes: in （x# the full-width parenthesis takes three
// bytes, yet # is the 3rd character. Something missing at the end is reported one past the last
// character, so (x gives 3. A byte that is not valid UTF-8 counts as one character and is shown as
// U+FFFD. In 2e no digits follow the e, so it is read as the name e after the number 2. 2e4932 is
// refused because the largest extended value is about 1.19e4932.
TEST(ExpressionTest, RefusesWithPositionAndWhatWasExpected) {
  const ErrorCase cases[] = {
      {"", kF, "1 文字目: 式がありません"},
      {"   ", kF, "1 文字目: 式がありません"},
      {"(x", kF, "3 文字目: ) がありません"},
      {"(x y)", kF, "4 文字目: x と y の間に演算子がありません（掛け算は x*y と書きます）"},
      {"2x", kF, "2 文字目: 2 と x の間に演算子がありません（掛け算は 2*x と書きます）"},
      {"2e", kF, "2 文字目: 2 と e の間に演算子がありません（掛け算は 2*e と書きます）"},
      {"2(x+1)", kF, "2 文字目: 2 と ( の間に演算子がありません（掛け算は 2*( と書きます）"},
      {"x sin(x)", kF,
       "3 文字目: x と sin の間に演算子がありません（掛け算は x*sin と書きます）"},
      {"(x)(y)", kF, "4 文字目: ) と ( の間に演算子がありません（掛け算は )*( と書きます）"},
      {"x+", kF, "3 文字目: 数、変数、関数または ( がありません"},
      {"*x", kF, "1 文字目: 数、変数、関数または ( がありません"},
      {"x^*2", kF, "3 文字目: 数、変数、関数または ( がありません"},
      {"()", kF, "2 文字目: 数、変数、関数または ( がありません"},
      {"x)", kF, "2 文字目: ) に対応する ( がありません"},
      {"sin x", kF, "5 文字目: sin の後に ( がありません"},
      {"sin", kF, "4 文字目: sin の後に ( がありません"},
      {"sin(x", kF, "6 文字目: ) がありません"},
      {"x # y", kF, "3 文字目: '#' は式に使えない文字です"},
      {"（x#", kF, "3 文字目: '#' は式に使えない文字です"},
      {"ｘ＋あ", kF, "3 文字目: 'あ' は式に使えない文字です"},
      {"x+\xFF", kF, "3 文字目: '\xEF\xBF\xBD' は式に使えない文字です"},
      {"x+\x80", kF, "3 文字目: '\xEF\xBF\xBD' は式に使えない文字です"},
      {"x～", kF, "2 文字目: '~' は式に使えない文字です"},
      {"x\n", kF, "2 文字目: 'U+000A' は式に使えない文字です"},
      {"x\xE2\x80\xA8", kF, "2 文字目: 'U+2028' は式に使えない文字です"},
      {"x.5", kF, "2 文字目: x と .5 の間に演算子がありません（掛け算は x*.5 と書きます）"},
      {"x+.", kF, "3 文字目: '.' は式に使えない文字です（小数点は '.'）"},
      {"1,5", kF, "2 文字目: ',' は式に使えない文字です（小数点は '.'）"},
      {"X+1", kF,
       "1 文字目: 'X' という名前はありません（使える名前: x y pi e sqrt exp ln log10 sin cos tan "
       "atan abs）"},
      {"x*xy", kF,
       "3 文字目: 'xy' という名前はありません（使える名前: x y pi e sqrt exp ln log10 sin cos tan "
       "atan abs）"},
      {"x0+y", kF, "1 文字目: x0 はこの式では使えません（使える変数: x y）"},
      {"y0*exp(y)", kCurve, "8 文字目: y はこの式では使えません（使える変数: x x0 y0）"},
      {"sqrt(x)", kConstant,
       "6 文字目: x はこの式では使えません（使える名前: pi e sqrt exp ln log10 sin cos tan atan "
       "abs）"},
      {"1/y0", kConstant,
       "3 文字目: y0 はこの式では使えません（使える名前: pi e sqrt exp ln log10 sin cos tan atan "
       "abs）"},
      {"1e5000*x", kF, "1 文字目: 1e5000 は数として大きすぎるか小さすぎます"},
      {"x+2e4932", kF, "3 文字目: 2e4932 は数として大きすぎるか小さすぎます"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseExpression(c.text, c.kind);
      ADD_FAILURE() << "parsed";
    } catch (const ExpressionError& error) {
      EXPECT_EQ(error.message(), c.message);
      // std::stoi reads the leading digits and stops at the space, so position() is held to the
      // same number that the message shows.
      EXPECT_EQ(error.position(), std::stoi(c.message));
    }
  }
}

std::string Repeated(std::string_view part, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += part;
  return text;
}

// Gives the message of the refusal, or an empty string when the text parses. Other exceptions pass
// through and fail the calling test.
std::string ErrorOf(const std::string& text) {
  try {
    ParseExpression(text, ExpressionKind::Derivative);
  } catch (const ExpressionError& error) {
    return error.message();
  }
  return "";
}

TEST(ExpressionTest, LimitsLengthAndNesting) {
  // 500 characters pass, full-width ones counted as one each; the 501st is refused.
  const std::string longest = Repeated("ｘ+", 249) + "10";
  // 249 pairs and the two digits make 498 + 2 = 500 characters but 998 bytes, so a limit counted
  // in bytes would refuse this text.
  EXPECT_EQ(ErrorOf(longest), "");
  EXPECT_EQ(ErrorOf(longest + "0"), "501 文字目: 式が長すぎます（500 文字まで）");
  // The deepest stack the length allows: 250 operands waiting for their powers.
  EXPECT_EQ(ParseExpression("1" + Repeated("^1", 249), kF)(0, 0), 1);
  // 64 levels pass, functions' parentheses included; the 65th opening one is refused.
  EXPECT_EQ(ErrorOf(Repeated("(", 63) + "sin(x" + Repeated(")", 64)), "");
  // 64 parentheses fill positions 1 to 64 and abs takes 65 to 67, so the one too many is at 68,
  // and the refusal points there rather than at the function's name.
  EXPECT_EQ(ErrorOf(Repeated("(", 64) + "abs(x" + Repeated(")", 65)),
            "68 文字目: 括弧の入れ子が深すぎます（64 段まで）");
  // Signs cost no depth.
  EXPECT_EQ(ParseExpression(Repeated("-", 400) + "x", kF)(2, 0), 2);
}

struct FaultCase {
  const char* text;
  double x, y;
  FaultKind kind;
};

// exp(y) at 710 is about 2.2e308: it fits extended and overflows only when the result is rounded
// to double. exp(exp(10)) is about exp(22026), which already overflows extended. A nonzero number
// over 0 and 0 over 0 are different kinds.
TEST(ExpressionTest, EvaluationRaisesTheProgramsFaults) {
  const FaultCase cases[] = {
      {"1/x", 0, 1, FaultKind::DivisionByZero},
      {"x/x", 0, 1, FaultKind::InvalidOperation},
      {"sqrt(x)", -1, 0, FaultKind::SquareRootOfNegative},
      {"ln(x)", 0, 0, FaultKind::LogarithmOfNonPositive},
      {"log10(-y)", 0, 2, FaultKind::LogarithmOfNonPositive},
      {"x^0.5", -4, 0, FaultKind::PowerOfNegative},
      {"0^(-1)", 0, 0, FaultKind::DivisionByZero},
      {"0^(-0.5)", 0, 0, FaultKind::DivisionByZero},
      {"exp(y)", 0, 710, FaultKind::Overflow},           // beyond double only
      {"exp(exp(y))", 0, 10, FaultKind::Overflow},       // beyond extended
      {"10^5000", 0, 0, FaultKind::Overflow},
      {"x*y", 1e300, 1e300, FaultKind::Overflow},
      // The first fault from the left is the one raised.
      {"ln(x) + 1/y", 0, 0, FaultKind::LogarithmOfNonPositive},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Parsing stays outside the try block: even 0^(-1), which has no variables, must parse without
    // a fault and raise it only when evaluated.
    const Expression f = ParseExpression(c.text, kF);
    try {
      f(c.x, c.y);
      ADD_FAILURE() << "no fault";
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.kind(), c.kind) << fault.message();
    }
  }
}

// The texts must differ from each other, since the route comparison keeps only a fault's message
// and could not tell apart two kinds that shared one.
TEST(ExpressionTest, DomainFaultsHaveTheirOwnMessages) {
  EXPECT_EQ(FaultMessage(FaultKind::SquareRootOfNegative), "負の数の平方根");
  EXPECT_EQ(FaultMessage(FaultKind::LogarithmOfNonPositive), "0 以下の数の対数");
  EXPECT_EQ(FaultMessage(FaultKind::PowerOfNegative), "負の数の整数でない累乗");
}

}  // namespace
}  // namespace odestep
