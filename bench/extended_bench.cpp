// What one checked extended route costs when the double shortcut declines, by the format that
// computes it: the x87 unit, odestep's software format, and the two libraries it was measured
// against before it was written (Boost.Multiprecision's cpp_bin_float with a 64-bit significand,
// GNU MPFR at precision 64 with the x87 exponent range and gradual underflow). All four run
// under the same checks (BasicExtended); the libraries through a thin adapter each.

#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <array>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "extended/extended.h"
#include "extended/extended_hardware.h"
#include "extended/extended_software.h"

namespace odestep {
namespace {

class BoostFormat {
 public:
  static BoostFormat FromDouble(double value) { return BoostFormat(Number(value)); }
  static BoostFormat FromDecimal(std::string_view digits, int64_t exponent) {
    return BoostFormat(Number(std::string(digits) + "e" + std::to_string(exponent)));
  }
  double ToDouble() const { return value_.convert_to<double>(); }
  bool IsNaN() const { return boost::multiprecision::isnan(value_); }
  bool IsFinite() const { return boost::multiprecision::isfinite(value_); }

  friend BoostFormat operator+(const BoostFormat& a, const BoostFormat& b) {
    return BoostFormat(a.value_ + b.value_);
  }
  friend BoostFormat operator-(const BoostFormat& a, const BoostFormat& b) {
    return BoostFormat(a.value_ - b.value_);
  }
  friend BoostFormat operator*(const BoostFormat& a, const BoostFormat& b) {
    return BoostFormat(a.value_ * b.value_);
  }
  friend BoostFormat operator/(const BoostFormat& a, const BoostFormat& b) {
    return BoostFormat(a.value_ / b.value_);
  }
  friend BoostFormat Sqrt(const BoostFormat& a) { return BoostFormat(sqrt(a.value_)); }
  friend bool operator==(const BoostFormat& a, const BoostFormat& b) {
    return a.value_ == b.value_;
  }
  friend std::partial_ordering operator<=>(const BoostFormat& a, const BoostFormat& b) {
    if (a.value_ < b.value_) return std::partial_ordering::less;
    if (a.value_ > b.value_) return std::partial_ordering::greater;
    return a.value_ == b.value_ ? std::partial_ordering::equivalent
                                : std::partial_ordering::unordered;
  }
  BoostFormat() = default;

 private:
  using Number = boost::multiprecision::number<
      boost::multiprecision::cpp_bin_float<64, boost::multiprecision::digit_base_2, void, int32_t,
                                           -16382, 16383>,
      boost::multiprecision::et_off>;
  explicit BoostFormat(Number value) : value_(value) {}
  Number value_;
};

// One limb of significand in the value itself (MPFR's custom interface), so that nothing is
// allocated; every result is brought to the x87 exponent range and its subnormals.
class MpfrFormat {
 public:
  static MpfrFormat FromDouble(double value) {
    return Compute([value](mpfr_ptr r) { return mpfr_set_d(r, value, MPFR_RNDN); });
  }
  static MpfrFormat FromDecimal(std::string_view digits, int64_t exponent) {
    const std::string text = std::string(digits) + "e" + std::to_string(exponent);
    return Compute(
        [&text](mpfr_ptr r) { return mpfr_strtofr(r, text.c_str(), nullptr, 10, MPFR_RNDN); });
  }
  double ToDouble() const {
    View x(*this);
    return mpfr_get_d(x.value, MPFR_RNDN);
  }
  bool IsNaN() const { return kind_ == MPFR_NAN_KIND; }
  bool IsFinite() const {
    return kind_ != MPFR_NAN_KIND && kind_ != MPFR_INF_KIND && kind_ != -MPFR_INF_KIND;
  }

  friend MpfrFormat operator+(const MpfrFormat& a, const MpfrFormat& b) {
    return Binary(a, b, mpfr_add);
  }
  friend MpfrFormat operator-(const MpfrFormat& a, const MpfrFormat& b) {
    return Binary(a, b, mpfr_sub);
  }
  friend MpfrFormat operator*(const MpfrFormat& a, const MpfrFormat& b) {
    return Binary(a, b, mpfr_mul);
  }
  friend MpfrFormat operator/(const MpfrFormat& a, const MpfrFormat& b) {
    return Binary(a, b, mpfr_div);
  }
  friend MpfrFormat Sqrt(const MpfrFormat& a) {
    View x(a);
    return Compute([&x](mpfr_ptr r) { return mpfr_sqrt(r, x.value, MPFR_RNDN); });
  }
  friend bool operator==(const MpfrFormat& a, const MpfrFormat& b) {
    View x(a), y(b);
    return mpfr_equal_p(x.value, y.value) != 0;
  }
  friend std::partial_ordering operator<=>(const MpfrFormat& a, const MpfrFormat& b) {
    View x(a), y(b);
    if (mpfr_unordered_p(x.value, y.value)) return std::partial_ordering::unordered;
    const int c = mpfr_cmp(x.value, y.value);
    return c < 0   ? std::partial_ordering::less
           : c > 0 ? std::partial_ordering::greater
                   : std::partial_ordering::equivalent;
  }
  MpfrFormat() = default;

 private:
  static constexpr mpfr_prec_t kPrecision = 64;

  struct View {
    explicit View(const MpfrFormat& f) : limb(f.limb_) {
      mpfr_custom_init_set(value, f.kind_, f.exponent_, kPrecision, &limb);
    }
    View() { mpfr_custom_init_set(value, MPFR_ZERO_KIND, 0, kPrecision, &limb); }
    mpfr_t value;
    mp_limb_t limb = 0;
  };

  template <class Operation>
  static MpfrFormat Compute(Operation operation) {
    // The x87 range in MPFR's terms (significand in [1/2, 1)), subnormals included.
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    View r;
    mpfr_subnormalize(r.value, operation(r.value), MPFR_RNDN);
    MpfrFormat f;
    f.limb_ = r.limb;
    f.exponent_ = mpfr_custom_get_exp(r.value);
    f.kind_ = mpfr_custom_get_kind(r.value);
    return f;
  }
  static MpfrFormat Binary(const MpfrFormat& a, const MpfrFormat& b,
                           int (*operation)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)) {
    View x(a), y(b);
    return Compute([&](mpfr_ptr r) { return operation(r, x.value, y.value, MPFR_RNDN); });
  }

  mp_limb_t limb_ = 0;
  mpfr_exp_t exponent_ = 0;
  int kind_ = MPFR_ZERO_KIND;
};

// Operands that change from one iteration to the next, so that nothing is folded away.
constexpr std::array<double, 8> kOperands = {1.2345,  -0.000123, 3.5,    0.7071067811865476,
                                             -2.25e3, 1e-5,      0.3125, 6.02214076e23};

double Operand(size_t i) { return kOperands[i % kOperands.size()]; }

// Euler's step: y + h * f, rounded once.
struct MultiplyAdd {
  template <class E>
  static double Run(size_t i) {
    return ToDouble(E(Operand(i)) + E(Operand(i + 1)) * Operand(i + 2));
  }
};

// The costliest step of all: Runge-Kutta's weighted sum of four slopes, a division and a sum.
struct RungeKuttaWeighting {
  template <class E>
  static double Run(size_t i) {
    const double k1 = Operand(i), k2 = Operand(i + 1), k3 = Operand(i + 2), k4 = Operand(i + 3);
    return ToDouble((((E(k2) * 2.0 + k1) + E(k3) * 2.0) + k4) / 6.0 + Operand(i + 4));
  }
};

// The closed form of the circle: a root.
struct CircleOrdinate {
  template <class E>
  static double Run(size_t i) {
    const double x = std::fmod(Operand(i), 5.0);
    return ToDouble(Sqrt(E(25.0) - E(x) * x));
  }
};

template <class Format, class Step>
void BM_Step(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Step::template Run<BasicExtended<Format>>(i));
    ++i;
  }
}

// A text read by the window: a short one, and one needing a long exact computation.
template <class Format>
void BM_ReadShort(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Format::FromDecimal("12345", -6));
}
template <class Format>
void BM_ReadLong(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(Format::FromDecimal("123456789012345678901234567890", -306));
  }
}

#define ODESTEP_FORMAT_BENCHMARKS(Format, name)                                         \
  BENCHMARK_TEMPLATE(BM_Step, Format, MultiplyAdd)->Name("multiply_add/" name);         \
  BENCHMARK_TEMPLATE(BM_Step, Format, RungeKuttaWeighting)->Name("rk_weighting/" name); \
  BENCHMARK_TEMPLATE(BM_Step, Format, CircleOrdinate)->Name("circle_root/" name);       \
  BENCHMARK_TEMPLATE(BM_ReadShort, Format)->Name("read_short/" name);                   \
  BENCHMARK_TEMPLATE(BM_ReadLong, Format)->Name("read_long/" name)

#if ODESTEP_X87_EXTENDED
ODESTEP_FORMAT_BENCHMARKS(X87Extended, "x87");
#endif
ODESTEP_FORMAT_BENCHMARKS(SoftExtended, "software");
ODESTEP_FORMAT_BENCHMARKS(BoostFormat, "boost_cpp_bin_float");
ODESTEP_FORMAT_BENCHMARKS(MpfrFormat, "mpfr");

}  // namespace
}  // namespace odestep

BENCHMARK_MAIN();
