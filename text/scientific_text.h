#pragma once

// The 18 most significant decimal digits of a double in scientific form, exactly rounded with
// ties to even, whatever the locale: 1.5e20 -> "1.50000000000000000e+20".
// The formatter reduces every number through this. {fmt} writes it on every target, since the
// C++ library of the WebAssembly toolchain has no floating-point std::to_chars; the tests show
// that {fmt} and std::to_chars agree wherever both exist.

#include <cstddef>
#include <string_view>

namespace odestep::text {

struct ScientificText {
  char chars[32];
  size_t size;
  std::string_view view() const { return {chars, size}; }
};

// `value` is finite.
ScientificText Scientific17(double value);

}  // namespace odestep::text
