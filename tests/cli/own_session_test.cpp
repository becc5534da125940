// `odestep --f …` against the window 「自分の式」's session: the same texts typed into its boxes
// give the same listing and end value, the same CSV, the same step work, the same picture and
// the same refusal, byte for byte.

#include <gtest/gtest.h>

#include <QByteArrayList>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/step_work.h"
#include "cli/command_line.h"
#include "display/png_file.h"
#include "session/own_worksheet.h"
#include "tests/cli/run_cli.h"

namespace odestep {
namespace {

// The boxes' texts as options; a blank closed form is left out.
std::vector<std::string> Options(const OwnTexts& t) {
  std::vector<std::string> options = {"--f", t.f};
  if (!t.exact.empty()) options.insert(options.end(), {"--exact", t.exact});
  options.insert(options.end(), {"--start-x", t.xa, "--start-y", t.ya, "--end-x", t.xb,
                                 "--steps", t.n, "--every", t.m});
  return options;
}

std::vector<std::string> With(std::vector<std::string> options,
                              std::initializer_list<std::string> more) {
  options.insert(options.end(), more);
  return options;
}

const OwnTexts kSessions[] = {
    {"cos(x) - y", "", "0", "1", "10", "50", "5"},
    {"x + y", "(x0 + y0 + 1)*exp(x - x0) - x - 1", "0", "1", "1", "10", "1"},
    {"ｙ×（１−ｙ）", "", "-2", "0.25", "3", "1000", "100"},
    {"-2*x*y", "y0*exp(x0^2 - x^2)", "2", "0.5", "-2", "7", "3"},
};

class OwnSessionTest : public ::testing::TestWithParam<OwnTexts> {};

TEST_P(OwnSessionTest, PrintsWhatTheWindowShows) {
  const OwnTexts& texts = GetParam();
  OwnWorksheet sheet;
  ASSERT_FALSE(sheet.ButtonGoClick(texts).box);

  std::string listing;
  for (const std::string& line : sheet.view().listing) listing += line + '\n';
  const Ran text = RunCli(Options(texts));
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.out, listing + sheet.view().edit_yb + '\n');

  const Ran csv = RunCli(With(Options(texts), {"--format", "csv"}));
  EXPECT_EQ(csv.out, *sheet.CalculationCsv());

  const int32_t row = sheet.LastCalculation()->n / 2;
  const Ran step = RunCli(With(Options(texts), {"--step", std::to_string(row)}));
  EXPECT_EQ(step.out, analysis::StepWorkText(analysis::WorkOfStep(*sheet.LastCalculation(), row),
                                             analysis::Digits::kSeven));

  QTemporaryDir folder;
  const std::string file = folder.filePath("own.png").toStdString();
  const Ran graph = RunCli(With(Options(texts), {"--graph", file, "--methods", "runge,true"}));
  EXPECT_EQ(graph.status, 0) << graph.err;
  // --methods names the columns: Runge–Kutta alone, the last column drawn too.
  sheet.ChooseMethods({MethodId::kRunge});
  sheet.ShowTruth(true);
  QFile written(QString::fromStdString(file));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll().toStdString(), PngBytes(*sheet.PictureBitmap()));
}

// --methods names the typed equation's columns from the method table, in the order given; the
// main window's session keeps its three.
TEST(OwnMethodsTest, MethodsChooseTheColumns) {
  const std::vector<std::string> typed = {"--f", "cos(x) - y", "--start-x", "0", "--start-y",
                                          "1", "--end-x", "2", "--steps", "4"};
  const Ran csv = RunCli(With(typed, {"--methods", "kutta3,midpoint,runge", "--format", "csv"}));
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_TRUE(csv.out.starts_with("ｘ,Kutta 3次,中点法,Runge-Kutta,参照解\n")) << csv.out;

  OwnWorksheet sheet;
  ASSERT_FALSE(sheet.ChooseMethods({MethodId::kKutta3, MethodId::kMidpoint, MethodId::kRunge}).box);
  ASSERT_FALSE(sheet.ButtonGoClick({"cos(x) - y", "", "0", "1", "2", "4", "1"}).box);
  EXPECT_EQ(csv.out, *sheet.CalculationCsv());

  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  } refused[] = {
      {With(typed, {"--methods", "heun,rk4"}), 64,
       "odestep: --methods の解法は euler、heun、runge、midpoint、ralston、kutta3、rk38、"
       "symplectic-euler、verlet、own、heun-euler、bs23、dopri5、true のいずれかです: 'rk4'\n"},
      {{"--equation", "1", "--graph", "/dev/null", "--methods", "midpoint"}, 64,
       "odestep: --methods の解法は euler、heun、runge、true のいずれかです: 'midpoint'\n"},
      {With(typed, {"--methods", "euler,heun,runge,midpoint,ralston,kutta3,own"}), 2,
       "一度に選べる解法は 6 つまでです\n"},
  };
  for (const auto& c : refused) {
    const Ran ran = RunCli(c.arguments);
    EXPECT_EQ(ran.status, c.status);
    EXPECT_TRUE(ran.err.starts_with(c.err)) << ran.err;
  }
}

// --order-conditions prints the tableau's report, a line a condition, then its order; --tableau
// gives the column 自分の表.
TEST(OwnMethodsTest, TheOwnTableau) {
  const std::string classic = "0 |; 1/2 | 1/2; 1/2 | 0 1/2; 1 | 0 0 1; | 1/6 1/3 1/3 1/6";
  const Ran report = RunCli({"--order-conditions", classic});
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(std::count(report.out.begin(), report.out.end(), '\n'), 18);
  EXPECT_TRUE(report.out.ends_with("この表の次数: 4\n")) << report.out;

  const Ran unreadable = RunCli({"--order-conditions", "0 |; 1/2 | 1/2 1; | 0 1"});
  EXPECT_EQ(unreadable.status, 2);
  EXPECT_TRUE(unreadable.err.starts_with("2 行目")) << unreadable.err;
  EXPECT_EQ(RunCli({"--order-conditions", classic, "--steps", "3"}).status, 64);

  const Ran own = RunCli({"--f", "cos(x) - y", "--start-x", "0", "--start-y", "1", "--end-x",
                          "2", "--steps", "4", "--methods", "runge,own", "--tableau", classic});
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_NE(own.out.find("Runge-Kutta      自分の表        参照解"), std::string::npos) << own.out;
}

INSTANTIATE_TEST_SUITE_P(Sessions, OwnSessionTest, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<OwnTexts>& info) {
                           return "Session" + std::to_string(info.index);
                         });

// A text the parser refuses: status 2, the window's box on standard error, nothing printed.
TEST(OwnSessionRefusal, SaysWhereTheTextGoesWrong) {
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--f", "2x"}, "2 文字目: 2 と x の間に演算子がありません（掛け算は 2*x と書きます）\n"},
      {{"--f", "y", "--exact", "exp(x"}, "真の解: 6 文字目: ) がありません\n"},
      {{"--f", "sin(x", "--errors"}, "6 文字目: ) がありません\n"},
      // A byte-order mark is a character the text cannot use, not a blank to drop.
      {{"--f", "y", "--exact", "\uFEFF"}, "真の解: 1 文字目: '\uFEFF' は式に使えない文字です\n"},
  };
  for (const auto& c : cases) {
    const Ran ran = RunCli(c.arguments);
    EXPECT_EQ(ran.status, cli::kRefusalStatus) << c.err;
    EXPECT_EQ(ran.err, c.err);
    EXPECT_EQ(ran.out, "");
  }
}

}  // namespace
}  // namespace odestep
