// The elementary functions rounded to double, against MPFR at 256 bits: over each range of the
// table the largest error stays within 1 ulp of double (the ulp of the exact value's binade).
// The figures are printed, to quote; the table covers each function's whole claimed domain.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>

#include "expression/elementary.h"
#include "fault/fault.h"

namespace odestep {
namespace {

using Unary = Extended (*)(Extended);
using Binary = Extended (*)(Extended, Extended);
using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using MpfrBinary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// Where arguments come from: uniform in [low, high], or |x| spread evenly over the binades
// between low and high (both signs unless positive_only).
enum class Spread { Uniform, Binades, BinadesPositive, Integers };

struct Draw {
  Spread spread;
  double low, high;
};

struct AccuracyCase {
  const char* name;
  Unary ours;
  MpfrUnary exact;
  Binary ours2;  // a power instead, when set
  Draw first;
  Draw second;
};

double Uniform01(std::mt19937_64& engine) {
  return static_cast<double>(engine() >> 11) * 0x1p-53;
}

double DrawFrom(const Draw& d, std::mt19937_64& engine) {
  switch (d.spread) {
    case Spread::Uniform: return d.low + (d.high - d.low) * Uniform01(engine);
    case Spread::Integers: return std::round(d.low + (d.high - d.low) * Uniform01(engine));
    case Spread::Binades:
    case Spread::BinadesPositive: {
      const double exponent = std::log2(d.low) + (std::log2(d.high) - std::log2(d.low)) * Uniform01(engine);
      const double magnitude = std::exp2(exponent);
      const bool negative = d.spread == Spread::Binades && (engine() & 1) != 0;
      return negative ? -magnitude : magnitude;
    }
  }
  return 0;
}

// |ours − exact| in ulps of double at the exact value.
double UlpError(double ours, mpfr_srcptr exact) {
  mpfr_t difference;
  mpfr_init2(difference, 256);
  mpfr_sub_d(difference, exact, ours, MPFR_RNDN);
  mpfr_abs(difference, difference, MPFR_RNDN);
  const long exponent = mpfr_get_exp(exact);  // |exact| in [2^(exponent - 1), 2^exponent)
  const long ulp_exponent = std::max<long>(exponent - 53, -1074);
  mpfr_mul_2si(difference, difference, -ulp_exponent, MPFR_RNDN);
  const double ulps = mpfr_get_d(difference, MPFR_RNDN);
  mpfr_clear(difference);
  return ulps;
}

constexpr Draw kNone{Spread::Uniform, 0, 0};

const AccuracyCase kCases[] = {
    {"exp over its double range", elementary::Exp, mpfr_exp, nullptr,
     {Spread::Uniform, -745, 709.78}, kNone},
    {"exp near 0", elementary::Exp, mpfr_exp, nullptr, {Spread::Binades, 1e-300, 1}, kNone},
    {"ln of positive doubles", elementary::Ln, mpfr_log, nullptr,
     {Spread::BinadesPositive, 4.9e-324, 1.7e308}, kNone},
    {"ln near 1", elementary::Ln, mpfr_log, nullptr, {Spread::Uniform, 0.5, 2}, kNone},
    {"log10 of positive doubles", elementary::Log10, mpfr_log10, nullptr,
     {Spread::BinadesPositive, 4.9e-324, 1.7e308}, kNone},
    {"log10 near 1", elementary::Log10, mpfr_log10, nullptr, {Spread::Uniform, 0.5, 2}, kNone},
    {"sin of a few turns", elementary::Sin, mpfr_sin, nullptr, {Spread::Uniform, -10, 10}, kNone},
    {"sin of any double", elementary::Sin, mpfr_sin, nullptr, {Spread::Binades, 1e-300, 1.7e308},
     kNone},
    {"cos of a few turns", elementary::Cos, mpfr_cos, nullptr, {Spread::Uniform, -10, 10}, kNone},
    {"cos of any double", elementary::Cos, mpfr_cos, nullptr, {Spread::Binades, 1e-300, 1.7e308},
     kNone},
    {"tan of a few turns", elementary::Tan, mpfr_tan, nullptr, {Spread::Uniform, -10, 10}, kNone},
    {"tan of any double", elementary::Tan, mpfr_tan, nullptr, {Spread::Binades, 1e-300, 1.7e308},
     kNone},
    {"atan near 1", elementary::Atan, mpfr_atan, nullptr, {Spread::Uniform, -4, 4}, kNone},
    {"atan of any double", elementary::Atan, mpfr_atan, nullptr,
     {Spread::Binades, 4.9e-324, 1.7e308}, kNone},
    {"sqrt of any double", elementary::SquareRoot, mpfr_sqrt, nullptr,
     {Spread::BinadesPositive, 4.9e-324, 1.7e308}, kNone},
    {"power, moderate", nullptr, nullptr, elementary::Power, {Spread::BinadesPositive, 1e-3, 1e3},
     {Spread::Uniform, -100, 100}},
    {"power near 1 with large exponents", nullptr, nullptr, elementary::Power,
     {Spread::Uniform, 0.99, 1.01}, {Spread::Uniform, -70000, 70000}},
    {"power of any double to a fraction", nullptr, nullptr, elementary::Power,
     {Spread::BinadesPositive, 1e-300, 1e300}, {Spread::Uniform, -1, 1}},
    {"power to results near the top of double", nullptr, nullptr, elementary::Power,
     {Spread::Uniform, 2, 2.1}, {Spread::Uniform, 900, 1020}},
    {"power to results among the subnormals", nullptr, nullptr, elementary::Power,
     {Spread::Uniform, 2, 2.1}, {Spread::Uniform, -1070, -900}},
    {"negative base, integer exponent", nullptr, nullptr, elementary::Power,
     {Spread::Uniform, -30, -0.01}, {Spread::Integers, -150, 150}},
};

constexpr int kSamples = 10000;

TEST(ElementaryAccuracyTest, WithinOneUlpOfDouble) {
  mpfr_t x, y, exact;
  mpfr_inits2(256, x, y, exact, static_cast<mpfr_ptr>(nullptr));
  std::mt19937_64 engine(2718);
  for (const AccuracyCase& c : kCases) {
    SCOPED_TRACE(c.name);
    double worst = 0;
    double worst_x = 0;
    double worst_y = 0;
    int checked = 0;
    for (int i = 0; i < kSamples; ++i) {
      const double a = DrawFrom(c.first, engine);
      const double b = c.ours2 != nullptr ? DrawFrom(c.second, engine) : 0;
      mpfr_set_d(x, a, MPFR_RNDN);
      mpfr_set_d(y, b, MPFR_RNDN);
      if (c.ours2 != nullptr) {
        mpfr_pow(exact, x, y, MPFR_RNDN);
      } else {
        c.exact(exact, x, MPFR_RNDN);
      }
      // Only results in the double range, not zero (nothing to compare in ulps).
      if (mpfr_zero_p(exact) || std::fabs(mpfr_get_d(exact, MPFR_RNDN)) > 1.7e308 ||
          std::fabs(mpfr_get_d(exact, MPFR_RNDZ)) < 0x1p-1074) {
        continue;
      }
      double ours;
      try {
        ours = ToDouble(c.ours2 != nullptr ? c.ours2(a, b) : c.ours(a));
      } catch (const Fault& fault) {
        ADD_FAILURE() << a << " " << b << ": " << fault.message();
        continue;
      }
      const double error = UlpError(ours, exact);
      ++checked;
      if (error > worst) {
        worst = error;
        worst_x = a;
        worst_y = b;
      }
    }
    std::printf("%-42s %6d points, largest error %.4f ulp (at %.17g %.17g)\n", c.name, checked,
                worst, worst_x, worst_y);
    EXPECT_LE(worst, 1.0) << worst_x << " " << worst_y;
    EXPECT_GT(checked, kSamples / 4);
  }
  mpfr_clears(x, y, exact, static_cast<mpfr_ptr>(nullptr));
}

// Arguments whose reduction by π/2 cancels the most: the double nearest a multiple of π/2 and
// its neighbours, where an argument reduction short of bits would lose the result.
TEST(ElementaryAccuracyTest, HardestReductionsOfSinAndCos) {
  mpfr_t x, exact;
  mpfr_inits2(256, x, exact, static_cast<mpfr_ptr>(nullptr));
  const double hardest = std::ldexp(6381956970095103.0, 797);
  for (const double a : {hardest, std::nextafter(hardest, 0.0), std::nextafter(hardest, HUGE_VAL),
                         1.5707963267948966, 3.141592653589793, 1e22, 5.319372648326541e255}) {
    mpfr_set_d(x, a, MPFR_RNDN);
    mpfr_sin(exact, x, MPFR_RNDN);
    EXPECT_LE(UlpError(ToDouble(elementary::Sin(a)), exact), 0.51) << a;
    mpfr_cos(exact, x, MPFR_RNDN);
    EXPECT_LE(UlpError(ToDouble(elementary::Cos(a)), exact), 0.51) << a;
  }
  mpfr_clears(x, exact, static_cast<mpfr_ptr>(nullptr));
}

// |ours − exact| in ulps of the extended format at ours.
double ExtendedUlpError(Extended ours, mpfr_srcptr exact) {
  const Float80Bits bits = ours.Bits();
  const long last_place = (bits.sign_exponent & 0x7FFF) - 16383 - 63;
  mpfr_t difference;
  mpfr_init2(difference, 256);
  mpfr_set_uj_2exp(difference, bits.significand, last_place, MPFR_RNDN);  // exact
  if ((bits.sign_exponent & 0x8000) != 0) mpfr_neg(difference, difference, MPFR_RNDN);
  mpfr_sub(difference, difference, exact, MPFR_RNDN);
  mpfr_mul_2si(difference, difference, -last_place, MPFR_RNDN);
  const double ulps = std::fabs(mpfr_get_d(difference, MPFR_RNDN));
  mpfr_clear(difference);
  return ulps;
}

// Far beyond 1, atan x = π/2 − atan(1/x) is π/2 less a small part: rounded once, with π/2's own
// low part (a quarter to a half of an ulp) taken in, the result is within half an ulp of the
// extended format.
TEST(ElementaryAccuracyTest, AtanFarBeyondOneRoundsOnceInExtended) {
  mpfr_t x, exact;
  mpfr_inits2(256, x, exact, static_cast<mpfr_ptr>(nullptr));
  std::mt19937_64 engine(3141);
  double worst = 0;
  double worst_x = 0;
  for (int i = 0; i < kSamples; ++i) {
    const double a = DrawFrom({Spread::Binades, 1e3, 1.7e308}, engine);
    mpfr_set_d(x, a, MPFR_RNDN);
    mpfr_atan(exact, x, MPFR_RNDN);
    const double error = ExtendedUlpError(elementary::Atan(a), exact);
    if (error > worst) {
      worst = error;
      worst_x = a;
    }
  }
  std::printf("%-42s largest error %.4f ulp of extended (at %.17g)\n", "atan far beyond 1", worst,
              worst_x);
  EXPECT_LE(worst, 0.51) << worst_x;
  mpfr_clears(x, exact, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace
}  // namespace odestep
