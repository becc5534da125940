#pragma once

// Operations whose result is rounded to double at once, computed in double arithmetic when
// that provably gives the bits of the checked extended computation, and by the checked
// extended computation otherwise.
//
// Why: every trip between the extended and the double format passes through memory, and the
// step rules round after almost every operation, so in extended arithmetic they are bound by
// that latency (four to five times plain double). The double result hi of a + b, a * b or
// a / b comes with its exact error (error-free transformations), so it is known how far the
// exact value lies from hi. Rounding first to a 64-bit significand moves a value by at most
// 2^-64 of it; if the exact value is farther than that from the midpoint between hi and its
// neighbour, the extended route lands on hi as well. Otherwise (about one case in 500), and
// whenever a value leaves the range where the transformations are exact (zeros, faults,
// subnormals, huge values), the checked extended expression decides, so every fault is raised
// by it exactly as without this shortcut.
//
//   AddRounded(1.0, 0x1p-53 + 0x1p-65)  -> 1.0 (the extended route), though 1 + b in double
//                                          gives 1 + 2^-52

#include <cmath>
#include <cstdint>

#include "extended/extended.h"

namespace odestep {
namespace exact {

struct Split {
  double hi;
  double lo;  // the exact error: hi + lo is the exact result
};

// Needs a round-to-nearest double arithmetic with no contraction into fused operations.
inline Split TwoSum(double a, double b) {
  const double sum = a + b;
  const double b_part = sum - a;
  return {sum, (a - (sum - b_part)) + (b - b_part)};
}

inline Split Halves(double a) {
  constexpr double kSplitter = 0x1p27 + 1;
  const double scaled = kSplitter * a;
  const double hi = scaled - (scaled - a);
  return {hi, a - hi};
}

// The exact error of a product comes either from splitting both factors (any x86-64) or from
// one fused multiply-add; the two give the same bits. The fused kind is only fast in code built
// for processors that have the instruction (see RunCalculation), so it is a type the rules take.
// A factor used in many products may come with its halves, split once.
struct SplitProduct {
  static Split TwoProduct(double a, double b) { return TwoProduct(a, Halves(a), b); }
  static Split TwoProduct(double a, Split a_halves, double b) {
    const double product = a * b;
    const Split& x = a_halves;
    const Split y = Halves(b);
    return {product, ((x.hi * y.hi - product) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
  }
};

struct FusedProduct {
  static Split TwoProduct(double a, double b) {
    const double product = a * b;
    return {product, std::fma(a, b, -product)};
  }
  static Split TwoProduct(double a, Split /*a_halves*/, double b) { return TwoProduct(a, b); }
};

#if defined(__FMA__)
using BaselineProduct = FusedProduct;
#else
using BaselineProduct = SplitProduct;
#endif

// Whether this processor runs fused multiply-adds in hardware.
inline bool HasFusedMultiplyAdd() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = __builtin_cpu_supports("fma");
  return has;
#else
  return false;
#endif
}

// Above this size the products and remainders above lose no bits to underflow. Too large a
// value needs no test: it overflows to infinity, the error turns into NaN or infinity, and
// RoundsTo refuses it. The test is false for NaN.
inline bool NotTiny(double value) { return std::fabs(value) >= 0x1p-960; }

// Whether every value within `slack` of hi + residual / scale rounds to hi (scale > 0 lets a
// quotient's remainder be tested without a second division). The spacing below |hi| is the
// nearer neighbour's at a power of two and the same as above it elsewhere, and is exact. Below
// 2^-900 it is 2^-953 or less, so taking 2^-953 off leaves nothing there, and at most shrinks it
// elsewhere: tiny values fail without a branch of their own. False for a zero, tiny, infinite
// or NaN hi (slack holds at least |hi| 2^-63) and for a NaN residual.
inline bool RoundsTo(double hi, double residual, double slack, double scale) {
  const double magnitude = std::fabs(hi);
  // The builtin, as WebAssembly's C++ library has no std::bit_cast.
  const double below = __builtin_bit_cast(double, __builtin_bit_cast(uint64_t, magnitude) - 1);
  const double spacing = (magnitude - below) - 0x1p-953;
  return 2 * (std::fabs(residual) + slack * scale) < spacing * scale;
}

// How far the extended route may lie from the exact value: at most 2^-64 of each rounded
// intermediate (`magnitude` bounds their sum; doubled for margin), plus the rounding of the
// residual itself.
inline double Slack(double magnitude) { return std::fabs(magnitude) * 0x1p-63; }
inline double Slack(double magnitude, double residual) {
  return Slack(magnitude) + std::fabs(residual) * 0x1p-52;
}

}  // namespace exact

// The checked extended route out of line, so that the fast path around it keeps its registers
// and falls straight through.
template <class Checked>
[[gnu::noinline, gnu::cold]] double TakeCheckedRoute(Checked checked) {
  return checked();
}

// `hi` when the fast path proved it, otherwise the checked extended route.
template <class Checked>
inline double Decide(bool in_range, double hi, double residual, double slack,
                     const Checked& checked, double scale = 1.0) {
  if (in_range && exact::RoundsTo(hi, residual, slack, scale)) [[likely]] return hi;
  return TakeCheckedRoute(checked);
}

// a + b rounded once, or `checked` (which computes the same sum in extended).
template <class Checked>
inline double SumRounded(double a, double b, const Checked& checked) {
  const exact::Split s = exact::TwoSum(a, b);
  return Decide(true, s.hi, s.lo, exact::Slack(s.hi), checked);
}

// a / b rounded once: the remainder a - q * b is exact, and a / b - q = remainder / b.
template <class Product = exact::BaselineProduct, class Checked>
inline double QuotientRounded(double a, double b, const Checked& checked) {
  const double q = a / b;
  const exact::Split p = Product::TwoProduct(q, b);
  const double remainder = (a - p.hi) - p.lo;
  return Decide(exact::NotTiny(a), q, remainder, exact::Slack(q), checked, std::fabs(b));
}

// y plus a part known exactly as part.hi + part.lo, rounded once, where the extended route's
// value of the part lies within Slack(part_bound) of it: the last step of every step rule.
template <class Checked>
inline double AddPartRounded(double y, exact::Split part, double part_bound, bool in_range,
                             const Checked& checked) {
  const exact::Split s = exact::TwoSum(y, part.hi);
  const double residual = s.lo + part.lo;
  return Decide(in_range, s.hi, residual,
                exact::Slack(part_bound, residual) + exact::Slack(s.hi), checked);
}

// ToDouble(Extended(a) + b)
inline double AddRounded(double a, double b) {
  return SumRounded(a, b, [a, b] { return ToDouble(Extended(a) + b); });
}

// ToDouble(Extended(a) + Extended(b) / 2): halving is exact unless b is tiny.
inline double AddHalfRounded(double a, double b) {
  const auto checked = [a, b] { return ToDouble(Extended(a) + Extended(b) / 2.0); };
  if (!exact::NotTiny(b)) [[unlikely]] return checked();
  return SumRounded(a, b * 0.5, checked);
}

// ToDouble(Extended(a) * b); RoundsTo refuses a product too small for its error to be exact.
template <class Product = exact::BaselineProduct>
inline double MulRounded(double a, double b) {
  const exact::Split p = Product::TwoProduct(a, b);
  return Decide(true, p.hi, p.lo, exact::Slack(p.hi),
                [a, b] { return ToDouble(Extended(a) * b); });
}

// ToDouble(Extended(a) / b)
template <class Product = exact::BaselineProduct>
inline double DivRounded(double a, double b) {
  return QuotientRounded<Product>(a, b, [a, b] { return ToDouble(Extended(a) / b); });
}

}  // namespace odestep
