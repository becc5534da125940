#pragma once

// The main window's session without any screen: one operation per action. Each takes the texts
// the front end holds and says what changed, so that a window, a command line or a page only
// reads its controls, calls, and shows the result (session_core.h has what both sessions share).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/graph_plotter.h"
#include "display/listing_lines.h"
#include "numeric/equation_catalogue.h"
#include "numeric/solution_table.h"
#include "session/design.h"
#include "session/session_core.h"

namespace odestep {

// The three boxes of the points, read together by the calculation.
struct PointTexts {
  std::string_view xa;
  std::string_view ya;
  std::string_view xb;
};

// The main window's session: its four rows, its radio group and the drawings that pile up on
// its fixed graph, over the session core.
class Worksheet final : public SessionCore {
 public:
  Worksheet();

  double CurveConst() const { return curve_const_; }
  Equation equation() const { return equation_; }
  const PlotGeometry& geometry() const { return geometry_; }
  const Picture& picture() const { return picture_; }
  const Bitmap* PictureBitmap() const override { return picture_.bitmap(); }
  const Sketch* PictureSketch() const override { return picture_.sketch(); }
  ColourKey PictureKey() const override;
  double AbscissaAtPixel(int32_t pixel_x) const override;
  // The methods drawn over the picture since it was last cleared, in the order drawn: what
  // reproduces it.
  const std::vector<int32_t>& DrawnMethods() const { return drawn_methods_; }
  // RadioGroupHou's item: 0 Euler, 1 Heun, 2 Runge–Kutta, 3 the closed form.
  int32_t ChosenMethod() const { return chosen_method_; }

  // The image area's size (the designed one until told otherwise), reported by the front end
  // whenever it changes; the geometry takes it at FormCreate, the picture at its first drawing.
  void SetImageSize(int32_t width, int32_t height);

  // The window is built: buttons off, the step count normalised, the graph geometry fixed.
  Outcome FormCreate(std::string_view n_text);
  // An item chosen (its index) or the list's text typed over (-1 unless it equals an item).
  Outcome ComboBoxEquationChange(int32_t equation_index, std::string_view xa_text,
                                 std::string_view ya_text);
  // The focus left EditXA, EditYA or EditXB.
  Outcome EditXAExit(std::string_view xa_text, std::string_view ya_text);
  // The focus left EditN.
  Outcome EditNExit(std::string_view n_text);
  Outcome ButtonGoClick(const PointTexts& points, std::string_view m_text);
  Outcome ButtonWriteClick(std::string_view m_text);
  // Draws the chosen method on a cleared graph.
  Outcome ButtonGraphClick();
  // A method chosen: drawn over the graph at once; choosing the chosen one again does nothing.
  Outcome RadioGroupHouClick(int32_t method_index);

 private:
  void UpdateCurveLabel(std::string_view xa_text, std::string_view ya_text, Outcome& outcome);

  double curve_const_ = 0.0;
  Equation equation_ = Equation::None;
  PlotGeometry geometry_;
  int32_t image_width_ = kImageWidth;
  int32_t image_height_ = kImageHeight;
  int32_t chosen_method_ = kStartMethod;
  Picture picture_;
  std::vector<int32_t> drawn_methods_;
};

}  // namespace odestep
