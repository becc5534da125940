#pragma once

// The one-step methods over the solution table. One frame computes the step width, sets row 0,
// walks the rows and accumulates the abscissae; a method only supplies its step rule. The
// right-hand side f(x, y) is any callable taking x and the state (a double for one equation, a
// SystemState for a system) and returning the state's derivative; every argument given to it is
// rounded to double first, as is every value stored, component by component.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>

#include "extended/extended.h"
#include "numeric/rounded_ops.h"
#include "numeric/solution_table.h"
#include "numeric/step_observer.h"
#include "numeric/system_state.h"
#include "numeric/tableau.h"

namespace odestep {

// h = (xb - xa) / n, formed in extended and rounded once. n = 0 faults as a division.
inline double StepWidth(double xa, double xb, int32_t n) {
  return ToDouble((Extended(xb) - xa) / static_cast<double>(n));
}

// The abscissae grow by repeated addition of h, never as xa + i * h, so that every routine
// reproduces the same column: from 0 to 1 in 10 steps the last one is 0.9999999999999999.
inline double NextAbscissa(double x, double h) { return AddRounded(x, h); }

// A column holds kMaxDivisions + 1 entries; a larger n would write past them.
inline void CheckDivisions(int32_t n) {
  if (n > kMaxDivisions) [[unlikely]] RaiseFault(FaultKind::RangeCheck);
}

// Each rule states its step in checked extended arithmetic (the lambdas named `checked`) and
// takes the double shortcut of rounded_ops.h where it provably gives the same bits; the slack
// bounds how far the extended route's roundings to 64 bits can move the value. `Product` says
// how the exact error of a product is found (rounded_ops.h). A rule returns the next ordinate;
// when x + h is formed decides which of the two a fault leaves stored. Each value goes to the
// observer as soon as it is formed (step_observer.h).
enum class EndAbscissa {
  kAfterOrdinate,   // Euler: the frame forms it once the ordinate is stored
  kFromRule,        // Heun, Runge–Kutta: formed for the last slope anyway, handed back
  kBeforeOrdinate,  // the closed form: the frame stores it, the rule evaluates there
};

// `State` is a double for one equation, a SystemState for a system (system_state.h).
template <class State = double>
struct StepResult {
  State y;
  double x_end = 0.0;  // x + h rounded, where the rule formed it
};

// h · k rounded, for each component.
template <class Product, class State>
[[gnu::always_inline]] inline State Scaled(double h, const State& k) {
  return Each([h](double v) { return MulRounded<Product>(h, v); }, k);
}

template <class Product = exact::BaselineProduct>
struct EulerRule {
  template <class F, class State, class Observer = NoObserver>
  static StepResult<State> Next(const F& f, double x, const State& y, double h,
                                Observer&& watch = {}) {
    const State slope = f(x, y);
    watch.Take(StepQuantity::kSlope, slope);
    return {Each([h](double y_c, double slope_c) { return Advance(y_c, h, slope_c); }, y, slope)};
  }
  static constexpr EndAbscissa kEndAbscissa = EndAbscissa::kAfterOrdinate;

  // h * f stays extended and only the sum is rounded.
  static double Advance(double y, double h, double slope) {
    const auto checked = [=] { return ToDouble(Extended(y) + Extended(h) * slope); };
    const exact::Split p = Product::TwoProduct(h, slope);
    return AddPartRounded(y, p, p.hi, exact::NotTiny(p.hi), checked);
  }
};

template <class Product = exact::BaselineProduct>
struct HeunRule {
  template <class F, class State, class Observer = NoObserver>
  static StepResult<State> Next(const F& f, double x, const State& y, double h,
                                Observer&& watch = {}) {
    const State k1 = Scaled<Product>(h, f(x, y));
    watch.Take(StepQuantity::kK1, k1);
    const double x_end = NextAbscissa(x, h);
    watch.Take(StepQuantity::kEndAbscissa, x_end);
    const State y_end = Each(AddRounded, y, k1);
    watch.Take(StepQuantity::kEndOrdinate, y_end);
    const State k2 = Scaled<Product>(h, f(x_end, y_end));
    watch.Take(StepQuantity::kK2, k2);
    if constexpr (kWatched<Observer>) {
      watch.Take(StepQuantity::kMean,
                 Each([](double a, double b) { return ToDouble(Mean(a, b)); }, k1, k2));
    }
    return {Each(Average, k1, k2, y), x_end};
  }
  static constexpr EndAbscissa kEndAbscissa = EndAbscissa::kFromRule;

  static Extended Mean(double k1, double k2) { return (Extended(k1) + k2) / 2.0; }

  // (k1 + k2) / 2 + y as one extended expression.
  static double Average(double k1, double k2, double y) {
    const auto checked = [=] { return ToDouble(Mean(k1, k2) + y); };
    const exact::Split t = exact::TwoSum(k1, k2);
    return AddPartRounded(y, {t.hi * 0.5, t.lo * 0.5}, t.hi, exact::NotTiny(t.hi), checked);
  }
};

template <class Product = exact::BaselineProduct>
struct RungeRule {
  template <class F, class State, class Observer = NoObserver>
  static StepResult<State> Next(const F& f, double x, const State& y, double h,
                                Observer&& watch = {}) {
    const State k1 = Scaled<Product>(h, f(x, y));
    watch.Take(StepQuantity::kK1, k1);
    const double x_mid = AddHalfRounded(x, h);
    watch.Take(StepQuantity::kMidAbscissa, x_mid);
    const State y_mid1 = Each(AddHalfRounded, y, k1);
    watch.Take(StepQuantity::kMidOrdinate1, y_mid1);
    const State k2 = Scaled<Product>(h, f(x_mid, y_mid1));
    watch.Take(StepQuantity::kK2, k2);
    const State y_mid2 = Each(AddHalfRounded, y, k2);
    watch.Take(StepQuantity::kMidOrdinate2, y_mid2);
    const State k3 = Scaled<Product>(h, f(x_mid, y_mid2));
    watch.Take(StepQuantity::kK3, k3);
    const double x_end = NextAbscissa(x, h);
    watch.Take(StepQuantity::kEndAbscissa, x_end);
    const State y_end = Each(AddRounded, y, k3);
    watch.Take(StepQuantity::kEndOrdinate, y_end);
    const State k4 = Scaled<Product>(h, f(x_end, y_end));
    watch.Take(StepQuantity::kK4, k4);
    if constexpr (kWatched<Observer>) {
      watch.Take(StepQuantity::kWeightedSum,
                 Each([](double a, double b, double c, double d) {
                   return ToDouble(WeightedSum(a, b, c, d));
                 }, k1, k2, k3, k4));
    }
    return {Each(WeightedStep, k1, k2, k3, k4, y), x_end};
  }
  static constexpr EndAbscissa kEndAbscissa = EndAbscissa::kFromRule;

  // ((2 * k2 + k1) + 2 * k3) + k4, divided by 6.
  static Extended WeightedSum(double k1, double k2, double k3, double k4) {
    return (((Extended(k2) * 2.0 + k1) + Extended(k3) * 2.0) + k4) / 6.0;
  }

  // The weighted sum plus y as one extended expression.
  static double WeightedStep(double k1, double k2, double k3, double k4, double y) {
    const auto checked = [=] { return ToDouble(WeightedSum(k1, k2, k3, k4) + y); };
    const double two_k2 = 2 * k2;
    const double two_k3 = 2 * k3;
    const exact::Split a1 = exact::TwoSum(two_k2, k1);
    const exact::Split a2 = exact::TwoSum(a1.hi, two_k3);
    const exact::Split a3 = exact::TwoSum(a2.hi, k4);
    const double sum_lo = (a1.lo + a2.lo) + a3.lo;
    // Any q near the sixth will do, as q_lo carries the rest, and q_lo lies so far below the
    // rounding step that its own rounding is immaterial: products instead of divisions.
    constexpr double kSixth = 1.0 / 6;
    const double q = a3.hi * kSixth;
    const exact::Split six_q = Product::TwoProduct(q, 6.0);
    const double q_lo = (((a3.hi - six_q.hi) - six_q.lo) + sum_lo) * kSixth;
    const double weight = std::fabs(two_k2) + std::fabs(k1) + std::fabs(two_k3) + std::fabs(k4);
    return AddPartRounded(y, {q, q_lo}, weight, exact::NotTiny(a3.hi), checked);
  }
};

// Any explicit method given by its tableau. Its values are rounded as the classic rules round
// theirs: each stage's point and slope are stored as doubles, and the sums are formed in
// extended from the extended coefficients and rounded once:
//   xⱼ = xᵢ + cⱼ·h          (rounded; xᵢ itself where cⱼ = 0)
//   Yⱼ = yᵢ + Σₗ aⱼₗ·kₗ      (the sum in the order l = 1, 2, …, rounded; yᵢ itself where the
//                            row of A is zero)
//   kⱼ = h · f(xⱼ, Yⱼ)       (rounded)
//   yᵢ₊₁ = Σⱼ bⱼ·kⱼ + yᵢ     (the weighted sum first, as Runge–Kutta's, then rounded once)
// A zero coefficient adds nothing and is skipped, which changes no bit. The same on every route:
// only the checked extended operations and the one rounding point are used.
//
// The sums take the double shortcut of rounded_ops.h too: each coefficient is split once into
// two doubles whose sum is exactly its extended value, every product and partial sum is carried
// with its exact error, and the extended route's roundings (2^-64 of each product and partial
// sum) are the slack. A coefficient of 1 or ½ has the cheaper shortcuts of its own.
template <class Product = exact::BaselineProduct>
class TableauRule {
 public:
  static constexpr EndAbscissa kEndAbscissa = EndAbscissa::kAfterOrdinate;

  explicit TableauRule(const Tableau& tableau) : stages_(tableau.stages) {
    for (int32_t j = 0; j < stages_; ++j) {
      const auto stage = static_cast<size_t>(j);
      node_[stage] = Combination::Of({&tableau.c[stage], 1});
      row_[stage] = Combination::Of({tableau.a[stage].data(), stage});
    }
    weights_ = Combination::Of({tableau.b.data(), static_cast<size_t>(stages_)});
  }

  template <class F, class State, class Observer = NoObserver>
  StepResult<State> Next(const F& f, double x, const State& y, double h,
                         Observer&& watch = {}) const {
    std::array<State, kMostStages> k;  // each read only once written
    for (int32_t j = 0; j < stages_; ++j) {
      const auto stage = static_cast<size_t>(j);
      watch.BeginStage(j);
      const double x_stage = node_[stage].Add(x, {&h, 1});
      watch.Take(StepQuantity::kStageAbscissa, x_stage);
      const State y_stage = Combine(row_[stage], y, k, stage, false);
      watch.Take(StepQuantity::kStageOrdinate, y_stage);
      k[stage] = Scaled<Product>(h, f(x_stage, y_stage));
      watch.Take(StepQuantity::kStageK, k[stage]);
    }
    if constexpr (kWatched<Observer>) {
      if constexpr (std::is_same_v<State, double>) {
        watch.Take(StepQuantity::kWeightedSum, ToDouble(weights_.Sum(k)));
      } else {
        State sum{y.size, {}};
        for (size_t c = 0; c < static_cast<size_t>(y.size); ++c) {
          sum.value[c] = ToDouble(weights_.Sum(ComponentOf(k, c, static_cast<size_t>(stages_))));
        }
        watch.Take(StepQuantity::kWeightedSum, sum);
      }
    }
    return {Combine(weights_, y, k, static_cast<size_t>(stages_), true)};
  }

 private:
  // One coefficient: its extended value, and the two doubles whose sum it is exactly (where it
  // lies well inside the double range, so that the products below keep their exact errors).
  struct Coefficient {
    Extended value;
    double hi = 0.0;
    double lo = 0.0;
    exact::Split halves{};      // hi's, for the products
    uint8_t index = 0;          // the value it multiplies
    bool power_of_two = false;  // ±2^e: its products are exact
  };

  // Σ coefficientₗ·valueₗ over the non-zero coefficients, in order, and a start value added
  // first (a stage's abscissa and ordinate) or last (the weighted sum), rounded once.
  class Combination {
   public:
    static Combination Of(std::span<const Extended> coefficients) {
      Combination sum;
      const Extended smallest = 0x1p-900;
      const Extended largest = 0x1p900;
      bool split = true;
      for (size_t l = 0; l < coefficients.size(); ++l) {
        const Extended c = coefficients[l];
        if (c == Extended(0.0)) continue;
        Coefficient& term = sum.terms_[static_cast<size_t>(sum.count_++)];
        term.value = c;
        term.index = static_cast<uint8_t>(l);
        const Extended size = c < Extended(0.0) ? -c : c;
        if (size < smallest || size > largest) {
          split = false;
          continue;
        }
        term.hi = ToDouble(c);
        term.lo = ToDouble(c - Extended(term.hi));
        term.halves = exact::Halves(term.hi);
        int exponent = 0;
        term.power_of_two = term.lo == 0.0 && std::fabs(std::frexp(term.hi, &exponent)) == 0.5;
      }
      const Extended first = sum.terms_[0].value;
      sum.kind_ = sum.count_ == 0                             ? Kind::kNone
                  : sum.count_ == 1 && first == Extended(1.0) ? Kind::kOne
                  : sum.count_ == 1 && first == Extended(0.5) ? Kind::kHalf
                  : split                                     ? Kind::kSplit
                                                              : Kind::kExtended;
      return sum;
    }

    // start + Σ, the start first.
    [[gnu::always_inline]] double Add(double start, std::span<const double> values) const {
      return Added(start, values, [&] { return ToDouble(ExtendedSum(start, values)); }, false);
    }

    // Σ + start, the start last. With one term, 0 + c·v is exact in extended, so both orders
    // are start + c·v.
    [[gnu::always_inline]] double AddLast(double start, std::span<const double> values) const {
      return Added(start, values, [&] { return ToDouble(Sum(values) + start); }, true);
    }

    // Σ in extended, as the step work shows it.
    Extended Sum(std::span<const double> values) const { return ExtendedSum(0.0, values); }

   private:
    enum class Kind : uint8_t { kNone, kOne, kHalf, kSplit, kExtended };

    template <class Checked>
    [[gnu::always_inline]] double Added(double start, std::span<const double> values,
                                        const Checked& checked, bool start_last) const {
      switch (kind_) {
        case Kind::kNone: return start;
        case Kind::kOne: return AddRounded(start, values[terms_[0].index]);
        case Kind::kHalf: return AddHalfRounded(start, values[terms_[0].index]);
        case Kind::kSplit: return Rounded(start, values, checked, start_last);
        case Kind::kExtended: break;
      }
      return TakeCheckedRoute(checked);
    }

    Extended ExtendedSum(Extended start, std::span<const double> values) const {
      Extended sum = start;
      for (int32_t t = 0; t < count_; ++t) {
        const Coefficient& term = terms_[static_cast<size_t>(t)];
        sum = sum + term.value * values[term.index];
      }
      return sum;
    }

    // Σ in double-double, then added to the start as the classic rules add their last part: the
    // result is the plain sum of the start and Σ's leading part, and the rest only decides
    // whether it stands, off the chain from one stage to the next. The extended route rounds
    // each product, and each partial sum before the last (with the start in them where it
    // comes first), by 2^-64 of it; the last rounding is AddPartRounded's own.
    template <class Checked>
    double Rounded(double start, std::span<const double> values, const Checked& checked,
                   bool start_last) const {
      const auto product = [&](const Coefficient& term, double value) {
        return term.power_of_two ? exact::Split{term.hi * value, 0.0}
                                 : Product::TwoProduct(term.hi, term.halves, value);
      };
      const double first_value = values[terms_[0].index];
      const exact::Split first = product(terms_[0], first_value);
      double hi = first.hi;
      double lo = first.lo + terms_[0].lo * first_value;
      double products = std::fabs(first.hi);  // Σ |product|
      bool in_range = exact::NotTiny(first.hi) | (first_value == 0.0);
      for (int32_t t = 1; t < count_; ++t) {
        const Coefficient& term = terms_[static_cast<size_t>(t)];
        const double value = values[term.index];
        const exact::Split p = product(term, value);
        in_range &= exact::NotTiny(p.hi) | (value == 0.0);
        const exact::Split s = exact::TwoSum(hi, p.hi);
        hi = s.hi;
        lo += (s.lo + p.lo) + term.lo * value;
        products += std::fabs(p.hi);
      }
      const double partial_sums = start_last ? 0.0 : (count_ - 1) * std::fabs(start);
      return AddPartRounded(start, {hi, lo}, count_ * products + partial_sums, in_range,
                            checked);
    }

    std::array<Coefficient, kMostStages> terms_{};
    int32_t count_ = 0;
    Kind kind_ = Kind::kNone;
  };

  // Component c of the first `count` stages' k.
  static std::array<double, kMostStages> ComponentOf(
      const std::array<SystemState, kMostStages>& k, size_t c, size_t count) {
    std::array<double, kMostStages> column;
    for (size_t l = 0; l < count; ++l) column[l] = k[l].value[c];
    return column;
  }

  // start + Σ over the first `count` stages' k (the start last for the weights), each
  // component on its own.
  template <class State>
  [[gnu::always_inline]] static State Combine(const Combination& sum, const State& start,
                       const std::array<State, kMostStages>& k, size_t count, bool start_last) {
    if constexpr (std::is_same_v<State, double>) {
      return start_last ? sum.AddLast(start, k) : sum.Add(start, k);
    } else {
      State result{start.size, {}};
      for (size_t c = 0; c < static_cast<size_t>(start.size); ++c) {
        const std::array<double, kMostStages> column = ComponentOf(k, c, count);
        result.value[c] = start_last ? sum.AddLast(start.value[c], column)
                                     : sum.Add(start.value[c], column);
      }
      return result;
    }
  }

  int32_t stages_;
  std::array<Combination, kMostStages> node_{};  // cⱼ times h
  std::array<Combination, kMostStages> row_{};   // A's row j times k
  Combination weights_;
};

// The two rules of y'' = f(x, y) taken as the system y1 = y, y2 = y' (y1' = y2, y2' = f): the
// position is component 0, the velocity component 1, and only f, the second side, is evaluated
// for the acceleration. Each new value is Euler's sum, v + h·a or y + h·v, formed in extended
// and rounded once, so the components are rounded as every other rule rounds them. A state of
// another shape is refused.
//   symplectic Euler   vᵢ₊₁ = vᵢ + h·f(xᵢ, yᵢ)          yᵢ₊₁ = yᵢ + h·vᵢ₊₁
//   Störmer–Verlet     v½ = vᵢ + (h/2)·f(xᵢ, yᵢ)       yᵢ₊₁ = yᵢ + h·v½
//   (velocity form)    vᵢ₊₁ = v½ + (h/2)·f(xᵢ₊₁, yᵢ₊₁)
// Both keep an energy of a conservative force bounded over any number of periods, where the
// explicit rules let it drift.
template <class F>
double Acceleration(const F& f, double x, double position, double velocity) {
  return f(x, SystemState{2, {position, velocity}}).value[1];
}

inline void CheckPositionAndVelocity(const SystemState& y) {
  if (y.size != 2) RaiseRefusal(Refusal::SecondOrderPositionOnly);
}

template <class Product = exact::BaselineProduct>
struct SymplecticEulerRule {
  static constexpr EndAbscissa kEndAbscissa = EndAbscissa::kAfterOrdinate;

  template <class F, class Observer = NoObserver>
  static StepResult<SystemState> Next(const F& f, double x, const SystemState& y, double h,
                                      Observer&& watch = {}) {
    CheckPositionAndVelocity(y);
    const double a = Acceleration(f, x, y.value[0], y.value[1]);
    watch.Take(StepQuantity::kSlope, a);
    const double v = EulerRule<Product>::Advance(y.value[1], h, a);
    return {SystemState{2, {EulerRule<Product>::Advance(y.value[0], h, v), v}}};
  }
};

template <class Product = exact::BaselineProduct>
struct VerletRule {
  static constexpr EndAbscissa kEndAbscissa = EndAbscissa::kFromRule;

  template <class F, class Observer = NoObserver>
  static StepResult<SystemState> Next(const F& f, double x, const SystemState& y, double h,
                                      Observer&& watch = {}) {
    CheckPositionAndVelocity(y);
    const double half = h * 0.5;  // exact
    const double a = Acceleration(f, x, y.value[0], y.value[1]);
    watch.Take(StepQuantity::kSlope, a);
    const double v_half = EulerRule<Product>::Advance(y.value[1], half, a);
    watch.Take(StepQuantity::kMidOrdinate1, v_half);
    const double position = EulerRule<Product>::Advance(y.value[0], h, v_half);
    const double x_end = NextAbscissa(x, h);
    watch.Take(StepQuantity::kEndAbscissa, x_end);
    const double a_end = Acceleration(f, x_end, position, v_half);
    watch.Take(StepQuantity::kK2, a_end);
    return {SystemState{2, {position, EulerRule<Product>::Advance(v_half, half, a_end)}}, x_end};
  }
};

// The closed form as a column: `curve` maps an abscissa to its ordinate, or to nothing where
// no curve passes through the start point (those rows keep what they held).
struct ClosedFormRule {
  static constexpr EndAbscissa kEndAbscissa = EndAbscissa::kBeforeOrdinate;
  template <class Curve>
  static std::optional<double> At(const Curve& curve, double x) {
    return curve(x);
  }
};

// Checks n, writes row 0 and gives the grid's step width: how every column begins.
template <class State, class Columns>
double BeginColumn(int32_t n, double xa, const State& ya, double xb, SolutionColumn& x_values,
                   Columns& y_values) {
  CheckDivisions(n);
  const double h = StepWidth(xa, xb, n);
  x_values[0] = xa;
  StoreRow(y_values, 0, ya);
  return h;
}

// Fills rows 0 … n of both columns; a fault leaves the rows written before it. A method's step
// stores its ordinate before the abscissa, so an overflowing x + h leaves Y[i + 1] written.
// `rule` holds what a rule needs beyond its type (a tableau's coefficients) and what it carries
// from one step to the next (an implicit rule's last k), a copy of its own for each column. One
// equation's start `ya` is a double and its column a SolutionColumn; a system's are a
// SystemState and its ComponentColumns.
template <class Rule, class F, class Start, class Columns, class Observer = NoObserver>
void SolveWith(const F& f, int32_t n, SolutionColumn& x_values, double xa, const Start& start,
               double xb, Columns& y_values, Observer&& watch = {}, Rule rule = {}) {
  using State = StateOf<Start>;
  const State ya = start;
  const double h = BeginColumn(n, xa, ya, xb, x_values, y_values);
  for (int32_t row = 0; row < n; ++row) {
    const auto i = static_cast<size_t>(row);
    watch.BeginStep(row);
    if constexpr (Rule::kEndAbscissa == EndAbscissa::kBeforeOrdinate) {
      static_assert(std::is_same_v<State, double>, "a closed form gives one component");
      x_values[i + 1] = NextAbscissa(x_values[i], h);
      watch.Take(StepQuantity::kEndAbscissa, x_values[i + 1]);
      if (const std::optional<double> y = rule.At(f, x_values[i + 1])) {
        y_values[i + 1] = *y;
        watch.Take(StepQuantity::kNext, *y);
      }
    } else {
      watch.Take(StepQuantity::kWidth, h);
      watch.Take(StepQuantity::kAbscissa, x_values[i]);
      const State y = RowOf(y_values, i, ya);
      watch.Take(StepQuantity::kOrdinate, y);
      const StepResult<State> next = [&] {
        if constexpr (requires { Rule::kTakesRow; }) {
          return rule.Next(f, x_values[i], y, h, watch, row);
        } else {
          return rule.Next(f, x_values[i], y, h, watch);
        }
      }();
      StoreRow(y_values, i + 1, next.y);
      watch.Take(StepQuantity::kNext, next.y);
      if constexpr (Rule::kEndAbscissa == EndAbscissa::kFromRule) {
        x_values[i + 1] = next.x_end;
      } else {
        x_values[i + 1] = NextAbscissa(x_values[i], h);
        watch.Take(StepQuantity::kEndAbscissa, x_values[i + 1]);
      }
    }
  }
}

}  // namespace odestep
