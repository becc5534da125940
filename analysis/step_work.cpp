/*
 * Runs a calculation again under an observer to recover the values one step forms, then names them
 * for lines, text and CSV. WorkOfStep fills the closed form's column and each method's column, a
 * RowRecorder keeps the chosen row's values, and Compare adds the errors where the method's step
 * is whole. NamedValues turns the record into labelled values, and the text and CSV writers both
 * draw on it, so their names agree. A failure inside a column becomes a stop text beside the
 * values already formed. Two small lookups find the row that belongs to a pixel or a listing line.
 */
#include "analysis/step_work.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string_view>

#include "analysis/analysis_texts.h"
#include "fault/fault.h"
#include "numeric/calculation.h"
#include "numeric/equation_catalogue.h"
#include "numeric/rounded_ops.h"
#include "session/own_equation.h"
#include "session/table_csv.h"
#include "text/number_text.h"

namespace odestep::analysis {
namespace {

using StepValues = std::vector<StepValue>;

// Keeps the values of one row's step while a column is filled.
class RowRecorder final : public StepObserver {
 public:
  explicit RowRecorder(int32_t row) : row_(row) {}

  void BeginStep(int32_t row) override {
    // Kept for every row, not just the wanted one, since WatchColumn reads it after a fault to
    // tell how far the fill had come.
    begun_ = row;
    stage_ = 0;
  }
  void BeginStage(int32_t stage) override { stage_ = stage; }
  void Take(StepQuantity quantity, double value) override {
    // Values are kept in the order they are taken; NamedValues depends on that order to number the
    // Newton iterations.
    if (begun_ == row_) values_.push_back({quantity, stage_, value});
  }

  int32_t begun() const { return begun_; }
  StepValues& values() { return values_; }

 private:
  int32_t row_;
  // Stays −1 until a step begins, which marks a fault raised before the first one.
  int32_t begun_ = -1;
  int32_t stage_ = 0;
  StepValues values_;
};

// The values of one column's step of `row`, and why they end early if they do.
struct ColumnStep {
  StepValues values;
  // Empty means the step is whole; the callers test this, not the number of values.
  std::string stop;
  // Tells an exception from a plain reason, such as having no closed form, which also sets stop.
  bool faulted = false;
};

// Fills the whole column, not just the wanted row, and lets the recorder pick that row out. The
// numbers left in scratch are not used. A slot equal to the number of methods is the closed form's
// column.
ColumnStep WatchColumn(int32_t slot, const CalculationInputs& in, int32_t row,
                       SolutionTable& scratch) {
  RowRecorder recorder(row);
  ColumnStep step;
  try {
    FillObserved(in, slot, scratch, recorder);
  } catch (const std::exception& failure) {
    // A fault in a later row leaves this one whole.
    if (recorder.begun() <= row) {
      step.faulted = true;
      step.stop = ErrorBoxText(failure.what());
      // For row 5, a fault in the step from row 3 gets a text naming row 3, one in row 5 itself
      // keeps the bare message, and one in row 7 sets no stop at all. A fault before any step (−1)
      // also keeps the bare message.
      if (recorder.begun() >= 0 && recorder.begun() < row) {
        step.stop = text::Format("行 %d からの一歩で止まりました: %s",
                                 {recorder.begun(), std::string_view(step.stop)});
      }
    }
  }
  // Moved out after a fault too, so the values formed before it can still be shown.
  step.values = std::move(recorder.values());
  return step;
}

double ValueOf(const StepValues& values, StepQuantity quantity) {
  for (const StepValue& v : values) {
    if (v.quantity == quantity) return v.value;
  }
  return 0.0;  // every completed step has them all
}

// The method's step against the closed form through the start point (`closed`, its step of
// the same row) and against the curve through the method's own (xᵢ, yᵢ).
void Compare(const CalculationInputs& in, const ColumnStep& closed, MethodWork& work) {
  // WorkOfStep calls this only while work.stop is empty, so no earlier reason is overwritten here.
  // The method's own values stay; only the checks are missing.
  if (!closed.stop.empty()) {
    work.stop = closed.stop;
    work.faulted = closed.faulted;
    return;
  }
  const double x = ValueOf(work.step, StepQuantity::kAbscissa);
  const double y = ValueOf(work.step, StepQuantity::kOrdinate);
  const double x_next = ValueOf(work.step, StepQuantity::kEndAbscissa);
  const double y_next = ValueOf(work.step, StepQuantity::kNext);
  try {
    const double y_true = ValueOf(closed.values, StepQuantity::kNext);
    // The closed form and the error are stored before the local solution is tried, so they remain
    // if that one is missing or throws.
    work.checks.emplace_back(Check::kClosedForm, y_true);
    work.checks.emplace_back(Check::kError, AddRounded(y_next, -y_true));
    // No curve is an ordinary outcome and leaves faulted false; an exception sets it in the
    // handler below.
    const std::optional<double> solution = LocalSolution(in, x, y, x_next);
    if (!solution) {
      work.stop = "(xᵢ, yᵢ) を通る曲線の式がないので、局所誤差は求められません";
      return;
    }
    const double local = *solution;
    work.checks.emplace_back(Check::kLocalClosedForm, local);
    // The error gathers all steps so far, the local error this step alone. For y' = y from (0, 1)
    // with h = 0.1, Euler's step from row 1 goes from 1.1 to 1.21: against e^0.2 = 1.221403 the
    // error is −0.011403, against 1.1·e^0.1 = 1.215688 the local error is −0.005688.
    work.checks.emplace_back(Check::kLocalError, AddRounded(y_next, -local));
  } catch (const std::exception& failure) {
    work.stop = ErrorBoxText(failure.what());
    work.faulted = true;
  }
}

}  // namespace

StepWork WorkOfStep(const CalculationInputs& inputs, int32_t row) {
  if (!HasStep(inputs, row)) RaiseFault(FaultKind::RangeCheck);
  StepWork work{.inputs = inputs, .row = row};
  // Sized before any early return, so each method has an entry even when the interval is refused
  // and the entry holds only the reason.
  work.methods.resize(static_cast<size_t>(inputs.methods.size()));
  if (!IntervalAllowed(inputs)) {
    for (MethodWork& method : work.methods) method.stop = RefusedReason();
    return work;
  }
  // One table serves each column in turn, since only what the recorder kept is wanted from a fill.
  const auto scratch = std::make_unique<SolutionTable>();
  ColumnStep closed;
  if (HasTruth(inputs)) {
    // Watched once, ahead of the methods, because each of them is compared with it. With three
    // methods in slots 0 to 2, the closed form is slot 3.
    closed = WatchColumn(inputs.methods.size(), inputs, row, *scratch);
  } else {
    closed.stop = NoClosedFormReason();
  }
  for (int method = 0; method < inputs.methods.size(); ++method) {
    ColumnStep step = WatchColumn(method, inputs, row, *scratch);
    MethodWork& out = work.methods[static_cast<size_t>(method)];
    out.step = std::move(step.values);
    out.stop = std::move(step.stop);
    out.faulted = step.faulted;
    // A step that broke off has no next value, and ValueOf would answer 0 for it, so the
    // comparison is left out.
    if (out.stop.empty()) Compare(inputs, closed, out);
  }
  return work;
}

// Searches rows 0 to n − 1, since row n begins no step. The strict comparison keeps the lower row
// on a tie: with x at 0, 0.5 and 1 and n = 2, x = 0.25 gives row 0, and x = 1 gives row 1.
int32_t RowNearest(const SolutionTable& table, int32_t n, double x) {
  int32_t nearest = 0;
  for (int32_t row = 1; row < n; ++row) {
    if (std::fabs(At(table.XValues, row) - x) < std::fabs(At(table.XValues, nearest) - x)) {
      nearest = row;
    }
  }
  return nearest;
}

// Needs a last calculation, which it dereferences untested; RowOfListingLine tests for one itself.
int32_t RowAtPixel(const SessionCore& sheet, int32_t pixel_x) {
  return RowNearest(sheet.table(), sheet.LastCalculation()->n, sheet.AbscissaAtPixel(pixel_x));
}

namespace {

}  // namespace

int32_t RowOfListingLine(const SessionCore& sheet, int32_t line) {
  if (!sheet.LastCalculation() || !sheet.view().listed) return -1;
  const int32_t row = sheet.Listed().IndexOfLine(line);
  // The row n may be listed but begins no step, so it is taken back to the step that ends there:
  // with n = 10, the line of row 10 gives 9. A line that is no row gives −1.
  return row < 0 ? -1 : std::min(row, sheet.LastCalculation()->n - 1);
}

namespace {

// A value's short name (the CSV's quantity) and the line's text before " = value".
struct Label {
  // Views, so they may only refer to string literals; labels built at run time go in StageLabel,
  // which owns its text.
  std::string_view symbol;
  std::string_view text;
};

// A stage's number as a subscript: 2 -> "₂".
std::string Subscript(int32_t number) {
  constexpr std::string_view kSubscripts = "₀₁₂₃₄₅₆₇₈₉";  // three bytes each
  std::string out;
  // The number must be 0 or more, as each character is used as a digit: 12 takes the bytes at
  // offsets 3 and 6 and gives "₁₂".
  for (const char digit : text::Format("%d", {number})) {
    out += kSubscripts.substr(static_cast<size_t>(3 * (digit - '0')), 3);
  }
  return out;
}

// A Newton iteration's number as a superscript in parentheses: 1 -> "⁽¹⁾".
std::string Superscript(int32_t number) {
  // An array rather than one string cut at fixed offsets, because in UTF-8 ¹, ² and ³ take two
  // bytes and the other superscripts three.
  constexpr std::string_view kDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string out = "⁽";
  for (const char digit : text::Format("%d", {number})) out += kDigits[digit - '0'];
  return out + "⁾";
}

// The labels of a tableau's values, made from the stage's number (and an implicit stage's
// iteration, from 0, with the iteration whose ∂f/∂y its correction uses).
struct StageLabel {
  std::string symbol;
  std::string text;
};

StageLabel TableauStageLabel(StepQuantity quantity, int32_t stage, int32_t iteration,
                             int32_t jacobian_iteration) {
  // Stages are counted from 0 but written from 1, so stage 0 is "k₁".
  const std::string j = Subscript(stage + 1);
  const std::string m = Superscript(iteration);
  switch (quantity) {
    case StepQuantity::kStageAbscissa: return {"x" + j, "x" + j + " = xᵢ + c" + j + "h"};
    case StepQuantity::kStageOrdinate: return {"Y" + j, "Y" + j + " = yᵢ + Σₗ a" + j + "ₗkₗ"};
    case StepQuantity::kStageK: return {"k" + j, "k" + j + " = h·f(x" + j + ", Y" + j + ")"};
    case StepQuantity::kNewtonIterate:
    // Both kinds of iterate read alike; they differ only in whether NamedValues moves on the
    // iteration that ∂f/∂y comes from.
    case StepQuantity::kNewtonIterateKeepsJacobian:
      return {"Y" + j + m, "Newton の反復 Y" + j + m};
    case StepQuantity::kNewtonCorrection: {
      // ∂f/∂y at the iterate itself, or kept from an earlier one.
      const std::string at =
          jacobian_iteration == iteration ? "" : "(Y" + j + Superscript(jacobian_iteration) + ")";
      // For stage 0 at iteration 1 with the derivative kept from iteration 0, the denominator
      // reads 1 − a₁₁h·∂f/∂y(Y₁⁽⁰⁾); at iteration 0 itself the bracket after ∂f/∂y is left out.
      return {"Δ" + j + m,
              "修正 Δ" + j + m + " = −g(Y" + j + m + ")/(1 − a" + j + j + "h·∂f/∂y" + at + ")"};
    }
    default: return {};
  }
}

// The rule matters because methods share quantities but not formulas: the second slope is taken at
// the end of the step for Heun and at its midpoint otherwise.
Label StepLabel(RuleKind rule, StepQuantity quantity) {
  const bool heun = rule == RuleKind::kHeun;
  switch (quantity) {
    case StepQuantity::kWidth: return {"h", "刻み幅 h"};
    case StepQuantity::kAbscissa: return {"xᵢ", "xᵢ"};
    case StepQuantity::kOrdinate: return {"yᵢ", "yᵢ"};
    case StepQuantity::kSlope: return {"k₁", "傾き k₁ = f(xᵢ, yᵢ)"};
    case StepQuantity::kK1: return {"k₁", "k₁ = h·f(xᵢ, yᵢ)"};
    case StepQuantity::kMidAbscissa: return {"xᵢ + h/2", "中点 xᵢ + h/2"};
    case StepQuantity::kMidOrdinate1: return {"yᵢ + k₁/2", "yᵢ + k₁/2"};
    case StepQuantity::kK2:
      if (heun) return {"k₂", "k₂ = h·f(xᵢ + h, yᵢ + k₁)"};
      return {"k₂", "k₂ = h·f(xᵢ + h/2, yᵢ + k₁/2)"};
    case StepQuantity::kMidOrdinate2: return {"yᵢ + k₂/2", "yᵢ + k₂/2"};
    case StepQuantity::kK3: return {"k₃", "k₃ = h·f(xᵢ + h/2, yᵢ + k₂/2)"};
    case StepQuantity::kEndAbscissa: return {"xᵢ₊₁", "xᵢ₊₁ = xᵢ + h"};
    case StepQuantity::kEndOrdinate:
      if (heun) return {"yᵢ + k₁", "予測子 yᵢ + k₁"};
      return {"yᵢ + k₃", "yᵢ + k₃"};
    case StepQuantity::kK4: return {"k₄", "k₄ = h·f(xᵢ + h, yᵢ + k₃)"};
    case StepQuantity::kMean: return {"(k₁ + k₂)/2", "平均 (k₁ + k₂)/2"};
    case StepQuantity::kWeightedSum:
      if (rule == RuleKind::kTableau || rule == RuleKind::kImplicit) {
        return {"Σ bⱼkⱼ", "重み付き和 Σ bⱼkⱼ"};
      }
      return {"(k₁ + 2k₂ + 2k₃ + k₄)/6", "重み付き平均 (k₁ + 2k₂ + 2k₃ + k₄)/6"};
    case StepQuantity::kStageAbscissa:
    case StepQuantity::kStageOrdinate:
    case StepQuantity::kStageK:
    case StepQuantity::kNewtonIterate:
    case StepQuantity::kNewtonIterateKeepsJacobian:
    // The empty text is a signal: NamedValues then asks TableauStageLabel, which knows the stage
    // and the iteration.
    case StepQuantity::kNewtonCorrection: return {};  // named by their stage
    case StepQuantity::kNext:
      switch (rule) {
        case RuleKind::kEuler: return {"yᵢ₊₁", "次の値 yᵢ₊₁ = yᵢ + h·k₁"};
        case RuleKind::kHeun: return {"yᵢ₊₁", "次の値 yᵢ₊₁ = yᵢ + (k₁ + k₂)/2"};
        case RuleKind::kRunge: return {"yᵢ₊₁", "次の値 yᵢ₊₁ = yᵢ + (k₁ + 2k₂ + 2k₃ + k₄)/6"};
        case RuleKind::kTableau:
        case RuleKind::kImplicit: return {"yᵢ₊₁", "次の値 yᵢ₊₁ = yᵢ + Σ bⱼkⱼ"};
        case RuleKind::kSymplecticEuler:
        case RuleKind::kVerlet: return {"yᵢ₊₁", "次の値 yᵢ₊₁"};
        case RuleKind::kEmbedded: return {};  // a pair's steps are not the grid's
      }
  }
  return {};
}

Label CheckLabel(Check check, Against against) {
  switch (check) {
    case Check::kClosedForm:
      if (against == Against::kReference) return {"y(xᵢ₊₁)", "参照解 y(xᵢ₊₁)"};
      return {"y(xᵢ₊₁)", "真の値 y(xᵢ₊₁)"};
    case Check::kError: return {"yᵢ₊₁ − y(xᵢ₊₁)", "誤差 yᵢ₊₁ − y(xᵢ₊₁)"};
    case Check::kLocalClosedForm: return {"u(xᵢ₊₁)", "(xᵢ, yᵢ) を通る解 u(xᵢ₊₁)"};
    case Check::kLocalError: return {"yᵢ₊₁ − u(xᵢ₊₁)", "局所誤差 yᵢ₊₁ − u(xᵢ₊₁)"};
  }
  return {};
}

}  // namespace

std::vector<NamedValue> NamedValues(const StepWork& work, int method) {
  const MethodWork& values = work.methods[static_cast<size_t>(method)];
  const RuleKind rule = work.inputs.methods.at(method).rule;
  std::vector<NamedValue> named;
  // Traced for one stage: an iterate is Y⁽⁰⁾ and its correction Δ⁽⁰⁾, after which the count is 1;
  // an iterate that keeps the derivative is then Y⁽¹⁾, and its correction Δ⁽¹⁾ still cites Y⁽⁰⁾.
  int32_t iteration = 0;  // of the stage's Newton iteration, counted by its corrections
  int32_t jacobian_iteration = 0;  // the iteration whose ∂f/∂y the corrections use
  for (const StepValue& v : values.step) {
    const Label label = StepLabel(rule, v.quantity);
    if (!label.text.empty()) {
      named.push_back({std::string(label.symbol), std::string(label.text), v.value, v.quantity});
      continue;
    }
    // A stage's abscissa opens the stage, so the count restarts here, before the label is made.
    if (v.quantity == StepQuantity::kStageAbscissa) iteration = 0;
    if (v.quantity == StepQuantity::kNewtonIterate) jacobian_iteration = iteration;
    StageLabel stage = TableauStageLabel(v.quantity, v.stage, iteration, jacobian_iteration);
    // Raised only after the label is made, so that a correction carries the number of the iterate
    // it corrects.
    if (v.quantity == StepQuantity::kNewtonCorrection) ++iteration;
    named.push_back({std::move(stage.symbol), std::move(stage.text), v.value, v.quantity});
  }
  const Against against = AgainstOf(work.inputs);
  for (const auto& [check, value] : values.checks) {
    const Label label = CheckLabel(check, against);
    // Checks follow the step's own values and carry no quantity, which lets a caller tell the two
    // apart.
    named.push_back({std::string(label.symbol), std::string(label.text), value, std::nullopt});
  }
  return named;
}

namespace {

std::string Number(double value, Digits digits) {
  // Seven fixed decimals for reading, or else a text meant to read back as the same double.
  return digits == Digits::kSeven ? text::Format("%0.7f", {value}) : FormatRoundTrip(value);
}

constexpr std::string_view kStopQuantity = "中断";

}  // namespace

std::string StepCaption(const StepWork& work) {
  return text::Format("行 %d から行 %d への一歩", {work.row, work.row + 1});
}

std::string MethodTitle(const MethodSet& methods, int slot) {
  return std::string(methods.at(slot).step_title);
}

std::vector<std::string> MethodLines(const StepWork& work, int method, Digits digits) {
  const MethodWork& values = work.methods[static_cast<size_t>(method)];
  std::vector<std::string> lines;
  for (const NamedValue& named : NamedValues(work, method)) {
    lines.push_back(named.text + " = " + Number(named.value, digits));
  }
  // The reason comes last, after whatever values were formed before the stop.
  if (!values.stop.empty()) lines.push_back(values.stop);
  return lines;
}

std::string StepWorkText(const StepWork& work, Digits digits) {
  std::string text = Heading(work.inputs) + "\n" + StepCaption(work) + "\n";
  for (int method = 0; method < work.inputs.methods.size(); ++method) {
    text += "\n" + MethodTitle(work.inputs.methods, method) + "\n";
    for (const std::string& line : MethodLines(work, method, digits)) text += "  " + line + "\n";
  }
  return text;
}

std::string StepWorkCsv(const StepWork& work) {
  // Read once, so every line of the text uses the same separator.
  const char separator = CsvSeparator();
  const auto line = [separator](std::string_view method, std::string_view quantity,
                                std::string_view value) {
    return std::string(method) + separator + std::string(quantity) + separator +
           std::string(value) + "\n";
  };
  std::string csv = line("解法", "量", "値");
  for (int method = 0; method < work.inputs.methods.size(); ++method) {
    const MethodWork& values = work.methods[static_cast<size_t>(method)];
    const std::string_view name = MethodName(work.inputs.methods, method);
    for (const NamedValue& named : NamedValues(work, method)) {
      // The CSV takes no Digits choice; its numbers are always written in the round-trip form.
      csv += line(name, named.symbol, FormatRoundTrip(named.value));
    }
    // A stop is written as a row of its own with the reason in the value column, which keeps the
    // three columns.
    if (!values.stop.empty()) csv += line(name, kStopQuantity, values.stop);
  }
  return csv;
}

}  // namespace odestep::analysis
