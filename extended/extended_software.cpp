#include "extended/extended_software.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include "extended/extended_software_rounding.h"

namespace odestep {
namespace {

using namespace software_format;

constexpr int32_t kLeastExponent = 1 - kScale;  // of the last bit of a subnormal
// What the hardware returns for an invalid operation: a negative quiet NaN.
constexpr Float80Bits kDefaultNaN = {0xC000000000000000, 0xFFFF};

constexpr int kDoublePrecision = 53;
constexpr int32_t kDoubleLeastExponent = -1074;
constexpr int kDoubleExponentOffset = 1075;  // a double is (2^52 + fraction) × 2^(e - 1075)
static_assert(SoftExtended::FromDouble(1.0).Bits() == Float80Bits{kIntegerBit, kBias});

int BitLength(Wide value) {
  const auto high = static_cast<uint64_t>(value >> 64);
  return high != 0 ? 128 - std::countl_zero(high)
                   : 64 - std::countl_zero(static_cast<uint64_t>(value));
}

// A non-zero finite value: significand × 2^exponent with the significand's top bit set.
struct Unpacked {
  bool negative;
  int32_t exponent;
  uint64_t significand;
};

enum class Kind { Zero, Finite, Infinity, NaN };

Kind KindOf(Float80Bits bits) {
  const SoftExtended x = SoftExtended::FromBits(bits);
  if (x.IsNaN()) return Kind::NaN;
  if (!x.IsFinite()) return Kind::Infinity;
  return bits.significand == 0 ? Kind::Zero : Kind::Finite;
}

bool IsNegative(Float80Bits bits) { return (bits.sign_exponent & 0x8000) != 0; }

Unpacked Unpack(Float80Bits bits) {
  const int shift = std::countl_zero(bits.significand);
  const int exponent = std::max(bits.sign_exponent & kInfinityExponent, 1);
  return {IsNegative(bits), exponent - kScale - shift, bits.significand << shift};
}

// significand × 2^exponent, the significand below 2^precision.
struct Rounded {
  uint64_t significand;
  int32_t exponent;
};

// (significand + fraction) × 2^exponent rounded once to `precision` bits whose last bit lies at
// 2^least_exponent or above, where the fraction lies in [0, 1) and is non-zero exactly when
// `sticky`.
Rounded Round(Wide significand, int32_t exponent, bool sticky, int precision,
              int32_t least_exponent) {
  // Aligned to the top, the fraction lies below every bit that can decide the rounding.
  const int shift_up = 128 - BitLength(significand);
  significand <<= shift_up;
  exponent -= shift_up;
  const int32_t top = exponent + 127;
  const int32_t last = std::max(top - (precision - 1), least_exponent);
  // At least 64 bits go, so the kept ones all come from the high word.
  const int32_t dropped = last - exponent - 64;
  if (dropped > 64) return {0, last};  // below half of the last place
  const auto high = static_cast<uint64_t>(significand >> 64);
  const auto low = static_cast<uint64_t>(significand);
  uint64_t kept;
  bool half;   // the first bit below the last place
  bool below;  // anything below that
  if (dropped == 0) {
    kept = high;
    half = (low >> 63) != 0;
    below = (low << 1) != 0;
  } else {
    kept = dropped == 64 ? 0 : high >> dropped;
    half = ((high >> (dropped - 1)) & 1) != 0;
    below = (dropped > 1 && (high << (65 - dropped)) != 0) || low != 0;
  }
  const bool up = half && (below || sticky || (kept & 1) != 0);
  uint64_t result = kept + up;
  int32_t result_exponent = last;
  if (precision < 64 ? result >> precision != 0 : (up && result == 0)) {
    // All ones rounded up: the next power of two.
    result = uint64_t{1} << (precision - 1);
    ++result_exponent;
  }
  return {result, result_exponent};
}

}  // namespace

Float80Bits software_format::RoundToExtended(bool negative, Wide significand, int32_t exponent,
                                             bool sticky) {
  if (significand == 0) return Zero(negative);
  const Rounded r = Round(significand, exponent, sticky, kPrecision, kLeastExponent);
  if (r.significand == 0) return Zero(negative);
  if ((r.significand & kIntegerBit) == 0) return Signed(negative, 0, r.significand);  // subnormal
  const int32_t biased = r.exponent + kScale;
  if (biased >= kInfinityExponent) return Infinity(negative);
  return Signed(negative, static_cast<uint16_t>(biased), r.significand);
}

namespace {

SoftExtended Make(Float80Bits bits) { return SoftExtended::FromBits(bits); }

// Two operands, their kinds and the sign of their product or quotient.
struct OperandPair {
  OperandPair(SoftExtended x, SoftExtended y)
      : a(x.Bits()),
        b(y.Bits()),
        ka(KindOf(a)),
        kb(KindOf(b)),
        negative(IsNegative(a) != IsNegative(b)) {}
  bool Either(Kind kind) const { return ka == kind || kb == kind; }

  Float80Bits a, b;
  Kind ka, kb;
  bool negative;
};

// a + b for signs that differ (`subtract`) or agree; the result takes the larger one's sign.
SoftExtended AddMagnitudes(Unpacked a, Unpacked b, bool subtract) {
  // The larger magnitude first; its significand sits 62 bits up, which leaves room for a carry
  // and keeps every bit of the other operand that can decide the rounding.
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
    std::swap(a, b);
  }
  constexpr int kHeadroom = 62;
  const Wide larger = Wide{a.significand} << kHeadroom;
  const int64_t distance = int64_t{a.exponent} - b.exponent;
  Wide smaller = 0;
  bool sticky = false;
  if (distance < 128) {
    const Wide placed = Wide{b.significand} << kHeadroom;
    smaller = placed >> distance;
    sticky = (smaller << distance) != placed;
  } else {
    sticky = true;
  }
  Wide sum;
  if (!subtract) {
    sum = larger + smaller;
  } else {
    // larger - (smaller + fraction) = (larger - smaller - 1) + (1 - fraction)
    sum = larger - smaller - (sticky ? 1 : 0);
    if (sum == 0 && !sticky) return Make(Zero(false));  // exact cancellation gives +0
  }
  return Make(RoundToExtended(a.negative, sum, a.exponent - kHeadroom, sticky));
}

SoftExtended Add(SoftExtended x, SoftExtended y, bool subtract) {
  const Float80Bits a = x.Bits();
  Float80Bits b = y.Bits();
  if (subtract) b.sign_exponent ^= 0x8000;
  const Kind ka = KindOf(a);
  const Kind kb = KindOf(b);
  if (ka == Kind::NaN || kb == Kind::NaN) return Make(kDefaultNaN);
  if (ka == Kind::Infinity || kb == Kind::Infinity) {
    if (ka == kb && IsNegative(a) != IsNegative(b)) return Make(kDefaultNaN);
    return Make(ka == Kind::Infinity ? a : b);
  }
  if (ka == Kind::Zero && kb == Kind::Zero) return Make(Zero(IsNegative(a) && IsNegative(b)));
  if (ka == Kind::Zero) return Make(b);
  if (kb == Kind::Zero) return Make(a);
  const Unpacked ua = Unpack(a);
  const Unpacked ub = Unpack(b);
  return AddMagnitudes(ua, ub, ua.negative != ub.negative);
}

double DoubleFromBits(bool negative, uint64_t magnitude) {
  return __builtin_bit_cast(double, magnitude | (negative ? uint64_t{1} << 63 : 0));
}

}  // namespace

SoftExtended SoftExtended::FromInt32(int32_t value) {
  const uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(int64_t{value})
                                       : static_cast<uint64_t>(value);
  if (magnitude == 0) return Make(Zero(false));
  const int shift = std::countl_zero(magnitude);
  return Make(Signed(value < 0, static_cast<uint16_t>(kScale - shift), magnitude << shift));
}

double SoftExtended::ToDouble() const {
  switch (KindOf(bits_)) {
    case Kind::Zero: return DoubleFromBits(IsNegative(bits_), 0);
    case Kind::Infinity: return DoubleFromBits(IsNegative(bits_), uint64_t{0x7FF} << 52);
    case Kind::NaN:
      return DoubleFromBits(IsNegative(bits_),
                            (uint64_t{0xFFF} << 51) | ((bits_.significand << 2) >> 13));
    case Kind::Finite: break;
  }
  const Unpacked u = Unpack(bits_);
  const Rounded r = Round(u.significand, u.exponent, false, kDoublePrecision, kDoubleLeastExponent);
  if (r.significand == 0) return DoubleFromBits(u.negative, 0);
  constexpr uint64_t kHiddenBit = uint64_t{1} << 52;
  if ((r.significand & kHiddenBit) == 0) return DoubleFromBits(u.negative, r.significand);
  const int32_t biased = r.exponent + kDoubleExponentOffset;
  if (biased >= 0x7FF) return DoubleFromBits(u.negative, uint64_t{0x7FF} << 52);
  return DoubleFromBits(
      u.negative, (uint64_t{static_cast<uint32_t>(biased)} << 52) | (r.significand - kHiddenBit));
}

SoftExtended SoftExtended::NearbyInt() const {
  if (KindOf(bits_) != Kind::Finite) return *this;
  const Unpacked u = Unpack(bits_);
  if (u.exponent >= 0) return *this;
  const Rounded r = Round(u.significand, u.exponent, false, kPrecision, 0);
  return Make(RoundToExtended(u.negative, r.significand, r.exponent, false));
}

SoftExtended SoftExtended::Scaled(int32_t power) const {
  if (KindOf(bits_) != Kind::Finite) return *this;
  const Unpacked u = Unpack(bits_);
  // Beyond this either way the result is infinite or zero whatever the significand.
  constexpr int32_t kBeyondRange = 40000;
  const int32_t clamped = std::clamp(power, -kBeyondRange, kBeyondRange);
  return Make(RoundToExtended(u.negative, u.significand, u.exponent + clamped, false));
}

int32_t SoftExtended::Exponent() const {
  if (KindOf(bits_) != Kind::Finite) return std::numeric_limits<int32_t>::min();
  const Unpacked u = Unpack(bits_);
  return u.exponent + (kPrecision - 1);
}

SoftExtended operator+(SoftExtended a, SoftExtended b) { return Add(a, b, false); }
SoftExtended operator-(SoftExtended a, SoftExtended b) { return Add(a, b, true); }

SoftExtended operator*(SoftExtended x, SoftExtended y) {
  const OperandPair p(x, y);
  if (p.Either(Kind::NaN) || (p.Either(Kind::Infinity) && p.Either(Kind::Zero))) {
    return Make(kDefaultNaN);
  }
  if (p.Either(Kind::Infinity)) return Make(Infinity(p.negative));
  if (p.Either(Kind::Zero)) return Make(Zero(p.negative));
  const Unpacked ua = Unpack(p.a);
  const Unpacked ub = Unpack(p.b);
  return Make(RoundToExtended(p.negative, Wide{ua.significand} * ub.significand,
                              ua.exponent + ub.exponent, false));
}

SoftExtended operator/(SoftExtended x, SoftExtended y) {
  const OperandPair p(x, y);
  if (p.Either(Kind::NaN) || (p.ka == p.kb && (p.ka == Kind::Infinity || p.ka == Kind::Zero))) {
    return Make(kDefaultNaN);
  }
  if (p.ka == Kind::Infinity || p.kb == Kind::Zero) return Make(Infinity(p.negative));
  if (p.ka == Kind::Zero || p.kb == Kind::Infinity) return Make(Zero(p.negative));
  const Unpacked ua = Unpack(p.a);
  const Unpacked ub = Unpack(p.b);
  // 64 quotient bits and more from the first division, two more from the second: enough for
  // the rounding, with the remainder as the fraction.
  const Wide dividend = Wide{ua.significand} << 64;
  const Wide quotient = dividend / ub.significand;
  const Wide remainder = dividend % ub.significand;
  const Wide next = remainder << 2;
  const Wide extended_quotient = (quotient << 2) | (next / ub.significand);
  const bool sticky = next % ub.significand != 0;
  return Make(
      RoundToExtended(p.negative, extended_quotient, ua.exponent - ub.exponent - 66, sticky));
}

SoftExtended Sqrt(SoftExtended x) {
  const Float80Bits a = x.Bits();
  const Kind kind = KindOf(a);
  if (kind == Kind::NaN || (IsNegative(a) && kind != Kind::Zero)) return Make(kDefaultNaN);
  if (kind != Kind::Finite) return x;
  const Unpacked u = Unpack(a);
  // The radicand in [2^126, 2^128) with an even exponent has a 64-bit root.
  const int up = (u.exponent & 1) != 0 ? 63 : 64;
  const Wide radicand = Wide{u.significand} << up;
  const int32_t exponent = (u.exponent - up) / 2;
  // A double's root is within a few thousand of the integer root; one Newton step and a
  // correction by one make it exact.
  const double estimate = std::sqrt(static_cast<double>(radicand));
  const Wide first = static_cast<uint64_t>(std::min(estimate, 0x1.fffffffffffffp63));
  auto root = static_cast<uint64_t>(
      std::min<Wide>((first + radicand / first) / 2, std::numeric_limits<uint64_t>::max()));
  while (Wide{root} * root > radicand) --root;
  while (root != std::numeric_limits<uint64_t>::max() && Wide{root + 1} * (root + 1) <= radicand) {
    ++root;
  }
  // Never exactly halfway: above it when the remainder exceeds the root.
  const Wide remainder = radicand - Wide{root} * root;
  const unsigned tail = remainder == 0 ? 0 : remainder > root ? 3 : 1;
  return Make(RoundToExtended(false, (Wide{root} << 2) | tail, exponent - 2, false));
}

std::partial_ordering operator<=>(SoftExtended x, SoftExtended y) {
  const Float80Bits a = x.Bits();
  const Float80Bits b = y.Bits();
  const Kind ka = KindOf(a);
  const Kind kb = KindOf(b);
  if (ka == Kind::NaN || kb == Kind::NaN) return std::partial_ordering::unordered;
  if (ka == Kind::Zero && kb == Kind::Zero) return std::partial_ordering::equivalent;
  const bool na = IsNegative(a) && ka != Kind::Zero;
  const bool nb = IsNegative(b) && kb != Kind::Zero;
  if (na != nb) return na ? std::partial_ordering::less : std::partial_ordering::greater;
  // Same sign: order the magnitudes, a zero below everything.
  const auto magnitude = [](Float80Bits bits, Kind kind) {
    if (kind == Kind::Zero)
      return std::pair<int64_t, uint64_t>(std::numeric_limits<int64_t>::min(), 0);
    if (kind == Kind::Infinity)
      return std::pair<int64_t, uint64_t>(std::numeric_limits<int64_t>::max(), 0);
    const Unpacked u = Unpack(bits);
    return std::pair<int64_t, uint64_t>(u.exponent, u.significand);
  };
  // Element by element: WebAssembly's C++ library has no <=> for pairs.
  const auto [exponent_a, significand_a] = magnitude(a, ka);
  const auto [exponent_b, significand_b] = magnitude(b, kb);
  const std::strong_ordering order = exponent_a != exponent_b ? exponent_a <=> exponent_b
                                                              : significand_a <=> significand_b;
  return na ? 0 <=> order : order <=> 0;
}

}  // namespace odestep
