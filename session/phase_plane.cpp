#include "session/phase_plane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "expression/derivative.h"
#include "fault/fault.h"
#include "text/number_text.h"

namespace odestep {
namespace {

constexpr int32_t kSeedsPerSide = 12;
constexpr int32_t kMostNewtonSteps = 100;
// Newton's step below this part of the point's size has converged (quadratically, to the last
// bits, where the Jacobian is regular; a few more steps where it is not).
constexpr double kConverged = 1e-13;
// Two points closer than this part of the rectangle's size are one equilibrium; a coordinate
// closer to 0 is 0, so that the origin does not print as -0.0000000.
constexpr double kSamePoint = 1e-6;
constexpr double kZeroCoordinate = 1e-12;
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// Each entry of the Jacobian is rounded once, and the point Newton found carries a few
// roundings of its own, which move the entries by a few units of their size: a trace or a
// determinant below this many of those units cannot be told from 0.
constexpr double kCentreUlps = 64;

bool NamesX(const Expression& side) {
  return std::any_of(side.Postfix().begin(), side.Postfix().end(),
                     [](const Instruction& step) { return step.operation == Operation::X; });
}

struct Jacobian2 {
  double a, b, c, d;
  double Size() const { return std::fabs(a) + std::fabs(b) + std::fabs(c) + std::fabs(d); }
};

class Field {
 public:
  explicit Field(const TypedSystem& system) : system_(system), jacobian_(system) {}

  std::array<double, 2> At(double y1, double y2) const {
    const double arguments[kSystemArgumentCount] = {0.0, y1, y2};
    return {system_.right_sides[0].AtArguments(arguments),
            system_.right_sides[1].AtArguments(arguments)};
  }
  Jacobian2 JacobianAt(double y1, double y2) const {
    const double arguments[kSystemArgumentCount] = {0.0, y1, y2};
    return {jacobian_.Entry(0, 0).AtArguments(arguments), jacobian_.Entry(0, 1).AtArguments(arguments),
            jacobian_.Entry(1, 0).AtArguments(arguments), jacobian_.Entry(1, 1).AtArguments(arguments)};
  }

 private:
  const TypedSystem& system_;
  SystemJacobian jacobian_;
};

// Where Newton's method from (y1, y2) converges, or nothing: a singular Jacobian, a fault of the
// field on the way, or no convergence.
std::optional<std::array<double, 2>> Newton(const Field& field, double y1, double y2) {
  try {
    for (int32_t step = 0; step < kMostNewtonSteps; ++step) {
      const std::array<double, 2> f = field.At(y1, y2);
      const Jacobian2 j = field.JacobianAt(y1, y2);
      const double det = j.a * j.d - j.b * j.c;
      if (det == 0.0 || !std::isfinite(det)) return std::nullopt;
      const double d1 = (j.d * f[0] - j.b * f[1]) / det;
      const double d2 = (j.a * f[1] - j.c * f[0]) / det;
      if (!std::isfinite(d1) || !std::isfinite(d2)) return std::nullopt;
      y1 -= d1;
      y2 -= d2;
      if (std::fabs(d1) + std::fabs(d2) <= kConverged * (1 + std::fabs(y1) + std::fabs(y2))) {
        return std::array<double, 2>{y1, y2};
      }
    }
  } catch (const Fault&) {
    // the field or its Jacobian has no value on the way: this seed finds nothing
  }
  return std::nullopt;
}

}  // namespace

std::string_view EquilibriumName(EquilibriumClass kind) {
  switch (kind) {
    case EquilibriumClass::kStableNode: return "安定結節点";
    case EquilibriumClass::kUnstableNode: return "不安定結節点";
    case EquilibriumClass::kSaddle: return "鞍点";
    case EquilibriumClass::kCentre: return "渦心点";
    case EquilibriumClass::kStableFocus: return "安定渦状点";
    case EquilibriumClass::kUnstableFocus: return "不安定渦状点";
    case EquilibriumClass::kDegenerate: return "退化（行列式 0、線形化では分類できません）";
  }
  __builtin_unreachable();
}

EquilibriumClass ClassOf(double trace, double determinant, double entries_size) {
  const double unit = kCentreUlps * kEpsilon * entries_size;
  if (std::fabs(determinant) <= unit * entries_size) return EquilibriumClass::kDegenerate;
  if (determinant < 0) return EquilibriumClass::kSaddle;
  if (std::fabs(trace) <= unit) return EquilibriumClass::kCentre;
  const bool stable = trace < 0;
  if (trace * trace - 4 * determinant >= 0) {
    return stable ? EquilibriumClass::kStableNode : EquilibriumClass::kUnstableNode;
  }
  return stable ? EquilibriumClass::kStableFocus : EquilibriumClass::kUnstableFocus;
}

std::string EquilibriumLine(const Equilibrium& equilibrium) {
  return text::Format("(%.7f, %.7f)\t%s",
                      {equilibrium.y1, equilibrium.y2, EquilibriumName(equilibrium.kind)});
}

PlaneRegion PlottedRegion(const SystemInputs& inputs, const SystemTable& table) {
  if (inputs.system.size() < 2) RaiseRefusal(Refusal::EquilibriaNeedTwoComponents);
  std::vector<PlaneCurve> curves;
  for (int32_t slot = 0; slot < inputs.methods.size(); ++slot) {
    const ComponentColumns& y = table.Y[static_cast<size_t>(slot)];
    curves.push_back({&y[0], &y[1], inputs.n});
  }
  curves.push_back({&table.YTrue[0], &table.YTrue[1], inputs.n});
  // The plane's own rectangle, so that what is listed is what the picture shows.
  const PlaneRect rect = PlaneExtent(curves);
  return {rect.x_low, rect.x_high, rect.y_low, rect.y_high};
}

std::vector<Equilibrium> FindEquilibria(const TypedSystem& system, const PlaneRegion& region) {
  if (system.size() != 2) RaiseRefusal(Refusal::EquilibriaNeedTwoComponents);
  if (std::any_of(system.right_sides.begin(), system.right_sides.end(), NamesX)) {
    RaiseRefusal(Refusal::EquilibriaNeedAutonomous);
  }
  const Field field(system);
  const double width = region.y1_max - region.y1_min;
  const double height = region.y2_max - region.y2_min;
  const double size = std::max(width, height);
  std::vector<Equilibrium> found;
  for (int32_t i = 0; i <= kSeedsPerSide; ++i) {
    for (int32_t k = 0; k <= kSeedsPerSide; ++k) {
      const std::optional<std::array<double, 2>> point =
          Newton(field, region.y1_min + width * i / kSeedsPerSide,
                 region.y2_min + height * k / kSeedsPerSide);
      if (!point) continue;
      // Named, not bound: Emscripten's clang does not let a lambda capture a structured binding.
      double y1 = (*point)[0];
      double y2 = (*point)[1];
      if (y1 < region.y1_min || y1 > region.y1_max || y2 < region.y2_min || y2 > region.y2_max) {
        continue;
      }
      if (std::fabs(y1) <= kZeroCoordinate * size) y1 = 0.0;
      if (std::fabs(y2) <= kZeroCoordinate * size) y2 = 0.0;
      const bool known = std::any_of(found.begin(), found.end(), [&](const Equilibrium& e) {
        return std::fabs(e.y1 - y1) + std::fabs(e.y2 - y2) <= kSamePoint * size;
      });
      if (known) continue;
      try {
        const Jacobian2 j = field.JacobianAt(y1, y2);
        const double trace = j.a + j.d;
        const double determinant = j.a * j.d - j.b * j.c;
        found.push_back({y1, y2, ClassOf(trace, determinant, j.Size()), trace, determinant});
      } catch (const Fault&) {
        // Newton reached it, so its Jacobian has a value there
      }
    }
  }
  std::sort(found.begin(), found.end(), [](const Equilibrium& a, const Equilibrium& b) {
    return a.y1 != b.y1 ? a.y1 < b.y1 : a.y2 < b.y2;
  });
  return found;
}

std::vector<PlaneMark> EquilibriumMarks(const SystemInputs& inputs, int32_t first, int32_t second,
                                        const PlaneRect& rect) {
  const TypedSystem& system = inputs.system.system;
  if (system.size() != 2 || std::any_of(system.right_sides.begin(), system.right_sides.end(),
                                        NamesX)) {
    return {};
  }
  // The plane of (y2, y1) shows the same points mirrored.
  const bool swapped = first > second;
  const PlaneRegion region = swapped ? PlaneRegion{rect.y_low, rect.y_high, rect.x_low, rect.x_high}
                                     : PlaneRegion{rect.x_low, rect.x_high, rect.y_low, rect.y_high};
  std::vector<PlaneMark> marks;
  for (const Equilibrium& point : FindEquilibria(system, region)) {
    marks.push_back({swapped ? PlanePoint{point.y2, point.y1} : PlanePoint{point.y1, point.y2},
                     std::string(EquilibriumName(point.kind))});
  }
  return marks;
}

}  // namespace odestep
