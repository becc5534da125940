// The page's border with the core for the main window: the worksheet's actions with JavaScript
// strings in and plain JavaScript objects out (page_values.h), what it answers alike with
// 「自分の式」 (sheet_bindings.h), the interface texts and the method table. Nothing here decides
// anything; the page (page/main_window.js) shows what these return.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>

#include "numeric/methods.h"
#include "page_values.h"
#include "session/interface_texts.h"
#include "session/worksheet.h"
#include "sheet_bindings.h"
#include "text/number_text.h"

namespace odestep {
namespace {

using emscripten::val;
using page::CssColour;
using page::OutcomeValue;
using page::TextArray;

// One session of the page. Each action returns what it changed, in the worksheet's order
// (OutcomeValue).
class PageWorksheet : public page::PageSheet<Worksheet> {
 public:
  val FormCreate(const std::string& n) { return OutcomeValue(sheet_.FormCreate(n)); }
  val ComboBoxEquationChange(int32_t index, const std::string& xa, const std::string& ya) {
    return OutcomeValue(sheet_.ComboBoxEquationChange(index, xa, ya));
  }
  val EditXAExit(const std::string& xa, const std::string& ya) {
    return OutcomeValue(sheet_.EditXAExit(xa, ya));
  }
  val ButtonGoClick(const std::string& xa, const std::string& ya, const std::string& xb,
                    const std::string& m) {
    return OutcomeValue(sheet_.ButtonGoClick({xa, ya, xb}, m));
  }
  val ButtonGraphClick() { return OutcomeValue(sheet_.ButtonGraphClick()); }
  val RadioGroupHouClick(int32_t method) {
    return OutcomeValue(sheet_.RadioGroupHouClick(method));
  }

  // The methods drawn over the picture since it was last cleared, in order: what a share link
  // replays.
  val DrawnMethods() const {
    val methods = val::array();
    for (const int32_t method : sheet_.DrawnMethods()) methods.call<void>("push", method);
    return methods;
  }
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

// The method table in its order, for 「自分の式」's switches and the analysis's lines:
// [{key, name, colour}, …].
val MethodValues() {
  val methods = val::array();
  for (const Method& method : kMethods) {
    val entry = val::object();
    entry.set("key", std::string(method.key));
    entry.set("name", std::string(method.name));
    entry.set("colour", CssColour(method.colour));
    methods.call<void>("push", entry);
  }
  return methods;
}

// The last column's colour, drawn after the methods'.
std::string TruthColour() { return CssColour(kTruthColour); }

int32_t EquationIndexOf(const std::string& text) { return EquationIndexOfText(text); }
void SetDecimalSeparator(const std::string& separator) { text::SetDecimalSeparator(separator); }

}  // namespace
}  // namespace odestep

EMSCRIPTEN_BINDINGS(odestep) {
  using odestep::PageWorksheet;
  odestep::page::RegisterSheet(emscripten::class_<PageWorksheet>("Worksheet"))
      .function("FormCreate", &PageWorksheet::FormCreate)
      .function("ComboBoxEquationChange", &PageWorksheet::ComboBoxEquationChange)
      .function("EditXAExit", &PageWorksheet::EditXAExit)
      .function("ButtonGoClick", &PageWorksheet::ButtonGoClick)
      .function("ButtonGraphClick", &PageWorksheet::ButtonGraphClick)
      .function("RadioGroupHouClick", &PageWorksheet::RadioGroupHouClick)
      .function("DrawnMethods", &PageWorksheet::DrawnMethods);
  emscripten::function("EquationItems", &odestep::EquationItemTexts);
  emscripten::function("HelpLines", &odestep::HelpLineTexts);
  emscripten::function("StartTexts", &odestep::StartTextValues);
  emscripten::function("Methods", &odestep::MethodValues);
  emscripten::function("TruthColour", &odestep::TruthColour);
  emscripten::function("EquationIndexOfText", &odestep::EquationIndexOf);
  emscripten::function("SetDecimalSeparator", &odestep::SetDecimalSeparator);
}
