#pragma once

// Where a one-step method stays bounded on y' = λy: one step multiplies y by R(z), z = hλ,
//
//     R(z) = 1 + z·bᵀ(I − zA)⁻¹·1,
//
// read from the method's tableau (the student's included), so that the stability region
// |R(z)| ≤ 1 and its reach along the negative real axis come from the same data the steps use.
// The tableau may be implicit (A not strictly lower triangular).

#include <complex>
#include <optional>
#include <vector>

#include "numeric/methods.h"
#include "numeric/system_state.h"
#include "numeric/tableau.h"

namespace odestep {

// The tableau of a method of the table; the classic rules step by their own code, and their
// tableaus here state the same methods for what only a tableau tells; an embedded pair's is the
// tableau that carries its solution. None for 自分の表, whose tableau arrives with the
// calculation, and for the rules of y'' = f(x, y), which have no R on y' = λy.
const FractionTableau* StabilityTableauOf(MethodId id);

// R(z) of `tableau`; none where I − zA is singular (a pole of R).
std::optional<std::complex<double>> StabilityFunction(const Tableau& tableau, std::complex<double> z);

// R as a polynomial, its coefficients from z⁰ up (γₖ = bᵀA^(k−1)·1), trailing zeros dropped;
// none for an implicit tableau, whose R is no polynomial.
std::optional<std::vector<double>> StabilityPolynomial(const Tableau& tableau);

// The left end of the interval of the negative real axis that reaches 0 and on which
// |R(x)| ≤ 1: −2 for Euler, about −2.7853 for the fourth-order methods; −∞ where the whole axis
// is stable. For a polynomial R the end is a root of R(x) = ±1, found exactly to double's
// precision; for an implicit tableau it is searched out to |x| = 10⁶.
double RealStabilityEnd(const Tableau& tableau);

// The eigenvalues of a system's Jacobian (up to 4 × 4), each once per multiplicity: the roots of
// its characteristic polynomial (Faddeev–LeVerrier), found together by the Durand–Kerner
// iteration in complex double. For h·λ against the regions, where a few digits are plenty.
std::vector<std::complex<double>> Eigenvalues(const StateMatrix& jacobian);

}  // namespace odestep
