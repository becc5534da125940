// Writes the page from its template when the site is built: each {{name}} in index.html becomes
// the core's text of that name, so that a text the core holds for every face stands in one place
// and the page shows it from its first paint. Run by Node.js (CMakeLists.txt):
//
//     node page_texts.js TEMPLATE PAGE
//
// A name it does not know, or a template it cannot read, ends it with a message and status 1.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "session/handout_texts.h"
#include "session/own_equation.h"
#include "session/own_worksheet.h"
#include "session/stiffness.h"

namespace {

using odestep::kHandoutTexts;
using odestep::kOwnWindowTexts;
using odestep::kStabilityWindowTexts;

// The window 「自分の式」's texts, the last column's title when it is the reference solution, the
// window 安定領域's, and the print view's entries and the exercise sheet's form.
constexpr std::pair<std::string_view, std::string_view> kTexts[] = {
    {"own.title", kOwnWindowTexts.title},
    {"own.f_label", kOwnWindowTexts.f_label},
    {"own.exact_label", kOwnWindowTexts.exact_label},
    {"own.exact_hint", kOwnWindowTexts.exact_hint},
    {"own.start_label", kOwnWindowTexts.start_label},
    {"own.end_label", kOwnWindowTexts.end_label},
    {"own.n_label", kOwnWindowTexts.n_label},
    {"own.m_label", kOwnWindowTexts.m_label},
    {"own.go", kOwnWindowTexts.go},
    {"own.write", kOwnWindowTexts.write},
    {"own.field", kOwnWindowTexts.field},
    {"own.examples", kOwnWindowTexts.examples},
    {"own.clear", kOwnWindowTexts.clear},
    {"own.tableau_label", kOwnWindowTexts.tableau_label},
    {"own.tableau_hint", kOwnWindowTexts.tableau_hint},
    {"own.tableau_report", kOwnWindowTexts.tableau_report},
    {"own.reference", odestep::kReferenceTitle},
    {"own.components", kOwnWindowTexts.components},
    {"own.plane", kOwnWindowTexts.plane},
    {"own.plane_axes", kOwnWindowTexts.plane_axes},
    {"own.clear_trajectories", kOwnWindowTexts.clear_trajectories},
    {"stability.title", kStabilityWindowTexts.title},
    {"stability.key_title", kStabilityWindowTexts.key_title},
    {"stability.legend", kStabilityWindowTexts.legend},
    {"own.rtol_label", kOwnWindowTexts.rtol_label},
    {"own.atol_label", kOwnWindowTexts.atol_label},
    {"handout.print", kHandoutTexts.print_entry},
    {"handout.exercises", kHandoutTexts.exercises_entry},
    {"handout.sheet_title", kHandoutTexts.sheet_title},
    {"handout.count_label", kHandoutTexts.count_label},
    {"handout.seed_label", kHandoutTexts.seed_label},
    {"handout.method_label", kHandoutTexts.method_label},
    {"handout.make_sheet", kHandoutTexts.make_sheet},
};

constexpr std::string_view kOpen = "{{";
constexpr std::string_view kClose = "}}";

// The text as it may stand in an element or a quoted attribute.
std::string Escaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

bool TextOf(std::string_view name, std::string& text) {
  for (const auto& [known, value] : kTexts) {
    if (known == name) {
      text = Escaped(value);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: page_texts TEMPLATE PAGE\n";
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in.is_open()) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  const std::string page_template{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  std::string page;
  size_t at = 0;
  for (size_t open; (open = page_template.find(kOpen, at)) != std::string::npos;) {
    const size_t close = page_template.find(kClose, open);
    const std::string_view name =
        std::string_view(page_template).substr(open + kOpen.size(), close - open - kOpen.size());
    std::string text;
    if (close == std::string::npos || !TextOf(name, text)) {
      std::cerr << argv[1] << ": no text is called " << name.substr(0, 40) << "\n";
      return 1;
    }
    page.append(page_template, at, open - at).append(text);
    at = close + kClose.size();
  }
  page.append(page_template, at);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << page;
  out.close();
  if (!out) {
    std::remove(argv[2]);
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
