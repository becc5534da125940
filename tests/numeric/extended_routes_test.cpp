// The two extended routes in one program, compared bit for bit and fault for fault: every
// operation on operands drawn where they could part (ties of the 64-bit rounding, the ends of
// the double and extended ranges, zeros and subnormals), the conversion to double around every
// one of its rounding boundaries, the reader on random texts, and whole sessions.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <variant>

#include "extended/extended.h"
#include "extended/extended_hardware.h"
#include "extended/extended_software.h"
#include "numeric/rounding.h"
#include "tests/extended/extended_printer.h"
#include "tests/random_samples.h"
#include "tests/numeric/route_session.h"

namespace odestep {
namespace {

using Hardware = BasicExtended<X87Extended>;
using Software = BasicExtended<SoftExtended>;

// A result's bits (or a double's, or an integer), or the kind of its fault.
using Outcome = std::variant<Float80Bits, uint64_t, int32_t, bool, FaultKind>;

template <class Computation>
Outcome Evaluate(Computation computation) {
  try {
    const auto result = computation();
    if constexpr (std::is_same_v<decltype(result), const double>) {
      return std::bit_cast<uint64_t>(result);
    } else if constexpr (std::is_same_v<decltype(result), const int32_t> ||
                         std::is_same_v<decltype(result), const bool>) {
      return result;
    } else {
      return result.Bits();
    }
  } catch (const Fault& fault) {
    return fault.kind();
  }
}

std::string Describe(const Outcome& outcome) {
  std::ostringstream out;
  std::visit(
      [&out](const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Float80Bits>) {
          PrintTo(value, &out);
        } else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, FaultKind>) {
          out << "fault " << FaultMessage(value);
        } else {
          out << value;
        }
      },
      outcome);
  return out.str();
}

constexpr uint64_t kTop = uint64_t{1} << 63;
constexpr int kBias = 16383;

// Finite operands, most of them where rounding or range decides something.
class RandomOperands {
 public:
  Float80Bits Next() {
    Float80Bits bits = Any();
    if (engine_() % 2 != 0) bits.sign_exponent |= 0x8000;
    return bits;
  }

  // A second operand often aligned with the first: sums then cancel or fall on half a step.
  Float80Bits Partner(Float80Bits first) {
    if (engine_() % 3 != 0) return Next();
    const int exponent = first.sign_exponent & 0x7FFF;
    const int shift = static_cast<int>(engine_() % 130);
    const uint64_t significand = engine_() % 3 == 0 ? kTop | (engine_() % 4) : Short();
    Float80Bits bits{significand, static_cast<uint16_t>(std::max(exponent - shift, 1))};
    if (engine_() % 2 != 0) bits.sign_exponent |= 0x8000;
    return bits;
  }

 private:
  // A significand with few bits below its top, whose products and sums land on ties.
  uint64_t Short() {
    const int width = 1 + static_cast<int>(engine_() % 40);
    return kTop | (engine_() >> (64 - width) << (63 - width));
  }
  double FiniteDouble() {
    const uint64_t exponent = engine_() % 0x7FF;
    return std::bit_cast<double>((engine_() & ~(uint64_t{0x7FF} << 52)) | exponent << 52);
  }
  uint64_t Full() { return kTop | engine_(); }
  uint16_t Around(int centre, int spread) {
    return static_cast<uint16_t>(centre + static_cast<int>(engine_() % (2 * spread + 1)) - spread);
  }

  Float80Bits Any() {
    switch (engine_() % 10) {
      case 0: return {0, 0};
      case 1: return {engine_() >> (1 + engine_() % 63), 0};  // extended subnormal
      case 2: return {Full(), Around(3, 2)};                  // just above them
      case 3: return {Full(), Around(kBias - 1074, 60)};      // double subnormals
      case 4: return {Short(), Around(kBias + 1023, 3)};      // the end of double
      case 5: return {Full(), Around(0x7FFE - 3, 3)};         // the end of extended
      case 6: return {Short(), Around(kBias, 4)};
      case 7: return SoftExtended::FromDouble(FiniteDouble()).Bits();
      default: return {Full(), Around(kBias, 80)};
    }
  }

  std::mt19937_64 engine_{20261216};
};

// Each check evaluates the same computation on both routes.
struct OperationCheck {
  const char* name;
  std::function<Outcome(Float80Bits, Float80Bits)> hardware;
  std::function<Outcome(Float80Bits, Float80Bits)> software;
};

template <class Operation>
OperationCheck Both(const char* name, Operation operation) {
  return {
      name,
      [operation](Float80Bits a, Float80Bits b) {
        return Evaluate([&] { return operation(Hardware::FromBits(a), Hardware::FromBits(b)); });
      },
      [operation](Float80Bits a, Float80Bits b) {
        return Evaluate([&] { return operation(Software::FromBits(a), Software::FromBits(b)); });
      }};
}

// A power of two to scale by, taken from an operand's bits: mostly a few binades, now and then
// far enough to leave the range.
template <class Value>
int32_t PowerFrom(Value b) {
  const auto r = static_cast<int32_t>(b.Bits().significand % 1000);
  return r < 800 ? r - 400 : (r - 800) * 200 - 20000;
}

const OperationCheck kOperations[] = {
    Both("a + b", [](auto a, auto b) { return a + b; }),
    Both("a - b", [](auto a, auto b) { return a - b; }),
    Both("a * b", [](auto a, auto b) { return a * b; }),
    Both("a / b", [](auto a, auto b) { return a / b; }),
    Both("root of a", [](auto a, auto) { return Sqrt(a); }),
    Both("root of |a|", [](auto a, auto) { return Sqrt(a < decltype(a)(0.0) ? -a : a); }),
    Both("a to double", [](auto a, auto) { return ToDouble(a); }),
    Both("a * b to double", [](auto a, auto b) { return ToDouble(a * b); }),
    Both("a to int32", [](auto a, auto) { return RoundToInt32(a); }),
    Both("a * 2^-40 to int32", [](auto a, auto) { return RoundToInt32(a * 0x1p-40); }),
    Both("a scaled by a power of two", [](auto a, auto b) { return Scale(a, PowerFrom(b)); }),
    Both("exponent of a", [](auto a, auto) { return Exponent(a); }),
    Both("nearest integer of a", [](auto a, auto) { return NearbyInt(a); }),
    Both("a < b", [](auto a, auto b) { return a < b; }),
    Both("a == b", [](auto a, auto b) { return a == b; }),
};

TEST(ExtendedRoutesTest, EveryOperationGivesTheSameBitsOrFault) {
  const int samples = RandomSamples(200000);
  for (const OperationCheck& check : kOperations) {
    SCOPED_TRACE(check.name);
    RandomOperands random;
    int mismatches = 0;
    for (int i = 0; i < samples && mismatches < 5; ++i) {
      const Float80Bits a = random.Next();
      const Float80Bits b = random.Partner(a);
      const Outcome expected = check.hardware(a, b);
      const Outcome got = check.software(a, b);
      if (got != expected) {
        ++mismatches;
        ADD_FAILURE() << ::testing::PrintToString(a) << " " << ::testing::PrintToString(b)
                      << ": x87 " << Describe(expected) << ", software " << Describe(got);
      }
    }
  }
}

TEST(ExtendedRoutesTest, ExactConversionsAgree) {
  std::mt19937_64 engine(7);
  for (int i = 0; i < RandomSamples(100000); ++i) {
    const double d = std::bit_cast<double>(engine());
    if (!std::isnan(d)) {
      ASSERT_EQ(Software(d).Bits(), Hardware(d).Bits()) << d;
    }
    const auto k = static_cast<int32_t>(engine());
    ASSERT_EQ(Software(k).Bits(), Hardware(k).Bits()) << k;
  }
}

// Every binade of double, subnormals and the overflow threshold included: the midpoint between
// two neighbours, and values a few extended steps to either side of it.
TEST(ExtendedRoutesTest, RoundingToDoubleAgreesAroundEveryBoundary) {
  std::mt19937_64 engine(11);
  int checked = 0;
  for (uint64_t exponent = 0; exponent < 0x7FF; ++exponent) {
    for (int k = 0; k < 6; ++k) {
      const uint64_t fraction = k == 0 ? 0 : k == 1 ? (uint64_t{1} << 52) - 1 : engine() >> 12;
      const double low = std::bit_cast<double>(exponent << 52 | fraction);
      const double high = std::nextafter(low, HUGE_VAL);
      // Exact in extended: the neighbours' midpoint needs 54 bits.
      const Hardware midpoint =
          std::isinf(high) ? Hardware(low) + 0x1p970 : (Hardware(low) + high) / 2.0;
      for (const int64_t steps : {-3, -1, 0, 1, 3}) {
        Float80Bits bits = midpoint.Bits();
        bits.significand += static_cast<uint64_t>(steps);
        if ((bits.significand & kTop) == 0) continue;  // left the binade
        for (const uint16_t sign : {0, 0x8000}) {
          const Float80Bits signed_bits{bits.significand,
                                        static_cast<uint16_t>(bits.sign_exponent | sign)};
          const Outcome expected =
              Evaluate([&] { return ToDouble(Hardware::FromBits(signed_bits)); });
          const Outcome got = Evaluate([&] { return ToDouble(Software::FromBits(signed_bits)); });
          ASSERT_TRUE(got == expected) << ::testing::PrintToString(signed_bits) << ": x87 "
                                       << Describe(expected) << ", software " << Describe(got);
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 100000);
}

// Texts in the reader's grammar and around it: signs, blanks, separators, exponents up to the
// digit limit, and the odd stray character.
std::string RandomText(std::mt19937_64& engine) {
  const auto pick = [&engine](int n) {
    return static_cast<int>(engine() % static_cast<uint64_t>(n));
  };
  const auto digits = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + pick(10));
    return text;
  };
  std::string text(static_cast<size_t>(pick(3) == 0), ' ');
  if (pick(3) == 0) text += "+-"[pick(2)];
  const int length = pick(8) == 0 ? 40 + pick(300) : pick(22);
  text += digits(pick(4) == 0 ? 0 : 1 + pick(3));
  if (pick(2) == 0) text += '.';
  text += digits(length);
  if (pick(2) == 0) {
    text += "eE"[pick(2)];
    if (pick(2) == 0) text += "+-"[pick(2)];
    text += std::to_string(pick(4) == 0 ? 4900 + pick(100) : pick(400));
  }
  if (pick(20) == 0)
    text.insert(static_cast<size_t>(pick(static_cast<int>(text.size()) + 1)), 1, " x,.e"[pick(5)]);
  if (pick(3) == 0) text += ' ';
  return text;
}

void ExpectSameRead(const std::string& text) {
  const route_check::ReadOutcome hardware = route_check::ReadOnHardware(text);
  const route_check::ReadOutcome software = route_check::ReadOnSoftware(text);
  EXPECT_TRUE(hardware == software)
      << "'" << text << "': x87 " << std::hex << hardware.significand << " "
      << hardware.sign_exponent << " " << hardware.fault << ", software " << software.significand
      << " " << software.sign_exponent << " " << software.fault;
}

TEST(ExtendedRoutesTest, ReaderAgreesOnRandomTexts) {
  std::mt19937_64 engine(13);
  for (int i = 0; i < RandomSamples(30000); ++i) ExpectSameRead(RandomText(engine));
}

// The exact decimal text of the midpoint between a random extended value and the next, and
// texts just beside it: the hardest cases of a correctly rounding reader. The texts carry a
// decimal point instead of an exponent beyond the reader's limit.
std::string PointedText(const std::string& digits, int64_t exponent) {
  if (exponent >= 0) return digits + std::string(static_cast<size_t>(exponent), '0');
  const auto fraction_digits = static_cast<size_t>(-exponent);
  if (digits.size() > fraction_digits) {
    return digits.substr(0, digits.size() - fraction_digits) + "." +
           digits.substr(digits.size() - fraction_digits);
  }
  return "0." + std::string(fraction_digits - digits.size(), '0') + digits;
}

TEST(ExtendedRoutesTest, ReaderAgreesOnMidpoints) {
  using BigInteger = boost::multiprecision::cpp_int;
  std::mt19937_64 engine(17);
  for (int i = 0; i < RandomSamples(300); ++i) {
    // Near 1 mostly (short texts); among the subnormals or at the top of the range now and then.
    const int exponent = i % 10 == 0   ? 0
                         : i % 10 == 1 ? 0x7FFE
                                       : kBias - 80 + static_cast<int>(engine() % 160);
    const uint64_t significand = exponent == 0 ? engine() >> 1 : kTop | engine();
    // (2 m + 1) 2^(p - 1), with p the place of the last bit.
    const int place = std::max(exponent, 1) - kBias - 63 - 1;
    BigInteger midpoint = BigInteger(significand) * 2 + 1;
    if (place >= 0) {
      midpoint <<= place;
    } else {
      midpoint *= boost::multiprecision::pow(BigInteger(5), static_cast<unsigned>(-place));
    }
    const std::string digits = midpoint.str();
    const int64_t decimal_exponent = std::min(place, 0);
    ExpectSameRead(PointedText(digits, decimal_exponent));
    ExpectSameRead(PointedText(digits + "000000001", decimal_exponent - 9));
    ExpectSameRead(PointedText(BigInteger(midpoint - 1).str() + "999", decimal_exponent - 3));
    if (i % 10 == 2) {  // longer than the digits the software reader keeps
      ExpectSameRead(PointedText(digits + std::string(12000, '0') + "1", decimal_exponent - 12001));
    }
  }
}

struct SessionCase {
  const char* name;
  route_check::SessionInput input;
};

const SessionCase kSessions[] = {
    {"hyperbola, one step", {1, "0", "1", "1", 1, 1}},
    {"parabola, four steps", {3, "1", "2", "3", 4, 1}},
    {"circle from the start-up texts", {0, "-3", "4", "5", 80, 7}},
    {"most steps", {1, "0", "1", "1", 1000, 37}},
    {"interval refused", {2, "-3", "4", "5", 10, 1}},
    {"the tiny interval of 1e-200 and 2e-200", {2, "1e-200", "4", "2e-200", 5, 1}},
    {"circle through the axis", {0, "2", "0", "5", 4, 1}},
    {"hyperbola with a huge step", {1, "0", "-1", "1e200", 2, 1}},
    {"beyond double in the box", {1, "1e999", "1", "2", 2, 1}},
    {"beyond extended in the box", {1, "1e4933", "1", "2", 2, 1}},
    {"parabola beyond double", {3, "1", "1e300", "1e10", 1, 1}},
    {"too many steps", {1, "0", "1", "1", 1001, 1}},
    {"no steps", {1, "0", "1", "1", 0, 1}},
    {"thirds", {2, "0.1", "0.3", "0.7", 999, 3}},
};

void ExpectSameSession(const route_check::SessionInput& input) {
  const route_check::SessionOutcome hardware = route_check::RunOnHardware(input);
  const route_check::SessionOutcome software = route_check::RunOnSoftware(input);
  EXPECT_EQ(software.caption, hardware.caption);
  EXPECT_EQ(software.refused, hardware.refused);
  EXPECT_EQ(software.end_value, hardware.end_value);
  EXPECT_EQ(software.fault, hardware.fault);
  EXPECT_EQ(software.listing, hardware.listing);
  for (size_t c = 0; c < hardware.columns.size(); ++c) {
    EXPECT_EQ(software.columns[c], hardware.columns[c]) << "column " << c;
  }
}

TEST(ExtendedRoutesTest, SessionsAgree) {
  for (const SessionCase& c : kSessions) {
    SCOPED_TRACE(c.name);
    ExpectSameSession(c.input);
  }
}

// Start points and ends from a pool of plain, awkward and extreme numbers.
TEST(ExtendedRoutesTest, RandomSessionsAgree) {
  const char* const numbers[] = {"0",
                                 "1",
                                 "-1",
                                 "0.1",
                                 "-0.3",
                                 "2.5",
                                 "-3",
                                 "4",
                                 "7.77",
                                 "1e-5",
                                 "123.456",
                                 "-1e3",
                                 "1e-200",
                                 "2e-200",
                                 "1e300",
                                 "-1e154",
                                 "0.999999999999999999",
                                 "1e-310",
                                 "5"};
  std::mt19937_64 engine(19);
  const auto pick = [&engine](size_t n) { return static_cast<size_t>(engine() % n); };
  for (int i = 0; i < RandomSamples(400); ++i) {
    const route_check::SessionInput input{
        static_cast<int32_t>(pick(5)) - 1, numbers[pick(std::size(numbers))],
        numbers[pick(std::size(numbers))], numbers[pick(std::size(numbers))],
        static_cast<int32_t>(pick(1002)),  static_cast<int32_t>(pick(60))};
    SCOPED_TRACE(::testing::Message() << input.row << " " << input.xa << " " << input.ya << " "
                                      << input.xb << " " << input.n << " " << input.row_step);
    ExpectSameSession(input);
  }
}

}  // namespace
}  // namespace odestep
