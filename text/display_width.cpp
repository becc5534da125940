#include <cstdint>
#include <string_view>

#include "text/number_text.h"
#include "text/utf8.h"

namespace odestep::text {
namespace {

// Which characters of the basic multilingual plane take two bytes in code page 932, as the
// build machine's converter said (text/double_byte_table_generator.cpp). A character the code
// page lacks, and every one beyond the plane, counts 1 column: converting the text to that code
// page leaves a single "?" in its place, so that is the width it would have had there.
constexpr uint64_t kDoubleByte[] = {
#include "double_byte_table.inc"
};
constexpr char32_t kPlaneSize = sizeof kDoubleByte * 8;
static_assert(kPlaneSize == 0x10000);

int ColumnsOf(char32_t code) {
  if (code >= kPlaneSize) return 1;
  return (kDoubleByte[code / 64] >> (code % 64) & 1) != 0 ? 2 : 1;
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
    columns += ColumnsOf(DecodeUtf8(text, i));  // a malformed byte is U+FFFD: 1 column
  }
  return columns;
}

}  // namespace odestep::text
