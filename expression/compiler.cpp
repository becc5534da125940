// From the postfix parse to the compiled form of expression.h. The postfix stack is walked
// once at compile time, holding where each waiting value will lie instead of the value; an
// operation then becomes one step that reads its operands where they lie. Its value and its
// faults stay those of the parse:
// - an operation on constants is done here when it raises no fault; one that faults stays a
//   step, so the fault comes at its turn;
// - x^n for an integer |n| ≤ 64 becomes the multiplications elementary::IntegerPower would
//   make, in its order (the first one, 1 × x, is exact and left out);
// - x^0 is 1, as elementary::Power makes it, though x is still computed for its faults.

#include <optional>
#include <vector>

#include "expression/compiled.h"
#include "fault/fault.h"

namespace odestep::expression_detail {
namespace {

enum class Bank : uint8_t { Argument, Constant, Temporary };

// Where a value lies while compiling; each bank is numbered from 0. A temporary is the value of
// a step, its number reused once that value is used up.
struct Place {
  Bank bank;
  uint16_t index;
  friend bool operator==(Place, Place) = default;
};

struct PendingStep {
  Operation operation;
  Place target, left, right;
};

class Compiler {
 public:
  explicit Compiler(const std::vector<Extended>& numbers) : numbers_(numbers) {}

  void Take(const Instruction& instruction) {
    switch (instruction.operation) {
      case Operation::Number: return Push(Constant(numbers_[instruction.number]));
      case Operation::X: return Push({Bank::Argument, 0});
      case Operation::Y: return Push({Bank::Argument, 1});
      case Operation::X0: return Push({Bank::Argument, 2});
      case Operation::Y0: return Push({Bank::Argument, 3});
      // A system's arguments are x, then its components: y1 lies where y does.
      case Operation::Component:
        return Push({Bank::Argument, static_cast<uint16_t>(1 + instruction.number)});
      case Operation::Pi: return Push(Constant(elementary::Pi()));
      case Operation::E: return Push(Constant(elementary::E()));
      case Operation::IntegerPower: return Push(IntegerPower(Pop(), instruction.power));
      default: break;
    }
    if (!IsBinary(instruction.operation)) return Push(Combine(instruction.operation, Pop(), {}));
    const Place exponent = Pop();
    const Place base = Pop();
    if (instruction.operation == Operation::Power && exponent.bank == Bank::Constant) {
      if (const std::optional<int32_t> n = SmallInteger(values_[exponent.index])) {
        return Push(IntegerPower(base, *n));
      }
    }
    Push(Combine(instruction.operation, base, exponent));
  }

  // Where each operand is read: the value of the step before stays in hand, a value read
  // later is kept, the constants go to the doubles where a double holds them exactly.
  CompiledExpression Finish() {
    CompiledExpression compiled;
    std::vector<std::optional<Operand>> constants(values_.size());
    std::vector<size_t> defined_by(temporary_free_.size());
    const auto read = [&](Place place, size_t step) -> Operand {
      switch (place.bank) {
        case Bank::Argument: return {Source::Argument, place.index};
        case Bank::Constant: {
          std::optional<Operand>& constant = constants[place.index];
          if (!constant) constant = AddConstant(values_[place.index], compiled);
          return *constant;
        }
        case Bank::Temporary: break;
      }
      const size_t definition = defined_by[place.index];
      if (definition + 1 == step) return {Source::Previous, 0};
      compiled.steps[definition].keep = place.index;
      return {Source::Kept, place.index};
    };
    for (size_t k = 0; k < pending_.size(); ++k) {
      const PendingStep& step = pending_[k];
      // A function of one argument ignores its right operand: the cheapest read will do.
      const Operand right = IsBinary(step.operation) ? read(step.right, k) : Operand{};
      compiled.steps.push_back({step.operation, read(step.left, k), right, CompiledStep::kNotKept});
      defined_by[step.target.index] = k;
    }
    compiled.result = read(stack_.back(), pending_.size());
    // Within the length limit this cannot happen; were it to, the text is refused, not run.
    if (temporary_free_.size() > kMaxKept) throw ExpressionError(1, "式が複雑すぎます");
    return compiled;
  }

 private:
  void Push(Place place) { stack_.push_back(place); }
  Place Pop() {
    const Place place = stack_.back();
    stack_.pop_back();
    return place;
  }

  Place Constant(Extended value) {
    values_.push_back(value);
    return {Bank::Constant, static_cast<uint16_t>(values_.size() - 1)};
  }

  static Operand AddConstant(Extended value, CompiledExpression& compiled) {
    const double rounded = value.format().ToDouble();
    if (Extended(rounded).Bits() == value.Bits()) {
      compiled.doubles.push_back(rounded);
      return {Source::Double, static_cast<uint16_t>(compiled.doubles.size() - 1)};
    }
    compiled.constants.push_back(value);
    return {Source::Constant, static_cast<uint16_t>(compiled.constants.size() - 1)};
  }

  Place One() {
    if (!one_) one_ = Constant(1.0);
    return *one_;
  }

  // The exponents elementary::Power hands to IntegerPower.
  static std::optional<int32_t> SmallInteger(Extended exponent) {
    const Extended limit = elementary::kLargestSquaringPower;
    if (NearbyInt(exponent) != exponent || exponent > limit || exponent < -limit) {
      return std::nullopt;
    }
    return static_cast<int32_t>(ToDouble(exponent));
  }

  Place Temporary() {
    for (uint16_t i = 0; i < temporary_free_.size(); ++i) {
      if (temporary_free_[i]) {
        temporary_free_[i] = false;
        return {Bank::Temporary, i};
      }
    }
    temporary_free_.push_back(false);
    return {Bank::Temporary, static_cast<uint16_t>(temporary_free_.size() - 1)};
  }

  void Release(Place place) {
    if (place.bank == Bank::Temporary) temporary_free_[place.index] = true;
  }

  // The operation as a new value; the operands stay where they are.
  Place Emit(Operation operation, Place a, Place b) {
    if (a.bank == Bank::Constant && b.bank == Bank::Constant) {
      try {
        return Constant(Apply(operation, values_[a.index], values_[b.index]));
      } catch (const Fault&) {
        // It faults at its turn in every evaluation.
      }
    }
    const Place target = Temporary();
    pending_.push_back({operation, target, a, b});
    return target;
  }

  // The operation as a new value, its operands used up. `b` is unset for one argument.
  Place Combine(Operation operation, Place a, std::optional<Place> b) {
    const Place target = Emit(operation, a, b.value_or(a));
    Release(a);
    if (b) Release(*b);
    return target;
  }

  // elementary::IntegerPower's multiplications by squaring, `base` used up.
  Place IntegerPower(Place base, int32_t n) {
    if (n == 0) {
      Release(base);
      return One();
    }
    if (n < 0) {
      base = Combine(Operation::Divide, One(), base);
      n = -n;
    }
    std::optional<Place> result;
    while (true) {
      if (n % 2 != 0) {
        if (!result) {
          result = base;
        } else {
          const Place product = Emit(Operation::Multiply, *result, base);
          Release(*result);
          result = product;
        }
      }
      n /= 2;
      if (n == 0) break;
      const Place square = Emit(Operation::Multiply, base, base);
      if (!result || base != *result) Release(base);
      base = square;
    }
    if (base != *result) Release(base);
    return *result;
  }

  const std::vector<Extended>& numbers_;
  std::vector<Place> stack_;
  std::vector<Extended> values_;  // every constant met or made, read or not
  std::optional<Place> one_;
  std::vector<PendingStep> pending_;
  std::vector<bool> temporary_free_;
};

}  // namespace

CompiledExpression Compile(const std::vector<Instruction>& code,
                           const std::vector<Extended>& numbers) {
  Compiler compiler(numbers);
  for (const Instruction& instruction : code) compiler.Take(instruction);
  return compiler.Finish();
}

}  // namespace odestep::expression_detail
