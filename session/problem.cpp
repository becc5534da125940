/*
 * Answers what a calculation asks of its problem by testing `inputs.own`: when it is set the typed
 * equation's functions do the work, otherwise the built-in catalogue's. Calculate fills the whole
 * table, FillObserved one column of it, and LocalSolution gives a single value without a table.
 * The titles follow the order of the slots, so the one at methods.size() is what the methods are
 * measured against.
 */
#include "session/problem.h"

#include <algorithm>

#include "session/interface_texts.h"
#include "session/own_equation.h"
#include "session/own_worksheet.h"

namespace odestep {

// The null test comes first, so a built-in row never reaches HasClosedForm.
Against AgainstOf(const CalculationInputs& inputs) {
  return inputs.own && !inputs.own->HasClosedForm() ? Against::kReference : Against::kClosedForm;
}

std::string_view TruthTitle(Against against) {
  return against == Against::kReference ? kReferenceTitle : kClosedFormTitle;
}

std::vector<std::string_view> ColumnTitles(const CalculationInputs& inputs) {
  std::vector<std::string_view> titles;
  for (const MethodId id : inputs.methods.ids) titles.push_back(MethodOf(id).title);
  titles.push_back(TruthTitle(inputs));
  return titles;
}

bool HasTruth(const CalculationInputs& inputs) {
  return inputs.own || CurveExists(inputs.equation, inputs.xa, inputs.ya);
}

// The inner call has three arguments and so picks the built-in rows' overload, not this function
// again.
bool IntervalAllowed(const CalculationInputs& inputs) {
  return inputs.own || IntervalAllowed(inputs.equation, inputs.xa, inputs.xb);
}

CalculationResult Calculate(const CalculationInputs& in, SolutionTable& table,
                            SolutionColumn* estimates) {
  if (in.own) {
    return RunOwnCalculation(*in.own, in.methods, in.n, in.xa, in.ya, in.xb, table, estimates);
  }
  // Zeros replace what an earlier typed equation may have left: n = 4 clears entries 0 … 4.
  if (estimates != nullptr) {
    std::fill_n(estimates->begin(), std::clamp(in.n, 0, kMaxDivisions) + 1, 0.0);
  }
  return RunCalculation(in.equation, in.curve_const, in.n, in.xa, in.ya, in.xb, table);
}

void FillObserved(const CalculationInputs& in, int32_t slot, SolutionTable& table,
                  StepObserver& observer) {
  if (in.own) {
    return FillOwnObservedColumn(*in.own, in.methods, slot, in.n, in.xa, in.ya, in.xb, table,
                                 observer);
  }
  FillObservedColumn(in.methods, slot, in.equation, in.curve_const, in.n, in.xa, in.ya, in.xb,
                     table, observer);
}

std::optional<double> LocalSolution(const CalculationInputs& in, double x, double y,
                                    double x_next) {
  if (in.own) return LocalSolution(*in.own, in.n, x, y, x_next);
  // The constant is worked out from (x, y), as this curve need not be the one in.curve_const
  // belongs to.
  if (!CurveExists(in.equation, x, y)) return std::nullopt;
  return ClosedForm(in.equation, CurveConstant(in.equation, x, y), y, x_next);
}

std::string EquationText(const CalculationInputs& in) {
  if (in.own) return std::string(kOwnWindowTexts.f_label) + in.own->f_text;
  if (in.equation == Equation::None) return {};
  // The enumerator's value is the index, so EquationItems must keep the order of Equation.
  const std::string_view item = EquationItems()[static_cast<size_t>(in.equation)];
  return std::string(item.substr(item.find_first_not_of(' ')));
}

}  // namespace odestep
