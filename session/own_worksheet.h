#pragma once

// The session of the window 「自分の式」: the student types f(x, y) and, if known, the closed form,
// and works it as the main window works its four rows. The boxes of the points, the step count
// and the row interval follow the main window's readers, exit rules and messages; the listing
// has its format (the last column titled 参照解 when it holds the reference solution); the graph
// scales itself to the data (display/own_graph.h).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/listing_lines.h"
#include "display/own_graph.h"
#include "numeric/solution_table.h"
#include "session/own_equation.h"
#include "session/interface_texts.h"
#include "session/session_core.h"

namespace odestep {

// What the boxes hold, in the faces' order.
struct OwnTexts {
  std::string f;
  std::string exact;
  std::string xa;
  std::string ya;
  std::string xb;
  std::string n;
  std::string m;
  std::string tableau{};  // 自分の表, read where it is among the methods
  friend bool operator==(const OwnTexts&, const OwnTexts&) = default;
};

// The boxes at start and after 入力を消去: the first example's equation is not forced on anyone.
OwnTexts OwnStartTexts();

struct OwnExample {
  std::string_view menu_text;  // "y' = y(1 − y)"
  OwnTexts texts;              // what choosing it puts in the boxes
};
inline constexpr int32_t kOwnExampleCount = 5;
// y' = y; y' = x + y; y' = y(1 − y); y' = −2xy; y' = cos x − y, each with its closed form.
const std::array<OwnExample, kOwnExampleCount>& OwnExamples();

// The stiff examples, below the others in the same menu: on them an explicit method's step must
// keep h·∂f/∂y inside its stability region, and the implicit methods need not. y' = −50(y −
// cos x); y' = λ(y − cos x) − sin x through (0, 1), whose solution is cos x, for λ = −10 and
// −2100; a system of a slow mode (λ = −1) and a fast one (λ = −1000), each with its closed form.
inline constexpr int32_t kStiffExampleCount = 4;
const std::array<OwnExample, kStiffExampleCount>& StiffExamples();

// The methods 「自分の式」 offers at start: the classic three.
MethodSet OwnStartMethods();

// A choice of methods as columns: more than kMostMethods, or none, is refused with its box.
std::optional<Box> RefusedChoice(const std::vector<MethodId>& methods);

// The columns of `ids`, 自分の表 read from `tableau_text` when it is among them (its report into
// `report`); a tableau that cannot be read throws its TableauError.
MethodSet ReadMethodSet(std::vector<MethodId> ids, std::string_view tableau_text,
                        std::vector<std::string>& report);

class OwnWorksheet final : public SessionCore {
 public:
  OwnWorksheet();

  const Bitmap* PictureBitmap() const override { return picture_ ? &*picture_ : nullptr; }
  const Sketch* PictureSketch() const override { return picture_ ? &sketch_ : nullptr; }
  ColourKey PictureKey() const override;
  double AbscissaAtPixel(int32_t pixel_x) const override { return frame_.AbscissaAt(pixel_x); }
  const GraphFrame& frame() const { return frame_; }
  // The methods the next calculation tabulates, in the method table's order.
  const std::vector<MethodId>& ChosenMethods() const { return chosen_; }
  bool TruthShown() const { return truth_shown_; }
  bool DirectionField() const { return direction_field_; }
  // The typed tableau's report (order conditions, warnings), as last read; empty before.
  const std::vector<std::string>& TableauReport() const { return tableau_report_; }

  void SetImageSize(int32_t width, int32_t height);

  // The focus left a box: the equation's boxes are parsed (a refusal is a plain box with the
  // parser's one line), the points read, the step count normalised as in the main window.
  Outcome EditFExit(std::string_view f_text);
  Outcome EditExactExit(std::string_view exact_text);
  Outcome EditPointExit(std::string_view text);
  Outcome EditNExit(std::string_view n_text);
  // Parses, reads, calculates, lists every M-th row and draws the chosen columns.
  Outcome ButtonGoClick(const OwnTexts& texts);
  Outcome ButtonWriteClick(std::string_view m_text);
  // A method's switch: it becomes a column of the next calculation, or stops being one; with a
  // calculation on show, that calculation is made again with the new columns at once. More than
  // kMostMethods are refused with a plain box, and so is none at all. `tableau` is what the
  // box of 自分の表 holds now, read if that method is among the columns; a tableau that cannot
  // be read is refused with its box, the choice and the calculation left as they were.
  Outcome ChooseMethod(MethodId method, bool chosen,
                       std::optional<std::string_view> tableau = std::nullopt);
  // The methods in the order given (the command line's --methods): the same refusals.
  Outcome ChooseMethods(const std::vector<MethodId>& methods);
  // The last column's and the field's switches: the picture is drawn again.
  Outcome ShowTruth(bool shown);
  Outcome ShowDirectionField(bool shown);

 private:
  void Redraw(Outcome& outcome);
  // The calculation of `inputs`, its listing with `row_step` and its picture.
  void CalculateAndShow(const CalculationInputs& inputs, int32_t row_step, Outcome& outcome);
  // The columns of `ids`, 自分の表 read from `tableau_text` when it is among them.
  MethodSet MethodsFor(std::vector<MethodId> ids, std::string_view tableau_text);
  ListingOf ListingOfLast() const;
  Outcome Rechoose(std::vector<MethodId> methods);

  int32_t image_width_ = kOwnGraphWidth;
  int32_t image_height_ = kOwnGraphHeight;
  std::vector<MethodId> chosen_;
  std::string tableau_text_;  // as last typed, for a calculation made again
  std::vector<std::string> tableau_report_;
  bool truth_shown_ = true;
  bool direction_field_ = true;
  std::optional<Bitmap> picture_;
  Sketch sketch_;  // the picture in vectors
  GraphFrame frame_;
};

}  // namespace odestep
