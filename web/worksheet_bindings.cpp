// The page's border with the core: the worksheet's actions with JavaScript strings in and plain
// JavaScript objects out, the interface texts, and the picture as RGBA bytes for a canvas.
// Nothing here decides anything; page.js shows what these return.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysis_texts.h"
#include "analysis/step_work.h"
#include "session/interface_texts.h"
#include "session/worksheet.h"
#include "text/number_text.h"

namespace odestep {
namespace {

using emscripten::val;

template <typename Texts>
val TextArray(const Texts& texts) {
  val array = val::array();
  for (const auto& text : texts) array.call<void>("push", std::string(text));
  return array;
}

// One session of the page. Each action returns what it changed, in the worksheet's order:
//   {editN?, editYB?, caption?, picture?, listing?: [lines], buttons?: {go, write, graph},
//    box?: {error, text}}; a part that did not change is left out.
class PageWorksheet {
 public:
  void SetImageSize(int32_t width, int32_t height) { sheet_.SetImageSize(width, height); }

  val FormCreate(const std::string& n) { return Report(sheet_.FormCreate(n)); }
  val ComboBoxEquationChange(int32_t index, const std::string& xa, const std::string& ya) {
    return Report(sheet_.ComboBoxEquationChange(index, xa, ya));
  }
  val EditXAExit(const std::string& xa, const std::string& ya) {
    return Report(sheet_.EditXAExit(xa, ya));
  }
  val EditNExit(const std::string& n) { return Report(sheet_.EditNExit(n)); }
  val ButtonGoClick(const std::string& xa, const std::string& ya, const std::string& xb,
                    const std::string& m) {
    return Report(sheet_.ButtonGoClick({xa, ya, xb}, m));
  }
  val ButtonWriteClick(const std::string& m) { return Report(sheet_.ButtonWriteClick(m)); }
  val ButtonGraphClick() { return Report(sheet_.ButtonGraphClick()); }
  val RadioGroupHouClick(int32_t method) { return Report(sheet_.RadioGroupHouClick(method)); }

  // {width, height, rgba: Uint8Array} copied out of the 0xffRRGGBB bitmap, or null before the
  // first drawing. The bytes are a view into the module's memory: copy them before calling in
  // again.
  val Picture() {
    const Bitmap* bitmap = sheet_.picture().bitmap();
    if (!bitmap) return val::null();
    rgba_.resize(bitmap->pixels.size() * 4);
    uint8_t* out = rgba_.data();
    for (const Rgb pixel : bitmap->pixels) {
      *out++ = static_cast<uint8_t>(pixel >> 16);
      *out++ = static_cast<uint8_t>(pixel >> 8);
      *out++ = static_cast<uint8_t>(pixel);
      *out++ = static_cast<uint8_t>(pixel >> 24);
    }
    val picture = val::object();
    picture.set("width", bitmap->width);
    picture.set("height", bitmap->height);
    picture.set("rgba", val(emscripten::typed_memory_view(rgba_.size(), rgba_.data())));
    return picture;
  }

  // The step work of the last calculation from row `row`, or null without a calculation or for
  // a row outside 0 … N − 1:
  //   {heading, caption, steps: N, listed: whether the memo lists the row,
  //    methods: [{title, lines: [...], faulted}]}
  val StepWork(int32_t row, bool round_trip) const {
    if (!sheet_.LastCalculation() || !analysis::HasStep(*sheet_.LastCalculation(), row)) {
      return val::null();
    }
    const analysis::StepWork work = analysis::WorkOfStep(*sheet_.LastCalculation(), row);
    const analysis::Digits digits =
        round_trip ? analysis::Digits::kRoundTrip : analysis::Digits::kSeven;
    val methods = val::array();
    for (int method = 0; method < kMethodCount; ++method) {
      val part = val::object();
      part.set("title", analysis::MethodTitle(method));
      part.set("lines", TextArray(analysis::MethodLines(work, method, digits)));
      part.set("faulted", work.methods[static_cast<size_t>(method)].faulted);
      methods.call<void>("push", part);
    }
    val shown = val::object();
    shown.set("heading", analysis::Heading(work.inputs));
    shown.set("caption", analysis::StepCaption(work));
    shown.set("steps", work.inputs.n);
    shown.set("listed", sheet_.Listed().Shows(row));
    shown.set("methods", methods);
    return shown;
  }
  // The step row nearest the graph's pixel column `pixel_x` ("この点の内訳"), or of the memo's
  // listing line `line` ("この行の内訳"); -1 where there is none.
  int32_t StepRowAtPixel(int32_t pixel_x) const {
    return sheet_.LastCalculation() ? analysis::RowAtPixel(sheet_, pixel_x) : -1;
  }
  int32_t StepRowOfLine(int32_t line) const { return analysis::RowOfListingLine(sheet_, line); }

 private:
  static val Report(const Outcome& outcome) {
    val report = val::object();
    if (outcome.edit_n) report.set("editN", *outcome.edit_n);
    if (outcome.edit_yb) report.set("editYB", *outcome.edit_yb);
    if (outcome.caption) report.set("caption", *outcome.caption);
    if (outcome.picture) report.set("picture", true);
    if (outcome.listing) report.set("listing", TextArray(*outcome.listing));
    if (outcome.buttons) {
      val buttons = val::object();
      buttons.set("go", outcome.buttons->go);
      buttons.set("write", outcome.buttons->write);
      buttons.set("graph", outcome.buttons->graph);
      report.set("buttons", buttons);
    }
    if (outcome.box) {
      val box = val::object();
      box.set("error", outcome.box->kind == BoxKind::Error);
      box.set("text", outcome.box->text);
      report.set("box", box);
    }
    return report;
  }

  Worksheet sheet_;
  std::vector<uint8_t> rgba_;
};

val EquationItemTexts() { return TextArray(EquationItems()); }
val HelpLineTexts() { return TextArray(HelpLines()); }

val StartTextValues() {
  val texts = val::object();
  texts.set("xa", std::string(kStartTexts.xa));
  texts.set("ya", std::string(kStartTexts.ya));
  texts.set("xb", std::string(kStartTexts.xb));
  texts.set("yb", std::string(kStartTexts.yb));
  texts.set("n", std::string(kStartTexts.n));
  texts.set("m", std::string(kStartTexts.m));
  texts.set("caption", std::string(kStartTexts.caption));
  texts.set("prompt", std::string(kEquationPrompt));
  return texts;
}

int32_t EquationIndexOf(const std::string& text) { return EquationIndexOfText(text); }
void SetDecimalSeparator(const std::string& separator) { text::SetDecimalSeparator(separator); }

}  // namespace
}  // namespace odestep

EMSCRIPTEN_BINDINGS(odestep) {
  using odestep::PageWorksheet;
  emscripten::class_<PageWorksheet>("Worksheet")
      .constructor<>()
      .function("SetImageSize", &PageWorksheet::SetImageSize)
      .function("FormCreate", &PageWorksheet::FormCreate)
      .function("ComboBoxEquationChange", &PageWorksheet::ComboBoxEquationChange)
      .function("EditXAExit", &PageWorksheet::EditXAExit)
      .function("EditNExit", &PageWorksheet::EditNExit)
      .function("ButtonGoClick", &PageWorksheet::ButtonGoClick)
      .function("ButtonWriteClick", &PageWorksheet::ButtonWriteClick)
      .function("ButtonGraphClick", &PageWorksheet::ButtonGraphClick)
      .function("RadioGroupHouClick", &PageWorksheet::RadioGroupHouClick)
      .function("Picture", &PageWorksheet::Picture)
      .function("StepWork", &PageWorksheet::StepWork)
      .function("StepRowAtPixel", &PageWorksheet::StepRowAtPixel)
      .function("StepRowOfLine", &PageWorksheet::StepRowOfLine);
  emscripten::function("EquationItems", &odestep::EquationItemTexts);
  emscripten::function("HelpLines", &odestep::HelpLineTexts);
  emscripten::function("StartTexts", &odestep::StartTextValues);
  emscripten::function("EquationIndexOfText", &odestep::EquationIndexOf);
  emscripten::function("SetDecimalSeparator", &odestep::SetDecimalSeparator);
}
