#pragma once

// What the page's two worksheets answer alike, stated once: the main window's
// (worksheet_bindings.cpp) and 「自分の式」's (own_bindings.cpp) derive from PageSheet and are
// registered through RegisterSheet, each adding only its own actions. The step count's and the
// row interval's boxes, the picture, which results there are, what is saved, the handout, the
// calculation's copy for the analysis (calculation_copy.h) and the step work; each value is
// made in page_values.h or print_values.h.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/handout.h"
#include "analysis/step_work.h"
#include "calculation_copy.h"
#include "page_values.h"
#include "print_values.h"
#include "session/own_worksheet.h"
#include "session/worksheet.h"

namespace odestep::page {

// Whether the graph's pixel columns have abscissae: the main window's from its fixed geometry,
// 「自分の式」's from its last drawing.
inline bool HasFrame(const Worksheet&) { return true; }
inline bool HasFrame(const OwnWorksheet& sheet) { return sheet.PictureBitmap() != nullptr; }

template <class Sheet>
class PageSheet {
 public:
  void SetImageSize(int32_t width, int32_t height) { sheet_.SetImageSize(width, height); }

  val EditNExit(const std::string& n) { return OutcomeValue(sheet_.EditNExit(n)); }
  val ButtonWriteClick(const std::string& m) { return OutcomeValue(sheet_.ButtonWriteClick(m)); }

  // The picture's bytes for a canvas (RgbaValue), or null before the first drawing.
  val Picture() { return RgbaValue(sheet_.PictureBitmap(), rgba_); }
  // Which of the results there are (ResultsValue).
  val Results() const { return ResultsValue(sheet_.Results()); }
  // The table of the last calculation as --format csv writes it; empty before there is one.
  std::string TableCsv() const { return sheet_.CalculationCsv().value_or(""); }
  // The picture as --graph writes it, or null before the first drawing.
  val PicturePng() const { return PngValue(sheet_.PictureBitmap()); }
  // The session's handout (analysis/handout.h) for the print view, or null without a listing.
  val Handout() const {
    const std::optional<PrintDocument> handout = analysis::HandoutOf(sheet_);
    return handout ? PrintDocumentValue(*handout) : val::null();
  }
  // The last calculation for the analysis (calculation_copy.h), or null before there is one.
  val CalculationCopy() const {
    return page::CalculationCopy(sheet_.LastCalculation(), sheet_.table());
  }

  // The step work of the last calculation from row `row` (StepWorkValue).
  val StepWork(int32_t row, bool round_trip) const {
    return StepWorkValue(sheet_.LastCalculation(), sheet_.Listed(), row, round_trip);
  }
  // The row chooser's texts (StepRowTextsValue).
  val StepRowTexts() const { return StepRowTextsValue(sheet_.LastCalculation(), sheet_.Listed()); }
  // The step row nearest the graph's pixel column `pixel_x` ("この点の内訳"), or of the
  // listing's line `line` ("この行の内訳"); -1 where there is none.
  int32_t StepRowAtPixel(int32_t pixel_x) const {
    return sheet_.LastCalculation() && HasFrame(sheet_) ? analysis::RowAtPixel(sheet_, pixel_x)
                                                        : -1;
  }
  int32_t StepRowOfLine(int32_t line) const { return analysis::RowOfListingLine(sheet_, line); }

 protected:
  Sheet sheet_;

 private:
  std::vector<uint8_t> rgba_;
};

// A member of PageSheet as one of `Page`'s: embind registers a member function on the class that
// declares it.
template <class Page, class Return, class Base, class... Args>
constexpr auto MemberOf(Return (Base::*member)(Args...)) {
  return static_cast<Return (Page::*)(Args...)>(member);
}
template <class Page, class Return, class Base, class... Args>
constexpr auto MemberOf(Return (Base::*member)(Args...) const) {
  return static_cast<Return (Page::*)(Args...) const>(member);
}

// The registration of `Page` (a PageSheet) with its constructor and the members above; the
// caller adds its own members to what this returns.
template <class Page>
const emscripten::class_<Page>& RegisterSheet(const emscripten::class_<Page>& page) {
  return page.template constructor<>()
      .function("SetImageSize", MemberOf<Page>(&Page::SetImageSize))
      .function("EditNExit", MemberOf<Page>(&Page::EditNExit))
      .function("ButtonWriteClick", MemberOf<Page>(&Page::ButtonWriteClick))
      .function("Picture", MemberOf<Page>(&Page::Picture))
      .function("Results", MemberOf<Page>(&Page::Results))
      .function("TableCsv", MemberOf<Page>(&Page::TableCsv))
      .function("PicturePng", MemberOf<Page>(&Page::PicturePng))
      .function("CalculationCopy", MemberOf<Page>(&Page::CalculationCopy))
      .function("Handout", MemberOf<Page>(&Page::Handout))
      .function("StepWork", MemberOf<Page>(&Page::StepWork))
      .function("StepRowTexts", MemberOf<Page>(&Page::StepRowTexts))
      .function("StepRowAtPixel", MemberOf<Page>(&Page::StepRowAtPixel))
      .function("StepRowOfLine", MemberOf<Page>(&Page::StepRowOfLine));
}

}  // namespace odestep::page
