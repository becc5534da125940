// The two extended routes agree bit for bit and fault for fault: on every operation of any two
// values, on decimal digits read into the format, on the reader's texts and on short sessions.
// The first byte chooses what the rest of the input is.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_check.h"
#include "extended/extended.h"
#include "extended/extended_hardware.h"
#include "extended/extended_software.h"
#include "numeric/rounding.h"
#include "tests/numeric/route_session.h"

namespace {

using odestep::BasicExtended;
using odestep::Fault;
using odestep::FaultKind;
using odestep::Float80Bits;
using odestep::SoftExtended;
using odestep::X87Extended;

using Outcome = std::variant<Float80Bits, uint64_t, int32_t, bool, FaultKind>;

template <class Computation>
Outcome Evaluate(Computation computation) {
  try {
    const auto result = computation();
    using Result = std::decay_t<decltype(result)>;
    if constexpr (std::is_same_v<Result, double>) {
      return std::bit_cast<uint64_t>(result);
    } else if constexpr (std::is_same_v<Result, int32_t> || std::is_same_v<Result, bool>) {
      return result;
    } else {
      return result.Bits();
    }
  } catch (const Fault& fault) {
    return fault.kind();
  }
}

// Any two 80-bit images, with the integer bit as the exponent says (the hardware takes other
// encodings as invalid operands, which no computation produces).
Float80Bits Image(const uint8_t* data) {
  Float80Bits bits;
  std::memcpy(&bits.significand, data, sizeof bits.significand);
  std::memcpy(&bits.sign_exponent, data + sizeof bits.significand, sizeof bits.sign_exponent);
  constexpr uint64_t kTop = uint64_t{1} << 63;
  bits.significand =
      (bits.sign_exponent & 0x7FFF) == 0 ? bits.significand & ~kTop : bits.significand | kTop;
  return bits;
}

template <class Format>
struct Operations {
  using E = BasicExtended<Format>;
  Float80Bits a, b;

  template <class Operation>
  Outcome Apply(Operation operation) const {
    return Evaluate([&] { return operation(E::FromBits(a), E::FromBits(b)); });
  }
};

void CompareOperations(Float80Bits a, Float80Bits b) {
  const Operations<X87Extended> hardware{a, b};
  const Operations<SoftExtended> software{a, b};
  const auto same = [&](auto operation) {
    FUZZ_CHECK(hardware.Apply(operation) == software.Apply(operation));
  };
  same([](auto x, auto y) { return x + y; });
  same([](auto x, auto y) { return x - y; });
  same([](auto x, auto y) { return x * y; });
  same([](auto x, auto y) { return x / y; });
  same([](auto x, auto) { return Sqrt(x); });
  same([](auto x, auto) { return ToDouble(x); });
  same([](auto x, auto y) { return ToDouble(x * y); });
  same([](auto x, auto) { return odestep::RoundToInt32(x); });
  same([](auto x, auto y) { return x < y; });
  same([](auto x, auto y) { return x == y; });
}

void CompareDecimal(std::string_view bytes) {
  if (bytes.size() < 2) return;
  const int64_t exponent = static_cast<int16_t>((bytes[0] & 0xFF) | (bytes[1] & 0xFF) << 8) / 6;
  std::string digits;
  for (const char c : bytes.substr(2)) digits += static_cast<char>('0' + (c & 0xFF) % 10);
  if (digits.empty()) return;
  const Float80Bits hardware = X87Extended::FromDecimal(digits, exponent).Bits();
  const Float80Bits software = SoftExtended::FromDecimal(digits, exponent).Bits();
  FUZZ_CHECK(hardware == software);
}

// Three texts split at '|', then the row, the step count (at most 16, to keep runs short) and
// the listing's row step from the last bytes.
void CompareSession(std::string_view bytes) {
  if (bytes.size() < 3) return;
  const auto tail = bytes.substr(bytes.size() - 3);
  std::string_view texts = bytes.substr(0, bytes.size() - 3);
  std::string parts[3];
  for (std::string& part : parts) {
    const size_t bar = texts.find('|');
    part = std::string(texts.substr(0, bar));
    texts = bar == std::string_view::npos ? std::string_view() : texts.substr(bar + 1);
  }
  const route_check::SessionInput input{
      (tail[0] & 0xFF) % 6 - 1, parts[0], parts[1], parts[2], (tail[1] & 0xFF) % 17,
      (tail[2] & 0xFF) % 9};
  FUZZ_CHECK(route_check::RunOnHardware(input) == route_check::RunOnSoftware(input));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  // Sessions cost most, so they get the smallest share.
  switch (data[0] % 8) {
    case 0:
    case 1:
    case 2:
      if (size >= 21) CompareOperations(Image(data + 1), Image(data + 11));
      break;
    case 3:
    case 4: CompareDecimal(rest); break;
    case 5:
    case 6:
      FUZZ_CHECK(route_check::ReadOnHardware(rest) == route_check::ReadOnSoftware(rest));
      break;
    default: CompareSession(rest); break;
  }
  return 0;
}
