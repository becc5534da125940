/*
 * Parses a typed first-order equation and fills its table: one column per method, then a last
 * column with the closed form or, when none was typed, the reference walk. Parsing comes first and
 * settles what the later calls can rely on: the derivative or the refusal kept in its place, and
 * the optional closed form. The plain and the observed calculation both go through FillOwnColumn,
 * so they share one way of filling a column. A slot equal to methods.size() stands for the last
 * column.
 */
#include "session/own_equation.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "expression/derivative.h"
#include "numeric/reference_solution.h"
#include "numeric/method_columns.h"
#include "numeric/step_methods.h"

namespace odestep {
namespace {

// Says whose box a refusal of the closed form comes from; f's refusals go unnamed.
constexpr std::string_view kClosedFormBox = "真の解: ";

}  // namespace

bool IsBlankText(std::string_view text) {
  constexpr std::string_view kIdeographicSpace = "\u3000";
  while (!text.empty()) {
    if (text.front() == ' ' || text.front() == '\t') {
      text.remove_prefix(1);
    } else if (text.starts_with(kIdeographicSpace)) {
      // The ideographic space takes several bytes, so it is matched and removed as a whole prefix;
      // the one-character test above cannot see it.
      text.remove_prefix(kIdeographicSpace.size());
    } else {
      return false;
    }
  }
  return true;
}

namespace {

// f in extended, unrounded, for the reference solution.
auto InExtended(const OwnEquation& equation) {
  // Holds the equation by reference, so the returned callable must not outlive it.
  return [&equation](Extended x, Extended y) { return equation.f.Evaluate({x, y}); };
}

// The last column: the typed closed form through the start point, or the reference solution
// walked row by row, each written as a closed form's row is.
template <class Observer>
void FillLastColumn(const OwnEquation& equation, int32_t n, double xa, double ya, double xb,
                    SolutionTable& table, SolutionColumn* estimates, Observer&& watch) {
  CheckDivisions(n);
  // n = 10 gives 11 rows, row 0 being the start. The clamp keeps a negative n from wrapping to a
  // huge unsigned count.
  const auto rows = static_cast<size_t>(std::max(n, 0)) + 1;
  if (equation.exact) {
    if (estimates != nullptr) std::fill_n(estimates->begin(), rows, 0.0);
    const Expression& exact = *equation.exact;
    const auto curve = [&](double x) -> std::optional<double> {
      return exact.ClosedFormAt(x, xa, ya);
    };
    return SolveWith<ClosedFormRule>(curve, n, table.XValues, xa, ya, xb, table.YTrue, watch);
  }
  const auto f = InExtended(equation);
  ReferenceWalk walk(f, std::max(n, 1), xa, ya);
  size_t row = 0;
  if (estimates != nullptr) (*estimates)[0] = 0.0;
  const auto reference = [&](double x) -> std::optional<double> {
    const auto point = walk.To(x);
    // The counter is raised before the store, so the first call writes row 1 and row 0 keeps the
    // zero set above. This counts on one call per row after the start, in rising order.
    if (estimates != nullptr) (*estimates)[++row] = point.estimate;
    return point.value;
  };
  SolveWith<ClosedFormRule>(reference, n, table.XValues, xa, ya, xb, table.YTrue, watch);
}

// f with its derivative, for every method of the table: the implicit ones ask for Jacobian.
struct TypedRightSide {
  const OwnEquation& equation;
  double operator()(double x, double y) const { return equation.f(x, y); }
  double Jacobian(double x, double y) const { return PartialYAt(equation, x, y); }
};

template <class Observer>
void FillOwnColumn(const OwnEquation& equation, const MethodSet& methods, int32_t slot,
                   int32_t n, double xa, double ya, double xb, SolutionTable& table,
                   SolutionColumn* estimates, Observer&& watch) {
  if (slot == methods.size()) return FillLastColumn(equation, n, xa, ya, xb, table, estimates, watch);
  FillMethodColumn(methods, slot, TypedRightSide{equation}, n, xa, ya, xb, table, watch);
}

}  // namespace

namespace {

// ∂f/∂y by symbolic differentiation (expression/derivative.h), or why there is none.
void Differentiate(OwnEquation& equation) {
  // A side that cannot be differentiated is still a valid equation, so the refusal is stored here
  // and thrown by PartialYAt if a method asks for the derivative.
  try {
    equation.dfdy = PartialY(equation.f);
  } catch (const ExpressionError& refusal) {
    equation.no_derivative = refusal;  // only the implicit methods and h·λ need it
  }
}

}  // namespace

double PartialYAt(const OwnEquation& equation, double x, double y) {
  // Differentiate sets one of the two members, so an empty dfdy means that no_derivative holds the
  // reason.
  if (!equation.dfdy) throw *equation.no_derivative;
  return (*equation.dfdy)(x, y);
}

OwnEquation ParseOwnEquation(std::string_view f_text, std::string_view exact_text) {
  OwnEquation equation{std::string(f_text), std::string(exact_text),
                       ParseExpression(f_text, ExpressionKind::Derivative), std::nullopt,
                       std::nullopt, std::nullopt};
  Differentiate(equation);
  if (IsBlankText(exact_text)) {
    // With a closed form the reference walk is not used, so the limit on f's calls applies in this
    // branch alone.
    CheckReferenceCalls(equation.f);
    return equation;
  }
  try {
    equation.exact = ParseExpression(exact_text, ExpressionKind::ClosedForm);
  } catch (const ExpressionError& error) {
    throw ExpressionError(kClosedFormBox, error);
  }
  return equation;
}

CalculationResult RunOwnCalculation(const OwnEquation& equation, const MethodSet& methods,
                                    int32_t n, double xa, double ya, double xb,
                                    SolutionTable& table, SolutionColumn* estimates) {
  // The bound is inclusive: with three methods the slots are 0 to 3, and slot 3 is the last
  // column. It is filled after the methods, so a fault there leaves their columns complete.
  for (int32_t slot = 0; slot <= methods.size(); ++slot) {
    FillOwnColumn(equation, methods, slot, n, xa, ya, xb, table, estimates, NoObserver{});
  }
  const auto runge = std::find(methods.ids.begin(), methods.ids.end(), MethodId::kRunge);
  // With kRunge third among the ids this gives 2; without it, 0.
  const auto shown = runge == methods.ids.end() ? 0 : runge - methods.ids.begin();
  return {.end_value = At(table.Y[static_cast<size_t>(shown)], n)};
}

double LocalSolution(const OwnEquation& equation, int32_t n, double x, double y, double x_next) {
  if (equation.exact) return equation.exact->ClosedFormAt(x_next, x, y);
  const auto f = InExtended(equation);
  // A fresh walk starts at (x, y) for this one step, so nothing carries over from an earlier row.
  return ReferenceWalk(f, std::max(n, 1), x, y).To(x_next).value;
}

void FillOwnObservedColumn(const OwnEquation& equation, const MethodSet& methods, int32_t slot,
                           int32_t n, double xa, double ya, double xb, SolutionTable& table,
                           StepObserver& observer) {
  // The null pointer leaves out the error estimates: an observed refill does not touch those of
  // the calculation.
  FillOwnColumn(equation, methods, slot, n, xa, ya, xb, table, nullptr, observer);
}

}  // namespace odestep
