#pragma once

// A typed equation: the right-hand side f(x, y), or a closed form y(x) that may use the start
// point x0, y0. The text is parsed once into postfix code and compiled into steps; evaluating
// runs the steps with the checked extended arithmetic, so every operation raises the
// program's faults.
//
// Grammar (blanks anywhere between tokens):
//   sum     = product { ("+" | "-") product }
//   product = unary { ("*" | "/") unary }
//   unary   = { "+" | "-" } power          a sign binds below ^:  -x^2 is -(x^2)
//   power   = primary [ "^" unary ]        right-associative:     2^3^2 is 2^(3^2) = 512
//   primary = number | name | function "(" sum ")" | "(" sum ")"
// Numbers are the program's number text (text/number_text.h) with the locale's decimal
// separator: 12, 0.5, .5, 1e-3, 2.5E+4. Names: x y pi e in f(x, y); x x0 y0 pi e in a closed
// form; pi e alone in a constant (a coefficient typed as sqrt(2)/2); x y1 … y4 pi e in a
// system's side, x y y' pi e in y'' = f (ParseSystem below). Functions: sqrt exp ln
// log10 sin cos tan atan abs (elementary.h). Nothing multiplies implicitly: 2x, 2(x+1), (x)(y)
// and x sin(x) are errors that show how to write the product.
// Full-width digits, letters, operators, parentheses and blanks read as their ASCII forms, and
// so do × ÷ and − (U+2212): "２×ｘ−１" is 2*x-1.
//
// Errors: an ExpressionError with the position of the offending character, counted in Unicode
// code points from 1 (a full-width or Japanese character is one; a byte that is not UTF-8 is one
// of its own; a combining mark is one more), and what was expected there:
//   "(x"      -> 3 文字目: ) がありません
//   "2x"      -> 2 文字目: 2 と x の間に演算子がありません（掛け算は 2*x と書きます）
//   "x+"      -> 3 文字目: 数、変数、関数または ( がありません
//   "x\n"     -> 2 文字目: 'U+000A' は式に使えない文字です (a control character by its code)
// At most 500 characters and 64 levels of parentheses (a function's included); each limit
// has its own message.
//
// Work: without a closed form the reference solution evaluates f some 50,000 times a
// calculation, and a function or ^ costs 20 to 150 times an addition. Such an f may call at
// most 16 in all, each function name and each ^ counting one (x^2 and abs too); the 17th is
// refused where it stands (CheckReferenceCalls). A closed form lifts the limit.
//   "sin(x)^2 + exp(-x*y)"  -> 3 calls: sin, ^, exp
//   "x^x^…^x" (200 x's)     -> 34 文字目: 真の解がないときは、関数と ^ を合わせて 16 個までに
//                              してください（参照解の計算に時間がかかりすぎます）
//                              (at its 17th ^: its reference took 7 s, that of 16 ^ takes 0.6 s)
//
// Rounding, as in the built-in equations, where every f rounds once to double: numbers are read
// once into the extended format (0.1 keeps 64 bits, not 53); pi and e are the extended
// constants; x, y, x0, y0 arrive as doubles; every operation and function is computed in
// extended, and only the value of the whole expression is rounded to double, once:
//   "-x/y" at (3, 4)        -> -0.75, bit for bit DerivFunc(Equation::Circle, 3, 4)
//   "x + y" at (0.1, 0.2)   -> 0.30000000000000004 (the two doubles' exact sum, rounded once)
//   "0.1*3"                 -> 0.3 (in double arithmetic 0.1*3 is 0.30000000000000004)
//   "(1 + 1e-19) - 1"       -> 1.0842021724855044e-19 (the sum keeps 64 bits before the
//                              difference; in double it would be 0)
//   "exp(800)/exp(799)"     -> 2.718281828459045 (e^800 exists in extended, not in double)
// Faults during evaluation: Overflow when the value of f leaves the double range (or an
// intermediate the extended one), DivisionByZero, and the domain faults of elementary.h.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "extended/extended.h"

namespace odestep {

// Which names a text may use.
enum class ExpressionKind {
  Derivative,   // f(x, y): x, y
  ClosedForm,   // y(x): x, x0, y0
  Constant,     // a number: no variables
  System,       // one right-hand side of a system (ParseSystem): x, y1 … its size
  SecondOrder,  // f(x, y, y') of y'' = f (ParseSystem): x, y, y'
};

// A character as the grammar reads it: full-width ASCII, the ideographic space, × ÷ and −
// (U+2212) as their ASCII forms; any other character as it is. Readers of texts that hold
// expressions fold their own separators the same way.
char32_t AsciiForm(char32_t code);

inline constexpr int32_t kMaxExpressionLength = 500;  // characters
inline constexpr int32_t kMaxExpressionNesting = 64;  // levels of parentheses
inline constexpr int32_t kMaxReferenceCalls = 16;     // functions and ^, without a closed form

// The refusal of a typed text: not a fault of the arithmetic but of the input.
class ExpressionError : public std::exception {
 public:
  // `reason` is what follows "N 文字目: ".
  ExpressionError(int32_t position, std::string_view reason);
  // The same error told of a named box: "真の解: 3 文字目: ) がありません".
  ExpressionError(std::string_view box, const ExpressionError& error);

  int32_t position() const noexcept { return position_; }  // from 1, in characters
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  int32_t position_;
  std::string message_;
};

// The values of the names; a derivative ignores x0 and y0, a closed form y.
struct ExpressionArguments {
  Extended x;
  Extended y;
  Extended x0 = 0.0;
  Extended y0 = 0.0;
};

// One step of the postfix code.
enum class Operation : uint8_t {
  Number, X, Y, X0, Y0, Pi, E,
  Add, Subtract, Multiply, Divide, Power,
  Negate, Sqrt, Exp, Ln, Log10, Sin, Cos, Tan, Atan, Abs,
  IntegerPower,  // ^ with a typed integer exponent of at most 64: the same bits, by squaring
  Component,     // a system's component, its index from 0 in `number`: y1 is 0, y' is 1
  NonZero,       // its argument, or Fault NoDerivative at 0: only in a derivative (derivative.h)
};

struct Instruction {
  Operation operation;
  uint16_t number = 0;  // which number, for Number and IntegerPower
  int8_t power = 0;     // the exponent, for IntegerPower
};

// The compiled form, inside expression/ (compiled.h).
namespace expression_detail {

// Where an operand of a compiled step is read. Keeping the value of the step before apart
// from the others spares a store and a load of an 80-bit value, which cost more than the
// operation on the x87 unit; so does reading x, y and most typed numbers as the doubles they
// are.
enum class Source : uint8_t {
  Previous,  // the value of the step before
  Argument,  // x, y, x0, y0
  Double,    // a constant that a double holds exactly
  Constant,  // any other constant
  Kept,      // the value of an earlier step, kept for a later one
};

struct Operand {
  Source source = Source::Previous;
  uint16_t index = 0;
};

// One step of the compiled form: operation(left, right); a function of one argument ignores
// right.
struct CompiledStep {
  Operation operation;
  Operand left;
  Operand right;
  uint16_t keep;  // where a later step reads the value, or kNotKept
  static constexpr uint16_t kNotKept = UINT16_MAX;
};

struct CompiledExpression {
  std::vector<CompiledStep> steps;
  std::vector<Extended> constants;
  std::vector<double> doubles;
  Operand result;  // Previous: the last step's value
};

}  // namespace expression_detail

class Expression {
 public:
  // The value in extended, unrounded (the reference solution works on it).
  Extended Evaluate(const ExpressionArguments& at) const;

  // f(x, y) rounded once to double: a right-hand side for the step methods.
  double operator()(double x, double y) const { return ToDouble(EvaluateAt(x, y, 0.0, 0.0)); }

  // y(x) of a closed form through the start point, rounded once.
  double ClosedFormAt(double x, double x0, double y0) const {
    return ToDouble(EvaluateAt(x, 0.0, x0, y0));
  }

  // A system's right-hand side at x and the components, rounded once: `arguments` holds x, then
  // y1 … y_size (SystemArguments). Every side of a system reads the same array.
  double AtArguments(const double* arguments) const;
  Extended EvaluateArguments(const Extended* arguments) const;

  // The parse as a fully parenthesised prefix form, numbers as typed (in ASCII):
  //   "-x^2+1" -> (+ (- (^ x 2)) 1)     "sin(2*pi)" -> (sin (* 2 pi))
  std::string Describe() const;

  // The parse as postfix code, for a reader that computes the value in another arithmetic
  // (the tableau's exact fractions). A Number's text is ASCII with the locale's separator.
  const std::vector<Instruction>& Postfix() const { return code_; }
  const std::string& NumberText(uint16_t number) const { return number_texts_[number]; }

 private:
  friend class ExpressionParser;
  friend Expression Derivative(const Expression& f, int32_t by);
  friend void CheckReferenceCalls(const Expression& f);
  friend void CheckReferenceCalls(const std::vector<const Expression*>& sides);

  Extended EvaluateAt(double x, double y, double x0, double y0) const;

  // The parse as typed, for Describe: postfix code over the numbers.
  std::vector<Instruction> code_;
  std::vector<Extended> numbers_;
  std::vector<std::string> number_texts_;
  // Where each function name and each ^ stands, in the order of the text.
  std::vector<int32_t> call_positions_;

  // The same computation with every operand read from where it lies instead of pushed, powers
  // with small integer exponents spelt out as their multiplications, and the operations on
  // numbers alone done once here: each operation that remains is the one the parse names, on
  // the same values in the same order, so the value and the first fault are the same.
  expression_detail::CompiledExpression compiled_;
};

// Parse a text; throws ExpressionError.
Expression ParseExpression(std::string_view text, ExpressionKind kind);

// Throws ExpressionError at the first call beyond kMaxReferenceCalls (see Work above).
void CheckReferenceCalls(const Expression& f);
// The same for a system: the reference evaluates every side at each of its substeps, so the
// calls of all sides count together, in the order of the text.
void CheckReferenceCalls(const std::vector<const Expression*>& sides);

// A typed system: up to kMostSystemComponents right-hand sides separated by ";", each naming x
// and y1 … y_n, or one second-order equation "y'' = f(x, y, y')" (' or ′ for a prime), taken as
// the system y1 = y, y2 = y' with y1' = y2, y2' = f. Positions count from the start of the
// whole text, blanks and separators included; each side keeps the 500-character limit:
//   "y2; -y1"          -> y1' = y2, y2' = -y1
//   "y'' = -y - 0.1*y'" -> y1' = y2, y2' = -y1 - 0.1*y2 (y is y1, y' is y2)
//   "y2; -y3"          -> 6 文字目: y3 はこの式では使えません（この連立方程式は 2 成分です。使える変数: x y1 y2）
//   "y1; ; y1"         -> 4 文字目: 式がありません
inline constexpr int32_t kMostSystemComponents = 4;
inline constexpr int32_t kSystemArgumentCount = kMostSystemComponents + 1;  // x and the components

struct TypedSystem {
  std::vector<Expression> right_sides;  // y1' … y_n'
  bool second_order = false;
  int32_t size() const { return static_cast<int32_t>(right_sides.size()); }
};

// Throws ExpressionError.
TypedSystem ParseSystem(std::string_view text);

// A quantity over a system's names, such as an invariant E: x and y1 … y_n, or x, y and y' for
// a second-order equation. Throws ExpressionError.
//   "y'^2/2 - cos(y)" of "y'' = -sin(y)"  -> (- (/ (^ y2 2) 2) (cos y))
Expression ParseSystemQuantity(std::string_view text, const TypedSystem& system);

// Whether a text of the equation's box is a system: it holds ";", starts with "y''", or names a
// component y1 … y4 (folded as the grammar folds). Anything else is one equation f(x, y).
bool IsSystemText(std::string_view text);

// A text that holds one part per component, separated by ";" (closed forms, start values):
// each part's text and the position of its first character in the whole text, counted as
// ExpressionError counts. "1; 0" -> {"1", 1}, {" 0", 3}.
struct TextPart {
  std::string text;
  int32_t position;
};
std::vector<TextPart> SplitParts(std::string_view text);

// Parses one part of such a text, its errors counted from the start of the whole text.
Expression ParseExpressionPart(const TextPart& part, ExpressionKind kind);

}  // namespace odestep
