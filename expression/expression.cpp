/*
 * Evaluates compiled expressions and turns their postfix code back into text. The evaluators pass
 * their inputs as one array, and Evaluation walks the steps, handing each result to the next step
 * and keeping aside those marked for later use. Inputs may be double or extended, but intermediate
 * results are extended either way. The text comes from the postfix code, not from the compiled
 * steps. The check on the number of calls stands apart from evaluation and reports an excess as an
 * ExpressionError with its position.
 */
#include "expression/expression.h"

#include <array>
#include <string>

#include "expression/compiled.h"
#include "text/number_text.h"

namespace odestep {

ExpressionError::ExpressionError(int32_t position, std::string_view reason)
    : position_(position),
      message_(std::to_string(position) + " 文字目: " + std::string(reason)) {}

ExpressionError::ExpressionError(std::string_view box, const ExpressionError& error)
    : position_(error.position_), message_(std::string(box) + error.message_) {}

namespace expression_detail {
namespace {

// Uninitialised room for a kept value: each is written before it is read, and clearing them
// all would cost more than a short expression's whole evaluation.
union Slot {
  Slot() {}
  Extended value;
};

template <class Argument>
class Evaluation {
 public:
  Evaluation(const CompiledExpression& compiled, const Argument* arguments)
      : compiled_(compiled), arguments_(arguments) {}

  Extended Run() {
    Extended previous = 0.0;
    for (const CompiledStep& step : compiled_.steps) {
      // Both operands are read before previous is overwritten. The right one is read for
      // one-argument operations too, so it must name a readable source there as well.
      previous = Apply(step.operation, Read(step.left, previous), Read(step.right, previous));
      if (step.keep != CompiledStep::kNotKept) kept_[step.keep].value = previous;
    }
    // The result is an operand of its own, so with no steps at all it can still name an argument
    // or a constant directly.
    return Read(compiled_.result, previous);
  }

 private:
  Extended Read(Operand operand, Extended previous) const {
    switch (operand.source) {
      case Source::Previous: return previous;
      case Source::Argument: return arguments_[operand.index];
      case Source::Double: return compiled_.doubles[operand.index];
      case Source::Constant: return compiled_.constants[operand.index];
      case Source::Kept: break;
    }
    return kept_[operand.index].value;
  }

  const CompiledExpression& compiled_;
  const Argument* arguments_;
  std::array<Slot, kMaxKept> kept_;
};

}  // namespace
}  // namespace expression_detail

Extended Expression::Evaluate(const ExpressionArguments& at) const {
  // This order matches the places Derivative differentiates by: 0 is x, 1 is y, 2 is x0, 3 is y0.
  // Changing one without the other would differentiate by the wrong name.
  const Extended arguments[] = {at.x, at.y, at.x0, at.y0};
  return expression_detail::Evaluation<Extended>(compiled_, arguments).Run();
}

Extended Expression::EvaluateAt(double x, double y, double x0, double y0) const {
  const double arguments[] = {x, y, x0, y0};
  return expression_detail::Evaluation<double>(compiled_, arguments).Run();
}

double Expression::AtArguments(const double* arguments) const {
  return ToDouble(expression_detail::Evaluation<double>(compiled_, arguments).Run());
}

Extended Expression::EvaluateArguments(const Extended* arguments) const {
  return expression_detail::Evaluation<Extended>(compiled_, arguments).Run();
}

void CheckReferenceCalls(const Expression& f) { CheckReferenceCalls({&f}); }

void CheckReferenceCalls(const std::vector<const Expression*>& sides) {
  size_t calls = 0;
  for (const Expression* side : sides) {
    const std::vector<int32_t>& positions = side->call_positions_;
    // The sides share one allowance. If it were 10 and the sides had 6 and 7 calls, left would be
    // 4 at the second side, and positions[4], its fifth call, is the first one too many.
    const size_t left = static_cast<size_t>(kMaxReferenceCalls) - calls;
    if (positions.size() <= left) {
      calls += positions.size();
      continue;
    }
    throw ExpressionError(positions[left],
                          text::Format("真の解がないときは、関数と ^ を合わせて %d 個までにしてください"
                                       "（参照解の計算に時間がかかりすぎます）",
                                       {kMaxReferenceCalls}));
  }
}

std::string Expression::Describe() const {
  std::vector<std::string> stack;
  // Indexed by the value of Operation, so the entries must keep the order of that enumeration.
  static constexpr const char* kNames[] = {
      "", "x", "y", "x0", "y0", "pi", "e", "+", "-", "*", "/", "^",
      "-", "sqrt", "exp", "ln", "log10", "sin", "cos", "tan", "atan", "abs", "^", "y", "nonzero"};
  for (const Instruction& step : code_) {
    const std::string name = kNames[static_cast<size_t>(step.operation)];
    if (step.operation == Operation::Number) {
      stack.push_back(number_texts_[step.number]);
    } else if (step.operation == Operation::Component) {
      stack.push_back(std::string("y") + static_cast<char>('1' + step.number));
    } else if (step.operation == Operation::IntegerPower) {
      const std::string& n = number_texts_[step.number];
      // The text holds the magnitude, so the sign comes from power: x with power -2 gives (^ x (-
      // 2)).
      stack.back() = "(^ " + stack.back() + " " + (step.power < 0 ? "(- " + n + ")" : n) + ")";
    } else if (step.operation < Operation::Add) {
      stack.push_back(name);
    } else if (expression_detail::IsBinary(step.operation)) {
      // The second operand is on top, so x y - becomes (- x y).
      std::string b = std::move(stack.back());
      stack.pop_back();
      stack.back() = "(" + name + " " + stack.back() + " " + b + ")";
    } else {
      stack.back() = "(" + name + " " + stack.back() + ")";
    }
  }
  return stack.empty() ? std::string() : stack.back();
}

}  // namespace odestep
