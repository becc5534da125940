#pragma once

// The pictures 「自分の式」 shows of a typed system: each component against x, with a switch per
// component (the methods' switches are the window's own), and the phase plane of two chosen
// components with the direction field, the nullclines and the trajectories of the chosen
// methods. A click in the plane starts one more trajectory there with the same methods, N and
// range. The calculation, the listing, the end values and the CSV are SystemSheet's.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/own_graph.h"
#include "display/phase_plane.h"
#include "session/adaptive_runs.h"
#include "session/own_system.h"
#include "session/own_worksheet.h"
#include "session/session_core.h"

namespace odestep {

// The grids over the shown rectangle: the field's cells, and the finer cells the nullclines are
// traced in.
inline constexpr int32_t kPlaneFieldColumns = 20;
inline constexpr int32_t kPlaneFieldRows = 15;
inline constexpr int32_t kNullclineColumns = 160;
inline constexpr int32_t kNullclineRows = 120;
// Clicked trajectories beyond this are refused: each holds a table of its own.
inline constexpr int32_t kMostTrajectories = 12;

// Points of the plane with their class names, found in `rect` for the plane's components
// `first` and `second` (from 0), the others held at their start values. The equilibria plug in
// here.
using PlaneMarksFinder = std::function<std::vector<PlaneMark>(
    const SystemInputs& inputs, int32_t first, int32_t second, const PlaneRect& rect)>;

class SystemViews {
 public:
  SystemViews();

  // 計算 with a system in the equation's box: SystemSheet's calculation and refusals. The
  // clicked trajectories are forgotten; the plane keeps its components where the system has
  // them, else shows 1 and 2.
  std::optional<Box> Calculate(const OwnTexts& texts, const MethodSet& methods);
  const SystemSheet& Sheet() const { return sheet_; }
  // The calculation's embedded pairs on their own steps; empty without one.
  const std::vector<PairRun>& PairRunsOf() const { return pair_runs_; }
  bool Calculated() const { return sheet_.LastCalculation().has_value(); }
  // The listing of every M-th row, and the end values as EditYB shows them.
  std::optional<Box> List(std::string_view m_text, std::vector<std::string>& lines) const {
    return sheet_.List(m_text, lines);
  }

  void SetImageSize(int32_t width, int32_t height);
  void ShowComponent(int32_t component, bool shown);
  bool ComponentShown(int32_t component) const { return shown_.at(static_cast<size_t>(component)); }
  // Which picture is on show: the phase plane, or the components against x.
  void ShowPlane(bool shown);
  bool PlaneShown() const { return plane_shown_; }
  void ShowTruth(bool shown);
  void ShowField(bool shown);
  // The plane's components, from 0: the same one twice, or one the system lacks, is refused.
  std::optional<Box> ChoosePlane(int32_t first, int32_t second);
  int32_t PlaneFirst() const { return first_; }
  int32_t PlaneSecond() const { return second_; }

  // A click on pixel (x, y) of the phase plane: a trajectory from that point, the other
  // components at their start values. A fault is its box, and adds nothing.
  std::optional<Box> StartAt(int32_t pixel_x, int32_t pixel_y);
  void ClearTrajectories();
  int32_t TrajectoryCount() const { return static_cast<int32_t>(trajectories_.size()); }
  // A clicked trajectory's start in the plane's components, and its first method's columns.
  PlanePoint TrajectoryStart(int32_t index) const;
  const ComponentColumns& TrajectoryColumns(int32_t index) const;

  // The picture on show; null before the first calculation.
  const Bitmap* Picture() const { return picture_ ? &*picture_ : nullptr; }
  const Sketch* PictureSketch() const { return picture_ ? &sketch_ : nullptr; }
  // The methods' colours, and the last columns' where they are drawn.
  ColourKey PictureKey() const;
  // What the picture shows, in words: the plane's key and what is held fixed for its field.
  std::string Caption() const;
  // The rectangle the plane was drawn for: the calculated components with a margin.
  const PlaneRect& Rect() const { return rect_; }
  const GraphFrame& PlaneFrameShown() const { return plane_frame_; }
  // The frame the components were last drawn in against x.
  const GraphFrame& ComponentsFrameShown() const { return components_frame_; }
  void SetMarksFinder(PlaneMarksFinder finder);

 private:
  struct Trajectory {
    PlanePoint start;
    std::unique_ptr<SystemTable> table;
  };

  void Redraw();
  void PlaceFrames();
  Bitmap DrawComponents();
  Bitmap DrawPlane();
  std::vector<PlaneCurve> CalculatedCurves() const;

  SystemSheet sheet_;
  std::vector<PairRun> pair_runs_;
  int32_t width_ = kOwnGraphWidth;
  int32_t height_ = kOwnGraphHeight;
  std::array<bool, kMostComponents> shown_{true, true, true, true};
  bool plane_shown_ = false;
  bool truth_shown_ = true;
  bool field_shown_ = true;
  int32_t first_ = 0;
  int32_t second_ = 1;
  std::vector<Trajectory> trajectories_;
  PlaneRect rect_;
  GraphFrame plane_frame_;
  GraphFrame components_frame_;
  PlaneMarksFinder marks_finder_;
  std::vector<PlaneMark> marks_;
  std::optional<Bitmap> picture_;
  Sketch sketch_;
};

}  // namespace odestep
