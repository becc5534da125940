#include "session/worksheet.h"

#include <algorithm>
#include <utility>

#include "display/listing_lines.h"
#include "session/interface_texts.h"
#include "text/number_text.h"

namespace odestep {

Worksheet::Worksheet() {
  view_.edit_n = kStartTexts.n;
  view_.edit_yb = kStartTexts.yb;
  view_.caption = kStartTexts.caption;
  picture_.SetAreaSize(image_width_, image_height_);
}

void Worksheet::SetImageSize(int32_t width, int32_t height) {
  image_width_ = width;
  image_height_ = height;
  picture_.SetAreaSize(width, height);
}

double Worksheet::AbscissaAtPixel(int32_t pixel_x) const {
  if (geometry_.UnitPixels <= 0) return 0.0;
  return static_cast<double>(pixel_x - geometry_.OriginX) / geometry_.UnitPixels;
}

// Reads xa then ya; for a chosen row whose curve exists stores the constant and shows the
// curve's equation, where it does not exist empties the caption and keeps the constant.
void Worksheet::UpdateCurveLabel(std::string_view xa_text, std::string_view ya_text,
                                 Outcome& outcome) {
  const double xa = ReadNumber(xa_text);
  const double ya = ReadNumber(ya_text);
  if (equation_ == Equation::None) return;
  if (!CurveExists(equation_, xa, ya)) {
    view_.caption.clear();
    outcome.caption = view_.caption;
    return;
  }
  curve_const_ = CurveConstant(equation_, xa, ya);
  view_.caption = text::Format(CaptionFormat(equation_), {curve_const_});
  outcome.caption = view_.caption;
}

ColourKey Worksheet::PictureKey() const {
  const MethodSet classic;
  ColourKey key;
  std::vector<int32_t> named;
  for (const int32_t item : drawn_methods_) {
    // An item past the closed form draws nothing.
    if (item < 0 || item > classic.size()) continue;
    if (std::find(named.begin(), named.end(), item) != named.end()) continue;
    named.push_back(item);
    const bool truth = item == classic.size();
    key.emplace_back(kMethodColors[static_cast<size_t>(item)],
                     truth ? std::string(TruthTitle(Against::kClosedForm))
                           : std::string(classic.at(item).legend));
  }
  return key;
}

Outcome Worksheet::FormCreate(std::string_view n_text) {
  return Guarded([&](Outcome& outcome) {
    SetButtons({}, outcome);
    NormaliseStepCount(n_text, outcome);  // a fault here leaves the geometry at zero
    geometry_ = ComputePlotGeometry(image_width_, image_height_);
  });
}

Outcome Worksheet::ComboBoxEquationChange(int32_t equation_index, std::string_view xa_text,
                                          std::string_view ya_text) {
  // The list already shows the new choice, whatever happens next.
  equation_ = EquationAt(equation_index);
  return Guarded([&](Outcome& outcome) {
    UpdateCurveLabel(xa_text, ya_text, outcome);
    outcome.picture = true;
    drawn_methods_.clear();
    ClearGraph(picture_, geometry_);
    SetButtons({.go = equation_ != Equation::None}, outcome);
  });
}

Outcome Worksheet::EditXAExit(std::string_view xa_text, std::string_view ya_text) {
  return Guarded([&](Outcome& outcome) {
    UpdateCurveLabel(xa_text, ya_text, outcome);
    outcome.picture = true;
    drawn_methods_.clear();
    ClearGraph(picture_, geometry_);
  });
}

Outcome Worksheet::EditNExit(std::string_view n_text) {
  return Guarded([&](Outcome& outcome) { NormaliseStepCount(n_text, outcome); });
}

Outcome Worksheet::ButtonGoClick(const PointTexts& points, std::string_view m_text) {
  return Guarded([&](Outcome& outcome) {
    const CalculationInputs inputs{.equation = equation_,
                                   .curve_const = curve_const_,
                                   .n = division_count_,
                                   .xa = ReadNumber(points.xa),
                                   .ya = ReadNumber(points.ya),
                                   .xb = ReadNumber(points.xb)};
    // A refusal leaves the table as it was.
    if (!Calculate(inputs, outcome)) return;
    List(m_text, {division_count_, ClassicTitles()}, outcome);
    if (outcome.box) return;
    // Only an enabled ButtonGo can be clicked; it stays so.
    SetButtons({.go = true, .write = true, .graph = true}, outcome);
  });
}

Outcome Worksheet::ButtonWriteClick(std::string_view m_text) {
  // The rows up to N as EditN now says, whatever the last calculation reached.
  return Guarded([&](Outcome& outcome) { List(m_text, {division_count_, ClassicTitles()}, outcome); });
}

Outcome Worksheet::ButtonGraphClick() {
  return Guarded([&](Outcome& outcome) {
    outcome.picture = true;
    drawn_methods_.assign(1, chosen_method_);
    ClearGraph(picture_, geometry_);
    DrawSelected(picture_, geometry_, table_, division_count_, chosen_method_);
  });
}

Outcome Worksheet::RadioGroupHouClick(int32_t method_index) {
  if (method_index == chosen_method_) return {};
  chosen_method_ = method_index;
  return Guarded([&](Outcome& outcome) {
    outcome.picture = true;
    drawn_methods_.push_back(method_index);
    DrawSelected(picture_, geometry_, table_, division_count_, chosen_method_);
  });
}

}  // namespace odestep
