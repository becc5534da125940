// The full calculation at the largest step count, with the checked extended arithmetic of the
// route this build takes, beside the same four routines in plain unchecked double: the price of
// the checks. Build with ODESTEP_SOFT_EXTENDED=ON for the software route's figure.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "numeric/calculation.h"
#include "extended/extended.h"
#include "text/number_text.h"

namespace odestep {
namespace {

// Start points for which every row's run completes: (xa, ya, xb, curve constant).
struct Start {
  double xa, ya, xb, curve_const;
};
constexpr Start kStarts[] = {{-3, 4, 4.9, 25}, {0, 1, 1, 1}, {1, 2, 3, 2}, {1, 2, 3, 2}};

// The same routines without checks, computing in `Real` and rounding to double where the
// checked version does: with Real = double this is the plain baseline, with long double it
// shows what the extended format costs before any check.
namespace plain {

template <class Real>
double Slope(int32_t equation, double x, double y) {
  switch (equation) {
    case 0: return static_cast<double>(-Real(x) / y);
    case 1: return static_cast<double>(-(Real(y) * y));
    case 2: return static_cast<double>(-Real(y) / x);
    case 3: return x == 0 ? 0.0 : static_cast<double>(Real(y) * 2 / x);
    default: return 0.0;
  }
}

template <class Real>
double ClosedForm(int32_t equation, double c, double ya, double x) {
  switch (equation) {
    case 0: {
      const auto root = static_cast<double>(std::sqrt(Real(c) - Real(x) * x));
      return ya < 0 ? -root : root;
    }
    case 1: return static_cast<double>(1 / (Real(x) + c));
    case 2: return static_cast<double>(Real(c) / x);
    default: return static_cast<double>(Real(c) * (Real(x) * x));
  }
}

template <class Real>
double Round(Real value) { return static_cast<double>(value); }

template <class Real>
struct Euler {
  template <class F>
  static double Next(const F& f, double x, double y, double h) {
    return Round(Real(y) + Real(h) * f(x, y));
  }
};
template <class Real>
struct Heun {
  template <class F>
  static double Next(const F& f, double x, double y, double h) {
    const double k1 = Round(Real(h) * f(x, y));
    const double k2 = Round(Real(h) * f(Round(Real(x) + h), Round(Real(y) + k1)));
    return Round((Real(k1) + k2) / 2 + y);
  }
};
template <class Real>
struct Runge {
  template <class F>
  static double Next(const F& f, double x, double y, double h) {
    const double k1 = Round(Real(h) * f(x, y));
    const double x_mid = Round(Real(x) + Real(h) / 2);
    const double k2 = Round(Real(h) * f(x_mid, Round(Real(y) + Real(k1) / 2)));
    const double k3 = Round(Real(h) * f(x_mid, Round(Real(y) + Real(k2) / 2)));
    const double k4 = Round(Real(h) * f(Round(Real(x) + h), Round(Real(y) + k3)));
    return Round(((Real(k2) * 2 + k1) + Real(k3) * 2 + k4) / 6 + y);
  }
};

template <class Real, template <class> class Rule, class F>
void Solve(const F& f, int32_t n, SolutionColumn& x, double xa, double ya, double xb,
           SolutionColumn& y) {
  const double h = Round((Real(xb) - xa) / n);
  x[0] = xa;
  y[0] = ya;
  for (int32_t i = 0; i < n; ++i) {
    y[i + 1] = Rule<Real>::Next(f, x[i], y[i], h);
    x[i + 1] = Round(Real(x[i]) + h);
  }
}

template <class Real>
std::string RunCalculation(Equation equation, double c, int32_t n, double xa, double ya,
                           double xb, SolutionTable& t) {
  const auto f = [equation](double x, double y) {
    return Slope<Real>(static_cast<int32_t>(equation), x, y);
  };
  Solve<Real, Euler>(f, n, t.XValues, xa, ya, xb, t.Y[0]);
  Solve<Real, Heun>(f, n, t.XValues, xa, ya, xb, t.Y[1]);
  Solve<Real, Runge>(f, n, t.XValues, xa, ya, xb, t.Y[2]);
  const double h = Round((Real(xb) - xa) / n);
  t.XValues[0] = xa;
  t.YTrue[0] = ya;
  for (int32_t i = 1; i <= n; ++i) {
    t.XValues[i] = Round(Real(t.XValues[i - 1]) + h);
    if (CurveExists(equation, t.XValues[0], t.YTrue[0])) {
      t.YTrue[i] = ClosedForm<Real>(static_cast<int32_t>(equation), c, t.YTrue[0], t.XValues[i]);
    }
  }
  return text::Format("%0.2f", {t.Y[2][n]});
}

}  // namespace plain

SolutionTable table;

enum class Arithmetic { kChecked, kUncheckedExtended, kPlainDouble };

template <Arithmetic kArithmetic>
void BM_Calculation(benchmark::State& state) {
  const auto row = static_cast<int32_t>(state.range(0));
  const Equation equation = EquationAt(row);
  const Start& s = kStarts[row];
  for (auto _ : state) {
    std::string result;
    if constexpr (kArithmetic == Arithmetic::kChecked) {
      result = text::Format(
          "%0.2f",
          {RunCalculation(equation, s.curve_const, kMaxDivisions, s.xa, s.ya, s.xb, table)
               .end_value});
    } else if constexpr (kArithmetic == Arithmetic::kUncheckedExtended) {
      result = plain::RunCalculation<long double>(equation, s.curve_const, kMaxDivisions, s.xa,
                                                  s.ya, s.xb, table);
    } else {
      result = plain::RunCalculation<double>(equation, s.curve_const, kMaxDivisions, s.xa, s.ya,
                                             s.xb, table);
    }
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
}

// Named by the route this build takes: the x87 unit, or the software format (forced on x86 by
// ODESTEP_SOFT_EXTENDED).
#if ODESTEP_X87_EXTENDED
constexpr const char* kCheckedName = "checked_extended_x87";
#else
constexpr const char* kCheckedName = "checked_extended_software";
#endif

BENCHMARK_TEMPLATE(BM_Calculation, Arithmetic::kChecked)
    ->Name(kCheckedName)
    ->DenseRange(0, 3);
BENCHMARK_TEMPLATE(BM_Calculation, Arithmetic::kUncheckedExtended)
    ->Name("unchecked_extended")
    ->DenseRange(0, 3);
BENCHMARK_TEMPLATE(BM_Calculation, Arithmetic::kPlainDouble)
    ->Name("plain_double")
    ->DenseRange(0, 3);

}  // namespace
}  // namespace odestep

BENCHMARK_MAIN();
