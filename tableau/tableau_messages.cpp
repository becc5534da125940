/*
 * Builds the messages by joining fixed Japanese text with formatted counts and with names made by
 * RowName and EntryName. Row 0 stands for the weights throughout, so the same functions serve both
 * kinds of row. The text is returned as a string, and throwing or listing it is left to the
 * caller.
 */
#include "tableau/tableau_messages.h"

#include "numeric/tableau.h"
#include "text/number_text.h"

namespace odestep::tableau_messages {
namespace {

// Stages are at most 8, so a subscript is one digit.
std::string Subscript(int32_t digit) {
  // Strings rather than characters, since a subscript takes three bytes in UTF-8. The index is not
  // checked, so digit must be 0 to 9.
  static constexpr const char* kDigits[] = {"₀", "₁", "₂", "₃", "₄", "₅", "₆", "₇", "₈", "₉"};
  return kDigits[digit];
}

std::string Where(int32_t row) { return RowName(row) + ": "; }

}  // namespace

std::string RowName(int32_t row) {
  return row == kWeightRow ? "重みの行" : text::Format("%d 行目", {row});
}

std::string EntryName(char letter, int32_t row, int32_t column) {
  std::string name(1, letter);
  name += Subscript(row);
  // Column 0 means a single subscript: ('c', 2) gives "c₂" and ('a', 2, 1) gives "a₂₁". A weight
  // passes its own index as the row.
  if (column > 0) name += Subscript(column);
  return name;
}

std::string NoTableau() {
  return "表がありません（各段を cᵢ | aᵢ₁ … aᵢ,ᵢ₋₁ の 1 行に、最後の行を | b₁ … bₛ と書きます）";
}

std::string NoWeightRow() { return "重みの行（| b₁ … bₛ）がありません"; }

std::string StageCount(int32_t stages) {
  return text::Format("段数は 1 から %d までです（%d 段あります）", {kMostStages, stages});
}

std::string NoBar(int32_t row) { return Where(row) + "| がありません"; }

std::string SeveralBars(int32_t row, int32_t bars) {
  return Where(row) + text::Format("| が %d つあります", {bars});
}

std::string NodeCount(int32_t row, int32_t found) {
  const std::string node = EntryName('c', row);
  if (found == 0) return Where(row) + "| の左に " + node + " がありません";
  return Where(row) + "| の左には " + node + text::Format(" を 1 つだけ書きます（%d 個あります）",
                                                         {found});
}

std::string EntryCount(int32_t row, int32_t needed, int32_t found) {
  return Where(row) + (row == kWeightRow ? "b" : "A") +
         text::Format(" の係数は %d 個必要ですが %d 個あります", {needed, found});
}

std::string EmptyEntry(int32_t row) { return Where(row) + ", の前後に係数がありません"; }

std::string InEntry(int32_t row, std::string_view entry, std::string_view message) {
  // Takes RowName rather than Where, because の must join the row to the entry before the colon.
  return RowName(row) + "の " + std::string(entry) + ": " + std::string(message);
}

std::string InRowSum(int32_t row, std::string_view message) {
  return Where(row) + "a の和: " + std::string(message);
}

std::string RowSumWarning(int32_t row, std::string_view node_text, std::string_view sum_text) {
  return Where(row) + EntryName('c', row) + " = " + std::string(node_text) + " ですが、a の和は " +
         std::string(sum_text) + " です";
}

std::string ConditionLine(int32_t order, std::string_view formula, bool met,
                          std::string_view value, std::string_view required) {
  std::string line = text::Format("次数 %d: %s = ", {order, formula});
  // A met condition shows the required fraction, since a value that agrees within the tolerance
  // would otherwise read 0.3333333333 instead of 1/3.
  if (met) return line + std::string(required) + "（満たす）";
  return line + std::string(value) + "（" + std::string(required) + " が必要）";
}

std::string OrderLine(int32_t order) { return text::Format("この表の次数: %d", {order}); }

}  // namespace odestep::tableau_messages
