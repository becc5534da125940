#pragma once

// The texts of the printed handout, the exercise sheet and its answer key, in UTF-8; every face
// that makes them (the windows' 印刷用 PDF…, the command line's --handout) prints these. A
// template's directives are text::Format's.

#include <string_view>

namespace odestep {

struct HandoutTexts {
  // The session on paper.
  std::string_view title = "数値解法の記録";
  std::string_view conditions = "計算の条件";
  std::string_view equation = "方程式";
  std::string_view curve = "曲線の方程式";
  std::string_view exact = "真の解";
  std::string_view no_exact = "（なし。参照解と比べます）";
  std::string_view methods = "解法";
  std::string_view start = "始点 (ｘ₀, ｙ₀)";
  std::string_view start_format = "(%s, %s)";
  std::string_view end_x = "終点のｘ";
  std::string_view n = "等分する数 Ｎ";
  std::string_view h = "刻み幅 ｈ";
  std::string_view m = "表示の間隔 Ｍ";
  std::string_view m_format = "%d 行ごと";
  std::string_view end_value = "終点のｙ";
  std::string_view graph = "グラフ";
  std::string_view no_graph = "グラフはまだ描かれていません。";
  std::string_view listing = "一覧";
  std::string_view convergence = "誤差と収束";
  std::string_view step_work = "一歩の内訳";
  std::string_view list_separator = "、";
  std::string_view no_listing = "一覧がないので、印刷用 PDF は作れません";
  // The entries that make it: the desktop's writes a PDF file, the page's prints through the
  // browser (which offers a PDF as one of its printers).
  std::string_view pdf_entry = "印刷用 PDF…";
  std::string_view print_entry = "印刷…";
  std::string_view exercises_entry = "演習プリント…";

  // The exercise sheet and its key.
  std::string_view sheet_title = "演習プリント";
  std::string_view key_title = "演習プリントの解答";
  std::string_view seed_format = "シード %d（同じシードから同じプリントと解答ができます）";
  std::string_view name_line = "　　　年　　　組　　　番　　名前";
  std::string_view sheet_instructions =
      "各問の微分方程式を、指定の解法で手で計算してください。一歩ごとに、途中の値を枠に小数第 "
      "%d 位まで書きましょう。";
  std::string_view key_instructions =
      "値は一歩の内訳（odestep --step）と同じく、小数第 %d 位に丸めてあります（その下の位を"
      "四捨五入）。";
  std::string_view exercise_format = "問 %d";
  // The equation, x₀, y₀, h, the method and the number of steps.
  std::string_view question_format =
      "%s を、始点 (ｘ₀, ｙ₀) ＝ (%s, %s)、刻み幅 ｈ ＝ %s として、%sで %d 歩進めなさい。";
  // The step's number, xᵢ and xᵢ₊₁.
  std::string_view step_format = "%d 歩目: ｘ ＝ %s から ｘ ＝ %s へ";
  std::string_view exercise_stopped = "問 %d の計算で止まりました: %s";
  // The page's form for a sheet: the number of exercises, the seed, the method, and its button.
  std::string_view count_label = "問の数 ｋ";
  std::string_view seed_label = "シード";
  std::string_view method_label = "解法";
  std::string_view make_sheet = "プリントと解答を印刷…";

  // Every page's foot: the title, the page and the pages.
  std::string_view page_format = "%s　　%d / %d";
  // What stops a PDF before any file is written.
  std::string_view font_missing = "フォント %s が見つからないので、PDF に埋め込めません";
  std::string_view pdf_failed = "PDF を作れませんでした";
};
inline constexpr HandoutTexts kHandoutTexts{};

}  // namespace odestep
