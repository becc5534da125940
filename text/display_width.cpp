#include <iconv.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "text/number_text.h"
#include "text/utf8.h"

namespace odestep::text {
namespace {

constexpr char32_t kBmpSize = 0x10000;

// Bytes per character in code page 932, for the basic multilingual plane, asked of the
// system's encoder once. A character the encoder cannot take (and every one beyond the plane,
// where code page 932 has nothing) counts 1 column: converting the text to that code page
// leaves a single "?" in its place, so that is the width it would have had there.
class Cp932Widths {
 public:
  Cp932Widths() {
    widths_.fill(1);
    iconv_t encoder = iconv_open("CP932", "UTF-32LE");
    if (encoder == reinterpret_cast<iconv_t>(-1)) return;
    for (char32_t code = 0x80; code < kBmpSize; ++code) {
      unsigned char in[4] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
                             0, 0};
      char out[8];
      char* in_ptr = reinterpret_cast<char*>(in);
      char* out_ptr = out;
      size_t in_left = sizeof in;
      size_t out_left = sizeof out;
      iconv(encoder, nullptr, nullptr, nullptr, nullptr);
      if (iconv(encoder, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1) &&
          out_ptr - out == 2) {
        widths_[code] = 2;
      }
    }
    iconv_close(encoder);
  }

  int Of(char32_t code) const { return code < kBmpSize ? widths_[code] : 1; }

 private:
  std::array<uint8_t, kBmpSize> widths_;
};

const Cp932Widths& Widths() {
  static const Cp932Widths widths;
  return widths;
}

// Decodes the UTF-8 character at `text[i]` and advances `i`; a malformed byte is taken alone
// and yields a value no table knows, so it counts 1 column.
char32_t NextCodePoint(std::string_view text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  size_t length = Utf8SequenceLength(lead);
  if (length == 1 || i + length > text.size()) {
    ++i;
    return 0x110000;
  }
  char32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0x110000;
    }
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return code;
}

}  // namespace

int DisplayWidth(std::string_view text) {
  int columns = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++columns;
      ++i;
      continue;
    }
    columns += Widths().Of(NextCodePoint(text, i));
  }
  return columns;
}

}  // namespace odestep::text
