#pragma once

// Every Japanese text of tableau/: the reader's refusals and warnings, the order report's
// lines. Rows are the tableau's: stage i is row i, and the weights are their own row.

#include <cstdint>
#include <string>
#include <string_view>

namespace odestep::tableau_messages {

// Where: "2 行目" or "重みの行"; a row 0 is the weights' row.
inline constexpr int32_t kWeightRow = 0;
std::string RowName(int32_t row);
// An entry by its letter and subscripts: "c₂", "a₂₁", "b₃".
std::string EntryName(char letter, int32_t row, int32_t column = 0);

// The reader's refusals, each whole.
std::string NoTableau();                           // 表がありません…
std::string NoWeightRow();                         // 重みの行（| b₁ … bₛ）がありません
std::string StageCount(int32_t stages);            // 段数は 1 から 8 までです（9 段あります）
std::string NoBar(int32_t row);                    // 2 行目: | がありません
std::string SeveralBars(int32_t row, int32_t bars);  // 2 行目: | が 2 つあります
std::string NodeCount(int32_t row, int32_t found);   // 2 行目: | の左には c₂ を 1 つ書きます…
std::string EntryCount(int32_t row, int32_t needed, int32_t found);  // A の係数は 2 個必要…
std::string EmptyEntry(int32_t row);               // 2 行目: , の前後に係数がありません
// "2 行目の a₂₁: " before the expression's or the arithmetic's own message.
std::string InEntry(int32_t row, std::string_view entry, std::string_view message);
std::string InRowSum(int32_t row, std::string_view message);

// 2 行目: c₂ = 0.5 ですが、a の和は 1/4 です
std::string RowSumWarning(int32_t row, std::string_view node_text, std::string_view sum_text);

// 次数 3: Σ bᵢcᵢ² = 1/3（満たす）   次数 3: Σ bᵢcᵢ² = 0.35（1/3 が必要）
std::string ConditionLine(int32_t order, std::string_view formula, bool met,
                          std::string_view value, std::string_view required);
// この表の次数: 4
std::string OrderLine(int32_t order);

}  // namespace odestep::tableau_messages
