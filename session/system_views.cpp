/*
 * Runs a typed system's calculation and keeps one picture of it, either the components against x
 * or the phase plane. Calculate fills the sheet; the switches, ChoosePlane and clicks then change
 * a member and go through Redraw, which rebuilds frames, marks and picture from the last
 * calculation. Clicks become plane coordinates through the frame of the latest Redraw, so frame
 * and picture have to change together. Curves reach the drawing as pointers into the sheet's table
 * and the trajectories' own tables.
 */
#include "session/system_views.h"

#include <algorithm>
#include <utility>

#include "fault/fault.h"
#include "numeric/method_columns.h"
#include "text/number_text.h"

namespace odestep {
namespace {

constexpr std::string_view kSameComponentTwice = "相平面には異なる二つの成分を選んでください";
constexpr std::string_view kNoSuchComponent = "この連立方程式にその成分はありません";
constexpr std::string_view kTooManyTrajectories =
    "クリックで描ける軌道は %d 本までです。「軌道を消去」で消してから描いてください";

// The components' names in the pixel font, which has the digits, x and y.
constexpr std::string_view kPixelNames[kMostComponents] = {"y1", "y2", "y3", "y4"};

// Looks for an x instruction in the postfix code, so that Caption can tell whether holding x fixed
// matters for this side.
bool NamesX(const Expression& side) {
  const std::vector<Instruction>& code = side.Postfix();
  return std::any_of(code.begin(), code.end(),
                     [](const Instruction& i) { return i.operation == Operation::X; });
}

// The system at x with the plane's two components put into `held`; nothing where it faults.
std::optional<SystemState> PlaneSlope(const OwnSystem& system, double x, SystemState held,
                                   int32_t first, int32_t second, double u, double v) {
  held.value[static_cast<size_t>(first)] = u;
  held.value[static_cast<size_t>(second)] = v;
  try {
    return system(x, held);
  } catch (const Fault&) {
    // A fault at one sampled point must not end the whole drawing, so it becomes an absent value.
    return std::nullopt;
  }
}

}  // namespace

SystemViews::SystemViews() = default;

std::optional<Box> SystemViews::Calculate(const OwnTexts& texts, const MethodSet& methods) {
  // Dropped before the sheet is asked, so that after a refusal Picture() is null instead of
  // showing an earlier system's curves.
  trajectories_.clear();
  picture_.reset();
  pair_runs_.clear();
  std::optional<Box> box = sheet_.ButtonGoClick(texts, methods);
  if (box) return box;
  pair_runs_ = PairRuns(*sheet_.LastCalculation());
  const int32_t size = sheet_.LastCalculation()->system.size();
  // With 0 and 3 on the plane and a new system of size 2, 3 >= 2 sends the plane back to 0 and 1;
  // both are replaced even if just one is out of range.
  if (first_ >= size || second_ >= size) {
    first_ = 0;
    second_ = 1;
  }
  return GuardedBox([&] { Redraw(); });
}

// Only stores the size; picture and frames take it at the next Redraw, so until then clicks still
// match the picture on show.
void SystemViews::SetImageSize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

void SystemViews::ShowComponent(int32_t component, bool shown) {
  shown_.at(static_cast<size_t>(component)) = shown;
  Redraw();
}

void SystemViews::ShowPlane(bool shown) {
  plane_shown_ = shown;
  Redraw();
}

void SystemViews::ShowTruth(bool shown) {
  truth_shown_ = shown;
  Redraw();
}

void SystemViews::ShowField(bool shown) {
  field_shown_ = shown;
  Redraw();
}

std::optional<Box> SystemViews::ChoosePlane(int32_t first, int32_t second) {
  if (first == second) return Box{BoxKind::Plain, std::string(kSameComponentTwice)};
  const int32_t size = Calculated() ? sheet_.LastCalculation()->system.size() : kMostComponents;
  if (std::min(first, second) < 0 || std::max(first, second) >= size) {
    return Box{BoxKind::Plain, std::string(kNoSuchComponent)};
  }
  // Swapping 0 and 1 clears them too, since a stored start keeps its coordinates by axis, not by
  // component.
  if (first != first_ || second != second_) trajectories_.clear();  // their starts were in others
  first_ = first;
  second_ = second;
  return GuardedBox([&] { Redraw(); });
}

std::optional<Box> SystemViews::StartAt(int32_t pixel_x, int32_t pixel_y) {
  if (!Calculated()) return std::nullopt;
  if (TrajectoryCount() >= kMostTrajectories) {
    return Box{BoxKind::Plain, text::Format(kTooManyTrajectories, {kMostTrajectories})};
  }
  const SystemInputs& last = *sheet_.LastCalculation();
  const PlanePoint start{plane_frame_.AbscissaAt(pixel_x), plane_frame_.OrdinateAt(pixel_y)};
  // A copy of the start state with two entries replaced: in a system of three with plane (0, 2),
  // component 1 keeps its value from ya.
  SystemState ya = last.ya;
  ya.value[static_cast<size_t>(first_)] = start.x;
  ya.value[static_cast<size_t>(second_)] = start.y;
  auto table = std::make_unique<SystemTable>();
  return GuardedBox([&] {
    for (int32_t slot = 0; slot < last.methods.size(); ++slot) {
      FillMethodColumn(last.methods, slot, last.system, last.n, last.xa, ya, last.xb, *table);
    }
    // Reached only once every method's column is filled; a fault before this drops the new table
    // with its local pointer.
    trajectories_.push_back({start, std::move(table)});
    Redraw();
  });
}

void SystemViews::ClearTrajectories() {
  trajectories_.clear();
  Redraw();
}

PlanePoint SystemViews::TrajectoryStart(int32_t index) const {
  return trajectories_.at(static_cast<size_t>(index)).start;
}

const ComponentColumns& SystemViews::TrajectoryColumns(int32_t index) const {
  return trajectories_.at(static_cast<size_t>(index)).table->Y[0];
}

void SystemViews::SetMarksFinder(PlaneMarksFinder finder) { marks_finder_ = std::move(finder); }

ColourKey SystemViews::PictureKey() const {
  if (!picture_) return {};
  const SystemInputs& last = *sheet_.LastCalculation();
  ColourKey key;
  for (int32_t slot = 0; slot < last.methods.size(); ++slot) {
    key.emplace_back(last.methods.at(slot).colour, std::string(last.methods.at(slot).legend));
  }
  if (truth_shown_) {
    key.emplace_back(kTruthColour, std::string(last.against() == Against::kClosedForm
                                                   ? kClosedFormTitle
                                                   : kReferenceTitle));
  }
  return key;
}

// Pairs the two plane components of each method's columns, and of the last columns when they are
// on show. The curves point into the sheet's table without copying it, so they serve one drawing
// and must not be kept past the next calculation.
std::vector<PlaneCurve> SystemViews::CalculatedCurves() const {
  const SystemInputs& last = *sheet_.LastCalculation();
  const SystemTable& table = sheet_.Table();
  const auto a = static_cast<size_t>(first_);
  const auto b = static_cast<size_t>(second_);
  std::vector<PlaneCurve> curves;
  for (int32_t slot = 0; slot < last.methods.size(); ++slot) {
    const Method& method = last.methods.at(slot);
    const ComponentColumns& y = table.Y[static_cast<size_t>(slot)];
    curves.push_back({&y[a], &y[b], last.n, method.colour, method.pen_width});
  }
  if (truth_shown_) {
    curves.push_back({&table.YTrue[a], &table.YTrue[b], last.n, kTruthColour, kTruthPenWidth});
  }
  return curves;
}

// The extent comes from the calculated curves alone, so a clicked trajectory does not change the
// scale. Switching the last columns off can, since CalculatedCurves then leaves them out.
void SystemViews::PlaceFrames() {
  rect_ = PlaneExtent(CalculatedCurves());
  plane_frame_ = PlaneFrame(rect_, width_, height_);
}

// The order matters: the marks finder is given rect_, which PlaceFrames has just set, and
// DrawPlane reads marks_ and plane_frame_. The plane's frame is placed even while the components
// are on show.
void SystemViews::Redraw() {
  if (!Calculated()) return;
  PlaceFrames();
  marks_.clear();
  if (marks_finder_) marks_ = marks_finder_(*sheet_.LastCalculation(), first_, second_, rect_);
  picture_ = plane_shown_ ? DrawPlane() : DrawComponents();
}

Bitmap SystemViews::DrawComponents() {
  const SystemInputs& last = *sheet_.LastCalculation();
  const SystemTable& table = sheet_.Table();
  OwnGraphRequest request{.abscissae = &table.XValues,
                          .n = last.n,
                          .direction_field = false,
                          .width = width_,
                          .height = height_};
  // The components' names go on the topmost curves alone, where they are read.
  const auto add = [&](const ComponentColumns& columns, Rgb colour, int32_t pen, bool named) {
    for (int32_t c = 0; c < last.system.size(); ++c) {
      if (!ComponentShown(c)) continue;
      request.drawn.push_back({&columns[static_cast<size_t>(c)], colour, pen,
                               named ? kPixelNames[static_cast<size_t>(c)] : std::string_view()});
    }
  };
  for (int32_t slot = 0; slot < last.methods.size(); ++slot) {
    const Method& method = last.methods.at(slot);
    // One set of curves carries the names. With three methods and the last columns hidden it is
    // slot 2; with them shown, no method is named and the last columns are.
    const bool topmost = !truth_shown_ && slot == last.methods.size() - 1;
    add(table.Y[static_cast<size_t>(slot)], method.colour, method.pen_width, topmost);
  }
  if (truth_shown_) add(table.YTrue, kTruthColour, kTruthPenWidth, true);
  for (int32_t c = 0; c < last.system.size(); ++c) {
    if (!ComponentShown(c)) continue;
    for (GraphMarks& marks : AcceptedMarks(pair_runs_, c)) request.marks.push_back(std::move(marks));
  }
  request.framed = request.drawn;
  // With every component switched off nothing is drawn, yet the frame still needs ranges; the last
  // columns of all components supply them without being drawn.
  if (request.framed.empty()) {
    for (int32_t c = 0; c < last.system.size(); ++c) {
      request.framed.push_back({&table.YTrue[static_cast<size_t>(c)]});
    }
  }
  components_frame_ = OwnGraphFrame(table.XValues, last.n, request.framed, width_, height_);
  return DrawOwnGraph(request, nullptr, &sketch_);
}

Bitmap SystemViews::DrawPlane() {
  const SystemInputs& last = *sheet_.LastCalculation();
  const OwnSystem& system = last.system;
  const PlaneRect shown = ShownRect(plane_frame_);
  const int32_t a = first_;
  const int32_t b = second_;
  // Every sample uses x = xa and the start values of the components off the plane. Where the sides
  // depend on x, field and nullclines are therefore those at the start, and the curves need not
  // follow them further on.
  const auto slope = [&](double u, double v) {
    return PlaneSlope(system, last.xa, last.ya, a, b, u, v); };
  PhasePlaneRequest request{.rect = rect_,
                            .x_name = std::string(kPixelNames[static_cast<size_t>(a)]),
                            .y_name = std::string(kPixelNames[static_cast<size_t>(b)]),
                            .width = width_,
                            .height = height_};
  if (field_shown_) {
    request.field = DirectionSegments(
        shown, kPlaneFieldColumns, kPlaneFieldRows,
        [&](double u, double v) -> std::optional<std::pair<double, double>> {
          const std::optional<SystemState> f = slope(u, v);
          if (!f) return std::nullopt;
          return std::pair{f->value[static_cast<size_t>(a)], f->value[static_cast<size_t>(b)]};
        });
  }
  const auto side = [&](int32_t c) {
    // slope is captured by reference and lives as long as DrawPlane runs; c is copied, because it
    // is gone once side returns.
    return [&slope, c](double u, double v) -> std::optional<double> {
      const std::optional<SystemState> f = slope(u, v);
      if (!f) return std::nullopt;
      return f->value[static_cast<size_t>(c)];
    };
  };
  request.first_nullcline = ZeroContour(shown, kNullclineColumns, kNullclineRows, side(a));
  request.second_nullcline = ZeroContour(shown, kNullclineColumns, kNullclineRows, side(b));
  request.curves = CalculatedCurves();
  for (const Trajectory& trajectory : trajectories_) {
    // The slots and n of the last calculation fit every stored table, because Calculate clears the
    // trajectories before methods or N can change.
    for (int32_t slot = 0; slot < last.methods.size(); ++slot) {
      const Method& method = last.methods.at(slot);
      const ComponentColumns& y = trajectory.table->Y[static_cast<size_t>(slot)];
      request.curves.push_back({&y[static_cast<size_t>(a)], &y[static_cast<size_t>(b)], last.n,
                                method.colour, method.pen_width});
    }
    request.starts.push_back(trajectory.start);
  }
  for (const PlaneMark& mark : marks_) request.marks.push_back(mark);
  return DrawPhasePlane(request, &sketch_);
}

std::string SystemViews::Caption() const {
  if (!Calculated()) return {};
  const SystemInputs& last = *sheet_.LastCalculation();
  if (!plane_shown_) {
    return "各成分の x に対するグラフ（線の端の y1～y4 が成分）";
  }
  const std::string a = ComponentTitle(first_);
  const std::string b = ComponentTitle(second_);
  std::string caption = "相平面 " + a + "–" + b + "：灰は方向場、青の実線は " + a +
                        "' = 0、橙の破線は " + b + "' = 0 の等傾線。クリックした点から軌道を描きます";
  std::string held;
  for (int32_t c = 0; c < last.system.size(); ++c) {
    if (c == first_ || c == second_) continue;
    held += (held.empty() ? "" : "、") + ComponentTitle(c);
  }
  if (!held.empty()) caption += "。方向場と等傾線では " + held + " を始点の値に固定";
  const auto& sides = last.system.system.right_sides;
  // Only the two drawn sides matter: x in a held component's side changes neither field nor
  // nullclines. The text continues the clause about held components if there is one, and opens its
  // own sentence in a system of two.
  if (NamesX(sides[static_cast<size_t>(first_)]) || NamesX(sides[static_cast<size_t>(second_)])) {
    caption += held.empty() ? "。方向場と等傾線は x を始点の値として" : "、x も始点の値として";
  }
  for (const PlaneMark& mark : marks_) {
    caption += "。(" + text::Format("%.4f", {mark.point.x}) + ", " +
               text::Format("%.4f", {mark.point.y}) + ") は" + mark.name;
  }
  return caption;
}

}  // namespace odestep
