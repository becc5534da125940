/*
 * Keeps the equation list's items, the curve captions' templates and the help text as constants
 * with static storage, so the references and views handed out stay valid for the whole program. An
 * item's index in the list is also what the lookup by text returns.
 */
#include "session/interface_texts.h"

namespace odestep {

const std::array<std::string_view, kEquationCount>& EquationItems() {
  static constexpr std::array<std::string_view, kEquationCount> kItems = {
      "     ｙ'＝－ｘ/ｙ",
      "     ｙ'＝－ｙ^2",
      "     ｙ'＝－ｙ/ｘ",
      "     ｙ'＝２ｙ/ｘ",
  };
  return kItems;
}

// The comparison is byte for byte, leading blanks and full-width characters included: the second
// item with its five blanks gives 1, without them -1.
int32_t EquationIndexOfText(std::string_view text) {
  const auto& items = EquationItems();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] == text) return static_cast<int32_t>(i);
  }
  return -1;
}

std::string_view CaptionFormat(Equation equation) {
  switch (equation) {
    case Equation::Circle: return " ｘ^2＋ｙ^2＝%0.2f";
    case Equation::Reciprocal: return " ｙ＝１/(ｘ＋%0.2f)";
    case Equation::Inverse: return " ｙ＝%0.2f/ｘ";
    case Equation::Parabola: return " ｙ＝%0.2fｘ^2";
    // An equation without a curve gets an empty view, not a template.
    case Equation::None: break;
  }
  return {};
}

const std::array<std::string_view, kHelpLineCount>& HelpLines() {
  // Keep kHelpLineCount in step with this list: too many lines do not compile, but too few are
  // silently filled up with empty ones.
  static constexpr std::array<std::string_view, kHelpLineCount> kLines = {
    " 6つの常微分方程式",
    "   [1] ｙ'＝－ｘ/ｙ → 円   ｘ^2＋ｙ^2＝ｒ^2",
    "   [2] ｙ'＝－ｙ^2  → 双曲線 ｙ＝１/(ｘ＋ａ)",
    "   [3] ｙ'＝－ｙ/ｘ → 双曲線 ｙ＝ａ/ｘ",
    "   [4] ｙ'＝２ｙ/ｘ → 放物線 ｙ＝ａｘ^2",
    " の数値解を",
    "   Ｅｕｌｅｒ法",
    "   Ｈｅｕｎ法",
    "   Ｒｕｎｇｅ-Kutta法",
    " の３通りで求めます。",
    "",
    " ｙ'の方程式を選び",
    " 始点のｘ座標とｙ座標を入れ",
    " 終点のｘ座標を入れ",
    " その間を何等分して計算するか等分する数を入れ",
    " [計算]ボタンをクリックします。",
    "",
    " 100等分すると100個の値を計算しますが",
    " その一部を表示したい場合",
    " 何番目ごとに表示するか間隔を入れ",
    " [表示]ボタンをクリックします。",
    "",
    " グラフを見たい場合",
    " どの解法によるものかを選んで",
    " [描画]ボタンをクリックします。",
    " ",
    " <注意>",
    " ｙ'の方程式と始点を入れると曲線の方程式が書かれます。",
    " 終点は曲線の定義域内の数を入れてください。",
    " また始点と終点の間でｙ'の分母が0になってはいけません。",
    " ですから[3]，[4]の放物線はｙ軸に関して片側だけになります。",
    "",
    " ",
    " ",
  };
  return kLines;
}

}  // namespace odestep
