/*
 * Checks that one shared decimal separator governs both ReadFloat and Format. The fixture records
 * the separator before a test body runs and restores it afterwards, so the tests can set it
 * freely.
 */
#include <gtest/gtest.h>

#include <string>

#include "fault/fault.h"
#include "tests/extended/extended_printer.h"
#include "text/number_text.h"

namespace odestep::text {
namespace {

// Puts back whatever separator was in force, so that no other test sees this one's.
class DecimalSeparatorTest : public testing::Test {
 protected:
  // Runs after a failed assertion too.
  void TearDown() override { SetDecimalSeparator(saved_); }

 private:
  std::string saved_ = DecimalSeparator();
};

TEST_F(DecimalSeparatorTest, CommaServesReaderAndFormatter) {
  SetDecimalSeparator(",");
  EXPECT_EQ(ReadFloat("1,5"), Extended(1.5));
  EXPECT_EQ(ReadFloat(" -,5e1 "), Extended(-5.0));
  // While the comma is in force, the point is refused.
  EXPECT_THROW(ReadFloat("1.5"), Fault);
  EXPECT_EQ(Format("%0.2f", {0.125}), "0,13");
  EXPECT_EQ(Format("%0.2f", {1.5e20}), "1,5E20");
}

TEST_F(DecimalSeparatorTest, MultiByteSeparatorCountsItsColumns) {
  SetDecimalSeparator("\u066B");  // Arabic decimal separator, one column
  EXPECT_EQ(ReadFloat("1\u066B25"), Extended(1.25));
  // Rounding gives -10.00, six columns, so two blanks fill the eight even though the separator
  // takes two bytes.
  EXPECT_EQ(Format("%8.2f", {-9.999}), "  -10\u066B00");
  SetDecimalSeparator("・");  // double-byte in code page 932
  // This separator counts as two columns, so the number takes four of the six.
  EXPECT_EQ(Format("%6.1f", {0.25}), "  0・3");
}

// An empty setting falls back to the point.
TEST_F(DecimalSeparatorTest, KeepsOnlyTheFirstCharacter) {
  struct Case {
    const char* setting;
    const char* kept;
  };
  const Case cases[] = {{"", "."}, {",x", ","}, {"・.", "・"}, {".", "."}};
  for (const Case& c : cases) {
    SetDecimalSeparator(c.setting);
    EXPECT_EQ(DecimalSeparator(), c.kept) << "setting '" << c.setting << "'";
  }
}

}  // namespace
}  // namespace odestep::text
