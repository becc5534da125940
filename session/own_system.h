#pragma once

// A typed system of up to four equations, or one second-order equation taken as its system
// (expression.h's ParseSystem): its texts, its right-hand sides, a closed form per component
// where one is typed, and its calculation with any of the method table's methods, each
// component stepped and rounded as one equation's ordinate is. The last columns hold each
// component's closed form or, where none is typed, the reference solution walked over the
// whole system.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expression/derivative.h"
#include "expression/expression.h"
#include "numeric/methods.h"
#include "numeric/solution_table.h"
#include "numeric/system_state.h"
#include "session/own_worksheet.h"
#include "session/session_core.h"

namespace odestep {

static_assert(kMostSystemComponents == kMostComponents);

struct OwnSystem {
  std::string f_text;      // as typed
  std::string exact_text;  // as typed; blank (or a blank part): the reference for that component
  TypedSystem system;
  // ∂fᵢ/∂yⱼ for the implicit methods; none where it cannot be formed, and then why.
  std::optional<SystemJacobian> jacobian;
  std::optional<ExpressionError> no_jacobian;
  // One per component; a closed form names x, x0 and y0, y0 being its own component's start.
  std::vector<std::optional<Expression>> exact;

  int32_t size() const { return system.size(); }
  bool HasClosedForm(int32_t component) const {
    return exact.at(static_cast<size_t>(component)).has_value();
  }
  // Whether it is y'' = f(x, y), f not naming y': what symplectic Euler and Störmer–Verlet step.
  bool PositionOnly() const;
  // y' = f(x, y) over the state: every side reads the same arguments, each rounded once.
  SystemState operator()(double x, const SystemState& y) const;
  // ∂fᵢ/∂yⱼ at the same arguments, each entry rounded once, for the implicit methods.
  StateMatrix Jacobian(double x, const SystemState& y) const;
};

// Parses both texts; the closed forms are one part per component separated by ";". Throws
// ExpressionError, the closed forms' named by their box ("真の解: …"); without a closed form
// for every component the sides' calls are limited together for the reference
// (CheckReferenceCalls).
OwnSystem ParseOwnSystem(std::string_view f_text, std::string_view exact_text);

// "Y1; Y2; …" as the number boxes read each part; a count other than the system's size is
// refused with a message that names both.
SystemState ReadStartValues(std::string_view text, int32_t size);

// The boxes read alone, as the focus leaves them, before the system's size is known: each
// part of the closed forms parsed, each part of the start values read, with the refusals
// above. A text of one part is one equation's and is left to its readers.
bool HasComponentParts(std::string_view text);
void CheckClosedForms(std::string_view exact_text);
void CheckStartValues(std::string_view text);

// "ｙ₁" … "ｙ₄" in the listing, "y1" … "y4" in the CSV.
std::string ComponentTitle(int32_t component);
std::string ComponentCsvTitle(int32_t component);

// Fills rows 0 … n of every method's components, then the last columns; `estimates` receives
// the reference's error estimate per row and component (zeros where a closed form stands). A
// fault leaves what was stored before it.
void RunSystemCalculation(const OwnSystem& system, const MethodSet& methods, int32_t n, double xa,
                          const SystemState& ya, double xb, SystemTable& table,
                          ComponentColumns* estimates = nullptr);

// What a system's calculation was asked.
struct SystemInputs {
  OwnSystem system;
  MethodSet methods;
  int32_t n = 0;
  double xa = 0.0;
  SystemState ya;
  double xb = 0.0;
  std::optional<Expression> invariant{};  // 保存量, where one was typed
  // Whether every component has its closed form: else the reference stands in for some.
  Against against() const;
  // The same calculation asked again: the same texts, methods, step count and points (the
  // quantity E changes none of the columns).
  friend bool operator==(const SystemInputs& a, const SystemInputs& b) {
    return a.system.f_text == b.system.f_text && a.system.exact_text == b.system.exact_text &&
           a.methods == b.methods && a.n == b.n && a.xa == b.xa && a.ya == b.ya && a.xb == b.xb;
  }
};

// What 計算 reads from the boxes for a system, in their order (保存量 after the closed forms);
// throws as the readers do.
SystemInputs ReadSystemInputs(const OwnTexts& texts, const MethodSet& methods);

// The whole calculation of `inputs` with `inputs.n` steps into `table`.
void CalculateSystem(const SystemInputs& inputs, SystemTable& table,
                     ComponentColumns* estimates = nullptr);

// A typed system's session without a window: 計算 reads the texts and calculates, and then the
// listing, the end values and the CSV are those of the last calculation.
class SystemSheet {
 public:
  SystemSheet();

  // The boxes are 「自分の式」's: the equations, their closed forms, a start value per component
  // in ya. Parses, reads, normalises the step count as the main window does and calculates: the box
  // a refusal or a fault ends with, or none.
  std::optional<Box> ButtonGoClick(const OwnTexts& texts, const MethodSet& methods);

  // Empty before the first completed calculation and after one that was refused or faulted.
  const std::optional<SystemInputs>& LastCalculation() const { return last_; }
  int32_t DivisionCount() const { return last_ ? last_->n : 0; }
  // Every M-th row of the methods' components and the last columns, and under them the
  // reference's largest estimate where it stands in; M below 1 is refused.
  std::optional<Box> List(std::string_view m_text, std::vector<std::string>& lines) const;
  // Each component's end value, as EditYB shows one: Runge–Kutta's where it is among the
  // methods, else the first method's. "ｙ₁＝1.00　ｙ₂＝0.00"
  std::string EndValues() const;
  std::string Csv() const;
  // Titles in the columns' order: the methods' components, then the last columns.
  std::vector<std::string> Titles(bool csv) const;
  std::vector<const SolutionColumn*> Columns() const;
  // The last calculation's table, for the pictures.
  const SystemTable& Table() const { return *table_; }

 private:
  std::unique_ptr<SystemTable> table_;
  std::unique_ptr<ComponentColumns> estimates_;
  std::optional<SystemInputs> last_;
};

}  // namespace odestep
