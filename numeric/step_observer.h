#pragma once

// What the driver and the step rules show of a step while they take it. The driver is given an
// observer (as an integrator in Boost.Odeint is given one) and hands it every value the moment
// the rule has formed it, so that the step work is read from the rules themselves and a fault
// leaves the observer holding every value up to it. When nobody watches, the observer is
// NoObserver, whose calls are empty and vanish when inlined.

#include <cstdint>
#include <type_traits>

namespace odestep {

// The values of one step from row i to i + 1. The k of Heun and Runge–Kutta is h · f, that of
// Euler is f alone (its rule multiplies by h inside the last sum).
enum class StepQuantity {
  kWidth,         // h
  kAbscissa,      // xᵢ
  kOrdinate,      // yᵢ
  kSlope,         // Euler: f(xᵢ, yᵢ)
  kK1,            // h · f(xᵢ, yᵢ)
  kMidAbscissa,   // Runge–Kutta: xᵢ + h/2
  kMidOrdinate1,  //   yᵢ + k₁/2
  kK2,            // Heun at (xᵢ + h, yᵢ + k₁), Runge–Kutta at (xᵢ + h/2, yᵢ + k₁/2)
  kMidOrdinate2,  //   yᵢ + k₂/2
  kK3,            //   h · f(xᵢ + h/2, yᵢ + k₂/2)
  kEndAbscissa,   // xᵢ + h, which is xᵢ₊₁
  kEndOrdinate,   // Heun's predictor yᵢ + k₁; Runge–Kutta's yᵢ + k₃
  kK4,            //   h · f(xᵢ + h, yᵢ + k₃)
  kMean,          // Heun: (k₁ + k₂) / 2
  kWeightedSum,   // Runge–Kutta: (k₁ + 2k₂ + 2k₃ + k₄) / 6; a tableau: Σ bⱼkⱼ
  kStageAbscissa,  // a tableau's stage j (BeginStage): xᵢ + cⱼh
  kStageOrdinate,  //   yᵢ + Σ aⱼₗkₗ
  kStageK,         //   kⱼ = h · f at that point
  kNewtonIterate,     // an implicit stage's iterate Yⱼ⁽ᵐ⁾, from m = 0, where ∂f/∂y is taken;
  kNewtonIterateKeepsJacobian,  // or one that keeps the ∂f/∂y of the iterate before; each is
  kNewtonCorrection,  //   followed by its correction Δ⁽ᵐ⁾ (implicit_step.h)
  kNext,          // yᵢ₊₁ as stored; for the closed form its value at xᵢ₊₁
};

// The observer of a run that nobody watches.
struct NoObserver {
  void BeginStep(int32_t) {}
  void BeginStage(int32_t) {}
  template <class Value>
  void Take(StepQuantity, const Value&) {}
};

// Whether anyone watches: the mean and the weighted sum are never rounded to double by the
// rules, so they are formed for an observer only.
template <class Observer>
inline constexpr bool kWatched = !std::is_same_v<std::remove_cvref_t<Observer>, NoObserver>;

// An observer chosen at run time: BeginStep(i) before the step from row i, BeginStage(j) before
// a tableau's stage j (from 0), then Take for each value of that step in the order it is formed.
class StepObserver {
 public:
  virtual void BeginStep(int32_t row) = 0;
  virtual void BeginStage(int32_t stage) = 0;
  virtual void Take(StepQuantity quantity, double value) = 0;

 protected:
  ~StepObserver() = default;
};

}  // namespace odestep
