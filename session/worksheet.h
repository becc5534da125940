#pragma once

// One session of the program without any screen: everything the user's actions share, and one
// operation per action. Each takes the texts the front end holds and says what changed, so that
// a window, a command line or a page only reads its controls, calls, and shows the result.
//
// A fault ends an action where it occurs: what was stored before it stays, and the outcome
// carries the error box. The worksheet itself never fails.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/graph_plotter.h"
#include "display/listing_lines.h"
#include "numeric/equation_catalogue.h"
#include "numeric/solution_table.h"
#include "session/design.h"

namespace odestep {

struct OwnEquation;  // session/own_equation.h

enum class BoxKind {
  Error,  // a fault: stop icon, the message with ErrorBoxText's full stop
  Plain,  // one of the program's own refusals: no icon, the text as it is
};

struct Box {
  BoxKind kind;
  std::string text;  // exactly what the box shows
};

// The fault's message with a full stop when its last character sorts after "." (by code point):
//   "範囲チェックエラー" -> "範囲チェックエラー."
std::string ErrorBoxText(std::string_view message);

// The step count as leaving EditN takes it, clamped to 1 … 1000, and the text the box then
// shows: "0" -> 1 and "   1", "5000" -> 1000 and "1000"; an unreadable text faults.
int32_t NormalisedStepCount(std::string_view n_text);
std::string StepCountText(int32_t n);
// The enabled flags of ButtonGo, ButtonWrite and ButtonGraph; these alone are the dialogue's
// state (no equation, equation chosen, calculated).
struct Buttons {
  bool go = false;
  bool write = false;
  bool graph = false;
  friend bool operator==(const Buttons&, const Buttons&) = default;
};

// What the front end shows, as the worksheet last wrote it.
struct WorksheetView {
  std::string edit_n;
  std::string edit_yb;
  std::string caption;                // LabelCurve
  std::vector<std::string> listing;   // the memo's lines once a listing has replaced the help text
  bool listed = false;
  Buttons buttons;
};

// What an action wrote (in the order a front end should show it), and the one box it ends with,
// if any; a part it left alone is empty.
struct Outcome {
  std::optional<std::string> edit_n;
  std::optional<std::string> edit_yb;
  std::optional<std::string> caption;
  bool picture = false;  // the picture changed: show picture() again
  std::optional<std::vector<std::string>> listing;
  std::optional<Buttons> buttons;
  std::optional<Box> box;
};

// The listing's row step as ButtonGo and ButtonWrite read it, or nothing after a row step below 1
// was refused in `outcome` (the one place it is refused, before anything is listed).
std::optional<int32_t> ReadRowStep(std::string_view m_text, Outcome& outcome);

// The three boxes of the points, read together by the calculation.
struct PointTexts {
  std::string_view xa;
  std::string_view ya;
  std::string_view xb;
};

// What the last calculation that ran to its end was asked; until the next ButtonGoClick the
// table's entries 0 … n hold its results, whatever the boxes have been changed to since.
struct CalculationInputs {
  Equation equation = Equation::None;
  double curve_const = 0.0;
  int32_t n = 0;
  double xa = 0.0;
  double ya = 0.0;
  double xb = 0.0;
  // A typed equation in place of `equation` (which is then None); shared, never changed.
  std::shared_ptr<const OwnEquation> own;
  friend bool operator==(const CalculationInputs&, const CalculationInputs&) = default;
};

class Worksheet {
 public:
  Worksheet();

  const WorksheetView& view() const { return view_; }
  const SolutionTable& table() const { return table_; }
  int32_t DivisionCount() const { return division_count_; }
  double CurveConst() const { return curve_const_; }
  Equation equation() const { return equation_; }
  const PlotGeometry& geometry() const { return geometry_; }
  const Picture& picture() const { return picture_; }
  // The rows the memo's listing shows; a row step of 0 before the first listing.
  const ListedRows& Listed() const { return listed_; }
  // Empty before the first completed calculation and after one that faulted.
  const std::optional<CalculationInputs>& LastCalculation() const { return last_calculation_; }
  // RadioGroupHou's item: 0 Euler, 1 Heun, 2 Runge–Kutta, 3 the closed form.
  int32_t ChosenMethod() const { return chosen_method_; }
  // Rows 0 … N of the last completed calculation as CSV (session/table_csv.h); empty without one.
  std::optional<std::string> CalculationCsv() const;

  // The image area's size (the designed one until told otherwise), reported by the front end
  // whenever it changes; the geometry takes it at FormCreate, the picture at its first drawing.
  void SetImageSize(int32_t width, int32_t height);

  // The window is built: buttons off, the step count normalised, the graph geometry fixed.
  Outcome FormCreate(std::string_view n_text);
  // An item chosen (its index) or the list's text typed over (-1 unless it equals an item).
  Outcome ComboBoxEquationChange(int32_t equation_index, std::string_view xa_text,
                                 std::string_view ya_text);
  // The focus left EditXA, EditYA or EditXB.
  Outcome EditXAExit(std::string_view xa_text, std::string_view ya_text);
  // The focus left EditN.
  Outcome EditNExit(std::string_view n_text);
  Outcome ButtonGoClick(const PointTexts& points, std::string_view m_text);
  Outcome ButtonWriteClick(std::string_view m_text);
  // Draws the chosen method on a cleared graph.
  Outcome ButtonGraphClick();
  // A method chosen: drawn over the graph at once; choosing the chosen one again does nothing.
  Outcome RadioGroupHouClick(int32_t method_index);

 private:
  template <typename Body>
  Outcome Guarded(Body&& body);
  void UpdateCurveLabel(std::string_view xa_text, std::string_view ya_text, Outcome& outcome);
  void NormaliseStepCount(std::string_view n_text, Outcome& outcome);
  void List(std::string_view m_text, Outcome& outcome);
  void SetButtons(Buttons buttons, Outcome& outcome);

  SolutionTable table_;
  int32_t division_count_ = 0;
  double curve_const_ = 0.0;
  Equation equation_ = Equation::None;
  PlotGeometry geometry_;
  int32_t image_width_ = kImageWidth;
  int32_t image_height_ = kImageHeight;
  int32_t chosen_method_ = kStartMethod;
  Picture picture_;
  WorksheetView view_;
  std::optional<CalculationInputs> last_calculation_;
  ListedRows listed_;
};

}  // namespace odestep
