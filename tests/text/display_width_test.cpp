#include <gtest/gtest.h>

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

}  // namespace
}  // namespace odestep::text
