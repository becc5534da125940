#pragma once

// The session of the window 「自分の式」: the student types f(x, y) and, if known, the closed form,
// and works it as the main window works its four rows. The boxes of the points, the step count
// and the row interval follow the main window's readers, exit rules and messages; the listing
// has its format (the last column titled 参照解 when it holds the reference solution); the graph
// scales itself to the data (display/own_graph.h). A system typed in the equation's box (y1 … y4
// separated by ";", or y'' = f) is calculated by SystemSheet with the same boxes, its start
// values and closed forms one per component, and drawn by SystemViews; the method switches, 計算
// and 表示 act on whichever was calculated last.

#include <array>
#include <functional>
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

// The tolerance boxes at start: the values of Tolerances{} (numeric/embedded_pair.h).
inline constexpr std::string_view kStartRtolText = "1e-6";
inline constexpr std::string_view kStartAtolText = "1e-9";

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
  // 相対許容誤差 and 絶対許容誤差, read where an embedded pair is among the methods.
  std::string rtol{kStartRtolText};
  std::string atol{kStartAtolText};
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

// Textbook systems, as 「自分の式」's examples are: the texts of their boxes (without decimals
// in the equations, so that they read under either decimal separator) and, where the exact
// solution keeps one, a quantity for the invariant's drift (empty where there is none).
struct SystemExample {
  OwnExample example;
  std::string_view invariant;
};
inline constexpr int32_t kSystemExampleCount = 5;
// y'' = −y; y'' = −y'/2 − y; y'' = −sin y; Lotka–Volterra (α = 2/3, β = 4/3, δ = γ = 1);
// van der Pol with μ = 1.
const std::array<SystemExample, kSystemExampleCount>& SystemExamples();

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

// The tolerances as the number boxes read them; one outside its range (embedded_pair.h) throws
// Refused, which becomes its plain box.
Tolerances ReadTolerances(std::string_view rtol_text, std::string_view atol_text);

// The columns of `ids`, 自分の表 read from `texts.tableau` when it is among them (its report into
// `report`), the tolerances from `texts` when an embedded pair is; a tableau that cannot be read
// throws its TableauError, a tolerance out of range Refused.
MethodSet ReadMethodSet(std::vector<MethodId> ids, const OwnTexts& texts,
                        std::vector<std::string>& report);

class SystemViews;  // session/system_views.h, which reads OwnTexts from here
struct PairRun;     // session/adaptive_runs.h, which includes this header too

// What 計算 reads, in the boxes' order so that the first unreadable one is the one reported: the
// equation, the columns (`methods` reads them), the points and the step count.
CalculationInputs ReadOwnInputs(const OwnTexts& texts, const std::function<MethodSet()>& methods);

class OwnWorksheet final : public SessionCore {
 public:
  OwnWorksheet();
  ~OwnWorksheet();
  OwnWorksheet(OwnWorksheet&&) noexcept;
  OwnWorksheet& operator=(OwnWorksheet&&) noexcept;

  const Bitmap* PictureBitmap() const override;
  const Sketch* PictureSketch() const override;
  ColourKey PictureKey() const override;
  double AbscissaAtPixel(int32_t pixel_x) const override { return frame_.AbscissaAt(pixel_x); }
  std::optional<std::string> CalculationCsv() const override;
  ResultsAvailable Results() const override;
  // Whether the last 計算 was of a system: the pictures and the listing are then the system's.
  bool SystemOnShow() const { return system_on_show_; }
  const SystemViews& Systems() const { return *systems_; }
  // The embedded pairs of the calculation on show, one equation's or a system's, run on their
  // own steps: what the graph marks and 刻み幅 shows. Empty without a pair or a calculation.
  const std::vector<PairRun>& PairRunsShown() const;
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
  // 相対許容誤差 and 絶対許容誤差: read as 計算 reads them, one outside its range refused with
  // its plain box.
  Outcome EditRtolExit(std::string_view rtol_text);
  Outcome EditAtolExit(std::string_view atol_text);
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
  // The system's views (session/system_views.h): each changes the picture and its caption.
  Outcome ShowComponent(int32_t component, bool shown);
  Outcome ShowPhasePlane(bool shown);
  Outcome ChoosePlane(int32_t first, int32_t second);
  Outcome ClickPlane(int32_t pixel_x, int32_t pixel_y);
  Outcome ClearTrajectories();

 private:
  void Redraw(Outcome& outcome);
  // The calculation of `inputs`, its listing with `row_step` and its picture.
  void CalculateAndShow(const CalculationInputs& inputs, int32_t row_step, Outcome& outcome);
  // The columns of `ids`, 自分の表 read from `tableau_text` when it is among them.
  MethodSet MethodsFor(std::vector<MethodId> ids, const OwnTexts& texts);
  ListingOf ListingOfLast() const;
  Outcome Rechoose(std::vector<MethodId> methods);
  void CalculateSystem(const OwnTexts& texts, const MethodSet& methods, Outcome& outcome);
  // The system's listing of every M-th row into the outcome and the view.
  void ButtonWriteClick(std::string_view m_text, Outcome& outcome);
  // `change` applied to the system's views, the picture and its caption shown again.
  template <class Change>
  Outcome ChangeSystemView(Change&& change);

  int32_t image_width_ = kOwnGraphWidth;
  int32_t image_height_ = kOwnGraphHeight;
  std::vector<MethodId> chosen_;
  OwnTexts method_texts_;  // the tableau and tolerances as last typed, for a calculation made again
  std::vector<std::string> tableau_report_;
  bool truth_shown_ = true;
  bool direction_field_ = true;
  std::optional<Bitmap> picture_;
  Sketch sketch_;  // the picture in vectors
  GraphFrame frame_;
  std::vector<PairRun> pair_runs_;  // of last_calculation_
  std::unique_ptr<SystemViews> systems_;
  bool system_on_show_ = false;
  OwnTexts system_texts_;  // as 計算 read them, for a calculation made again
};

}  // namespace odestep
