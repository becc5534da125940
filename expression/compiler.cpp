// From the postfix parse to the register form of expression.h. The postfix stack is walked
// once at compile time, holding where each waiting value will lie instead of the value; an
// operation then becomes one step that reads its operands where they lie and writes a free
// register. Its value and its faults stay those of the parse:
// - an operation on constants is done here when it raises no fault; one that faults stays a
//   step, so the fault comes at its turn;
// - x^n for an integer |n| ≤ 64 becomes the multiplications elementary::IntegerPower would
//   make, in its order (the first one, 1 × x, is exact and left out);
// - x^0 is 1, as elementary::Power makes it, though x is still computed for its faults.

#include <cstdlib>
#include <optional>
#include <vector>

#include "expression/elementary.h"
#include "expression/expression.h"
#include "expression/operations.h"
#include "fault/fault.h"

namespace odestep {

namespace {

using expression_detail::Apply;
using expression_detail::IsBinary;
using expression_detail::kArgumentRegisters;
using expression_detail::kMaxRegisters;

enum class Bank : uint8_t { Argument, Constant, Temporary };

// Where a value lies while compiling: the registers of each bank are numbered from 0.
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

  // Numbers the registers: the arguments, the constants still read, the intermediate values.
  void Finish(std::vector<RegisterStep>& steps, std::vector<Extended>& constants, uint16_t& result,
              bool& uses_start) {
    std::vector<int32_t> renumbered(values_.size(), -1);
    const auto number = [&](Place place) -> uint16_t {
      switch (place.bank) {
        case Bank::Argument:
          uses_start = uses_start || place.index >= 2;
          return place.index;
        case Bank::Constant:
          if (renumbered[place.index] < 0) {
            renumbered[place.index] = static_cast<int32_t>(constants.size());
            constants.push_back(values_[place.index]);
          }
          return static_cast<uint16_t>(kArgumentRegisters + renumbered[place.index]);
        case Bank::Temporary: break;
      }
      return static_cast<uint16_t>(kArgumentRegisters + constants_read_ + place.index);
    };
    // The constants first, so that the temporaries' numbers are known.
    for (const PendingStep& step : pending_) {
      for (const Place place : {step.left, step.right}) {
        if (place.bank == Bank::Constant) number(place);
      }
    }
    if (stack_.back().bank == Bank::Constant) number(stack_.back());
    constants_read_ = static_cast<uint16_t>(constants.size());
    if (size_t{kArgumentRegisters} + constants_read_ + temporaries_used_ > kMaxRegisters) std::abort();
    for (const PendingStep& step : pending_) {
      steps.push_back({step.operation, number(step.target), number(step.left), number(step.right)});
    }
    result = number(stack_.back());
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
    temporaries_used_ = static_cast<uint16_t>(temporary_free_.size());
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
  uint16_t temporaries_used_ = 0;
  uint16_t constants_read_ = 0;
};

}  // namespace

void Expression::Compile() {
  Compiler compiler(numbers_);
  for (const Instruction& instruction : code_) compiler.Take(instruction);
  compiler.Finish(steps_, constants_, result_, uses_start_);
}

}  // namespace odestep
