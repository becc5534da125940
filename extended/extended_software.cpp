#include "extended/extended_software.h"

#include <algorithm>
#include <bit>
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace odestep {
namespace {

using Wide = unsigned __int128;

constexpr int kBias = 16383;
constexpr int kPrecision = 64;
// A value is significand × 2^(max(biased exponent, 1) - kScale).
constexpr int kScale = kBias + kPrecision - 1;
constexpr int32_t kLeastExponent = 1 - kScale;  // of the last bit of a subnormal
constexpr uint16_t kInfinityExponent = 0x7FFF;
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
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

Float80Bits Signed(bool negative, uint16_t exponent, uint64_t significand) {
  return {significand, static_cast<uint16_t>((negative ? 0x8000 : 0) | exponent)};
}

Float80Bits Zero(bool negative) { return Signed(negative, 0, 0); }
Float80Bits Infinity(bool negative) { return Signed(negative, kInfinityExponent, kIntegerBit); }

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

// Rounds to the extended format, with infinity beyond its range.
Float80Bits RoundToExtended(bool negative, Wide significand, int32_t exponent, bool sticky) {
  if (significand == 0) return Zero(negative);
  const Rounded r = Round(significand, exponent, sticky, kPrecision, kLeastExponent);
  if (r.significand == 0) return Zero(negative);
  if ((r.significand & kIntegerBit) == 0) return Signed(negative, 0, r.significand);  // subnormal
  const int32_t biased = r.exponent + kScale;
  if (biased >= kInfinityExponent) return Infinity(negative);
  return Signed(negative, static_cast<uint16_t>(biased), r.significand);
}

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

// An exact power of ten: 10^27 = 5^27 × 2^27 and 5^27 < 2^63.
constexpr int kExactPowersOfTen = 27;

SoftExtended PowerOfTen(int exponent) {
  uint64_t five_power = 1;
  for (int i = 0; i < exponent; ++i) five_power *= 5;
  const int shift = std::countl_zero(five_power);
  return Make(Signed(false, static_cast<uint16_t>(kScale + exponent - shift), five_power << shift));
}

SoftExtended FromUnsigned(uint64_t value) { return Make(RoundToExtended(false, value, 0, false)); }

using BigInteger = boost::multiprecision::cpp_int;

// The top bits of a positive integer: value ≈ (result + fraction) × 2^exponent.
Wide TopBits(const BigInteger& value, int32_t& exponent, bool& sticky) {
  const auto length = static_cast<int32_t>(boost::multiprecision::msb(value)) + 1;
  const int32_t dropped = std::max(length - 128, 0);
  if (dropped > 0) {
    sticky = sticky || boost::multiprecision::lsb(value) < static_cast<unsigned>(dropped);
  }
  const BigInteger top = value >> dropped;
  exponent += dropped;
  const auto low = static_cast<uint64_t>(top & std::numeric_limits<uint64_t>::max());
  const auto high = static_cast<uint64_t>(top >> 64);
  return (Wide{high} << 64) | low;
}

// Every value of the format and every midpoint between two of them has at most 11,516
// significant digits, and lies on the grid of the first 11,600 digits of a longer text: any
// digits beyond can only act as a non-zero tail.
constexpr size_t kSignificantDigitsKept = 11600;
// Beyond these the value is at least 10^4933 (infinite) or below 10^-4951 (under half the least
// subnormal): no need to compute it.
constexpr int64_t kDecimalOverflow = 4933;
constexpr int64_t kDecimalUnderflow = -4951;

SoftExtended FromLongDecimal(std::string_view digits, int64_t exponent) {
  const auto count = static_cast<int64_t>(digits.size());
  if (count - 1 + exponent >= kDecimalOverflow) return Make(Infinity(false));
  if (count + exponent <= kDecimalUnderflow) return Make(Zero(false));
  std::string kept(digits.substr(0, kSignificantDigitsKept));
  if (digits.size() > kSignificantDigitsKept) {
    exponent += count - static_cast<int64_t>(kSignificantDigitsKept);
    if (digits.find_first_not_of('0', kSignificantDigitsKept) != std::string_view::npos) {
      kept += '1';
      --exponent;
    }
  }
  const BigInteger integer(kept);
  int32_t binary_exponent = 0;
  bool sticky = false;
  Wide top;
  if (exponent >= 0) {
    top = TopBits(
        integer * boost::multiprecision::pow(BigInteger(10), static_cast<unsigned>(exponent)),
        binary_exponent, sticky);
  } else {
    // Enough quotient bits for the rounding: 126 or 127 of them.
    const BigInteger divisor =
        boost::multiprecision::pow(BigInteger(10), static_cast<unsigned>(-exponent));
    const auto shift =
        std::max<int64_t>(0, 126 + static_cast<int64_t>(boost::multiprecision::msb(divisor)) -
                                 static_cast<int64_t>(boost::multiprecision::msb(integer)));
    BigInteger quotient;
    BigInteger remainder;
    boost::multiprecision::divide_qr(BigInteger(integer << shift), divisor, quotient, remainder);
    sticky = remainder != 0;
    binary_exponent = -static_cast<int32_t>(shift);
    top = TopBits(quotient, binary_exponent, sticky);
  }
  return Make(RoundToExtended(false, top, binary_exponent, sticky));
}

}  // namespace

SoftExtended SoftExtended::FromInt32(int32_t value) {
  const uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(int64_t{value})
                                       : static_cast<uint64_t>(value);
  if (magnitude == 0) return Make(Zero(false));
  const int shift = std::countl_zero(magnitude);
  return Make(Signed(value < 0, static_cast<uint16_t>(kScale - shift), magnitude << shift));
}

SoftExtended SoftExtended::FromDecimal(std::string_view digits, int64_t exponent) {
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return Make(Zero(false));
  digits.remove_prefix(first);
  // One rounding of exact operands (as in the usual fast path for double) gives the correctly
  // rounded value for short texts with a small exponent.
  constexpr size_t kExactDigits = 19;  // 10^19 < 2^64
  if (digits.size() <= kExactDigits && exponent >= -kExactPowersOfTen &&
      exponent <= kExactPowersOfTen) {
    uint64_t integer = 0;
    for (const char c : digits) integer = integer * 10 + static_cast<uint64_t>(c - '0');
    const SoftExtended scale = PowerOfTen(static_cast<int>(exponent < 0 ? -exponent : exponent));
    return exponent < 0 ? FromUnsigned(integer) / scale : FromUnsigned(integer) * scale;
  }
  return FromLongDecimal(digits, exponent);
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
