/*
 * Maps each kind of failure or refusal to the Japanese sentence shown for it, and throws the
 * exceptions that carry them. A Fault builds its message on construction through FaultMessage,
 * while Refused keeps only its kind and calls RefusalMessage whenever what() is asked.
 */
#include "fault/fault.h"

namespace odestep {

// Every text the program shows for a failure or a refusal.
std::string FaultMessage(FaultKind kind, std::string_view text) {
  // There is no default, so a new kind needs its own return here: running past the switch is
  // undefined behaviour.
  switch (kind) {
    case FaultKind::IntegerConversion:
      return "'" + std::string(text) + "' は整数ではありません";
    case FaultKind::FloatConversion:
      return "'" + std::string(text) + "' は浮動小数点数ではありません";
    case FaultKind::DivisionByZero:
      return "0 による浮動小数点数除算";
    case FaultKind::InvalidOperation:
      return "不正な浮動小数点数演算命令";
    case FaultKind::Overflow:
      return "浮動小数点数のオーバーフロー";
    case FaultKind::RangeCheck:
      return "範囲チェックエラー";
    case FaultKind::IntegerOverflow:
      return "整数のオーバーフロー";
    case FaultKind::SquareRootOfNegative:
      return "負の数の平方根";
    case FaultKind::LogarithmOfNonPositive:
      return "0 以下の数の対数";
    case FaultKind::PowerOfNegative:
      return "負の数の整数でない累乗";
    case FaultKind::StepTooSmall:
      return "刻み幅が小さくなりすぎて x が進みません";
    case FaultKind::TooManySteps:
      return "歩数が上限を超えました（許容誤差を緩めてください）";
    case FaultKind::NoDerivative:
      return "微分できない点（導関数の値がありません）";
  }
  __builtin_unreachable();  // every kind is listed above
}

// Every view returned must cover a whole string literal, since Refused::what() hands out its
// data() as a NUL-terminated string that outlives the call.
std::string_view RefusalMessage(Refusal refusal) {
  switch (refusal) {
    case Refusal::IntervalThroughZero:
      return "区間に 0 が入らないようにしてください";
    case Refusal::RowStepBelowOne:
      return "間隔は 1 以上の整数にしてください";
    case Refusal::RelativeTolerance:
      return "相対許容誤差は 1e-14 以上 1 以下の数にしてください";
    case Refusal::AbsoluteTolerance:
      return "絶対許容誤差は 0 以上 1000 以下の数にしてください";
    case Refusal::SecondOrderPositionOnly:
      return "シンプレクティック Euler 法と Störmer–Verlet 法は、y' を含まない 2 階の方程式 "
             "y'' = f(x, y) にだけ使えます";
    case Refusal::EquilibriaNeedTwoComponents:
      return "平衡点は 2 成分の連立方程式（または 2 階の方程式）にだけ求められます";
    case Refusal::EquilibriaNeedAutonomous:
      return "平衡点は x を含まない式にだけ求められます（x を含む場は x とともに変わります）";
  }
  __builtin_unreachable();
}

// The text is copied into the message before the throw, so the caller's buffer may die during
// unwinding.
void RaiseFault(FaultKind kind, std::string_view text) { throw Fault(kind, text); }

void RaiseRefusal(Refusal refusal) { throw Refused(refusal); }

}  // namespace odestep
