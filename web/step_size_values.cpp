/*
 * Turns the runs of embedded pairs into JavaScript values. Show copies the runs and draws their
 * picture; the table, CSV and PNG calls then answer from that copy, so Show comes first and a
 * pair's index holds only until the next Show. An index out of range gives an empty answer.
 */
#include "step_size_values.h"

#include <algorithm>

#include "display/step_size_picture.h"
#include "numeric/methods.h"
#include "page_values.h"

namespace odestep::page {

using emscripten::val;

val StepSizeView::Show(const std::vector<PairRun>& runs, bool if_new) {
  // Tested before anything is assigned: a null answer leaves the earlier runs and picture in
  // place.
  if (runs.empty() || (if_new && runs == runs_)) return val::null();
  runs_ = runs;
  picture_ = DrawStepSizePicture(StepSizeRequestOf(runs_));
  val counts = val::array();
  val pairs = val::array();
  for (const PairRun& pair : runs_) {
    const Method& method = MethodOf(pair.id);
    val count = val::object();
    count.set("colour", CssColour(method.colour));
    count.set("text", PairCountsLine(pair));
    counts.call<void>("push", count);
    val entry = val::object();
    entry.set("key", std::string(method.key));
    entry.set("name", std::string(method.name));
    entry.set("steps", static_cast<int32_t>(pair.run.steps.size()));
    pairs.call<void>("push", entry);
  }
  val shown = val::object();
  shown.set("heading", StepSizeHeading(runs_));
  shown.set("legend", std::string(kStepSizeLegend));
  // The buffer is a member because the value's bytes are a view into it; a local one would be gone
  // on return.
  shown.set("picture", RgbaValue(&picture_, rgba_));
  shown.set("counts", counts);
  shown.set("pairs", pairs);
  return shown;
}

const PairRun* StepSizeView::PairAt(int32_t pair) const {
  // With two runs, 0 and 1 give a pointer into runs_, while -1 and 2 give null.
  return pair >= 0 && static_cast<size_t>(pair) < runs_.size() ? &runs_[static_cast<size_t>(pair)]
                                                               : nullptr;
}

val StepSizeView::Titles(int32_t pair) const {
  const PairRun* run = PairAt(pair);
  return run ? TextArray(PairStepTitles(*run)) : val::array();
}

val StepSizeView::Rows(int32_t pair, int32_t first, int32_t count) const {
  val rows = val::array();
  const PairRun* run = PairAt(pair);
  if (!run || first < 0 || count < 0) return rows;
  // With 10 steps, first 8 and count 5 give min(10, 13) = 10, so rows 8 and 9; first 12 gives
  // none.
  const size_t end = std::min(run->run.steps.size(), static_cast<size_t>(first) + count);
  for (size_t row = static_cast<size_t>(first); row < end; ++row) {
    rows.call<void>("push", TextArray(PairStepFields(*run, row)));
  }
  return rows;
}

std::string StepSizeView::Csv(int32_t pair) const {
  const PairRun* run = PairAt(pair);
  return run ? PairStepsCsv(*run) : std::string();
}

val StepSizeView::Png() const { return runs_.empty() ? val::null() : PngValue(&picture_); }

}  // namespace odestep::page
