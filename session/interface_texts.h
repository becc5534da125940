#pragma once

// The texts every front end shows the same way: the equations' list items and curve captions,
// the help text, and what the boxes hold at start. UTF-8; blanks, ideographic spaces, full-width
// and ASCII characters stand exactly as they must appear.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numeric/equation_catalogue.h"

namespace odestep {

// What the equation list's field shows until an item is chosen; it is no item itself.
inline constexpr std::string_view kEquationPrompt =
    "\u3000\u3000\u3000\u3000\u3000\u3000ｙ'の方程式を選んでください";

// The items of the equation list, in the catalogue's order; each begins with five blanks.
const std::array<std::string_view, kEquationCount>& EquationItems();

// The item whose text is exactly `text`, -1 for any other text (typing chooses only on a match).
int32_t EquationIndexOfText(std::string_view text);

// The curve caption's template, one "%0.2f" for the constant: Circle " ｘ^2＋ｙ^2＝%0.2f".
std::string_view CaptionFormat(Equation equation);

// A number typed outside its range, as the command line and the page's forms refuse it: where it
// was typed, the least and the most, what it must be, and the text as typed:
//   --exercises は 1 から 20 までの問の数にしてください: '0'
inline constexpr std::string_view kRangeRefusalFormat = "%s は %d から %d までの%sにしてください: '%s'";

inline constexpr std::size_t kHelpLineCount = 34;

// The text the memo shows until the first listing replaces it, one entry per line.
const std::array<std::string_view, kHelpLineCount>& HelpLines();

// What the boxes and the caption hold when the program starts.
struct StartTexts {
  std::string_view xa = "-3";
  std::string_view ya = "4";
  std::string_view xb = "5";
  std::string_view yb = " ";
  std::string_view n = "80";
  std::string_view m = "8";
  std::string_view caption = "曲線の方程式";
};
inline constexpr StartTexts kStartTexts{};

// The texts of the window, the same on every face.
struct OwnWindowTexts {
  std::string_view title = "自分の式";
  std::string_view f_label = "ｙ'＝";
  std::string_view exact_label = "真の解 ｙ＝";
  std::string_view exact_hint = "（空欄なら参照解）";
  std::string_view start_label = "始点";
  std::string_view end_label = "終点のｘ";
  std::string_view end_value_label = "ｙ＝";  // before the end value, as the main window's EditYB
  std::string_view n_label = "等分して";
  std::string_view m_label = "番目ごとを";
  std::string_view go = "計算";
  std::string_view write = "表示";
  std::string_view field = "方向場";
  std::string_view examples = "教科書の例";
  std::string_view clear = "入力を消去";
  std::string_view tableau_label = "自分の表（解法「自分の表」で使う Butcher 表）";
  std::string_view tableau_hint = "0 |\n1/2 | 1/2\n| 0 1";
  std::string_view tableau_report = "自分の表の次数条件";  // the name of the report beside it
  // A system's views, shown once one is calculated.
  std::string_view components = "成分:";
  std::string_view plane = "相平面";
  std::string_view plane_axes = "横軸と縦軸:";
  std::string_view clear_trajectories = "軌道を消去";
  // The embedded pairs' tolerances, read while one of them is chosen.
  std::string_view rtol_label = "相対許容誤差";
  std::string_view atol_label = "絶対許容誤差";
};
inline constexpr OwnWindowTexts kOwnWindowTexts{};

}  // namespace odestep
