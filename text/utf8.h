#pragma once

#include <cstddef>
#include <string_view>

namespace odestep::text {

// Length in bytes of the UTF-8 character that starts with `lead`; a byte that cannot start one
// counts as a character of its own.
inline size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC0 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  return 1;
}

// What a byte that is not UTF-8 decodes to (U+FFFD, the replacement character).
inline constexpr char32_t kNotUtf8 = 0xFFFD;

// Decodes the character at text[i] and moves i past it; a malformed sequence yields one
// kNotUtf8 per byte.
inline char32_t DecodeUtf8(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const size_t length = Utf8SequenceLength(lead);
  if (length == 1) {
    ++i;
    return lead < 0x80 ? lead : kNotUtf8;
  }
  if (i + length > text.size()) {
    ++i;
    return kNotUtf8;
  }
  char32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kNotUtf8;
    }
    code = (code << 6) | (next & 0x3F);
  }
  i += length;
  return code;
}

}  // namespace odestep::text
