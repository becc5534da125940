#include "numeric/stability.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

namespace odestep {

namespace {

namespace classic {
using method_tableaux::Make;
constexpr FractionTableau kEuler = Make({{0, 1}}, {}, {{1, 1}});
constexpr FractionTableau kHeun = Make({{0, 1}, {1, 1}}, {{{1, 1}}}, {{1, 2}, {1, 2}});
constexpr FractionTableau kRunge = Make({{0, 1}, {1, 2}, {1, 2}, {1, 1}},
                                        {{{1, 2}}, {{0, 1}, {1, 2}}, {{0, 1}, {0, 1}, {1, 1}}},
                                        {{1, 6}, {1, 3}, {1, 3}, {1, 6}});
}  // namespace classic

using Polynomial = std::vector<double>;  // coefficients from x⁰ up

double Evaluate(const Polynomial& p, double x) {
  double sum = 0.0;
  for (auto it = p.rbegin(); it != p.rend(); ++it) sum = sum * x + *it;
  return sum;
}

Polynomial Trimmed(Polynomial p) {
  while (!p.empty() && p.back() == 0.0) p.pop_back();
  return p;
}

Polynomial Derivative(const Polynomial& p) {
  Polynomial d;
  for (size_t k = 1; k < p.size(); ++k) d.push_back(static_cast<double>(k) * p[k]);
  return Trimmed(d);
}

// A root of p between a and b, where p changes sign, to the last bit.
double Bisect(const Polynomial& p, double a, double b) {
  double pa = Evaluate(p, a);
  for (;;) {
    const double mid = a + (b - a) / 2.0;
    if (mid == a || mid == b) return std::abs(pa) <= std::abs(Evaluate(p, b)) ? a : b;
    const double pm = Evaluate(p, mid);
    if (pm == 0.0) return mid;
    if ((pm < 0.0) == (pa < 0.0)) {
      a = mid;
      pa = pm;
    } else {
      b = mid;
    }
  }
}

// Every root of p in [lo, hi] where p changes sign or vanishes: between neighbouring roots of p′
// the polynomial is monotone, so each such piece holds at most one.
std::vector<double> RealRoots(const Polynomial& p, double lo, double hi) {
  if (p.size() < 2) return {};
  if (p.size() == 2) {
    const double root = -p[0] / p[1];
    return root >= lo && root <= hi ? std::vector<double>{root} : std::vector<double>{};
  }
  std::vector<double> ends = RealRoots(Derivative(p), lo, hi);
  ends.insert(ends.begin(), lo);
  ends.push_back(hi);
  std::vector<double> roots;
  for (size_t i = 0; i + 1 < ends.size(); ++i) {
    const double a = ends[i], b = ends[i + 1];
    const double pa = Evaluate(p, a), pb = Evaluate(p, b);
    if (pa == 0.0) {
      if (roots.empty() || roots.back() != a) roots.push_back(a);
    } else if (pb != 0.0 && (pa < 0.0) != (pb < 0.0)) {
      roots.push_back(Bisect(p, a, b));
    }
  }
  if (Evaluate(p, hi) == 0.0 && (roots.empty() || roots.back() != hi)) roots.push_back(hi);
  return roots;
}

// No root of p is farther from 0 than this (Cauchy).
double RootBound(const Polynomial& p) {
  double most = 0.0;
  for (size_t k = 0; k + 1 < p.size(); ++k) most = std::max(most, std::abs(p[k] / p.back()));
  return 1.0 + most;
}

bool Explicit(const Tableau& t) {
  for (int32_t i = 0; i < t.stages; ++i) {
    for (int32_t j = i; j < t.stages; ++j) {
      if (ToDouble(t.a[static_cast<size_t>(i)][static_cast<size_t>(j)]) != 0.0) return false;
    }
  }
  return true;
}

double PolynomialEnd(const Polynomial& r) {
  if (r.size() < 2) return -std::numeric_limits<double>::infinity();  // R ≡ 1
  // R(x) − 1 = x·q(x): q's roots are those of R = 1 but 0 itself.
  const Polynomial q(r.begin() + 1, r.end());
  Polynomial plus = r;
  plus[0] += 1.0;
  const double bound = std::max(RootBound(q), RootBound(plus));
  std::vector<double> ends = RealRoots(q, -bound, 0.0);
  for (const double root : RealRoots(plus, -bound, 0.0)) ends.push_back(root);
  std::erase_if(ends, [](double x) { return x >= 0.0; });
  std::sort(ends.begin(), ends.end(), std::greater<>());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  // Walking left from 0, the first stretch on which |R| exceeds 1 ends the interval.
  double right = 0.0;
  for (const double end : ends) {
    if (std::abs(Evaluate(r, (end + right) / 2.0)) > 1.0) return right;
    right = end;
  }
  return std::abs(Evaluate(r, right - 1.0)) > 1.0 ? right : -std::numeric_limits<double>::infinity();
}

bool Stable(const Tableau& t, double x) {
  const std::optional<std::complex<double>> r = StabilityFunction(t, x);
  return r && std::abs(*r) <= 1.0;
}

double SearchedEnd(const Tableau& t) {
  constexpr int kSteps = 12000;  // |x| from 10⁻⁶ to 10⁶, a thousand to a decade
  double inside = 0.0;
  for (int k = 0; k <= kSteps; ++k) {
    const double x = -std::pow(10.0, -6.0 + 12.0 * k / kSteps);
    if (Stable(t, x)) {
      inside = x;
      continue;
    }
    double a = inside, b = x;  // a stable, b not
    for (;;) {
      const double mid = a + (b - a) / 2.0;
      if (mid == a || mid == b) return a;
      (Stable(t, mid) ? a : b) = mid;
    }
  }
  return -std::numeric_limits<double>::infinity();
}

}  // namespace

const FractionTableau* StabilityTableauOf(MethodId id) {
  switch (MethodOf(id).rule) {
    case RuleKind::kEuler:
      return &classic::kEuler;
    case RuleKind::kHeun:
      return &classic::kHeun;
    case RuleKind::kRunge:
      return &classic::kRunge;
    case RuleKind::kTableau:
    case RuleKind::kImplicit:
      return MethodOf(id).tableau;
    case RuleKind::kEmbedded:
      return &MethodOf(id).pair->tableau;  // the weights that carry the solution
    case RuleKind::kSymplecticEuler:
    case RuleKind::kVerlet:
      break;  // they step a position and its velocity apart: no R of y' = λy
  }
  return nullptr;
}

std::optional<std::complex<double>> StabilityFunction(const Tableau& t, std::complex<double> z) {
  using C = std::complex<double>;
  const auto s = static_cast<size_t>(t.stages);
  // (I − zA)k = 1 by elimination with partial pivoting; s is at most eight.
  std::array<std::array<C, kMostStages + 1>, kMostStages> m{};
  for (size_t i = 0; i < s; ++i) {
    for (size_t j = 0; j < s; ++j) m[i][j] = (i == j ? 1.0 : 0.0) - z * ToDouble(t.a[i][j]);
    m[i][s] = 1.0;
  }
  for (size_t col = 0; col < s; ++col) {
    size_t pivot = col;
    for (size_t i = col + 1; i < s; ++i) {
      if (std::abs(m[i][col]) > std::abs(m[pivot][col])) pivot = i;
    }
    if (std::abs(m[pivot][col]) == 0.0) return std::nullopt;
    std::swap(m[col], m[pivot]);
    for (size_t i = col + 1; i < s; ++i) {
      const C factor = m[i][col] / m[col][col];
      for (size_t j = col; j <= s; ++j) m[i][j] -= factor * m[col][j];
    }
  }
  std::array<C, kMostStages> k{};
  C sum = 0.0;
  for (size_t i = s; i-- > 0;) {
    C v = m[i][s];
    for (size_t j = i + 1; j < s; ++j) v -= m[i][j] * k[j];
    k[i] = v / m[i][i];
    sum += ToDouble(t.b[i]) * k[i];
  }
  return 1.0 + z * sum;
}

std::optional<std::vector<double>> StabilityPolynomial(const Tableau& t) {
  if (!Explicit(t)) return std::nullopt;
  const auto s = static_cast<size_t>(t.stages);
  // In extended, so that the weights of a third sum to 1 before the one rounding to double.
  Polynomial r{1.0};
  std::array<Extended, kMostStages> v{};  // A^(k−1)·1
  v.fill(Extended(1.0));
  for (size_t k = 1; k <= s; ++k) {
    Extended gamma(0.0);
    for (size_t i = 0; i < s; ++i) gamma = gamma + t.b[i] * v[i];
    r.push_back(ToDouble(gamma));
    std::array<Extended, kMostStages> next{};
    for (size_t i = 0; i < s; ++i) {
      for (size_t j = 0; j < i; ++j) next[i] = next[i] + t.a[i][j] * v[j];
    }
    v = next;
  }
  return Trimmed(r);
}

double RealStabilityEnd(const Tableau& tableau) {
  if (const std::optional<Polynomial> r = StabilityPolynomial(tableau)) return PolynomialEnd(*r);
  return SearchedEnd(tableau);
}

std::vector<std::complex<double>> Eigenvalues(const StateMatrix& jacobian) {
  using C = std::complex<double>;
  const auto n = static_cast<size_t>(jacobian.size);
  using Matrix = std::array<std::array<double, kMostComponents>, kMostComponents>;
  // det(λI − J) = λⁿ + c₁λⁿ⁻¹ + … + cₙ: M₁ = I, cₖ = −tr(J·Mₖ)/k, Mₖ₊₁ = J·Mₖ + cₖI.
  std::vector<double> c(n + 1, 0.0);
  c[0] = 1.0;
  Matrix m{};
  for (size_t i = 0; i < n; ++i) m[i][i] = 1.0;
  for (size_t k = 1; k <= n; ++k) {
    Matrix jm{};
    double trace = 0.0;
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) {
        for (size_t l = 0; l < n; ++l) jm[i][j] += jacobian.entry[i][l] * m[l][j];
      }
      trace += jm[i][i];
    }
    c[k] = -trace / static_cast<double>(k);
    m = jm;
    for (size_t i = 0; i < n; ++i) m[i][i] += c[k];
  }
  const auto p = [&](C z) {
    C sum = 1.0;
    for (size_t k = 1; k <= n; ++k) sum = sum * z + c[k];
    return sum;
  };
  // Durand–Kerner from points on a circle as wide as the roots may lie.
  double bound = 0.0;
  for (size_t k = 1; k <= n; ++k) bound = std::max(bound, std::abs(c[k]));
  std::vector<C> roots(n);
  for (size_t i = 0; i < n; ++i) roots[i] = std::polar(1.0 + bound, 0.4 + 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
  constexpr int kRounds = 500;
  for (int round = 0; round < kRounds; ++round) {
    double moved = 0.0;
    for (size_t i = 0; i < n; ++i) {
      C denominator = 1.0;
      for (size_t j = 0; j < n; ++j) {
        if (j != i) denominator *= roots[i] - roots[j];
      }
      if (std::abs(denominator) == 0.0) continue;
      const C step = p(roots[i]) / denominator;
      roots[i] -= step;
      moved = std::max(moved, std::abs(step));
    }
    if (moved <= 1e-15 * (1.0 + bound)) break;
  }
  return roots;
}

}  // namespace odestep
