#pragma once

// The compiled form of a typed expression (expression.h), inside expression/: how it is made
// from the parse, and what each operation computes, which the evaluator and the compiler (when
// it does the operations on numbers alone once) must share to give the same bits.

#include <cstddef>
#include <vector>

#include "expression/elementary.h"
#include "expression/expression.h"

namespace odestep::expression_detail {

// Operands wait on the stack at most one per two characters of a text within the limit; each
// waiting value computed by a step may be kept, and two more while a power is spelt out.
inline constexpr size_t kMaxWaitingOperands = kMaxExpressionLength / 2 + 1;
inline constexpr size_t kMaxKept = kMaxWaitingOperands + 2;

CompiledExpression Compile(const std::vector<Instruction>& code,
                           const std::vector<Extended>& numbers);

inline bool IsBinary(Operation operation) {
  return operation >= Operation::Add && operation <= Operation::Power;
}

// `b` is ignored by a function of one argument. IntegerPower never reaches here: the compiler
// spells it out. Inlined into the evaluator's loop, so that the operands stay in the x87 unit.
[[gnu::always_inline]] inline Extended Apply(Operation operation, Extended a, Extended b) {
  switch (operation) {
    case Operation::Add: return a + b;
    case Operation::Subtract: return a - b;
    case Operation::Multiply: return a * b;
    case Operation::Divide: return a / b;
    case Operation::Power: return elementary::Power(a, b);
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
    case Operation::NonZero:
      if (a == Extended()) [[unlikely]] {
        RaiseFault(FaultKind::NoDerivative);
      }
      return a;
    default: break;
  }
  __builtin_unreachable();
}

}  // namespace odestep::expression_detail
