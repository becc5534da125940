#include "numeric/equation_catalogue.h"

#include <cmath>
#include <string_view>

#include "text/number_text.h"

namespace odestep {
namespace {

constexpr std::string_view kCaptionFormats[kEquationCount] = {
    " ｘ^2＋ｙ^2＝%0.2f",
    " ｙ＝１/(ｘ＋%0.2f)",
    " ｙ＝%0.2f/ｘ",
    " ｙ＝%0.2fｘ^2",
};

Extended CurveConstant(int32_t equation, double xa, double ya) {
  switch (equation) {
    case 0: return Extended(xa) * xa + Extended(ya) * ya;
    case 1: return Extended(1.0) / ya - xa;
    case 2: return Extended(xa) * ya;
    default: return Extended(ya) / (Extended(xa) * xa);
  }
}

}  // namespace

bool CurveExists(int32_t equation, double xa, double ya) {
  switch (equation) {
    case 0:
    case 1: return ya != 0;
    case 2:
    case 3: return xa != 0;
    default: return false;
  }
}

void UpdateCurveLabel(EquationControls& controls, double& curve_const) {
  const double xa = ToDouble(text::ReadFloat(controls.StartXText()));
  const double ya = ToDouble(text::ReadFloat(controls.StartYText()));
  const int32_t equation = controls.EquationIndex();
  if (equation < 0 || equation >= kEquationCount) return;
  if (!CurveExists(equation, xa, ya)) {
    controls.SetCurveCaption("");
    return;
  }
  curve_const = ToDouble(CurveConstant(equation, xa, ya));
  controls.SetCurveCaption(text::Format(kCaptionFormats[equation], {curve_const}));
}

}  // namespace odestep
