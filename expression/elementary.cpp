#include "expression/elementary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <vector>

#include "fault/fault.h"

namespace odestep::elementary {
namespace {

constexpr int kBias = 16383;
constexpr int kPrecision = 64;

Extended FromBits(uint64_t significand, uint16_t sign_exponent) {
  return Extended::FromBits({significand, sign_exponent});
}

// Each constant is the exact value rounded to 64 bits; a "low" part is the rest, rounded.
const Extended kPi = FromBits(0xC90FDAA22168C235, 0x4000);
const Extended kE = FromBits(0xADF85458A2BB4A9B, 0x4000);
const Extended kHalfPi = FromBits(0xC90FDAA22168C235, 0x3FFF);
const Extended kHalfPiLow = FromBits(0xECE675D1FC8F8CBB, 0xBFBD);
const Extended kLn2 = FromBits(0xB17217F7D1CF79AC, 0x3FFE);
// ln 2 cut to 48 bits, so that k ln 2 is exact for every binary exponent k of the format.
const Extended kLn2High = FromBits(0xB17217F7D1CF0000, 0x3FFE);
const Extended kLn2Low = FromBits(0xF35793C7673007E6, 0x3FCD);
const Extended kInverseLn2 = FromBits(0xB8AA3B295C17F0BC, 0x3FFF);
const Extended kInverseLn10 = FromBits(0xDE5BD8A937287195, 0x3FFD);
const Extended kSqrt2 = FromBits(0xB504F333F9DE6484, 0x3FFF);
const Extended kOne = 1.0;
const Extended kZero = 0.0;

// Below this |x| the sine and cosine need no reduction (it is just under π/4).
const Extended kNoReduction = 0.785;

// exp(x) overflows above this and is below half the least subnormal under its negative.
const Extended kExpBeyond = 11400.0;

// A value with its rounding error, or any unevaluated sum hi + lo with |lo| much below |hi|.
struct Pair {
  Extended hi;
  Extended lo;
};

// The error-free transformations hold in any binary format that rounds to nearest.
Pair TwoSum(Extended a, Extended b) {
  const Extended sum = a + b;
  const Extended b_part = sum - a;
  return {sum, (a - (sum - b_part)) + (b - b_part)};
}

Pair Halves(Extended a) {
  const Extended kSplitter = 4294967297.0;  // 2^32 + 1: halves of 32 bits each
  const Extended scaled = a * kSplitter;
  const Extended hi = scaled - (scaled - a);
  return {hi, a - hi};
}

Pair TwoProduct(Extended a, Extended b) {
  const Extended product = a * b;
  const Pair x = Halves(a);
  const Pair y = Halves(b);
  return {product, ((x.hi * y.hi - product) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

int32_t ToInt(Extended integer) { return static_cast<int32_t>(ToDouble(integer)); }

// c[0] + c[1] t + c[2] t² + …
Extended Horner(const std::vector<Extended>& c, Extended t) {
  Extended sum = c.back();
  for (auto i = c.size() - 1; i-- > 0;) sum = sum * t + c[i];
  return sum;
}

// Term j of each series is (sign) 1 / (first + step j)!-like; the counts bound the truncation
// below 2^-68 of the result on each kernel's interval.
std::vector<Extended> Series(int count, const auto& coefficient) {
  std::vector<Extended> c;
  for (int j = 0; j < count; ++j) c.push_back(coefficient(j));
  return c;
}

double Factorial(int n) {  // exact in double up to 22!
  double f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

double Alternating(int j) { return j % 2 == 0 ? 1.0 : -1.0; }

// exp r = Σ r^n / n!, |r| ≤ ln2 / 2
const std::vector<Extended> kExpSeries =
    Series(17, [](int n) { return kOne / Factorial(n); });
// sin z = z + z t S(t), t = z², S(t) = Σ (−1)^(j+1) t^j / (2j + 3)!, |z| ≤ π/4
const std::vector<Extended> kSinSeries =
    Series(10, [](int j) { return Extended(-Alternating(j)) / Factorial(2 * j + 3); });
// cos z = 1 + t C(t), C(t) = Σ (−1)^(j+1) t^j / (2j + 2)!
const std::vector<Extended> kCosSeries =
    Series(10, [](int j) { return Extended(-Alternating(j)) / Factorial(2 * j + 2); });
// ln m = 2s + s t A(t), A(t) = Σ 2 t^j / (2j + 3), s = (m − 1)/(m + 1), |s| ≤ 0.172
const std::vector<Extended> kLogSeries =
    Series(14, [](int j) { return Extended(2.0) / (2 * j + 3); });
// atan t = t + t u T(u), u = t², T(u) = Σ (−1)^(j+1) u^j / (2j + 3), |t| ≤ tan(π/32)
const std::vector<Extended> kAtanSeries =
    Series(11, [](int j) { return Extended(-Alternating(j)) / (2 * j + 3); });

// e^(hi + lo) × 2^power, with hi = n ln2 + r taken apart so that r is small.
Extended ExpOfSum(Extended hi, Extended lo, int32_t power) {
  const Extended n = NearbyInt(hi * kInverseLn2);
  const Extended r = ((hi - n * kLn2High) - n * kLn2Low) + lo;
  return Scale(Horner(kExpSeries, r), ToInt(n) + power);
}

// ln x = k ln2 + hi + lo for x > 0, with |hi| ≤ ln2 / 2 and lo carrying hi's error, so that a
// power can multiply the logarithm by a large exponent without losing the result's digits.
struct Logarithm {
  int32_t k;
  Extended hi;
  Extended lo;
};

Logarithm LogOfPositive(Extended x) {
  int32_t k = Exponent(x);
  Extended m = Scale(x, -k);
  if (m > kSqrt2) {
    m = Scale(m, -1);
    ++k;
  }
  const Extended u = m - kOne;  // exact: m lies within a factor 2 of 1
  const Pair v = TwoSum(m, kOne);
  const Extended s = u / v.hi;
  const Pair sv = TwoProduct(s, v.hi);
  const Extended s_lo = (((u - sv.hi) - sv.lo) - s * v.lo) / v.hi;
  const Extended t = s * s;
  const Extended tail = (s * t) * Horner(kLogSeries, t);
  const Pair log_m = TwoSum(Scale(s, 1), Scale(s_lo, 1) + tail);
  return {k, log_m.hi, log_m.lo};
}

// --- the reduction of sines and cosines --------------------------------------------------

using Wide = unsigned __int128;

// The largest binary exponent of a finite value's last significand bit; the table of 2/π must
// reach 256 bits past it.
constexpr int kMostBitsUsed = (0x7FFE - kBias - (kPrecision - 1)) - 1 + 256;
constexpr int kTwoOverPiWords = kMostBitsUsed / 64 + 2;

// 2/π in binary, bit 1 after the point first, computed once in exact integer arithmetic
// (Machin's formula with 128 guard bits).
std::vector<uint64_t> ComputeTwoOverPi() {
  using Integer = boost::multiprecision::cpp_int;
  constexpr unsigned kBits = kTwoOverPiWords * 64 + 128;
  const Integer one = Integer(1) << kBits;
  const auto arctan_inverse = [&one](unsigned k) {  // arctan(1/k) × 2^kBits
    Integer sum = 0;
    Integer power = one / k;
    const unsigned square = k * k;
    for (unsigned n = 1; power != 0; n += 2) {
      const Integer term = power / n;
      sum += (n / 2) % 2 == 0 ? term : Integer(-term);
      power /= square;
    }
    return sum;
  };
  const Integer pi = 16 * arctan_inverse(5) - 4 * arctan_inverse(239);
  const Integer two_over_pi = (one << (kBits + 1)) / pi;  // 2/π × 2^kBits
  std::vector<uint64_t> words(kTwoOverPiWords);
  for (int i = 0; i < kTwoOverPiWords; ++i) {
    const Integer word = two_over_pi >> (kBits - 64 * (i + 1));
    words[static_cast<size_t>(i)] =
        static_cast<uint64_t>(word & Integer(std::numeric_limits<uint64_t>::max()));
  }
  return words;
}

const std::vector<uint64_t>& TwoOverPi() {
  static const std::vector<uint64_t> words = ComputeTwoOverPi();
  return words;
}

// 256 bits of 2/π from bit `first` (counted from 1 after the point), most significant first.
std::array<uint64_t, 4> TwoOverPiWindow(int first) {
  const std::vector<uint64_t>& bits = TwoOverPi();
  const auto word = static_cast<size_t>((first - 1) / 64);
  const int offset = (first - 1) % 64;
  std::array<uint64_t, 4> window{};
  for (size_t j = 0; j < window.size(); ++j) {
    window[j] = bits[word + j] << offset;
    if (offset != 0) window[j] |= bits[word + j + 1] >> (64 - offset);
  }
  return window;
}

// 320 bits, most significant word first.
using Fixed = std::array<uint64_t, 5>;

Fixed ShiftLeft(const Fixed& a, int shift) {  // 0 ≤ shift < 64; the top bits fall off
  if (shift == 0) return a;
  Fixed r{};
  for (size_t i = 0; i < r.size(); ++i) {
    r[i] = a[i] << shift;
    if (i + 1 < r.size()) r[i] |= a[i + 1] >> (64 - shift);
  }
  return r;
}

Fixed ShiftRight(const Fixed& a, int shift) {  // 0 < shift < 64
  Fixed r{};
  for (size_t i = 0; i < r.size(); ++i) {
    r[i] = a[i] >> shift;
    if (i > 0) r[i] |= a[i - 1] << (64 - shift);
  }
  return r;
}

Fixed Add(const Fixed& a, const Fixed& b) {
  Fixed r{};
  unsigned carry = 0;
  for (size_t i = r.size(); i-- > 0;) {
    const Wide sum = Wide{a[i]} + b[i] + carry;
    r[i] = static_cast<uint64_t>(sum);
    carry = static_cast<unsigned>(sum >> 64);
  }
  return r;
}

Fixed Negate(const Fixed& a) {
  Fixed inverted{};
  for (size_t i = 0; i < a.size(); ++i) inverted[i] = ~a[i];
  Fixed one{};
  one.back() = 1;
  return Add(inverted, one);
}

// A 64-bit integer as an extended value, exactly.
Extended FromInteger(uint64_t value) {
  if (value == 0) return kZero;
  const int shift = std::countl_zero(value);
  return FromBits(value << shift, static_cast<uint16_t>(kBias + kPrecision - 1 - shift));
}

// A non-negative fraction of 318 bits as hi + lo, the leading 128 of its bits.
Pair FractionValue(const Fixed& fraction) {
  size_t word = 0;
  while (word < fraction.size() && fraction[word] == 0) ++word;
  if (word == fraction.size()) return {kZero, kZero};
  const int shift = std::countl_zero(fraction[word]);
  const auto at = [&fraction](size_t i) { return i < fraction.size() ? fraction[i] : 0; };
  const auto top = [&](size_t i) {
    return shift == 0 ? at(i) : (at(i) << shift) | (at(i + 1) >> (64 - shift));
  };
  // The top bit of word 0 weighs 2^1 (two integer bits above the point).
  const int lead = 1 - static_cast<int>(64 * word) - shift;
  const Extended hi = Scale(FromInteger(top(word)), lead - 63);
  const Extended lo = Scale(FromInteger(top(word + 1)), lead - 127);
  return {hi, lo};
}

struct Reduced {
  Extended z;    // |z| ≤ π/4 (and a hair)
  int quadrant;  // the multiple of π/2 taken off, modulo 4
};

// a ≥ π/4 as n π/2 + z. With a = m 2^e, bits of 2/π whose products with m are multiples of 4
// cannot change n mod 4 or z, so only a window of 256 bits starting near e takes part: the
// product holds n mod 4 and a fraction of 254 bits or more, whatever a's size.
Reduced ReduceQuarterTurns(Extended a) {
  const Float80Bits bits = a.Bits();
  const uint64_t m = bits.significand;
  const int e = (bits.sign_exponent & 0x7FFF) - kBias - (kPrecision - 1);
  const int first = std::max(1, e - 1);
  const std::array<uint64_t, 4> window = TwoOverPiWindow(first);
  Fixed product{};
  Wide carry = 0;
  for (size_t j = window.size(); j-- > 0;) {
    const Wide t = Wide{m} * window[j] + carry;
    product[j + 1] = static_cast<uint64_t>(t);
    carry = t >> 64;
  }
  product[0] = static_cast<uint64_t>(carry);
  // a 2/π = product 2^-fraction_bits; bring the binary point to 2 bits below the top.
  const int fraction_bits = first + 255 - e;
  const int shift = 318 - fraction_bits;
  Fixed turns = product;
  if (shift >= 64) {
    for (size_t i = 0; i + 1 < turns.size(); ++i) turns[i] = turns[i + 1];
    turns.back() = 0;
    turns = ShiftLeft(turns, shift - 64);
  } else if (shift >= 0) {
    turns = ShiftLeft(turns, shift);
  } else {
    turns = ShiftRight(turns, -shift);
  }
  // To the nearest quarter turn: add a half, take the two integer bits, subtract the half.
  Fixed half{};
  half[0] = uint64_t{1} << 61;
  const Fixed rounded = Add(turns, half);
  const int quadrant = static_cast<int>(rounded[0] >> 62);
  Fixed fraction = rounded;
  fraction[0] &= (uint64_t{1} << 62) - 1;
  const bool negative = fraction[0] < half[0];
  fraction = negative ? Add(half, Negate(fraction)) : Add(fraction, Negate(half));
  const Pair f = FractionValue(fraction);
  const Extended z = f.hi * kHalfPi + (f.hi * kHalfPiLow + f.lo * kHalfPi);
  return {negative ? -z : z, quadrant};
}

Reduced Reduce(Extended a) {
  if (a < kNoReduction) return {a, 0};
  return ReduceQuarterTurns(a);
}

Extended SinKernel(Extended z) {
  const Extended t = z * z;
  return z + (z * t) * Horner(kSinSeries, t);
}

Extended CosKernel(Extended z) {
  const Extended t = z * z;
  return kOne + t * Horner(kCosSeries, t);
}

Extended WithSign(bool negative, Extended value) { return negative ? -value : value; }

// Beyond |exponent × ln base| of this the power overflows or underflows whatever its digits.
const Extended kPowerBeyond = 11400.0;

Extended PositivePower(Extended base, Extended exponent) {
  const Logarithm log = LogOfPositive(base);
  const Extended rough = Extended(log.k) * kLn2 + log.hi;
  if (rough == kZero) return kOne;  // base 1
  if (Abs(exponent) > kPowerBeyond / Abs(rough)) {
    if ((exponent > kZero) == (rough > kZero)) RaiseFault(FaultKind::Overflow);
    return kZero;
  }
  // exponent × k ln2 = whole ln2 + fraction ln2, whole an integer: a power of two.
  const Pair turns = TwoProduct(exponent, Extended(log.k));
  const Extended whole = NearbyInt(turns.hi);
  const Extended fraction = (turns.hi - whole) + turns.lo;
  const Pair scaled = TwoProduct(exponent, log.hi);
  const Pair sum = TwoSum(scaled.hi, fraction * kLn2);
  return ExpOfSum(sum.hi, sum.lo + (scaled.lo + exponent * log.lo), ToInt(whole));
}

}  // namespace

Extended Pi() { return kPi; }
Extended E() { return kE; }

Extended Exp(Extended x) {
  if (x > kExpBeyond) RaiseFault(FaultKind::Overflow);
  if (x < -kExpBeyond) return kZero;
  return ExpOfSum(x, kZero, 0);
}

Extended Ln(Extended x) {
  if (!(x > kZero)) RaiseFault(FaultKind::LogarithmOfNonPositive);
  const Logarithm log = LogOfPositive(x);
  const Extended k = log.k;
  return (k * kLn2High + log.hi) + (log.lo + k * kLn2Low);
}

Extended Log10(Extended x) { return Ln(x) * kInverseLn10; }

Extended Sin(Extended x) {
  const Reduced r = Reduce(Abs(x));
  const Extended value = r.quadrant % 2 == 0 ? SinKernel(r.z) : CosKernel(r.z);
  return WithSign((x < kZero) != (r.quadrant >= 2), value);
}

Extended Cos(Extended x) {
  const Reduced r = Reduce(Abs(x));
  const Extended value = r.quadrant % 2 == 0 ? CosKernel(r.z) : SinKernel(r.z);
  return WithSign(r.quadrant == 1 || r.quadrant == 2, value);
}

Extended Tan(Extended x) {
  const Reduced r = Reduce(Abs(x));
  const Extended sine = SinKernel(r.z);
  const Extended cosine = CosKernel(r.z);
  const Extended value = r.quadrant % 2 == 0 ? sine / cosine : -cosine / sine;
  return WithSign(x < kZero, value);
}

// Beyond 1 through atan t = π/2 − atan(1/t); then twice atan t = 2 atan(t / (1 + √(1 + t²))),
// which leaves |t| ≤ tan(π/32) for the series.
Extended Atan(Extended x) {
  Extended t = Abs(x);
  const bool beyond_one = t > kOne;
  if (beyond_one) t = kOne / t;
  for (int i = 0; i < 2; ++i) t = t / (kOne + Sqrt(kOne + t * t));
  const Extended u = t * t;
  Extended result = Scale(t + (t * u) * Horner(kAtanSeries, u), 2);
  if (beyond_one) {
    // π/2's low part is below half an ulp of π/2 − result; it counts only beside the rounding
    // error of that difference.
    const Pair rest = TwoSum(kHalfPi, -result);
    result = rest.hi + (rest.lo + kHalfPiLow);
  }
  return WithSign(x < kZero, result);
}

Extended SquareRoot(Extended x) {
  if (x < kZero) RaiseFault(FaultKind::SquareRootOfNegative);
  return Sqrt(x);
}

Extended Abs(Extended x) { return x < kZero ? -x : x; }

Extended Power(Extended base, Extended exponent) {
  if (exponent == kZero) return kOne;
  const bool integral = NearbyInt(exponent) == exponent;
  if (integral && Abs(exponent) <= Extended(kLargestSquaringPower)) {
    return IntegerPower(base, ToInt(exponent));
  }
  if (base == kZero) {
    if (exponent < kZero) RaiseFault(FaultKind::DivisionByZero);
    return kZero;
  }
  if (base > kZero) return PositivePower(base, exponent);
  if (!integral) RaiseFault(FaultKind::PowerOfNegative);
  const Extended half = Scale(exponent, -1);
  return WithSign(NearbyInt(half) != half, PositivePower(-base, exponent));
}

// By squaring: at most 2 × 6 roundings for |n| ≤ 64. A negative power inverts the base first,
// so that a tiny base overflows as its power does instead of dividing by an underflowed zero.
Extended IntegerPower(Extended base, int32_t n) {
  if (n < 0) {
    base = kOne / base;
    n = -n;
  }
  Extended result = kOne;
  while (n != 0) {
    if (n % 2 != 0) result = result * base;
    n /= 2;
    if (n != 0) base = base * base;
  }
  return result;
}

void TwoOverPiLeadingBits(uint64_t& first, uint64_t& second) {
  first = TwoOverPi()[0];
  second = TwoOverPi()[1];
}

}  // namespace odestep::elementary
