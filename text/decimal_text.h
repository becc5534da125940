#pragma once

// A double's exactly rounded decimal text in the C library's two plain forms, whatever the
// locale. {fmt} writes them on every target, since the C++ library of the WebAssembly toolchain
// has no floating-point std::to_chars; the tests show that both give the same text for every
// double wherever both exist. Where it exists, std::to_chars writes both forms: four times
// faster than {fmt} at 17 decimals (the longest listing formats 5005 numbers), and without the
// work of choosing between fixed and scientific form in the shortest.

#include <cstddef>
#include <string>
#include <string_view>

namespace odestep::text {

struct DecimalText {
  char chars[32];
  size_t size = 0;
  std::string_view view() const { return {chars, size}; }
  std::string str() const { return std::string(view()); }
};

// Scientific form with `decimals` (0 … 17) digits after the point, ties to even, as
// std::to_chars(..., std::chars_format::scientific, decimals) writes it:
//   1.5e20, 17 -> "1.50000000000000000e+20"    0.1, 17 -> "1.00000000000000006e-01"
DecimalText ScientificText(double value, int decimals);
// The same by {fmt}, as on every target without std::to_chars.
DecimalText ScientificTextByFmt(double value, int decimals);

// The fewest digits that read back exactly in a round-to-nearest reader, in fixed or
// scientific form, whichever is shorter (fixed on a tie), as std::to_chars(value) writes it:
// A whole number in fixed form shows all its digits exactly.
//   100 -> "100"   1e5 -> "1e+05"   0.001 -> "0.001" (a tie)   0.0001 -> "1e-04"   -0.0 -> "-0"
//   2^60 -> "1152921504606846976"   1.5e-5 -> "1.5e-05"
DecimalText ShortestText(double value);
DecimalText ShortestTextByFmt(double value);

}  // namespace odestep::text
