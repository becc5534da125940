// Differentiation on a tree: the postfix code is read into a tree, the tree of the derivative
// is built beside it (sharing the subtrees of f it needs), and that tree is written out as
// postfix code again and compiled like any parse.

#include "expression/derivative.h"

#include <string>
#include <vector>

#include "expression/compiled.h"
#include "text/number_text.h"

namespace odestep {
namespace {

// Children are indices into nodes_, with -1 for none: a leaf has neither, a function of one
// argument has just left. Indices stay valid when nodes_ grows, which pointers would not.
struct Node {
  Operation operation;
  int32_t left = -1;
  int32_t right = -1;
  uint16_t number = 0;  // as in Instruction
  int8_t power = 0;
};

class Differentiator {
 public:
  Differentiator(const std::vector<Extended>& numbers, const std::vector<std::string>& texts)
      : numbers_(numbers), texts_(texts) {}

  // The tree of the code; its root.
  int32_t Read(const std::vector<Instruction>& code) {
    std::vector<int32_t> stack;
    for (const Instruction& step : code) {
      Node node{step.operation, -1, -1, step.number, step.power};
      if (expression_detail::IsBinary(step.operation)) {
        // The right operand was pushed last, so it comes off first: for x y - the top is y, which
        // becomes right, and x becomes left.
        node.right = stack.back();
        stack.pop_back();
        node.left = stack.back();
        stack.pop_back();
      } else if (step.operation >= Operation::Negate && step.operation != Operation::Component) {
        // One-argument operations sort from Negate onward. Component sorts there too but reads an
        // argument, so the test above leaves it a leaf.
        node.left = stack.back();
        stack.pop_back();
      }
      stack.push_back(Add(node));
    }
    return stack.back();
  }

  int32_t By(int32_t root, int32_t by) {
    by_ = by;
    return D(root);
  }

  // Children go before their operation, left first, the order Read expects. A subtree shared by
  // several parents is written once for each, so the code can be longer than the tree has nodes;
  // nodes not reached from root are left out.
  void Write(int32_t root, std::vector<Instruction>& code) const {
    const Node& node = nodes_[static_cast<size_t>(root)];
    if (node.left >= 0) Write(node.left, code);
    if (node.right >= 0) Write(node.right, code);
    code.push_back({node.operation, node.number, node.power});
  }

  std::vector<Extended>& numbers() { return numbers_; }
  std::vector<std::string>& texts() { return texts_; }

 private:
  int32_t Add(const Node& node) {
    nodes_.push_back(node);
    return static_cast<int32_t>(nodes_.size() - 1);
  }
  const Node& At(int32_t n) const { return nodes_[static_cast<size_t>(n)]; }

  int32_t Integer(int32_t value) {
    numbers_.push_back(Extended(value));
    texts_.push_back(text::Format("%d", {value}));
    return Add({Operation::Number, -1, -1, static_cast<uint16_t>(numbers_.size() - 1)});
  }
  bool Is(int32_t n, int32_t value) const {
    return At(n).operation == Operation::Number && numbers_[At(n).number] == Extended(value);
  }
  int32_t Zero() { return zero_ >= 0 ? zero_ : (zero_ = Integer(0)); }
  int32_t One() { return one_ >= 0 ? one_ : (one_ = Integer(1)); }

  // The operations of the derivative, with the trivial folded.
  int32_t Unary(Operation operation, int32_t a) { return Add({operation, a}); }
  int32_t Negate(int32_t a) { return Is(a, 0) ? a : Unary(Operation::Negate, a); }
  int32_t Sum(int32_t a, int32_t b) {
    if (Is(a, 0)) return b;
    if (Is(b, 0)) return a;
    return Add({Operation::Add, a, b});
  }
  int32_t Difference(int32_t a, int32_t b) {
    if (Is(b, 0)) return a;
    if (Is(a, 0)) return Negate(b);
    return Add({Operation::Subtract, a, b});
  }
  int32_t Product(int32_t a, int32_t b) {
    if (Is(a, 0) || Is(b, 0)) return Zero();
    if (Is(a, 1)) return b;
    if (Is(b, 1)) return a;
    return Add({Operation::Multiply, a, b});
  }
  // A division the differentiation brings in: where its divisor is 0 there is no derivative.
  int32_t Quotient(int32_t a, int32_t b) {
    // Tested first so that a vanished term brings no guard: with a = 0 the result is 0 even where
    // b is 0.
    if (Is(a, 0)) return Zero();
    if (Is(b, 1)) return a;
    return Add({Operation::Divide, a, Unary(Operation::NonZero, b)});
  }
  int32_t IntegerPower(int32_t base, int32_t n) {
    if (n == 0) return One();
    if (n == 1) return base;
    // This node serves for its number slot, whose text shows the exponent without its sign, while
    // power carries the sign: for n = -2 the text is 2 and power is -2.
    const int32_t magnitude = Integer(n < 0 ? -n : n);
    return Add({Operation::IntegerPower, base, -1, At(magnitude).number, static_cast<int8_t>(n)});
  }

  // Whether the value of the argument the node reads is the one differentiated by.
  bool IsTheName(const Node& node) const {
    switch (node.operation) {
      case Operation::X: return by_ == 0;
      case Operation::Y: return by_ == 1;
      case Operation::X0: return by_ == 2;
      case Operation::Y0: return by_ == 3;
      // Component 0 has place 1, the same as y, and component 1 shares place 2 with x0, so what
      // by_ means depends on whether the code reads components.
      case Operation::Component: return by_ == 1 + node.number;
      default: return false;
    }
  }

  int32_t D(int32_t n) {
    // A copy, not a reference: the recursive calls append to nodes_, and its reallocation would
    // leave a reference dangling.
    const Node node = At(n);
    if (node.left < 0) return IsTheName(node) ? One() : Zero();
    const int32_t u = node.left;
    const int32_t du = D(u);
    if (node.right >= 0) return Binary(n, node, du, D(node.right));
    if (Is(du, 0)) return Zero();
    return Product(Outer(n, node, u), du);
  }

  // d(u op v) from du and dv.
  int32_t Binary(int32_t n, const Node& node, int32_t du, int32_t dv) {
    const int32_t u = node.left;
    const int32_t v = node.right;
    switch (node.operation) {
      case Operation::Add: return Sum(du, dv);
      case Operation::Subtract: return Difference(du, dv);
      case Operation::Multiply: return Sum(Product(du, v), Product(u, dv));
      case Operation::Divide:
        // By y, x / y has du = 0 and dv = 1: the first quotient folds to 0, the second is x /
        // nonzero(y^2), and Difference turns 0 - b into a negation.
        return Difference(Quotient(du, v), Quotient(Product(u, dv), IntegerPower(v, 2)));
      default: break;  // Power
    }
    // An exponent free of the name avoids the logarithm below, which faults for u ≤ 0: x^1.5 by x
    // becomes 1.5 * x^(1.5 - 1), which has a value at x = 0 too.
    if (Is(dv, 0)) {
      const int32_t lowered = Add({Operation::Power, u, Difference(v, One())});
      return Product(Product(v, lowered), du);
    }
    const int32_t log = Unary(Operation::Ln, u);
    // The node n is reused as the factor u^v. For 2^x by x, du = 0 drops the quotient and leaves
    // 2^x * ln(2).
    return Product(n, Sum(Product(dv, log), Quotient(Product(v, du), u)));
  }

  // The derivative of a function of one argument at u, to be multiplied by du.
  int32_t Outer(int32_t n, const Node& node, int32_t u) {
    switch (node.operation) {
      case Operation::Negate: return Integer(-1);
      case Operation::NonZero: return One();
      case Operation::IntegerPower:
        return Product(Integer(node.power), IntegerPower(u, node.power - 1));
      case Operation::Sqrt: return Quotient(One(), Product(Integer(2), n));
      case Operation::Exp: return n;
      case Operation::Ln: return Quotient(One(), u);
      case Operation::Log10:
        return Quotient(One(), Product(u, Unary(Operation::Ln, Integer(10))));
      case Operation::Sin: return Unary(Operation::Cos, u);
      case Operation::Cos: return Negate(Unary(Operation::Sin, u));
      case Operation::Tan: return Sum(One(), IntegerPower(n, 2));
      case Operation::Atan: return Quotient(One(), Sum(One(), IntegerPower(u, 2)));
      case Operation::Abs: return Quotient(u, n);
      default: break;
    }
    // Each one-argument operation needs a case above; one without it would run into undefined
    // behaviour here, with no fault raised.
    __builtin_unreachable();
  }

  std::vector<Node> nodes_;
  std::vector<Extended> numbers_;
  std::vector<std::string> texts_;
  int32_t zero_ = -1;
  int32_t one_ = -1;
  int32_t by_ = 0;
};

}  // namespace

Expression Derivative(const Expression& f, int32_t by) {
  // The differentiator copies f's number tables and appends to the copies, so the indices in f's
  // code hold in the derivative and f stays unchanged.
  Differentiator differentiator(f.numbers_, f.number_texts_);
  const int32_t root = differentiator.By(differentiator.Read(f.code_), by);
  Expression derivative;
  differentiator.Write(root, derivative.code_);
  derivative.numbers_ = std::move(differentiator.numbers());
  derivative.number_texts_ = std::move(differentiator.texts());
  derivative.compiled_ = expression_detail::Compile(derivative.code_, derivative.numbers_);
  return derivative;
}

SystemJacobian::SystemJacobian(const TypedSystem& system) : size_(system.size()) {
  for (const Expression& side : system.right_sides) {
    for (int32_t column = 0; column < size_; ++column) {
      // Stored row by row, as Entry indexes them: with size 2, the derivative of side 1 by
      // component 0 is at 1 * 2 + 0 = 2.
      entries_.push_back(Derivative(side, ByComponent(column)));
    }
  }
}

}  // namespace odestep
