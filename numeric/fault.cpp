/*
 * Turns a fault kind into the Japanese message for it; `text` is quoted for the two conversion
 * kinds and ignored by the other cases.
 */
#include "numeric/fault.h"

namespace odestep {

std::string FaultMessage(FaultKind kind, std::string_view text) {
  // The view is copied into a std::string because + does not join a literal to a string_view.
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
  }
  __builtin_unreachable();  // every kind is listed above
}

}  // namespace odestep
