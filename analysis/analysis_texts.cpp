/*
 * Builds the Japanese sentences that accompany the analysis: the heading, notes on plots and
 * orders, and reasons for a missing part. Each function makes its text afresh and keeps no state.
 * The notes that take `against` put TruthTitle into their wording, so one text serves both the
 * closed form and the reference solution.
 */
#include "analysis/analysis_texts.h"

#include "fault/fault.h"
#include "session/interface_texts.h"
#include "text/number_text.h"

namespace odestep::analysis {

std::string_view MethodName(const MethodSet& methods, int slot) { return methods.at(slot).name; }

std::string Heading(const CalculationInputs& inputs) {
  // The named string outlives the view of it passed to Format.
  const std::string equation = EquationText(inputs);
  return text::Format("%s　始点 (%0.2f, %0.2f) から ｘ＝%0.2f まで %d 等分",
                      {std::string_view(equation), inputs.xa, inputs.ya, inputs.xb, inputs.n});
}

std::string ExactZerosNote(const ErrorProfile& profile) {
  std::string note = "誤差がちょうど 0 の点は対数目盛に描けないので除きました: ";
  for (int method = 0; method < profile.methods.size(); ++method) {
    // FormatTo appends to `note`, so the separator comes before each method but the first: "Euler
    // 1 点、Heun 1 点".
    text::FormatTo(note, method == 0 ? "%s %d 点" : "、%s %d 点",
                   {MethodName(profile.methods, method),
                    profile.exact_zeros[static_cast<size_t>(method)]});
  }
  return note;
}

std::string NoClosedFormReason() {
  return "始点を通る曲線の式がないので、真の値との誤差は求められません";
}

std::string RefusedReason() {
  // Converge has a single check that refuses an interval, hence one fixed refusal here.
  return "この区間では計算できません: " + std::string(RefusalMessage(Refusal::IntervalThroughZero));
}

std::string OrderRuleNote(Against against) {
  return text::Format(
      "次数は log2(e(N)/e(2N))、e は終点での |Ｙ－%s| です。1000 は 640 の倍ではないので、"
      "640→1000 は ln(e(640)/e(1000))/ln(1000/640) として同じ尺度に直しています。",
      {TruthTitle(against)});
}

std::string RoundingRuleNote(Against against) {
  return text::Format(
      "「丸め誤差」: 終点の誤差が 16·N·ulp(M) 以下になったところです（M はその計算の%sの"
      "絶対値の最大、ulp(M) は M での倍精度の数の間隔）。そこでは誤差の多くが倍精度の丸めから来て"
      "いて、次数に意味がありません。",
      {TruthTitle(against)});
}

std::string WorkPrecisionNote(Against against) {
  return text::Format(
      "解法ごとに同じ区間を計算し直した終点の誤差（%sに対する）と f の評価回数です。固定刻みの解法は"
      " Ｎ＝10～1000、埋め込み対は相対許容誤差 1e-2～1e-12（絶対許容誤差はその 1e-3 倍）。左下ほど"
      "少ない手間で正確です。",
      {TruthTitle(against)});
}

}  // namespace odestep::analysis
