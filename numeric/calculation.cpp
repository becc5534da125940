#include "numeric/calculation.h"

#include <cstddef>
#include <optional>

#include "numeric/step_methods.h"

namespace odestep {

bool IntervalAllowed(Equation equation, double xa, double xb) {
  if (equation != Equation::Inverse && equation != Equation::Parabola) return true;
  return Extended(xa) * xb > Extended(0.0);
}

namespace {

template <class Product, class Observer = NoObserver>
void FillTrue(Equation equation, double curve_const, int32_t n, SolutionColumn& x_values,
              SolutionColumn& y_true, double xa, double ya, double xb, Observer&& watch = {}) {
  const bool exists = CurveExists(equation, xa, ya);
  const auto curve = [=](double x) -> std::optional<double> {
    if (!exists) return std::nullopt;
    return ClosedForm<Product>(equation, curve_const, ya, x);
  };
  SolveWith<ClosedFormRule>(curve, n, x_values, xa, ya, xb, y_true, watch);
}

// The choice of column is made once a column, outside the walk over its rows.
template <class Product, class Observer>
void FillColumn(Column column, Equation equation, double curve_const, int32_t n, double xa,
                double ya, double xb, SolutionTable& table, Observer&& watch) {
  const auto f = [equation](double x, double y) { return DerivFunc<Product>(equation, x, y); };
  watch.BeginColumn(column);
  switch (column) {
    case Column::kEuler:
      return SolveWith<EulerRule<Product>>(f, n, table.XValues, xa, ya, xb, table.YEuler, watch);
    case Column::kHeun:
      return SolveWith<HeunRule<Product>>(f, n, table.XValues, xa, ya, xb, table.YHeun, watch);
    case Column::kRunge:
      return SolveWith<RungeRule<Product>>(f, n, table.XValues, xa, ya, xb, table.YRunge, watch);
    case Column::kClosedForm:
      return FillTrue<Product>(equation, curve_const, n, table.XValues, table.YTrue, xa, ya, xb,
                               watch);
  }
}

template <class Product>
void FillTable(Equation equation, double curve_const, int32_t n, double xa,
               double ya, double xb, SolutionTable& table) {
  // One call a column, so that each is compiled for its own column.
  FillColumn<Product>(Column::kEuler, equation, curve_const, n, xa, ya, xb, table, NoObserver{});
  FillColumn<Product>(Column::kHeun, equation, curve_const, n, xa, ya, xb, table, NoObserver{});
  FillColumn<Product>(Column::kRunge, equation, curve_const, n, xa, ya, xb, table, NoObserver{});
  FillColumn<Product>(Column::kClosedForm, equation, curve_const, n, xa, ya, xb, table,
                      NoObserver{});
}

// The same run built for processors with fused multiply-add (RunCalculation calls it only on
// them). Everything it calls is inlined into it and so built for them too; what is not (the
// fault raisers) is built for any processor, so no other caller can reach an
// instruction its processor lacks.
#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("fma"), gnu::flatten]]
#endif
void FillTableFused(Equation equation, double curve_const, int32_t n, double xa,
                    double ya, double xb, SolutionTable& table) {
  FillTable<exact::FusedProduct>(equation, curve_const, n, xa, ya, xb, table);
}

}  // namespace

void SolveTrue(Equation equation, double curve_const, int32_t n,
               SolutionColumn& x_values, SolutionColumn& y_true, double xa, double ya, double xb) {
  FillTrue<exact::BaselineProduct>(equation, curve_const, n, x_values, y_true, xa, ya, xb);
}

void FillObservedColumn(Column column, Equation equation, double curve_const, int32_t n,
                        double xa, double ya, double xb, SolutionTable& table,
                        StepObserver& observer) {
  FillColumn<exact::BaselineProduct>(column, equation, curve_const, n, xa, ya, xb, table,
                                     observer);
}

CalculationResult RunCalculation(Equation equation, double curve_const,
                                 int32_t n, double xa, double ya, double xb,
                                 SolutionTable& table) {
  if (!IntervalAllowed(equation, xa, xb)) return {.refused = true};
  if (exact::HasFusedMultiplyAdd()) {
    FillTableFused(equation, curve_const, n, xa, ya, xb, table);
  } else {
    FillTable<exact::BaselineProduct>(equation, curve_const, n, xa, ya, xb, table);
  }
  return {.end_value = At(table.YRunge, n)};
}

}  // namespace odestep
