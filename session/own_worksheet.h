#pragma once

// The session of the window 「自分の式」: the student types f(x, y) and, if known, the closed form,
// and works it as the main window works its four rows. The boxes of the points, the step count
// and the row interval follow the main window's readers, exit rules and messages; the listing
// has its format (the last column titled 参照解 when it holds the reference solution); the graph
// scales itself to the data (display/own_graph.h).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "display/listing_lines.h"
#include "display/own_graph.h"
#include "numeric/solution_table.h"
#include "session/own_equation.h"
#include "session/worksheet.h"

namespace odestep {

// The texts of the window, the same on every face.
struct OwnWindowTexts {
  std::string_view title = "自分の式";
  std::string_view f_label = "ｙ'＝";
  std::string_view exact_label = "真の解 ｙ＝";
  std::string_view exact_hint = "（空欄なら参照解）";
  std::string_view start_label = "始点";
  std::string_view end_label = "終点のｘ";
  std::string_view n_label = "等分して";
  std::string_view m_label = "番目ごとを";
  std::string_view go = "計算";
  std::string_view write = "表示";
  std::string_view field = "方向場";
  std::string_view examples = "教科書の例";
  std::string_view clear = "入力を消去";
};
inline constexpr OwnWindowTexts kOwnWindowTexts{};

// What the boxes hold, in the faces' order.
struct OwnTexts {
  std::string f;
  std::string exact;
  std::string xa;
  std::string ya;
  std::string xb;
  std::string n;
  std::string m;
  friend bool operator==(const OwnTexts&, const OwnTexts&) = default;
};

// The boxes at start and after 入力を消去: the first example's equation is not forced on anyone.
OwnTexts OwnStartTexts();

struct OwnExample {
  std::string_view menu_text;  // "y' = y(1 − y)"
  OwnTexts texts;              // what choosing it puts in the boxes
};
inline constexpr int32_t kOwnExampleCount = 5;
// y' = y; y' = x + y; y' = y(1 − y); y' = −2xy; y' = cos x − y, each with its closed form.
const std::array<OwnExample, kOwnExampleCount>& OwnExamples();

class OwnWorksheet {
 public:
  OwnWorksheet();

  const WorksheetView& view() const { return view_; }
  const SolutionTable& table() const { return table_; }
  // Empty before the first completed calculation and after one that faulted; `own` is set.
  const std::optional<CalculationInputs>& LastCalculation() const { return last_calculation_; }
  const ListedRows& Listed() const { return listed_; }
  // The reference solution's error estimate per row (zeros under a closed form).
  const SolutionColumn& Estimates() const { return estimates_; }
  // The picture as last drawn; null before the first calculation.
  const Bitmap* picture() const;
  const GraphFrame& frame() const { return frame_; }
  const ShownColumns& Shown() const { return shown_; }
  bool DirectionField() const { return direction_field_; }
  std::optional<std::string> CalculationCsv() const;

  void SetImageSize(int32_t width, int32_t height);

  // The focus left a box: the equation's boxes are parsed (a refusal is a plain box with the
  // parser's one line), the points read, the step count normalised as in the main window.
  Outcome EditFExit(std::string_view f_text);
  Outcome EditExactExit(std::string_view exact_text);
  Outcome EditPointExit(std::string_view text);
  Outcome EditNExit(std::string_view n_text);
  // Parses, reads, calculates, lists every M-th row and draws the shown columns.
  Outcome ButtonGoClick(const OwnTexts& texts);
  Outcome ButtonWriteClick(std::string_view m_text);
  // A column's or the field's switch: the picture is drawn again.
  Outcome ShowColumn(int32_t method_index, bool shown);
  Outcome ShowDirectionField(bool shown);

 private:
  template <typename Body>
  Outcome Guarded(Body&& body);
  void Redraw(Outcome& outcome);
  void NormaliseStepCount(std::string_view n_text, Outcome& outcome);
  void List(std::string_view m_text, Outcome& outcome);

  SolutionTable table_;
  SolutionColumn estimates_{};
  int32_t division_count_ = 0;
  int32_t image_width_ = kOwnGraphWidth;
  int32_t image_height_ = kOwnGraphHeight;
  ShownColumns shown_ = kAllColumnsShown;
  bool direction_field_ = true;
  std::optional<Bitmap> picture_;
  GraphFrame frame_;
  WorksheetView view_;
  std::optional<CalculationInputs> last_calculation_;
  ListedRows listed_;
};

}  // namespace odestep
