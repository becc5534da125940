#include "extended/extended_software.h"

#include <algorithm>
#include <bit>
#include <boost/multiprecision/cpp_int.hpp>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "extended/extended_software_rounding.h"

namespace odestep {
namespace {

using namespace software_format;

// An exact power of ten: 10^27 = 5^27 × 2^27 and 5^27 < 2^63.
constexpr int kExactPowersOfTen = 27;

SoftExtended PowerOfTen(int exponent) {
  uint64_t five_power = 1;
  for (int i = 0; i < exponent; ++i) five_power *= 5;
  const int shift = std::countl_zero(five_power);
  return SoftExtended::FromBits(
      Signed(false, static_cast<uint16_t>(kScale + exponent - shift), five_power << shift));
}

SoftExtended FromUnsigned(uint64_t value) {
  return SoftExtended::FromBits(RoundToExtended(false, value, 0, false));
}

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
  if (count - 1 + exponent >= kDecimalOverflow) return SoftExtended::FromBits(Infinity(false));
  if (count + exponent <= kDecimalUnderflow) return SoftExtended::FromBits(Zero(false));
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
  return SoftExtended::FromBits(RoundToExtended(false, top, binary_exponent, sticky));
}

}  // namespace

SoftExtended SoftExtended::FromDecimal(std::string_view digits, int64_t exponent) {
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return FromBits(Zero(false));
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

}  // namespace odestep
