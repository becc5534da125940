#pragma once

// One method's column filled by its rule from the method table: the one place where a method's
// entry becomes its step rule, for the built-in rows and typed equations alike.

#include <cstdint>
#include <type_traits>

#include "numeric/adaptive.h"
#include "numeric/methods.h"
#include "numeric/solution_table.h"
#include "numeric/step_methods.h"

namespace odestep {

// Rows 0 … n of Y[slot] (and the abscissae) by method `id`; `own` is 自分の表's tableau, if any.
// An embedded pair steps by itself within `tolerances` and gives the grid's rows from its
// interpolant; it has no step work to watch.
// One equation's start is a double and its table a SolutionTable; a system's are a SystemState
// and a SystemTable.
template <class Product = exact::BaselineProduct, class F, class State, class Table,
          class Observer = NoObserver>
void FillMethodColumn(MethodId id, const Tableau* own, int32_t slot, const F& f, int32_t n,
                      double xa, const State& ya, double xb, Table& table,
                      Observer&& watch = {}, Tolerances tolerances = {}) {
  // A table holds kMostMethods columns; a slot past them would write beyond it.
  if (slot < 0 || slot >= kMostMethods) RaiseFault(FaultKind::RangeCheck);
  auto& y = table.Y[static_cast<size_t>(slot)];
  switch (MethodOf(id).rule) {
    case RuleKind::kEuler:
      return SolveWith<EulerRule<Product>>(f, n, table.XValues, xa, ya, xb, y, watch);
    case RuleKind::kHeun:
      return SolveWith<HeunRule<Product>>(f, n, table.XValues, xa, ya, xb, y, watch);
    case RuleKind::kRunge:
      return SolveWith<RungeRule<Product>>(f, n, table.XValues, xa, ya, xb, y, watch);
    case RuleKind::kTableau:
      return SolveWith(f, n, table.XValues, xa, ya, xb, y, watch,
                       TableauRule<Product>(TableauFor(id, own)));
    case RuleKind::kEmbedded:
      return FillDenseColumn(*MethodOf(id).pair, tolerances, f, n, xa, ya, xb, table.XValues, y);
    case RuleKind::kSymplecticEuler:
    case RuleKind::kVerlet:
      break;
  }
  // One equation has no velocity to step its position by.
  if constexpr (!std::is_same_v<State, SystemState>) {
    RaiseRefusal(Refusal::SecondOrderPositionOnly);
  } else if (MethodOf(id).rule == RuleKind::kSymplecticEuler) {
    SolveWith<SymplecticEulerRule<Product>>(f, n, table.XValues, xa, ya, xb, y, watch);
  } else {
    SolveWith<VerletRule<Product>>(f, n, table.XValues, xa, ya, xb, y, watch);
  }
}

template <class Product = exact::BaselineProduct, class F, class State, class Table,
          class Observer = NoObserver>
void FillMethodColumn(const MethodSet& methods, int32_t slot, const F& f, int32_t n, double xa,
                      const State& ya, double xb, Table& table, Observer&& watch = {}) {
  FillMethodColumn<Product>(methods.ids.at(static_cast<size_t>(slot)), methods.own.get(), slot, f,
                            n, xa, ya, xb, table, watch, methods.tolerances);
}

}  // namespace odestep
