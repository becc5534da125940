#include "expression/expression.h"

#include <array>
#include <cstring>
#include <string>

#include "expression/operations.h"

namespace odestep {

ExpressionError::ExpressionError(int32_t position, std::string_view reason)
    : position_(position),
      message_(std::to_string(position) + " 文字目: " + std::string(reason)) {}

namespace {

using expression_detail::Apply;
using expression_detail::IsBinary;
using expression_detail::kArgumentRegisters;
using expression_detail::kMaxRegisters;

// Uninitialised room for a value: each register is written before it is read, and clearing
// them all would cost more than a short expression's whole evaluation.
union Slot {
  Slot() {}
  Extended value;
};
static_assert(sizeof(Slot) == sizeof(Extended));

using Registers = std::array<Slot, kMaxRegisters>;

// The registers after the arguments: the constants, copied as bytes (on the x87 route that
// spares a load and a store through the unit each), then the steps.
Extended Run(Slot* registers, const std::vector<RegisterStep>& steps,
             const std::vector<Extended>& constants, uint16_t result) {
  if (!constants.empty()) {
    std::memcpy(static_cast<void*>(registers + kArgumentRegisters), constants.data(),
                constants.size() * sizeof(Extended));
  }
  for (const RegisterStep& step : steps) {
    registers[step.target].value =
        Apply(step.operation, registers[step.left].value, registers[step.right].value);
  }
  return registers[result].value;
}

}  // namespace

Extended Expression::Evaluate(const ExpressionArguments& at) const {
  Registers registers;
  registers[0].value = at.x;
  registers[1].value = at.y;
  registers[2].value = at.x0;
  registers[3].value = at.y0;
  return Run(registers.data(), steps_, constants_, result_);
}

Extended Expression::EvaluateAt(double x, double y) const {
  Registers registers;
  registers[0].value = x;
  registers[1].value = y;
  if (uses_start_) {
    registers[2].value = 0.0;
    registers[3].value = 0.0;
  }
  return Run(registers.data(), steps_, constants_, result_);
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
