#pragma once

// What both worksheets share, stated once: the readers, the step-count rule, the guard around
// every action, the listing of the last calculation, its CSV and which results there are. The
// main window's worksheet and 「自分の式」's are thin layers over it; every face reads a session
// through this class alone.
//
// A fault ends an action where it occurs: what was stored before it stays, and the outcome
// carries the error box. A session itself never fails.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/canvas.h"
#include "display/listing_lines.h"
#include "display/print_document.h"
#include "fault/fault.h"
#include "numeric/solution_table.h"
#include "session/problem.h"

namespace odestep {

enum class BoxKind {
  Error,  // a fault: stop icon, the message with ErrorBoxText's full stop
  Plain,  // one of the program's own refusals: no icon, the text as it is
};

struct Box {
  BoxKind kind;
  std::string text;  // exactly what the box shows
  friend bool operator==(const Box&, const Box&) = default;
};

// The fault's message with a full stop when its last character sorts after "." (by code point):
//   "範囲チェックエラー" -> "範囲チェックエラー."
std::string ErrorBoxText(std::string_view message);

// The step count as leaving EditN takes it, clamped to 1 … 1000, and the text the box then
// shows: "0" -> 1 and "   1", "5000" -> 1000 and "1000"; an unreadable text faults.
int32_t NormalisedStepCount(std::string_view n_text);
std::string StepCountText(int32_t n);

// A number box's text as the calculation reads it.
double ReadNumber(std::string_view text);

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
  // The rows that listing shows; a row step of 0 (false) before the first listing.
  ListedRows listed;
  Buttons buttons;
};

// Which results there are to save, copy or analyse: every face enables its menus' entries by
// these alone.
struct ResultsAvailable {
  bool listing = false;    // 一覧を保存…
  bool table = false;      // CSV で保存…
  bool picture = false;    // 画像を保存…, 画像をコピー
  bool analysis = false;   // 誤差と収束…
  bool step_work = false;  // この点の内訳, この行の内訳 (where a row is under the pointer)
  bool handout = false;    // 印刷用 PDF…: a listing of a calculation that stands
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

// The end value as EditYB shows it.
std::string EndValueText(double end_value);

// A typed text's refusal is the input's, not the arithmetic's: a plain box with its line; any
// other failure an error box.
Box RefusalBox(const std::exception& failure);

// Runs `body`: a fault ends it where it happened and becomes the error box, a refused typed text
// a plain box with its line; nothing done before it is undone.
template <typename Body>
std::optional<Box> GuardedBox(Body&& body) {
  try {
    body();
  } catch (const Fault& fault) {
    return Box{BoxKind::Error, ErrorBoxText(fault.message())};
  } catch (const std::exception& failure) {
    return RefusalBox(failure);
  }
  return std::nullopt;
}

// One of the program's own refusals as its box.
Box PlainBox(Refusal refusal);

class SessionCore {
 public:
  const WorksheetView& view() const { return view_; }
  const SolutionTable& table() const { return table_; }
  int32_t DivisionCount() const { return division_count_; }
  // The rows the memo's listing shows; a row step of 0 before the first listing.
  const ListedRows& Listed() const { return view_.listed; }
  // Empty before the first completed calculation and after one that faulted.
  const std::optional<CalculationInputs>& LastCalculation() const { return last_calculation_; }
  // Rows 0 … N of the last completed calculation as CSV (session/table_csv.h); empty without one.
  // A session that shows other calculations too (a typed system) says so by overriding these.
  virtual std::optional<std::string> CalculationCsv() const;
  virtual ResultsAvailable Results() const;
  // The picture as last drawn; null before the first drawing.
  virtual const Bitmap* PictureBitmap() const = 0;
  // The same picture in vectors (display/sketch.h), for print; null with the bitmap.
  virtual const Sketch* PictureSketch() const = 0;
  // The columns the picture shows, in the order drawn, each once.
  virtual ColourKey PictureKey() const = 0;
  // The abscissa under pixel column `pixel_x` of the picture's graph.
  virtual double AbscissaAtPixel(int32_t pixel_x) const = 0;

 protected:
  SessionCore() = default;
  ~SessionCore() = default;

  // Every action runs in here (GuardedBox). Nothing else may escape to the front end either.
  template <typename Body>
  Outcome Guarded(Body&& body) {
    Outcome outcome;
    if (std::optional<Box> box = GuardedBox([&] { body(outcome); })) outcome.box = std::move(box);
    return outcome;
  }

  void NormaliseStepCount(std::string_view n_text, Outcome& outcome);
  // Runs `inputs` into the table; the last calculation is unset while it runs, so that a fault
  // part-way leaves it unset, and set to `inputs` after. A refused interval changes nothing but
  // the outcome's box, and gives nothing.
  std::optional<CalculationResult> Calculate(const CalculationInputs& inputs, Outcome& outcome);
  // What a listing shows: rows 0 … last_index of the columns titled so, and under them the
  // reference's estimate where the last column holds it, then any notes (after an empty line).
  struct ListingOf {
    int32_t last_index = 0;
    ColumnTitleList titles;
    Against against = Against::kClosedForm;
    std::vector<std::string> notes{};
  };
  // Lists every M-th row, M as typed or as read before; M below 1 is refused.
  void List(std::string_view m_text, const ListingOf& rows, Outcome& outcome);
  void ListRows(int32_t row_step, const ListingOf& rows, Outcome& outcome);
  void SetButtons(Buttons buttons, Outcome& outcome);

  SolutionTable table_;
  SolutionColumn estimates_{};
  int32_t division_count_ = 0;
  WorksheetView view_;
  std::optional<CalculationInputs> last_calculation_;
};

}  // namespace odestep
