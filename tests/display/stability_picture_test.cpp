// The stability picture: each region is tinted where |R| ≤ 1 and left white where not (an
// implicit method's region being the outside of a disc), its outline runs along |R| = 1, the
// scales are equal, and the view takes in every mark of h·λ however far out it lies.

#include "display/stability_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "numeric/methods.h"
#include "numeric/stability.h"

namespace odestep {
namespace {

constexpr Rgb kColour = RgbOf(0, 0, 255);

struct Pixel {
  int32_t x, y;
};

Pixel At(const StabilityFrame& f, std::complex<double> z) {
  const double per_pixel = (f.re_high - f.re_low) / (f.right - f.left);
  return {static_cast<int32_t>(std::lround(f.left + (z.real() - f.re_low) / per_pixel)),
          static_cast<int32_t>(std::lround(f.top + (f.im_high - z.imag()) / per_pixel))};
}

StabilityRequest One(const Tableau& tableau) {
  StabilityRequest request;
  request.regions.push_back({&tableau, kColour});
  return request;
}

struct RegionCase {
  const char* name;
  MethodId method;
  std::complex<double> inside, outside;
  std::complex<double> centre;  // of the boundary circle |z − centre| = 1
};

TEST(StabilityPicture, TintedInsideWhiteOutsideOutlinedOnTheBoundary) {
  const RegionCase cases[] = {
      // Off the grid's lines, which cross the fill.
      {"Euler", MethodId::kEuler, {-1.2, 0.3}, {-3.3, 1.7}, {-1.0, 0.0}},
      {"backward Euler", MethodId::kBackwardEuler, {-3.3, 1.7}, {0.7, 0.45}, {1.0, 0.0}},
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Tableau tableau = TableauOf(*StabilityTableauOf(c.method));
    const StabilityRequest request = One(tableau);
    const Bitmap picture = DrawStabilityPicture(request);
    const StabilityFrame f = StabilityFrameOf(request);
    const Pixel in = At(f, c.inside), out = At(f, c.outside);
    EXPECT_NE(picture.Pixel(in.x, in.y), kWhite);
    EXPECT_EQ(picture.Pixel(out.x, out.y), kWhite);
    // Every point of the boundary circle has the outline within a pixel of it.
    for (int k = 0; k < 24; ++k) {
      const std::complex<double> z = c.centre + std::polar(1.0, 2 * std::numbers::pi * k / 24);
      const Pixel p = At(f, z);
      bool outlined = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) outlined |= picture.Pixel(p.x + dx, p.y + dy) == kColour;
      }
      EXPECT_TRUE(outlined) << z;
    }
  }
}

TEST(StabilityPicture, EqualScalesAndEveryMarkInView) {
  const Tableau euler = TableauOf(*StabilityTableauOf(MethodId::kEuler));
  for (const double far : {-2.5, -105.0, -4000.0}) {
    StabilityRequest request = One(euler);
    request.start = {far};
    request.along = {far, far / 2, {far / 4, far / 8}};
    const StabilityFrame f = StabilityFrameOf(request);
    EXPECT_NEAR((f.re_high - f.re_low) / (f.right - f.left),
                (f.im_high - f.im_low) / (f.bottom - f.top), 1e-12 * std::fabs(far));
    EXPECT_LT(f.re_low, far);
    EXPECT_LT(f.im_low, far / 8);
    EXPECT_LT(f.re_low, -5.0);  // Runge–Kutta's region always fits
    const Bitmap picture = DrawStabilityPicture(request);
    const Pixel start = At(f, far);
    EXPECT_EQ(picture.Pixel(start.x, start.y), kBlack) << far;
  }
}

}  // namespace
}  // namespace odestep
