#pragma once

// The state of a system of equations y' = f(x, y) with up to four components, and the one way
// the step rules act on it: each scalar operation applied to every component in turn, so that
// a system's components are rounded exactly as one equation's ordinate is. A double is the
// state of a single equation, and a rule written with Each serves both.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "numeric/solution_table.h"

namespace odestep {

inline constexpr int32_t kMostComponents = 4;

struct SystemState {
  int32_t size = 1;  // how many components the system has
  std::array<double, kMostComponents> value{};
  friend bool operator==(const SystemState&, const SystemState&) = default;
};

// A start value as a state: any number is one equation's.
template <class Start>
using StateOf = std::conditional_t<std::is_arithmetic_v<Start>, double, Start>;

// op(a, b, …) for one equation, and component by component for a system.
template <class Op, class... Rest>
[[gnu::always_inline]] inline double Each(const Op& op, double first, Rest... rest) {
  return op(first, rest...);
}
template <class Op, class... Rest>
[[gnu::always_inline]] inline SystemState Each(const Op& op, const SystemState& first, const Rest&... rest) {
  SystemState result{first.size, {}};
  for (size_t c = 0; c < static_cast<size_t>(first.size); ++c) {
    result.value[c] = op(first.value[c], rest.value[c]...);
  }
  return result;
}

// ∂f/∂y of a system: entry[i][j] is ∂fᵢ/∂yⱼ (one equation's is a double).
struct StateMatrix {
  int32_t size = 1;
  std::array<std::array<double, kMostComponents>, kMostComponents> entry{};
};

// A system's columns: one per component.
using ComponentColumns = std::array<SolutionColumn, kMostComponents>;

// Row `row` of a method's columns, read and written as a state.
inline double RowOf(const SolutionColumn& column, size_t row, double /*shape*/) {
  return column[row];
}
inline void StoreRow(SolutionColumn& column, size_t row, double y) { column[row] = y; }
inline SystemState RowOf(const ComponentColumns& columns, size_t row, const SystemState& shape) {
  SystemState state{shape.size, {}};
  for (size_t c = 0; c < static_cast<size_t>(shape.size); ++c) state.value[c] = columns[c][row];
  return state;
}
inline void StoreRow(ComponentColumns& columns, size_t row, const SystemState& y) {
  for (size_t c = 0; c < static_cast<size_t>(y.size); ++c) columns[c][row] = y.value[c];
}

// A system's table: the abscissae, each method's columns, and the closed forms' or the
// reference's.
struct SystemTable {
  SolutionColumn XValues{};
  std::array<ComponentColumns, kMostMethods> Y{};
  ComponentColumns YTrue{};
};

}  // namespace odestep
