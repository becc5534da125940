#pragma once

#include <cstddef>

namespace odestep::text {

// Length in bytes of the UTF-8 character that starts with `lead`; a byte that cannot start one
// counts as a character of its own.
inline size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC0 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  return 1;
}

}  // namespace odestep::text
