/*
 * Checks the Fault that ReadInteger and ReadFloat throw for unreadable text, both its kind and its
 * full message. One table drives both readers through wrappers of a common signature.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "fault/fault.h"
#include "text/number_text.h"

namespace odestep::text {
namespace {

// Drops the result, so that readers with different return types fit one function pointer.
void AsInteger(std::string_view text) { ReadInteger(text); }
void AsFloat(std::string_view text) { ReadFloat(text); }

// The quoted text keeps its blanks, even a leading one that the reader would accept.
TEST(ReaderFault, QuotesTheWholeTextAsTyped) {
  struct Case {
    void (*read)(std::string_view);
    const char* text;
    FaultKind kind;
    const char* message;
  };
  const Case cases[] = {
      {AsInteger, "", FaultKind::IntegerConversion, "'' は整数ではありません"},
      {AsInteger, " ", FaultKind::IntegerConversion, "' ' は整数ではありません"},
      {AsInteger, " 80 ", FaultKind::IntegerConversion, "' 80 ' は整数ではありません"},
      {AsFloat, "", FaultKind::FloatConversion, "'' は浮動小数点数ではありません"},
      {AsFloat, " ", FaultKind::FloatConversion, "' ' は浮動小数点数ではありません"},
      {AsFloat, " 1,5", FaultKind::FloatConversion, "' 1,5' は浮動小数点数ではありません"},
  };
  for (const Case& c : cases) {
    try {
      c.read(c.text);
      // Without this, a reader that accepted the text would pass unnoticed.
      ADD_FAILURE() << "no fault for '" << c.text << "'";
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.kind(), c.kind);
      EXPECT_STREQ(fault.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace odestep::text
