#pragma once

// Exact derivatives of typed expressions by symbolic differentiation: the derivative is itself
// an Expression, run by the same evaluator in the same arithmetic (every operation in checked
// extended, the value rounded once to double), so Newton's method and the Jacobian's
// eigenvalues see the derivative as exactly as f itself is computed.
//
// The rules, u and v being sub-expressions and u' their derivatives:
//   u^n (n typed integer)  n·u^(n−1)·u'            sqrt(u)  u' / (2·sqrt(u))
//   u^c (c free of the name) c·u^(c−1)·u'           ln(u)    u' / u
//   u^v                     u^v·(v'·ln(u) + v·u'/u)  log10(u) u' / (u·ln(10))
//   exp(u)  exp(u)·u'       sin(u)  cos(u)·u'       cos(u)   −sin(u)·u'
//   tan(u)  (1 + tan(u)^2)·u'                        atan(u)  u' / (1 + u^2)
//   abs(u)  (u / abs(u))·u'                          u/v      u'/v − u·v'/v^2
// Only the trivial is folded (0·u, 1·u, u + 0, u − 0, 0 − u, u/1, 0/u, u^1, u^0), so that the
// derivative stays about as cheap as f: "x^3" by x gives (* 3 (^ x 2)), "sin(y)" by x gives 0.
//
// Where the derivative does not exist the evaluation raises Fault NoDerivative: each division
// the differentiation brings in guards its divisor, so abs'(0) and sqrt'(0) fault so rather
// than dividing by zero. The derivative does not repeat f's own domain (ln'(u) = 1/u is defined
// for u < 0, where ln is not): a caller evaluates f at the point first, as Newton's method does.
//
// A text near the length limit may give a derivative too large for the compiled form; it is
// refused with ExpressionError "1 文字目: 式が複雑すぎます".

#include <cstdint>
#include <vector>

#include "expression/expression.h"

namespace odestep {

// The name to differentiate by, as the place it takes among the values the evaluator reads
// (ExpressionArguments, SystemArguments): x, then y, or the components y1 … y4 of a system
// (y and y' of y'' = f(x, y, y') are the components 0 and 1).
inline constexpr int32_t kByX = 0;
inline constexpr int32_t kByY = 1;
constexpr int32_t ByComponent(int32_t index) { return 1 + index; }

// Throws ExpressionError (see above).
Expression Derivative(const Expression& f, int32_t by);

// ∂f/∂y of one equation f(x, y).
inline Expression PartialY(const Expression& f) { return Derivative(f, kByY); }

// The Jacobian of a typed system: entry (i, j) is ∂f_i/∂y_j, each its own expression, read by
// AtArguments from the same array as the system's sides.
class SystemJacobian {
 public:
  explicit SystemJacobian(const TypedSystem& system);
  int32_t size() const { return size_; }
  const Expression& Entry(int32_t row, int32_t column) const {
    return entries_[static_cast<size_t>(row * size_ + column)];
  }

 private:
  int32_t size_;
  std::vector<Expression> entries_;
};

}  // namespace odestep
