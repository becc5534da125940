#pragma once

// Shows extended values in test failures by their bits and their nearest double.

#include <cstdio>
#include <ostream>

#include "extended/extended.h"

namespace odestep {

inline void PrintTo(const Float80Bits& bits, std::ostream* os) {
  char text[32];
  std::snprintf(text, sizeof text, "{0x%016llX, 0x%04X}",
                static_cast<unsigned long long>(bits.significand), bits.sign_exponent);
  *os << text;
}

template <class Format>
void PrintTo(const BasicExtended<Format>& x, std::ostream* os) {
  PrintTo(x.Bits(), os);
  *os << " (" << x.format().ToDouble() << ")";
}

}  // namespace odestep
