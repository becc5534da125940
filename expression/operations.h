#pragma once

// What each operation of a typed expression computes, shared by the evaluator and by the
// compiler, which does the operations on numbers alone once: both must give the same bits.

#include <cstdint>

#include "expression/elementary.h"
#include "expression/expression.h"

namespace odestep::expression_detail {

// Registers 0 … 3 of the compiled form, in the order of the operations that read them.
inline constexpr uint16_t kArgumentRegisters = 4;
// Operands wait on the stack at most one per two characters of a text within the limit; the
// compiled form needs one register for each waiting value, two more while it spells out a
// power, one for each constant (a number, pi, e, a value computed once, the 1 of a power)
// and the four arguments.
inline constexpr size_t kMaxWaitingOperands = kMaxExpressionLength / 2 + 1;
inline constexpr size_t kMaxRegisters = kArgumentRegisters + 2 * kMaxWaitingOperands + 3;

inline bool IsBinary(Operation operation) {
  return operation >= Operation::Add && operation <= Operation::Power;
}

// `b` is ignored by a function of one argument. IntegerPower never reaches here: the compiler
// spells it out.
inline Extended Apply(Operation operation, Extended a, Extended b) {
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
    default: break;
  }
  __builtin_unreachable();
}

}  // namespace odestep::expression_detail
