#pragma once

// The functions a typed equation may call, written once over the checked extended operations
// (+ − × ÷, square root, scaling by a power of two, the binary exponent, the nearest integer).
// Those give the same bits on every route, so these do too: x87, the software format, 64-bit
// ARM and WebAssembly agree on every result and every fault. Nothing here calls the C
// library's functions, whose results differ between processors.
//
// Accuracy: each result lies within a few units of the extended format's last place (2^-63
// relative) of the exact value, so rounded to double it is within 1 ulp of the exact value
// (measured against MPFR in tests/expression/elementary_accuracy_test.cpp):
//   Exp, Ln, Log10, SquareRoot, Abs, Atan   every finite argument of their domain
//   Sin, Cos, Tan                     every finite argument (the reduction by π/2 is exact
//                                     integer arithmetic with 2/π to 16,600 bits)
//   Power                             a positive base with any exponent, any base with an
//                                     integer exponent
//
// Faults: the checked operations raise theirs (Exp(12000) and 10^5000 overflow, 0^-1 divides
// by zero); beyond them
//   SquareRoot(-1)         -> Fault SquareRootOfNegative
//   Ln(0), Log10(-2)       -> Fault LogarithmOfNonPositive
//   Power(-8, 1/3)         -> Fault PowerOfNegative (an integer exponent is fine: (-2)^3 = -8)
// Tan has no fault of its own: no finite extended number lies close enough to an odd multiple
// of π/2 for tan to leave the extended range, nor even the double range.
//
// Special values: Power(x, 0) = 1 for every x, 0^0 included; Power(1, p) = 1.

#include "extended/extended.h"

namespace odestep::elementary {

// The constants rounded once to the extended format.
Extended Pi();
Extended E();

Extended Exp(Extended x);
Extended Ln(Extended x);
Extended Log10(Extended x);
Extended Sin(Extended x);
Extended Cos(Extended x);
Extended Tan(Extended x);
Extended Atan(Extended x);
Extended SquareRoot(Extended x);  // √x; the plain Sqrt faults as an invalid operation
Extended Abs(Extended x);
Extended Power(Extended base, Extended exponent);

// Power(base, n) for an integer |n| ≤ kLargestSquaringPower, without the exponent's tests.
inline constexpr int32_t kLargestSquaringPower = 64;
Extended IntegerPower(Extended base, int32_t n);

// Bits 1 … 128 of 2/π after the binary point, as the reduction uses them (for a test against the
// published digits).
void TwoOverPiLeadingBits(uint64_t& first, uint64_t& second);

}  // namespace odestep::elementary
