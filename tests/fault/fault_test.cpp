#include "fault/fault.h"

#include <gtest/gtest.h>

#include <string>

namespace odestep {
namespace {

// The texts the error box shows, character for character.
TEST(FaultTest, EveryKindHasItsMessage) {
  const struct {
    FaultKind kind;
    const char* message;
  } cases[] = {
      {FaultKind::IntegerConversion, "'8O' は整数ではありません"},
      {FaultKind::FloatConversion, "'8O' は浮動小数点数ではありません"},
      {FaultKind::DivisionByZero, "0 による浮動小数点数除算"},
      {FaultKind::InvalidOperation, "不正な浮動小数点数演算命令"},
      {FaultKind::Overflow, "浮動小数点数のオーバーフロー"},
      {FaultKind::RangeCheck, "範囲チェックエラー"},
      {FaultKind::IntegerOverflow, "整数のオーバーフロー"},
      {FaultKind::StepTooSmall, "刻み幅が小さくなりすぎて x が進みません"},
      {FaultKind::TooManySteps, "歩数が上限を超えました（許容誤差を緩めてください）"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FaultMessage(c.kind, "8O"), c.message);
    try {
      RaiseFault(c.kind, "8O");
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.kind(), c.kind);
      EXPECT_EQ(fault.message(), c.message);
    }
  }
}

// A NUL typed into a box is part of the quoted text; the message is not cut there.
TEST(FaultTest, KeepsTheWholeQuotedText) {
  const std::string typed("1\0" "2", 3);
  const Fault fault(FaultKind::FloatConversion, typed);
  EXPECT_EQ(fault.message(), "'" + typed + "' は浮動小数点数ではありません");
}

TEST(FaultTest, RefusalsSayWhatToChange) {
  EXPECT_EQ(RefusalMessage(Refusal::IntervalThroughZero), "区間に 0 が入らないようにしてください");
  EXPECT_EQ(RefusalMessage(Refusal::RowStepBelowOne), "間隔は 1 以上の整数にしてください");
  EXPECT_STREQ(Refused(Refusal::EquilibriaNeedTwoComponents).what(),
               "平衡点は 2 成分の連立方程式（または 2 階の方程式）にだけ求められます");
}

}  // namespace
}  // namespace odestep
