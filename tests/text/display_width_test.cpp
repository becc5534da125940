#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "text/number_text.h"

namespace odestep::text {
namespace {

TEST(DisplayWidth, CountsDoubleByteCharactersTwice) {
  struct Case {
    const char* text;
    int columns;
  };
  const Case cases[] = {
      {"", 0},
      {"Runge-Kutta", 11},
      {"ｘ", 2},
      {"Ｅｕｌｅｒ", 10},
      {"真の値", 6},
      {"\u3000", 2},        // ideographic space
      {"α", 2},             // Greek is double-byte in code page 932
      {"ｱｲ", 2},            // half-width katakana is single-byte there
      {"é", 1},             // not in code page 932: counted as the "?" it would become
      {"\U0001F600", 1},    // beyond the basic plane, likewise
      {"\xff", 1},          // a malformed byte
      {"\xe3\x81", 2},      // a cut sequence: each byte on its own
      {"a\xe3\x81\x82" "b", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DisplayWidth(c.text), c.columns);
  }
}

std::string Utf8(char32_t code) {
  std::string text;
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | code >> 6);
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | code >> 12);
    text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | code >> 18);
    text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  return text;
}

// The built-in table against this machine's converter, character by character over all of
// Unicode: two columns exactly where code page 932 takes two bytes.
TEST(DisplayWidth, AgreesWithTheSystemConverterOnEveryCharacter) {
  iconv_t encoder = iconv_open("CP932", "UTF-8");
  ASSERT_NE(encoder, reinterpret_cast<iconv_t>(-1));
  int double_byte = 0;
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;  // no UTF-8 for the surrogates
    std::string text = Utf8(code);
    char out[8];
    char* in_ptr = text.data();
    char* out_ptr = out;
    size_t in_left = text.size();
    size_t out_left = sizeof out;
    iconv(encoder, nullptr, nullptr, nullptr, nullptr);
    const bool converted = iconv(encoder, &in_ptr, &in_left, &out_ptr, &out_left) !=
                           static_cast<size_t>(-1);
    const int expected = converted && out_ptr - out == 2 ? 2 : 1;
    double_byte += expected == 2;
    ASSERT_EQ(DisplayWidth(text), expected) << "U+" << std::hex << static_cast<uint32_t>(code);
  }
  iconv_close(encoder);
  EXPECT_GT(double_byte, 7000);  // the converter knew the code page
}

}  // namespace
}  // namespace odestep::text
