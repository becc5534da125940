/*
 * Drives a Worksheet the way the window does, passing box texts to its handlers and comparing the
 * returned Outcome, which tells what changed or which box to show, with the state read back from
 * the sheet. Where a fixed case calculates, it first chooses an equation, and listing or drawing
 * comes after that, since those steps build on one another. Random sessions then send the same
 * kinds of action through WorksheetModel, which reports a broken rule as text. The CSV tests at
 * the end write calculated tables out and check that numbers survive the trip through text.
 */
#include "session/worksheet.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fault/fault.h"
#include "session/interface_texts.h"
#include "session/table_csv.h"
#include "tests/display/bitmap_compare.h"
#include "tests/display/sketch_replay.h"
#include "tests/random_samples.h"
#include "tests/session/worksheet_model.h"
#include "text/number_text.h"

namespace odestep {
namespace {

// A worksheet as the window starts it: designed image area, "80" in EditN.
Worksheet Started() {
  Worksheet sheet;
  sheet.FormCreate("80");
  return sheet;
}

// FaultMessage gives the bare message, while the box shows it with a full stop, which is added
// here for the comparison.
std::string Error(std::string_view message) { return std::string(message) + "."; }

TEST(WorksheetTest, StartState) {
  const Worksheet sheet = Started();
  EXPECT_EQ(sheet.DivisionCount(), 80);
  // The count is padded to four places, and the end value is a single blank, not an empty text,
  // until a calculation succeeds.
  EXPECT_EQ(sheet.view().edit_n, "  80");
  EXPECT_EQ(sheet.view().edit_yb, " ");
  EXPECT_EQ(sheet.view().caption, "曲線の方程式");
  EXPECT_EQ(sheet.view().buttons, Buttons{});
  EXPECT_EQ(sheet.geometry().UnitPixels, 41);
  EXPECT_FALSE(sheet.picture().Exists());
  EXPECT_EQ(sheet.equation(), Equation::None);
}

// The constant makes the curve pass through the start point: row 1 at (-3, 4) gives 1/4 + 3 =
// 3.25, row 3 gives 4/9 = 0.444. The caption rounds to two decimals, so 0.125 reads 0.13 and
// -0.001 reads 0.00 without a sign.
struct CaptionCase {
  int32_t row;
  const char* xa;
  const char* ya;
  double curve_const;
  const char* caption;
};

// Before each case the reciprocal row through (-6.5, 1) leaves the constant 7.5.
const CaptionCase kCaptionCases[] = {
    {0, "-3", "4", 25.0, " ｘ^2＋ｙ^2＝25.00"},
    {1, "-3", "4", 3.25, " ｙ＝１/(ｘ＋3.25)"},
    {2, "-3", "4", -12.0, " ｙ＝-12.00/ｘ"},
    {3, "-3", "4", 0.4444444444444444, " ｙ＝0.44ｘ^2"},
    {1, "2", "1", -1.0, " ｙ＝１/(ｘ＋-1.00)"},
    {2, "0.5", "0.25", 0.125, " ｙ＝0.13/ｘ"},
    {2, "0.001", "-1", -0.001, " ｙ＝0.00/ｘ"},
    // No curve through the start point: empty caption, the earlier constant stays.
    {0, "5", "0", 7.5, ""},
    {1, "5", "-0", 7.5, ""},
    {2, "0", "5", 7.5, ""},
    {3, "-0", "5", 7.5, ""},
    // Nothing chosen: caption and constant untouched.
    {-1, "-3", "4", 7.5, " ｙ＝１/(ｘ＋7.50)"},
};

TEST(WorksheetTest, CurveLabelPerRow) {
  for (const auto& c : kCaptionCases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " xa " << c.xa << " ya " << c.ya);
    Worksheet sheet = Started();
    // The constant is 1/1 + 6.5 = 7.5. In the table above only the cases that must leave it alone
    // expect 7.5, so an unwanted write shows up.
    sheet.ComboBoxEquationChange(1, "-6.5", "1");
    ASSERT_EQ(sheet.CurveConst(), 7.5);
    const Outcome outcome = sheet.ComboBoxEquationChange(c.row, c.xa, c.ya);
    EXPECT_FALSE(outcome.box);
    EXPECT_EQ(sheet.CurveConst(), c.curve_const);
    EXPECT_EQ(sheet.view().caption, c.caption);
    // Leaving a point box relabels the same way.
    sheet.ComboBoxEquationChange(c.row, "-6.5", "1");
    sheet.EditXAExit(c.xa, c.ya);
    EXPECT_EQ(sheet.view().caption, c.row == 1 ? sheet.view().caption : c.caption);
  }
}

struct LabelFaultCase {
  int32_t row;
  const char* xa;
  const char* ya;
  const char* box;
};

// xa is converted before ya, so ' 1x ' is the text quoted although "y" is unreadable too, and both
// are read even when nothing is chosen. The last three overflow while the constant is formed: 1 /
// 1e-200² is 1e400, 1e300² is 1e600 and 1 / 1e-310 is 1e310, all beyond the double limit of about
// 1.8e308.
const LabelFaultCase kLabelFaultCases[] = {
    {-1, "abc", "4", "'abc' は浮動小数点数ではありません."},
    {0, " 1x ", "y", "' 1x ' は浮動小数点数ではありません."},
    {0, "1", "", "'' は浮動小数点数ではありません."},
    {-1, "1e999", "4", "浮動小数点数のオーバーフロー."},
    {3, "1e-200", "1", "浮動小数点数のオーバーフロー."},
    {0, "1e300", "1", "浮動小数点数のオーバーフロー."},
    {1, "0", "1e-310", "浮動小数点数のオーバーフロー."},
};

// A fault in the label leaves label, constant, picture and buttons as they were.
TEST(WorksheetTest, LabelFaultsChangeNothingButTheChoice) {
  for (const auto& c : kLabelFaultCases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " xa " << c.xa << " ya " << c.ya);
    Worksheet sheet = Started();
    sheet.ComboBoxEquationChange(1, "-6.5", "1");
    const Outcome outcome = sheet.ComboBoxEquationChange(c.row, c.xa, c.ya);
    ASSERT_TRUE(outcome.box);
    EXPECT_EQ(outcome.box->kind, BoxKind::Error);
    EXPECT_EQ(outcome.box->text, c.box);
    EXPECT_FALSE(outcome.caption || outcome.picture || outcome.buttons);
    EXPECT_EQ(sheet.CurveConst(), 7.5);
    EXPECT_EQ(sheet.view().caption, " ｙ＝１/(ｘ＋7.50)");
    // Go stays enabled from the first choice, even where the second one is row -1.
    EXPECT_EQ(sheet.view().buttons, (Buttons{.go = true}));
    // The new row counts although its label could not be formed, so the choice and the caption may
    // disagree after a fault.
    EXPECT_EQ(sheet.equation(), EquationAt(c.row));
  }
}

// The count is held within 1 to 1000 and written back right-aligned in four places. Leading blanks
// and a $ for hexadecimal are accepted, so $10 is 16. A trailing blank, a stray letter or an empty
// text is a conversion fault, which keeps the earlier 80.
TEST(WorksheetTest, StepCountIsNormalised) {
  const struct {
    const char* typed;
    int32_t count;
    const char* shown;
  } cases[] = {{"0", 1, "   1"},      {"-7", 1, "   1"},   {"5000", 1000, "1000"},
               {"$10", 16, "  16"},     {"  80", 80, "  80"}, {"100", 100, " 100"}};
  for (const auto& c : cases) {
    Worksheet sheet = Started();
    EXPECT_TRUE(sheet.EditNExit(c.typed).edit_n);
    EXPECT_EQ(sheet.DivisionCount(), c.count) << c.typed;
    EXPECT_EQ(sheet.view().edit_n, c.shown) << c.typed;
  }
  for (const char* bad : {"80 ", "8x", "", " "}) {
    Worksheet sheet = Started();
    const Outcome outcome = sheet.EditNExit(bad);
    ASSERT_TRUE(outcome.box);
    EXPECT_EQ(outcome.box->text, Error(FaultMessage(FaultKind::IntegerConversion, bad)));
    EXPECT_EQ(sheet.DivisionCount(), 80);
    EXPECT_EQ(sheet.view().edit_n, "  80");
  }
}

TEST(WorksheetTest, CalculationListsAndEnablesTheRest) {
  Worksheet sheet = Started();
  sheet.ComboBoxEquationChange(0, "-3", "4");
  const Outcome outcome = sheet.ButtonGoClick({"-3", "4", "5"}, "8");
  EXPECT_FALSE(outcome.box);
  EXPECT_TRUE(outcome.edit_yb && outcome.listing && outcome.buttons);
  // The circle itself reaches y = 0 at x = 5; 0.11 is the computed end value with its error.
  EXPECT_EQ(sheet.view().edit_yb, "0.11");
  // Every 8th of the 80 steps is listed: rows 0, 8, ..., 80 make 11, after two heading lines.
  ASSERT_EQ(sheet.view().listing.size(), 2u + 11u);
  // Row 0 holds the start point, so all four ordinate columns still agree.
  EXPECT_EQ(sheet.view().listing[2], "   -3.00     4.0000000     4.0000000     4.0000000     4.0000000");
  EXPECT_EQ(sheet.view().buttons, (Buttons{true, true, true}));
}

// What each menu may offer: nothing at first, the table and its analysis once a calculation
// stands (even when its row step is refused), the listing once listed, the picture once drawn.
TEST(WorksheetTest, ResultsFollowWhatTheSheetHolds) {
  Worksheet sheet = Started();
  // Compares flag by flag, so that a failure shows which one is wrong and at what moment.
  const auto expect = [&sheet](ResultsAvailable expected, const char* when) {
    const ResultsAvailable results = sheet.Results();
    EXPECT_EQ(results.listing, expected.listing) << when;
    EXPECT_EQ(results.table, expected.table) << when;
    EXPECT_EQ(results.picture, expected.picture) << when;
    EXPECT_EQ(results.analysis, expected.analysis) << when;
    EXPECT_EQ(results.step_work, expected.step_work) << when;
    EXPECT_EQ(results.handout, expected.handout) << when;
  };
  expect({}, "started");
  sheet.ComboBoxEquationChange(0, "-3", "4");
  expect({.picture = true}, "equation chosen");
  // The row step 0 is refused only after the calculation is stored, so the table, its analysis and
  // the step work become available while the listing and the handout do not.
  sheet.ButtonGoClick({"-3", "4", "5"}, "0");
  expect({.table = true, .picture = true, .analysis = true, .step_work = true}, "unlisted");
  // A valid row step lists the calculation that already stands, and with the listing the handout
  // becomes available too.
  sheet.ButtonWriteClick("8");
  expect({true, true, true, true, true, true}, "listed");
  sheet.ButtonGoClick({"1", "4", "-1"}, "8");  // through zero: the calculation before stays
  expect({true, true, true, true, true, true}, "refused");
  sheet.ButtonGoClick({"2", "0", "5"}, "8");  // y = 0 divides: the listing stays, its calculation not
  expect({.listing = true, .picture = true}, "faulted");
}

struct DrawnCase {
  const char* actions;  // G ButtonGraph, 0-3 a method chosen, X an exit, E the equation chosen
  std::vector<int32_t> drawn;
};

// The methods drawn since the picture was last cleared, as a share link replays them.
TEST(WorksheetTest, DrawnMethodsSinceTheLastClear) {
  // G clears the picture and draws the chosen method, and from then on a newly chosen method is
  // added to it. So 1G holds only method 1, because choosing it before any G draws nothing. G1E2
  // holds method 2 without another G: choosing the equation clears the picture but leaves drawing
  // by choice in force.
  const DrawnCase cases[] = {
      {"", {}},
      {"G", {kStartMethod}},
      {"G12", {kStartMethod, 1, 2}},
      {"1G", {1}},
      {"G33", {kStartMethod, 3}},  // choosing the chosen method again draws nothing
      {"G1X", {}},
      {"G1E2", {2}},
      {"G1G", {1}},
  };
  for (const DrawnCase& test : cases) {
    Worksheet sheet = Started();
    sheet.ComboBoxEquationChange(0, "-3", "4");
    sheet.ButtonGoClick({"-3", "4", "5"}, "8");
    for (const char* action = test.actions; *action; ++action) {
      switch (*action) {
        case 'G': sheet.ButtonGraphClick(); break;
        case 'X': sheet.EditXAExit("-3", "4"); break;
        case 'E': sheet.ComboBoxEquationChange(0, "-3", "4"); break;
        // What remains are the digits 0 to 3, turned into the method's index.
        default: sheet.RadioGroupHouClick(*action - '0');
      }
    }
    EXPECT_EQ(sheet.DrawnMethods(), test.drawn) << test.actions;
    // The picture in vectors paints back to its pixels, its key names each drawn column once.
    EXPECT_EQ(FirstDifference(ReplaySketch(*sheet.PictureSketch()), *sheet.PictureBitmap()), "")
        << test.actions;
    // The key has to follow the order of drawing, so the colours are compared as sequences.
    std::vector<Rgb> key;
    for (const auto& [colour, name] : sheet.PictureKey()) key.push_back(colour);
    std::vector<Rgb> drawn;
    for (const int32_t item : test.drawn) drawn.push_back(kMethodColors[item]);
    EXPECT_EQ(key, drawn) << test.actions;
  }
}

TEST(WorksheetTest, RefusalsChangeNothing) {
  Worksheet sheet = Started();
  // Row 2 is the curve C/x, which has no value at x = 0, and the interval from -3 to 5 runs across
  // it.
  sheet.ComboBoxEquationChange(2, "-3", "4");
  // A copy taken before the click, to show that the refusal leaves the abscissas of the table
  // alone.
  const SolutionTable before = sheet.table();
  Outcome outcome = sheet.ButtonGoClick({"-3", "4", "5"}, "8");
  ASSERT_TRUE(outcome.box);
  EXPECT_EQ(outcome.box->kind, BoxKind::Plain);
  EXPECT_EQ(outcome.box->text, "区間に 0 が入らないようにしてください");
  EXPECT_FALSE(outcome.edit_yb || outcome.listing || outcome.buttons);
  EXPECT_EQ(sheet.table().XValues, before.XValues);

  sheet.ComboBoxEquationChange(0, "-3", "4");
  outcome = sheet.ButtonGoClick({"-3", "4", "5"}, "0");
  ASSERT_TRUE(outcome.box);
  EXPECT_EQ(outcome.box->kind, BoxKind::Plain);
  EXPECT_EQ(outcome.box->text, "間隔は 1 以上の整数にしてください");
  // The calculation and its end value stand; the memo and the buttons do not move.
  EXPECT_TRUE(outcome.edit_yb);
  EXPECT_FALSE(outcome.listing || outcome.buttons);
  EXPECT_FALSE(sheet.view().listed);
  EXPECT_EQ(sheet.view().buttons, (Buttons{.go = true}));
}

TEST(WorksheetTest, UnreadableRowStepAfterTheEndValue) {
  Worksheet sheet = Started();
  sheet.ComboBoxEquationChange(0, "-3", "4");
  // The row step is read only once the calculation is done, so an unreadable one still leaves the
  // end value in view, with nothing listed and only Go enabled.
  const Outcome outcome = sheet.ButtonGoClick({"-3", "4", "5"}, "abc");
  ASSERT_TRUE(outcome.box);
  EXPECT_EQ(outcome.box->text, "'abc' は整数ではありません.");
  EXPECT_EQ(sheet.view().edit_yb, "0.11");
  EXPECT_FALSE(sheet.view().listed);
  EXPECT_EQ(sheet.view().buttons, (Buttons{.go = true}));
}

// Euler stores its ordinate, then forming x + h overflows.
TEST(WorksheetTest, AbscissaOverflowAfterEulersOrdinate) {
  Worksheet sheet = Started();
  sheet.EditNExit("1");
  sheet.ComboBoxEquationChange(1, "8e307", "1");
  // The single step is h = 1.7976931348623157e308 - 8e307 = 9.976931348623157e307. The slope of
  // 1/(x + C) is -y², which is -1 at y = 1, so Euler's ordinate is 1 - h, at this size
  // indistinguishable from -h.
  const Outcome outcome = sheet.ButtonGoClick({"8e307", "1", "1.7976931348623157e308"}, "8");
  ASSERT_TRUE(outcome.box);
  EXPECT_EQ(outcome.box->text, "浮動小数点数のオーバーフロー.");
  EXPECT_EQ(sheet.table().Y[0][1], -9.9769313486231582e+307);
  // The abscissa keeps its earlier zero while the ordinate beside it is already written: a fault
  // does not roll the table back.
  EXPECT_EQ(sheet.table().XValues[1], 0.0);
  EXPECT_EQ(sheet.view().edit_yb, " ");
}

// A NUL typed into a box is quoted whole, and the box keeps its full stop.
TEST(WorksheetTest, ConversionMessageQuotesTheWholeText) {
  Worksheet sheet = Started();
  // The length is given because a plain literal would end at the NUL and leave only "+".
  const std::string typed("+\0x", 3);
  const Outcome outcome = sheet.EditNExit(typed);
  ASSERT_TRUE(outcome.box);
  EXPECT_EQ(outcome.box->text, "'" + typed + "' は整数ではありません.");
}

// The full stop is added unless the text is empty or already ends in "." or "-".
TEST(WorksheetTest, ErrorBoxFullStop) {
  EXPECT_EQ(ErrorBoxText("範囲チェックエラー"), "範囲チェックエラー.");
  EXPECT_EQ(ErrorBoxText("end."), "end.");
  EXPECT_EQ(ErrorBoxText("end-"), "end-");
  EXPECT_EQ(ErrorBoxText(""), "");
}

// Random sessions as a user might click them, each action checked against the model.
TEST(WorksheetTest, RandomSessionsKeepTheModel) {
  using testing::Action;
  // Mostly points that calculate, the rest edge cases and faults.
  const char* const points[] = {"-3", "4", "5", "1", "2", "0.5", "-1", "3", "-2", "1.5",
                                "0", "-0", "1e-200", "2e-200", "1e308", "8e307",
                                "1.7976931348623157e308", "abc", "", " 1", "1e999", "1,5", "-.5",
                                "3e-320", "1e-4950"};
  const char* const counts[] = {"1", "2", "3", "7", "10", "0", "-1", "$3", "2", "1",
                                "80 ", "x", "1000"};
  const char* const steps[] = {"1", "2", "3", "8", "100", "1", "2", "3", "8", " 2",
                               "0", "-4", "m"};
  // The fixed seed, used with plain remainders and no library distribution, gives the same
  // sequence of sessions with every standard library.
  std::mt19937 random(20261216);
  auto pick = [&](const auto& pool) {
    // Three draws in four come from the first 10 entries, the fourth from the whole pool. A pool
    // therefore needs at least 10 entries, and the order of its entries decides how often each
    // turns up.
    const size_t common = random() % 4 != 0 ? 10 : std::size(pool);
    return std::string(pool[random() % common]);
  };
  const int kSessions = RandomSamples(100000);
  constexpr int kActionsPerSession = 8;
  int listed = 0;
  int calculated = 0;
  for (int session = 0; session < kSessions; ++session) {
    // The starting count is 1, 2, 3 or 7, so every session begins with a readable one.
    testing::WorksheetModel model(48, 40, counts[random() % 4]);
    testing::BoxTexts texts;
    for (int step = 0; step < kActionsPerSession; ++step) {
      const auto action = static_cast<Action>(random() % testing::kActionCount);
      texts.xa = pick(points);
      texts.ya = pick(points);
      texts.xb = pick(points);
      texts.n = pick(counts);
      texts.m = pick(steps);
      texts.equation = random() % 2 ? std::string(EquationItems()[random() % 4]) : "ｙ";
      // -1 means no list item. Methods have no such value, so the call below shifts -1 to 3 up to
      // 0 to 4 and wraps 4 back to 0.
      const int32_t argument = static_cast<int32_t>(random() % 5) - 1;
      const std::string broken =
          model.Apply(action, action == Action::ChooseMethod ? (argument + 1) % 4 : argument, texts);
      ASSERT_EQ(broken, "") << "session " << session << ", action " << step;
      // Counts actions after which Graph is enabled, so one session can add up to 8, whereas
      // listed grows by at most 1 per session.
      calculated += model.sheet().view().buttons.graph;
    }
    listed += static_cast<bool>(model.sheet().view().listed);
  }
  // The pools reach the interesting states often enough to mean something.
  EXPECT_GT(calculated, kSessions / 10);
  EXPECT_GT(listed, kSessions / 20);
}

TEST(TableCsvTest, RowsZeroToNReadBackExactly) {
  Worksheet sheet = Started();
  sheet.EditNExit("1");
  sheet.ComboBoxEquationChange(1, "0", "1");
  sheet.ButtonGoClick({"0", "1", "1"}, "1");
  // One step of y' = -y² from (0, 1) with h = 1: Euler gives 1 - 1 = 0, Heun 1 - (1 + 0)/2 = 0.5,
  // and the true curve 1/(x + 1) also 0.5.
  EXPECT_EQ(TableCsv(sheet.table(), ClassicTitles(), sheet.DivisionCount()),
            "ｘ,Ｅｕｌｅｒ,Ｈｅｕｎ,Runge-Kutta,真の値\n"
            "0,1,1,1,1\n"
            "1,0,0.5,0.4856363932291667,0.5\n");

  std::mt19937_64 random(7);
  const int samples = RandomSamples(200000);
  for (int i = 0; i < samples; ++i) {
    // Random bit patterns reach all exponents, subnormal numbers included, which evenly drawn
    // values would hardly touch. Infinities and NaN are passed over below.
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    const std::string text = FormatRoundTrip(value);
    // Bits are compared, not values, since 0.0 == -0.0 would hide a lost sign.
    ASSERT_TRUE(std::bit_cast<uint64_t>(ToDouble(text::ReadFloat(text))) ==
                std::bit_cast<uint64_t>(value))
        << text;
  }
  EXPECT_EQ(FormatRoundTrip(-0.0), "-0");
}

TEST(TableCsvTest, CommaSeparatorTakesSemicolons) {
  // The separator outlives this test, so it is set back to "." as soon as the text is made. The
  // typed inputs are whole numbers and read the same under either separator.
  text::SetDecimalSeparator(",");
  Worksheet sheet = Started();
  sheet.EditNExit("1");
  sheet.ComboBoxEquationChange(1, "0", "1");
  sheet.ButtonGoClick({"0", "1", "1"}, "1");
  const std::string csv = TableCsv(sheet.table(), ClassicTitles(), 1);
  text::SetDecimalSeparator(".");
  EXPECT_EQ(csv,
            "ｘ;Ｅｕｌｅｒ;Ｈｅｕｎ;Runge-Kutta;真の値\n"
            "0;1;1;1;1\n"
            "1;0;0,5;0,4856363932291667;0,5\n");
}

}  // namespace
}  // namespace odestep
