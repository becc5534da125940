/*
 * Turns the typed texts of a system into parsed inputs, calculates them into a table and presents
 * the result as a listing, end values and CSV. ReadSystemInputs parses in box order,
 * CalculateSystem passes the inputs to RunSystemCalculation, and that fills the methods'
 * components before the last columns. SystemSheet owns the table and the estimates and sets last_
 * once a calculation has completed. Its listing, titles, columns, end values and CSV read last_
 * without testing it, so they need a completed calculation first. Titles and Columns walk methods
 * and components in the same order, which is what pairs a title with its column.
 */
#include "session/own_system.h"

#include <algorithm>
#include <array>
#include <utility>

#include "numeric/method_columns.h"
#include "numeric/reference_solution.h"
#include "numeric/step_methods.h"
#include "session/adaptive_runs.h"
#include "session/invariant.h"
#include "session/own_equation.h"
#include "session/stiffness.h"
#include "session/table_csv.h"
#include "text/number_text.h"

namespace odestep {
namespace {

// Says whose box a refusal comes from, as for one equation's closed form.
constexpr std::string_view kClosedFormBox = "真の解: ";
constexpr std::string_view kStartBox = "始点のｙ座標: ";

// x, then the components: what every side of a system reads.
template <class Number, class State>
std::array<Number, kSystemArgumentCount> SystemArguments(Number x, const State& y) {
  // Slot 0 is x and component c sits at c + 1, so two components give x, y₁, y₂ and the remaining
  // slots stay zero.
  std::array<Number, kSystemArgumentCount> arguments{};
  arguments[0] = x;
  for (size_t c = 0; c < static_cast<size_t>(y.size); ++c) arguments[c + 1] = y.value[c];
  return arguments;
}

// The parts of a text that holds one per component; a count other than `size` is refused at
// the first part too many, or at the end.
std::vector<TextPart> ComponentParts(std::string_view text, int32_t size, std::string_view what) {
  std::vector<TextPart> parts = SplitParts(text);
  const auto count = static_cast<int32_t>(parts.size());
  if (count == size) return parts;
  // Three parts for two components point one place before the start of parts[2]; one part for two
  // components points at the end of that part.
  const int32_t position = count > size ? parts[static_cast<size_t>(size)].position - 1
                                        : parts.back().position +
                                              static_cast<int32_t>(parts.back().text.size());
  throw ExpressionError(position, text::Format("連立方程式は %d 成分なので、%sを ; で区切って %d "
                                               "個書いてください（%d 個あります）",
                                               {size, what, size, count}));
}

}  // namespace

SystemState OwnSystem::operator()(double x, const SystemState& y) const {
  const std::array<double, kSystemArgumentCount> arguments = SystemArguments(x, y);
  SystemState slope{y.size, {}};
  for (size_t c = 0; c < static_cast<size_t>(y.size); ++c) {
    slope.value[c] = system.right_sides[c].AtArguments(arguments.data());
  }
  return slope;
}

bool OwnSystem::PositionOnly() const {
  if (!system.second_order) return false;
  // The second side holds f of y'' = f, and component number 1 in its postfix is y'. For y'' =
  // -sin(y) no such step is found and the answer is true; y'' = -y'/2 - y contains one, so it is
  // false.
  const std::vector<Instruction>& f = system.right_sides[1].Postfix();
  constexpr uint16_t kVelocity = 1;
  return std::none_of(f.begin(), f.end(), [](const Instruction& step) {
    return step.operation == Operation::Component && step.number == kVelocity;
  });
}

StateMatrix OwnSystem::Jacobian(double x, const SystemState& y) const {
  if (!jacobian) throw *no_jacobian;
  const std::array<double, kSystemArgumentCount> arguments = SystemArguments(x, y);
  StateMatrix matrix{y.size, {}};
  for (int32_t i = 0; i < y.size; ++i) {
    for (int32_t j = 0; j < y.size; ++j) {
      // Row i belongs to the right side and column j to the component it is differentiated by; the
      // implicit methods depend on this orientation.
      matrix.entry[static_cast<size_t>(i)][static_cast<size_t>(j)] =
          jacobian->Entry(i, j).AtArguments(arguments.data());
    }
  }
  return matrix;
}

OwnSystem ParseOwnSystem(std::string_view f_text, std::string_view exact_text) {
  OwnSystem own{std::string(f_text), std::string(exact_text), ParseSystem(f_text), {}, {}, {}};
  try {
    // If the construction throws, the optional stays empty, which is the state Jacobian tests
    // before it throws the stored refusal.
    own.jacobian.emplace(own.system);
  } catch (const ExpressionError& refusal) {
    own.no_jacobian = refusal;  // only the implicit methods need it
  }
  // Sized before any closed form is parsed, so HasClosedForm has an entry for each component even
  // when the box is blank.
  own.exact.resize(static_cast<size_t>(own.size()));
  if (!IsBlankText(exact_text)) {
    try {
      const std::vector<TextPart> parts = ComponentParts(exact_text, own.size(), "真の解");
      for (size_t c = 0; c < parts.size(); ++c) {
        // A blank part leaves its component's entry empty, and the reference solution then stands
        // in for that component alone.
        if (!IsBlankText(parts[c].text)) {
          own.exact[c] = ParseExpressionPart(parts[c], ExpressionKind::ClosedForm);
        }
      }
    } catch (const ExpressionError& error) {
      throw ExpressionError(kClosedFormBox, error);
    }
  }
  // With a closed form for every component no reference is walked, so the limit on the sides'
  // calls below does not apply.
  if (std::all_of(own.exact.begin(), own.exact.end(), [](const auto& e) { return e.has_value(); })) {
    return own;
  }
  std::vector<const Expression*> sides;
  // The pointers refer into own.system, so they are used at once, before own is returned.
  for (const Expression& side : own.system.right_sides) sides.push_back(&side);
  CheckReferenceCalls(sides);
  return own;
}

SystemState ReadStartValues(std::string_view text, int32_t size) {
  std::vector<TextPart> parts;
  try {
    parts = ComponentParts(text, size, "始点のｙ座標");
  } catch (const ExpressionError& error) {
    throw ExpressionError(kStartBox, error);
  }
  SystemState start{size, {}};
  // Read outside the try block above: a wrong number of parts is refused under the box's name,
  // while an unreadable number keeps ReadNumber's own refusal.
  for (size_t c = 0; c < parts.size(); ++c) start.value[c] = ReadNumber(parts[c].text);
  return start;
}

bool HasComponentParts(std::string_view text) { return SplitParts(text).size() > 1; }

void CheckClosedForms(std::string_view exact_text) {
  const std::vector<TextPart> parts = SplitParts(exact_text);
  try {
    for (const TextPart& part : parts) {
      // Parsed for its refusal alone; the expression is dropped. The number of parts is not
      // compared with anything here.
      if (!IsBlankText(part.text)) ParseExpressionPart(part, ExpressionKind::ClosedForm);
    }
  } catch (const ExpressionError& error) {
    throw ExpressionError(kClosedFormBox, error);
  }
}

void CheckStartValues(std::string_view text) {
  for (const TextPart& part : SplitParts(text)) ReadNumber(part.text);
}

std::string ComponentTitle(int32_t component) {
  // The component number counts from 0 and must stay below kMostComponents, so 0 gives ｙ₁.
  static constexpr std::string_view kSubscripts[kMostComponents] = {"₁", "₂", "₃", "₄"};
  return "ｙ" + std::string(kSubscripts[static_cast<size_t>(component)]);
}

std::string ComponentCsvTitle(int32_t component) {
  // Component 0 gives y1 and component 3 gives y4. One digit is enough because there are at most
  // four components.
  return std::string("y") + static_cast<char>('1' + component);
}

namespace {

// The last columns: each component's closed form through its start, and where one is missing
// the reference solution of the whole system, walked once across each row.
void FillLastColumns(const OwnSystem& own, int32_t n, double xa, const SystemState& ya, double xb,
                     SystemTable& table, ComponentColumns* estimates) {
  CheckDivisions(n);
  const auto rows = static_cast<size_t>(std::max(n, 0)) + 1;
  bool reference = false;
  for (int32_t c = 0; c < own.size(); ++c) {
    const auto i = static_cast<size_t>(c);
    // Zeroed for the reference components as well: their row 0 stays zero, and rows that a fault
    // keeps the walk from reaching do not show an earlier calculation's estimates.
    if (estimates != nullptr) std::fill_n((*estimates)[i].begin(), rows, 0.0);
    if (!own.HasClosedForm(c)) {
      reference = true;
      continue;
    }
    const Expression& exact = *own.exact[i];
    // The closed form gets its own component's start as y0, not the whole state.
    const double start = ya.value[i];
    const auto curve = [&](double x) -> std::optional<double> {
      return exact.ClosedFormAt(x, xa, start);
    };
    SolveWith<ClosedFormRule>(curve, n, table.XValues, xa, start, xb, table.YTrue[i]);
  }
  // The walk is skipped when no component needs it.
  if (!reference) return;
  // The same sides as OwnSystem::operator(), but evaluated in extended precision without rounding
  // the slopes to double.
  const auto f = [&own](Extended x, const ExtendedState& y) {
    const std::array<Extended, kSystemArgumentCount> arguments = SystemArguments(x, y);
    ExtendedState slope{y.size, {}};
    for (size_t c = 0; c < static_cast<size_t>(y.size); ++c) {
      slope.value[c] = own.system.right_sides[c].EvaluateArguments(arguments.data());
    }
    return slope;
  };
  // The components depend on one another, so the whole state is walked even if a single closed
  // form is missing.
  ReferenceWalk walk(f, std::max(n, 1), xa, ya);
  const double h = StepWidth(xa, xb, n);
  // Row 0 is set by hand because the loop makes each abscissa from the one before it.
  table.XValues[0] = xa;
  for (int32_t c = 0; c < own.size(); ++c) {
    if (!own.HasClosedForm(c)) table.YTrue[static_cast<size_t>(c)][0] = ya.value[static_cast<size_t>(c)];
  }
  // The rows must be taken in rising order: the next abscissa builds on the previous one, and the
  // same walk carries on from row to row.
  for (size_t row = 1; row < rows; ++row) {
    table.XValues[row] = NextAbscissa(table.XValues[row - 1], h);
    const auto point = walk.To(table.XValues[row]);
    for (int32_t c = 0; c < own.size(); ++c) {
      const auto i = static_cast<size_t>(c);
      // The walk yields a value for this component too, but the column keeps its closed form.
      if (own.HasClosedForm(c)) continue;
      table.YTrue[i][row] = point.value.value[i];
      if (estimates != nullptr) (*estimates)[i][row] = point.estimate.value[i];
    }
  }
}

}  // namespace

void RunSystemCalculation(const OwnSystem& system, const MethodSet& methods, int32_t n, double xa,
                          const SystemState& ya, double xb, SystemTable& table,
                          ComponentColumns* estimates) {
  // The choice of methods is checked in full before the first column is filled, so this refusal
  // leaves the table untouched.
  for (int32_t slot = 0; slot < methods.size(); ++slot) {
    if (NeedsPositionOnly(methods.at(slot)) && !system.PositionOnly()) {
      RaiseRefusal(Refusal::SecondOrderPositionOnly);
    }
  }
  for (int32_t slot = 0; slot < methods.size(); ++slot) {
    FillMethodColumn(methods, slot, system, n, xa, ya, xb, table);
  }
  // Filled last, so a fault in a closed form or in the reference leaves the methods' columns
  // complete.
  FillLastColumns(system, n, xa, ya, xb, table, estimates);
}

Against SystemInputs::against() const {
  for (int32_t c = 0; c < system.size(); ++c) {
    if (!system.HasClosedForm(c)) return Against::kReference;
  }
  return Against::kClosedForm;
}

void CalculateSystem(const SystemInputs& inputs, SystemTable& table, ComponentColumns* estimates) {
  RunSystemCalculation(inputs.system, inputs.methods, inputs.n, inputs.xa, inputs.ya, inputs.xb,
                       table, estimates);
}

SystemInputs ReadSystemInputs(const OwnTexts& texts, const MethodSet& methods) {
  OwnSystem own = ParseOwnSystem(texts.f, texts.exact);
  // Read in the boxes' order, so that the first unreadable one is the one reported.
  std::optional<Expression> invariant;
  if (!IsBlankText(texts.invariant)) invariant = ParseInvariant(texts.invariant, own.system);
  const double xa = ReadNumber(texts.xa);
  const SystemState ya = ReadStartValues(texts.ya, own.size());
  const double xb = ReadNumber(texts.xb);
  // The system is moved only here, since the readers above still need its names and its size.
  return {.system = std::move(own), .methods = methods, .n = NormalisedStepCount(texts.n),
          .xa = xa, .ya = ya, .xb = xb, .invariant = std::move(invariant)};
}

// Both tables live on the heap, so the pointers that Columns hands out stay valid when the sheet
// itself is moved.
SystemSheet::SystemSheet()
    : table_(std::make_unique<SystemTable>()), estimates_(std::make_unique<ComponentColumns>()) {}

std::optional<Box> SystemSheet::ButtonGoClick(const OwnTexts& texts, const MethodSet& methods) {
  // Cleared before reading and set again after the calculation: a refusal or a fault may leave the
  // table partly filled, and the empty last_ then says that there is nothing to show.
  last_.reset();
  return GuardedBox([&] {
    SystemInputs inputs = ReadSystemInputs(texts, methods);
    CalculateSystem(inputs, *table_, estimates_.get());
    last_ = std::move(inputs);
  });
}

// Must keep the order of Columns, since the listing and the CSV match the two by position.
std::vector<std::string> SystemSheet::Titles(bool csv) const {
  std::vector<std::string> titles;
  const auto component = [csv](int32_t c) { return csv ? ComponentCsvTitle(c) : ComponentTitle(c); };
  for (int32_t slot = 0; slot < last_->methods.size(); ++slot) {
    const Method& method = last_->methods.at(slot);
    for (int32_t c = 0; c < last_->system.size(); ++c) {
      titles.push_back(std::string(csv ? method.name : method.title) + " " + component(c));
    }
  }
  for (int32_t c = 0; c < last_->system.size(); ++c) {
    const std::string_view last = last_->system.HasClosedForm(c) ? kClosedFormTitle : kReferenceTitle;
    titles.push_back(std::string(last) + " " + component(c));
  }
  return titles;
}

// The pointers lead into the sheet's own table, so the next calculation overwrites what they show.
std::vector<const SolutionColumn*> SystemSheet::Columns() const {
  std::vector<const SolutionColumn*> columns;
  for (int32_t slot = 0; slot < last_->methods.size(); ++slot) {
    for (int32_t c = 0; c < last_->system.size(); ++c) {
      columns.push_back(&table_->Y[static_cast<size_t>(slot)][static_cast<size_t>(c)]);
    }
  }
  for (int32_t c = 0; c < last_->system.size(); ++c) columns.push_back(&table_->YTrue[static_cast<size_t>(c)]);
  return columns;
}

std::optional<Box> SystemSheet::List(std::string_view m_text, std::vector<std::string>& lines) const {
  int32_t row_step = 0;
  // An unreadable M ends here with the reader's box; a readable one below 1 gets its own refusal
  // next.
  if (std::optional<Box> box = GuardedBox([&] { row_step = text::ReadInteger(m_text); })) {
    return box;
  }
  if (!IsValidRowStep(row_step)) return PlainBox(Refusal::RowStepBelowOne);
  return GuardedBox([&] {
    lines = ColumnListingLines(table_->XValues, Columns(), Titles(false), last_->n, row_step);
    // Stays negative when every component has a closed form, and then no estimate line is written.
    // A reference column has at least its zero of row 0, so even a largest estimate of 0 is
    // reported.
    double largest = -1.0;
    for (int32_t c = 0; c < last_->system.size(); ++c) {
      if (last_->system.HasClosedForm(c)) continue;
      const SolutionColumn& estimate = (*estimates_)[static_cast<size_t>(c)];
      // The end is exclusive, so n = 10 covers rows 0 to 10.
      largest = std::max(largest, *std::max_element(estimate.begin(), estimate.begin() + last_->n + 1));
    }
    if (largest >= 0.0) {
      lines.emplace_back();
      lines.push_back(text::Format(kReferenceEstimateFormat, {largest}));
    }
    std::vector<std::string> notes = DenseOutputNotes(last_->methods);
    const std::vector<std::string> unstable =
        UnstableLines(last_->methods, HLambdaAlong(*last_, *table_));
    notes.insert(notes.end(), unstable.begin(), unstable.end());
    // Leaves before the blank line is added, so a listing without notes does not end in an empty
    // line.
    if (notes.empty()) return;
    lines.emplace_back();
    lines.insert(lines.end(), notes.begin(), notes.end());
  });
}

std::string SystemSheet::EndValues() const {
  const auto runge = std::find(last_->methods.ids.begin(), last_->methods.ids.end(), MethodId::kRunge);
  const auto shown = static_cast<size_t>(runge == last_->methods.ids.end() ? 0 : runge - last_->methods.ids.begin());
  std::string text;
  for (int32_t c = 0; c < last_->system.size(); ++c) {
    if (c > 0) text += "　";
    // Row n of the chosen method's column is the end point; later rows may be left from a longer
    // calculation.
    text += ComponentTitle(c) + "＝" + EndValueText(At(table_->Y[shown][static_cast<size_t>(c)], last_->n));
  }
  return text;
}

std::string SystemSheet::Csv() const {
  // Uses the CSV names for the titles but the same columns and the same n as the listing.
  return ColumnsCsv(table_->XValues, Columns(), Titles(true), last_->n);
}

}  // namespace odestep
