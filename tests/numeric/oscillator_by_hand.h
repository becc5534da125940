#pragma once

// The harmonic oscillator y'' = −y (y1' = y2, y2' = −y1) stepped by the classic rules written out
// in long double, independently of the program's step rules: what its system columns are held to.

#include <functional>

#include "numeric/methods.h"

namespace odestep {

struct LongState {
  long double y1, y2;
};
inline LongState Derivative(LongState y) { return {y.y2, -y.y1}; }
inline LongState Plus(LongState y, long double t, LongState k) { return {y.y1 + t * k.y1, y.y2 + t * k.y2}; }

struct HandCase {
  MethodId method;
  std::function<LongState(LongState, long double)> step;
};

inline const HandCase kHandSteps[] = {
    {MethodId::kEuler, [](LongState y, long double h) { return Plus(y, h, Derivative(y)); }},
    {MethodId::kHeun,
     [](LongState y, long double h) {
       const LongState k1 = Derivative(y);
       const LongState k2 = Derivative(Plus(y, h, k1));
       return Plus(Plus(y, h / 2, k1), h / 2, k2);
     }},
    {MethodId::kRunge,
     [](LongState y, long double h) {
       const LongState k1 = Derivative(y);
       const LongState k2 = Derivative(Plus(y, h / 2, k1));
       const LongState k3 = Derivative(Plus(y, h / 2, k2));
       const LongState k4 = Derivative(Plus(y, h, k3));
       return Plus(Plus(Plus(Plus(y, h / 6, k1), h / 3, k2), h / 3, k3), h / 6, k4);
     }},
};

}  // namespace odestep
