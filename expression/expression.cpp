#include "expression/expression.h"

#include <array>
#include <memory>
#include <string>

#include "expression/elementary.h"

namespace odestep {

ExpressionError::ExpressionError(int32_t position, std::string_view reason)
    : position_(position),
      message_(std::to_string(position) + " 文字目: " + std::string(reason)) {}

ExpressionError::ExpressionError(std::string_view box, const ExpressionError& error)
    : position_(error.position_), message_(std::string(box) + error.message_) {}

namespace {

// Operands waiting on the stack: at most one per two characters of a text within the limit.
constexpr size_t kStackSize = kMaxExpressionLength / 2 + 1;

// Uninitialised room for a value: the stack is filled before it is read, and clearing 251
// slots would cost more than a short expression's whole evaluation.
union Slot {
  Slot() {}
  Extended value;
};

Extended Apply(Operation operation, Extended a) {
  switch (operation) {
    case Operation::Negate: return -a;
    case Operation::Sqrt: return elementary::SquareRoot(a);
    case Operation::Exp: return elementary::Exp(a);
    case Operation::Ln: return elementary::Ln(a);
    case Operation::Log10: return elementary::Log10(a);
    case Operation::Sin: return elementary::Sin(a);
    case Operation::Cos: return elementary::Cos(a);
    case Operation::Tan: return elementary::Tan(a);
    case Operation::Atan: return elementary::Atan(a);
    case Operation::Abs: return elementary::Abs(a);
    default: break;
  }
  __builtin_unreachable();  // the parser emits only the operations above as unary
}

Extended Apply(Operation operation, Extended a, Extended b) {
  switch (operation) {
    case Operation::Add: return a + b;
    case Operation::Subtract: return a - b;
    case Operation::Multiply: return a * b;
    case Operation::Divide: return a / b;
    case Operation::Power: return elementary::Power(a, b);
    default: break;
  }
  __builtin_unreachable();
}

bool IsBinary(Operation operation) {
  return operation >= Operation::Add && operation <= Operation::Power;
}

}  // namespace

Extended Expression::Evaluate(const ExpressionArguments& at) const {
  std::array<Slot, kStackSize> stack;
  size_t top = 0;  // slots in use
  const auto push = [&](Extended value) { std::construct_at(&stack[top++].value, value); };
  for (const Instruction& step : code_) {
    switch (step.operation) {
      case Operation::Number: push(numbers_[step.number]); break;
      case Operation::X: push(at.x); break;
      case Operation::Y: push(at.y); break;
      case Operation::X0: push(at.x0); break;
      case Operation::Y0: push(at.y0); break;
      case Operation::Pi: push(elementary::Pi()); break;
      case Operation::E: push(elementary::E()); break;
      case Operation::IntegerPower:
        stack[top - 1].value = elementary::IntegerPower(stack[top - 1].value, step.power);
        break;
      default:
        if (IsBinary(step.operation)) {
          --top;
          stack[top - 1].value = Apply(step.operation, stack[top - 1].value, stack[top].value);
        } else {
          stack[top - 1].value = Apply(step.operation, stack[top - 1].value);
        }
    }
  }
  return stack[0].value;
}

std::string Expression::Describe() const {
  std::vector<std::string> stack;
  static constexpr const char* kNames[] = {
      "", "x", "y", "x0", "y0", "pi", "e", "+", "-", "*", "/", "^",
      "-", "sqrt", "exp", "ln", "log10", "sin", "cos", "tan", "atan", "abs", "^"};
  for (const Instruction& step : code_) {
    const std::string name = kNames[static_cast<size_t>(step.operation)];
    if (step.operation == Operation::Number) {
      stack.push_back(number_texts_[step.number]);
    } else if (step.operation == Operation::IntegerPower) {
      const std::string& n = number_texts_[step.number];
      stack.back() = "(^ " + stack.back() + " " + (step.power < 0 ? "(- " + n + ")" : n) + ")";
    } else if (step.operation < Operation::Add) {
      stack.push_back(name);
    } else if (IsBinary(step.operation)) {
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
