#include "session/own_worksheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "display/listing_lines.h"
#include "fault/fault.h"
#include "session/table_csv.h"
#include "tests/display/bitmap_compare.h"
#include "tests/display/sketch_replay.h"
#include "text/number_text.h"

namespace odestep {
namespace {

OwnTexts Texts(std::string f, std::string exact, std::string n = "10", std::string m = "2") {
  return {std::move(f), std::move(exact), "0", "1", "1", std::move(n), std::move(m)};
}

TEST(OwnWorksheetTest, StartState) {
  const OwnWorksheet sheet;
  EXPECT_EQ(sheet.view().edit_n, "  80");
  EXPECT_EQ(sheet.view().buttons, Buttons{.go = true});
  EXPECT_FALSE(sheet.LastCalculation());
  EXPECT_EQ(sheet.PictureBitmap(), nullptr);
  EXPECT_TRUE(OwnStartTexts().f.empty());
  EXPECT_TRUE(OwnStartTexts().exact.empty());
}

enum class Box_ { None, Plain, Error };

struct ExitCase {
  const char* name;
  Outcome (*leave)(OwnWorksheet&);
  Box_ box;
  const char* text;    // the box's text, or EditN's when there is no box
};

const ExitCase kExitCases[] = {
    {"f typed well", [](OwnWorksheet& s) { return s.EditFExit("sin(x)*y"); }, Box_::None, ""},
    {"f not yet typed", [](OwnWorksheet& s) { return s.EditFExit(" "); }, Box_::None, ""},
    {"f with an implicit product", [](OwnWorksheet& s) { return s.EditFExit("2x"); }, Box_::Plain,
     "2 文字目: 2 と x の間に演算子がありません（掛け算は 2*x と書きます）"},
    {"closed form blank", [](OwnWorksheet& s) { return s.EditExactExit(""); }, Box_::None, ""},
    {"closed form unclosed", [](OwnWorksheet& s) { return s.EditExactExit("(x"); }, Box_::Plain,
     "真の解: 3 文字目: ) がありません"},
    {"closed form using y", [](OwnWorksheet& s) { return s.EditExactExit("y"); }, Box_::Plain,
     nullptr},
    {"point", [](OwnWorksheet& s) { return s.EditPointExit("1.5"); }, Box_::None, ""},
    {"point unreadable", [](OwnWorksheet& s) { return s.EditPointExit("1,5"); }, Box_::Error,
     "'1,5' は浮動小数点数ではありません."},
    {"N below 1", [](OwnWorksheet& s) { return s.EditNExit("0"); }, Box_::None, "   1"},
    {"N above 1000", [](OwnWorksheet& s) { return s.EditNExit("5000"); }, Box_::None, "1000"},
    {"N unreadable", [](OwnWorksheet& s) { return s.EditNExit("1e3"); }, Box_::Error,
     "'1e3' は整数ではありません."},
};

TEST(OwnWorksheetTest, LeavingABox) {
  for (const ExitCase& c : kExitCases) {
    SCOPED_TRACE(c.name);
    OwnWorksheet sheet;
    const Outcome outcome = c.leave(sheet);
    switch (c.box) {
      case Box_::None:
        EXPECT_FALSE(outcome.box);
        if (outcome.edit_n) {
          EXPECT_EQ(*outcome.edit_n, c.text);
        }
        break;
      case Box_::Plain:
      case Box_::Error:
        ASSERT_TRUE(outcome.box);
        EXPECT_EQ(outcome.box->kind, c.box == Box_::Plain ? BoxKind::Plain : BoxKind::Error);
        if (c.text != nullptr) {
          EXPECT_EQ(outcome.box->text, c.text);
        }
        break;
    }
    EXPECT_FALSE(sheet.LastCalculation());
  }
}

TEST(OwnWorksheetTest, CalculationListsInTheMainFormat) {
  OwnWorksheet sheet;
  const Outcome outcome = sheet.ButtonGoClick(Texts("x + y", "(x0 + y0 + 1)*exp(x - x0) - x - 1"));
  ASSERT_FALSE(outcome.box) << outcome.box->text;
  ASSERT_TRUE(sheet.LastCalculation());
  EXPECT_EQ(sheet.LastCalculation()->n, 10);
  EXPECT_EQ(sheet.LastCalculation()->equation, Equation::None);
  EXPECT_EQ(sheet.view().edit_n, "  10");
  EXPECT_EQ(sheet.view().edit_yb, "3.44");  // e·2 − 2 by Runge–Kutta at h = 0.1
  EXPECT_EQ(sheet.view().listing, ListingLines(sheet.table(), ClassicTitles(), 10, 2));
  EXPECT_EQ(sheet.view().buttons, (Buttons{.go = true, .write = true, .graph = true}));
  EXPECT_EQ(sheet.Listed().row_step, 2);

  // Without a closed form the last column holds the reference solution, and says so.
  sheet.ButtonGoClick(Texts("x + y", ""));
  ASSERT_EQ(sheet.view().listing.size(), 2u + 6u + 2u);
  EXPECT_EQ(sheet.view().listing[0], ListingHeader({"Ｅｕｌｅｒ", "Ｈｅｕｎ", "Runge-Kutta", "参照解"}));
  EXPECT_EQ(sheet.view().listing[0].substr(sheet.view().listing[0].size() - 9), "参照解");
  EXPECT_EQ(text::DisplayWidth(sheet.view().listing[0]), text::DisplayWidth(ListingHeader(ClassicTitles())));
  EXPECT_TRUE(sheet.CalculationCsv()->starts_with("ｘ,Ｅｕｌｅｒ,Ｈｅｕｎ,Runge-Kutta,参照解\n"));
  // Then how far the reference may be off: the largest estimate of any row.
  SolutionColumn estimates{};
  const auto scratch = std::make_unique<SolutionTable>();
  RunOwnCalculation(ParseOwnEquation("x + y", ""), MethodSet(), 10, 0, 1, 1, *scratch,
                    &estimates);
  EXPECT_GT(estimates[10], 0.0);
  const double largest = *std::max_element(estimates.begin(), estimates.begin() + 11);
  EXPECT_EQ(sheet.view().listing.back(), text::Format(kReferenceEstimateFormat, {largest}));
  EXPECT_TRUE(sheet.view().listing.back().starts_with("参照解の誤差の見積り"));

  // The listing again, every row now; an earlier N typed since does not change its rows.
  sheet.EditNExit("30");
  const Outcome again = sheet.ButtonWriteClick("1");
  ASSERT_TRUE(again.listing);
  EXPECT_EQ(again.listing->size(), 2u + 11u + 2u);
}

// The picture follows the calculation and every switch, drawn at the size the face reported.
TEST(OwnWorksheetTest, PictureFollowsTheSwitches) {
  OwnWorksheet sheet;
  sheet.SetImageSize(300, 200);
  ASSERT_EQ(sheet.PictureBitmap(), nullptr);
  EXPECT_FALSE(sheet.ShowDirectionField(false).picture);  // nothing to draw yet
  sheet.ShowDirectionField(true);
  ASSERT_TRUE(sheet.ButtonGoClick(Texts("cos(x) - y", "")).picture);
  ASSERT_NE(sheet.PictureBitmap(), nullptr);
  EXPECT_EQ(sheet.PictureBitmap()->width, 300);
  EXPECT_EQ(sheet.PictureBitmap()->height, 200);
  const Bitmap all = *sheet.PictureBitmap();
  ASSERT_TRUE(sheet.ShowDirectionField(false).picture);
  const Bitmap no_field = *sheet.PictureBitmap();
  EXPECT_NE(no_field, all);
  ASSERT_TRUE(sheet.ShowTruth(false).picture);
  EXPECT_FALSE(sheet.TruthShown());
  EXPECT_NE(*sheet.PictureBitmap(), no_field);
  sheet.ShowTruth(true);
  sheet.ShowDirectionField(true);
  EXPECT_EQ(*sheet.PictureBitmap(), all);
}

// The picture in vectors paints back to its pixels after each switch; its key names the
// columns drawn, the last column only while it is shown.
TEST(OwnWorksheetTest, SketchAndKeyFollowThePicture) {
  OwnWorksheet sheet;
  EXPECT_EQ(sheet.PictureSketch(), nullptr);
  EXPECT_TRUE(sheet.PictureKey().empty());
  sheet.ButtonGoClick(Texts("cos(x) - y", ""));
  const struct {
    bool truth;
    bool field;
  } cases[] = {{true, true}, {false, true}, {true, false}};
  for (const auto& test : cases) {
    sheet.ShowTruth(test.truth);
    sheet.ShowDirectionField(test.field);
    EXPECT_EQ(FirstDifference(ReplaySketch(*sheet.PictureSketch()), *sheet.PictureBitmap()), "");
    ColourKey expected;
    for (const MethodId method : kClassicMethods) {
      expected.emplace_back(MethodOf(method).colour, std::string(MethodOf(method).legend));
    }
    if (test.truth) expected.emplace_back(kTruthColour, "参照解");
    EXPECT_EQ(sheet.PictureKey(), expected) << test.truth << test.field;
  }
}

struct RefusalCase {
  const char* name;
  OwnTexts texts;
  BoxKind kind;
  std::string text;
  // The last calculation's N afterwards, 0 for none: a refused text leaves the one before (N 4),
  // a refused row step comes after the calculation, a fault part-way leaves none.
  int32_t n_after;
};

TEST(OwnWorksheetTest, RefusalsAndFaultsKeepTheLastCalculation) {
  const RefusalCase cases[] = {
      {"f refused", Texts("x + ", ""), BoxKind::Plain,
       "5 文字目: 数、変数、関数または ( がありません", 4},
      {"closed form refused", Texts("x", "x0 +* 1"), BoxKind::Plain,
       "真の解: 5 文字目: 数、変数、関数または ( がありません", 4},
      {"row step below 1", Texts("x", "", "10", "0"), BoxKind::Plain,
       std::string(RefusalMessage(Refusal::RowStepBelowOne)), 10},
      {"f divides by zero", Texts("1/(x - 0.5)", ""), BoxKind::Error,
       ErrorBoxText(FaultMessage(FaultKind::DivisionByZero)), 0},
      {"closed form outside its domain", Texts("y", "ln(x - 0.5)"), BoxKind::Error,
       ErrorBoxText(FaultMessage(FaultKind::LogarithmOfNonPositive)), 0},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    OwnWorksheet sheet;
    sheet.ButtonGoClick(Texts("y", "", "4", "1"));
    const std::vector<std::string> listing = sheet.view().listing;
    const Outcome outcome = sheet.ButtonGoClick(c.texts);
    ASSERT_TRUE(outcome.box);
    EXPECT_EQ(outcome.box->kind, c.kind);
    EXPECT_EQ(outcome.box->text, c.text);
    EXPECT_FALSE(outcome.listing);
    EXPECT_EQ(sheet.view().listing, listing);
    EXPECT_EQ(sheet.LastCalculation() ? sheet.LastCalculation()->n : 0, c.n_after);
  }
}

// Each textbook example's closed form is the solution of its f through its start point: the
// Runge–Kutta column meets it at the end.
TEST(OwnWorksheetTest, ExamplesCarryTheirSolutions) {
  for (const OwnExample& example : OwnExamples()) {
    SCOPED_TRACE(example.menu_text);
    OwnWorksheet sheet;
    const Outcome outcome = sheet.ButtonGoClick(example.texts);
    ASSERT_FALSE(outcome.box) << outcome.box->text;
    const auto n = static_cast<size_t>(sheet.LastCalculation()->n);
    const double exact = sheet.table().YTrue[n];
    EXPECT_NEAR(sheet.table().Y[2][n], exact, 1e-4 * std::max(1.0, std::fabs(exact)));
  }
}

}  // namespace
}  // namespace odestep

namespace odestep {
namespace {

constexpr const char* kClassicTableau = "0 |\n1/2 | 1/2\n1/2 | 0 1/2\n1 | 0 0 1\n| 1/6 1/3 1/3 1/6";

OwnTexts CosMinusY(std::string tableau) {
  OwnTexts texts = {"cos(x) - y", "", "0", "1", "10", "50", "5"};
  texts.tableau = std::move(tableau);
  return texts;
}

// The classic fourth-order tableau typed as 自分の表 has order 4, and its column agrees with
// Runge–Kutta's to the listing's seven decimals.
TEST(OwnTableauTest, TheClassicTableauIsRungeKutta) {
  OwnWorksheet sheet;
  ASSERT_FALSE(sheet.ChooseMethod(MethodId::kOwn, true).box);
  const Outcome outcome = sheet.ButtonGoClick(CosMinusY(kClassicTableau));
  ASSERT_FALSE(outcome.box) << outcome.box->text;
  EXPECT_EQ(sheet.TableauReport().back(), "この表の次数: 4");
  const CalculationInputs& last = *sheet.LastCalculation();
  ASSERT_EQ(last.methods.ids.back(), MethodId::kOwn);
  const SolutionTable& table = sheet.table();
  for (int32_t row = 0; row <= last.n; ++row) {
    EXPECT_EQ(text::Format("%14.7f", {table.Y[2][static_cast<size_t>(row)]}),
              text::Format("%14.7f", {table.Y[3][static_cast<size_t>(row)]}))
        << "row " << row;
  }
  EXPECT_NE(sheet.view().listing[0].find("自分の表"), std::string::npos);
}

// A tableau of order 2 but not 3 says so and names the conditions it fails; one that cannot be
// read is refused with its row and entry, and the last calculation stays as it was.
TEST(OwnTableauTest, ReportAndRefusal) {
  OwnWorksheet sheet;
  sheet.ChooseMethod(MethodId::kOwn, true);
  ASSERT_FALSE(sheet.ButtonGoClick(CosMinusY("0 |\n1 | 1\n| 1/2 1/2")).box);
  const std::vector<std::string>& report = sheet.TableauReport();
  EXPECT_EQ(report.back(), "この表の次数: 2");
  EXPECT_NE(std::find(report.begin(), report.end(), "次数 3: Σ bᵢcᵢ² = 1/2（1/3 が必要）"),
            report.end());
  const std::vector<std::string> listing = sheet.view().listing;

  const Outcome refused = sheet.ButtonGoClick(CosMinusY("0 |\n1/2 | (1\n| 0 1"));
  ASSERT_TRUE(refused.box);
  EXPECT_EQ(refused.box->kind, BoxKind::Plain);
  EXPECT_TRUE(refused.box->text.starts_with("2 行目の a₂₁: ")) << refused.box->text;
  EXPECT_FALSE(refused.listing);
  EXPECT_EQ(sheet.view().listing, listing);
  EXPECT_TRUE(sheet.LastCalculation());
}

// Choosing 自分の表 with a calculation on show reads its box: a text that cannot be read is
// refused, and the choice, the listing and the report stay as they were until one can be.
TEST(OwnTableauTest, ASwitchRefusedByItsTableauTakesNoChoice) {
  OwnWorksheet sheet;
  ASSERT_FALSE(sheet.ButtonGoClick(CosMinusY("")).box);
  const std::vector<MethodId> chosen = sheet.ChosenMethods();
  const std::vector<std::string> listing = sheet.view().listing;

  const Outcome refused = sheet.ChooseMethod(MethodId::kOwn, true, "0 |\n1/2 | (1\n| 0 1");
  ASSERT_TRUE(refused.box);
  EXPECT_TRUE(refused.box->text.starts_with("2 行目の a₂₁: ")) << refused.box->text;
  EXPECT_EQ(sheet.ChosenMethods(), chosen);
  EXPECT_FALSE(refused.listing);
  EXPECT_EQ(sheet.view().listing, listing);
  EXPECT_TRUE(sheet.TableauReport().empty());

  ASSERT_FALSE(sheet.ChooseMethod(MethodId::kOwn, true, "0 |\n1 | 1\n| 1/2 1/2").box);
  EXPECT_EQ(sheet.ChosenMethods().back(), MethodId::kOwn);
  EXPECT_EQ(sheet.TableauReport().back(), "この表の次数: 2");
  EXPECT_NE(sheet.view().listing[0].find("自分の表"), std::string::npos);
}

}  // namespace
}  // namespace odestep

namespace odestep {
namespace {

// A first calculation with the row step 0: refused before anything is listed, so the listing's
// result stays off and only 計算 is on, while the table's and the analysis's are there.
TEST(OwnWorksheetTest, RowStepZeroOnAFreshSheet) {
  OwnWorksheet sheet;
  const Outcome outcome = sheet.ButtonGoClick({"x + y", "", "0", "1", "1", "10", "0"});
  ASSERT_TRUE(outcome.box);
  EXPECT_EQ(outcome.box->kind, BoxKind::Plain);
  EXPECT_FALSE(outcome.listing);
  EXPECT_EQ(sheet.view().buttons, Buttons{.go = true});
  const ResultsAvailable results = sheet.Results();
  EXPECT_FALSE(results.listing);
  EXPECT_TRUE(results.table);
  EXPECT_TRUE(results.analysis);
}

}  // namespace
}  // namespace odestep
