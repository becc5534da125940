// Typed systems on the command line: the oscillator y'' = −y agrees with the classic rules
// written out and shows their orders, a system of one component is the equation itself, and
// every refusal reaches standard error with its status.

#include <gtest/gtest.h>

#include <QByteArrayList>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "display/png_file.h"
#include "session/own_worksheet.h"
#include "session/phase_plane.h"
#include "session/system_views.h"
#include "tests/cli/run_cli.h"
#include "text/number_text.h"
#include "tests/numeric/oscillator_by_hand.h"

namespace odestep {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The numbers of a line, split at blanks or the CSV's commas.
std::vector<double> Numbers(std::string line) {
  for (char& c : line) c = c == ',' ? ' ' : c;
  std::vector<double> numbers;
  std::istringstream in(line);
  for (std::string field; in >> field;) numbers.push_back(ToDouble(text::ReadFloat(field)));
  return numbers;
}

const std::string kTwoPi = "6.283185307179586";
const std::vector<std::string> kOscillator = {"--f", "y'' = -y", "--start-x", "0", "--start-y",
                                              "1; 0", "--end-x", kTwoPi, "--steps", "100"};

std::vector<std::string> With(std::vector<std::string> options,
                              std::initializer_list<std::string> more) {
  options.insert(options.end(), more);
  return options;
}

// From x = 0, (1, 0), to 2π at N = 100: every listed row of both components within the
// listing's half unit of the 7th decimal of the rules written out.
TEST(SystemSession, OscillatorListingAgreesWithTheRulesWrittenOut) {
  const Ran ran = RunCli(With(kOscillator, {"--every", "1"}));
  ASSERT_EQ(ran.status, 0) << ran.err;
  const std::vector<std::string> lines = Lines(ran.out);
  ASSERT_EQ(lines[0],
            "      ｘ  Ｅｕｌｅｒ ｙ₁  Ｅｕｌｅｒ ｙ₂    Ｈｅｕｎ ｙ₁    Ｈｅｕｎ ｙ₂ "
            "Runge-Kutta ｙ₁ Runge-Kutta ｙ₂      参照解 ｙ₁      参照解 ｙ₂");
  const long double h = std::numbers::pi_v<long double> * 2 / 100;
  for (size_t m = 0; m < std::size(kHandSteps); ++m) {
    SCOPED_TRACE(static_cast<int>(m));
    LongState y{1, 0};
    for (int32_t row = 0; row <= 100; ++row) {
      if (row > 0) y = kHandSteps[m].step(y, h);
      const std::vector<double> listed = Numbers(lines[static_cast<size_t>(row) + 2]);
      ASSERT_EQ(listed.size(), 9u) << "row " << row;
      EXPECT_NEAR(listed[1 + 2 * m], static_cast<double>(y.y1), 0.5e-7 + 1e-12) << "row " << row;
      EXPECT_NEAR(listed[2 + 2 * m], static_cast<double>(y.y2), 0.5e-7 + 1e-12) << "row " << row;
    }
  }
}

struct LastColumnsCase {
  const char* exact;
  const char* header;
};

// Each component's last column is its closed form where one is typed, else the reference the
// analysis trusts, walked over the whole system: either is the oscillator's solution to the
// digits the CSV keeps.
TEST(SystemSession, LastColumnsAreClosedFormsOrTheReference) {
  const LastColumnsCase cases[] = {
      {"", "ｘ,Heun y1,Heun y2,参照解 y1,参照解 y2"},
      {"cos(x); -sin(x)", "ｘ,Heun y1,Heun y2,真の値 y1,真の値 y2"},
      {"y0*cos(x - x0);", "ｘ,Heun y1,Heun y2,真の値 y1,参照解 y2"},
      {" ; -sin(x)", "ｘ,Heun y1,Heun y2,参照解 y1,真の値 y2"},
  };
  for (const LastColumnsCase& c : cases) {
    SCOPED_TRACE(c.exact);
    const Ran ran =
        RunCli(With(kOscillator, {"--format", "csv", "--methods", "heun", "--exact", c.exact}));
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::vector<std::string> lines = Lines(ran.out);
    ASSERT_EQ(lines.size(), 102u);
    EXPECT_EQ(lines[0], c.header);
    for (size_t row = 1; row < lines.size(); ++row) {
      const std::vector<double> values = Numbers(lines[row]);
      EXPECT_NEAR(values[3], std::cos(values[0]), 1e-13) << lines[row];
      EXPECT_NEAR(values[4], -std::sin(values[0]), 1e-13) << lines[row];
    }
  }
}

// Against cos x and −sin x, the error the largest over the components: orders near 1, 2, 4
// from N = 80 on.
TEST(SystemSession, ConvergenceShowsTheClassicOrders) {
  const Ran ran = RunCli(With(kOscillator, {"--exact", "cos(x); -sin(x)", "--convergence"}));
  ASSERT_EQ(ran.status, 0) << ran.err;
  const std::vector<std::string> lines = Lines(ran.out);
  ASSERT_EQ(lines.size(), 9u);
  const double orders[] = {1, 2, 4};
  for (size_t line = 4; line < lines.size(); ++line) {
    const std::vector<double> values = Numbers(lines[line]);
    ASSERT_EQ(values.size(), 7u) << lines[line];
    for (size_t m = 0; m < 3; ++m) EXPECT_NEAR(values[4 + m], orders[m], 0.2) << lines[line];
  }
}

struct OneComponentCase {
  const char* equation;
  const char* system;
  const char* exact;
  std::vector<std::string> points;  // start x, start y, end x, steps
};

// A system of one component gives the equation's numbers, bit for bit, by every method.
TEST(SystemSession, OneComponentIsTheEquation) {
  const OneComponentCase cases[] = {
      {"x*y + x^2 - 3", "x*y1 + x^2 - 3", "", {"-3", "4", "5", "80"}},
      {"cos(x) - y", "cos(x) - y1", "(cos(x) + sin(x))/2 + (y0 - (cos(x0) + sin(x0))/2)*exp(x0 - x)",
       {"0", "1", "10", "50"}},
      {"y*(1 - y)", "y1*(1 - y1)", "", {"0", "0.1", "8", "1000"}},
  };
  const std::string all = "euler,heun,runge,midpoint,ralston,rk38";
  for (const OneComponentCase& c : cases) {
    SCOPED_TRACE(c.equation);
    const auto run = [&](const char* f) {
      std::vector<std::string> options = {"--f", f, "--start-x", c.points[0], "--start-y",
                                          c.points[1], "--end-x", c.points[2], "--steps",
                                          c.points[3], "--format", "csv", "--methods", all};
      if (*c.exact != '\0') options.insert(options.end(), {"--exact", c.exact});
      return RunCli(options);
    };
    const Ran equation = run(c.equation);
    const Ran system = run(c.system);
    ASSERT_EQ(equation.status, 0) << equation.err;
    ASSERT_EQ(system.status, 0) << system.err;
    const std::vector<std::string> equation_lines = Lines(equation.out);
    const std::vector<std::string> system_lines = Lines(system.out);
    ASSERT_EQ(equation_lines.size(), system_lines.size());
    for (size_t row = 1; row < equation_lines.size(); ++row) {
      ASSERT_EQ(equation_lines[row], system_lines[row]) << "row " << row - 1;
    }
  }
}

// Lotka–Volterra with α = 2/3, β = 4/3, δ = γ = 1 around its centre: the saddle at the origin
// lies inside the plotted region only where the orbit comes near it, so the orbit here starts
// close to the axes.
TEST(SystemSession, EquilibriaOfLotkaVolterra) {
  const Ran ran = RunCli({"--f", "2/3*y1 - 4/3*y1*y2; y1*y2 - y2", "--start-x", "0", "--start-y",
                          "0.3; 0.2", "--end-x", "20", "--steps", "1000", "--methods", "runge",
                          "--equilibria"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "(0.0000000, 0.0000000)\t鞍点\n(1.0000000, 0.5000000)\t渦心点\n");
}

// Each method's error in a row is the largest over its components, read from the CSV of the
// same calculation.
TEST(SystemSession, ErrorsAreTheLargestOverTheComponents) {
  const std::vector<std::string> oscillator =
      With(kOscillator, {"--exact", "cos(x); -sin(x)"});
  const Ran errors = RunCli(With(oscillator, {"--errors"}));
  ASSERT_EQ(errors.status, 0) << errors.err;
  const Ran csv = RunCli(With(oscillator, {"--format", "csv"}));
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> error_lines = Lines(errors.out);
  const std::vector<std::string> csv_lines = Lines(csv.out);
  ASSERT_EQ(error_lines.size(), csv_lines.size());
  EXPECT_EQ(error_lines[0], "ｘ,Ｅｕｌｅｒの誤差,Ｈｅｕｎの誤差,Runge-Kuttaの誤差");
  for (size_t row = 1; row < csv_lines.size(); ++row) {
    const std::vector<double> y = Numbers(csv_lines[row]);  // x, three methods' y1 y2, truth
    const std::vector<double> error = Numbers(error_lines[row]);
    ASSERT_EQ(error.size(), 4u);
    for (size_t method = 0; method < 3; ++method) {
      EXPECT_EQ(error[method + 1], std::max(std::fabs(y[1 + 2 * method] - y[7]),
                                            std::fabs(y[2 + 2 * method] - y[8])))
          << "row " << row << " method " << method;
    }
  }
}

// The pendulum's energy drift: the largest per method, and the CSV's column per method.
TEST(SystemSession, InvariantDriftPerMethod) {
  const std::vector<std::string> pendulum = {"--f", "y'' = -sin(y)", "--start-x", "0",
                                             "--start-y", "0; 1", "--end-x", "67.43001419250385",
                                             "--steps", "1000", "--methods", "euler,verlet",
                                             "--invariant", "y'^2/2 - cos(y)"};
  const Ran largest = RunCli(pendulum);
  ASSERT_EQ(largest.status, 0) << largest.err;
  EXPECT_EQ(largest.out, "Euler\t2.521360E0\nStörmer–Verlet\t5.214931E-4\n");
  const Ran csv = RunCli(With(pendulum, {"--format", "csv"}));
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> lines = Lines(csv.out);
  ASSERT_EQ(lines.size(), 1002u);
  EXPECT_EQ(lines[0], "ｘ,Euler,Störmer–Verlet");
  EXPECT_EQ(lines[1], "0,0,0");
  EXPECT_EQ(Numbers(lines.back()).size(), 3u);
}

// --graph writes the picture 「自分の式」 shows and prints the listing as ever: the components
// against x, or with --plane the phase plane of the two components named, in either order, with
// its equilibria; the last columns drawn unless --methods leaves `true` out.
TEST(SystemSession, GraphIsTheWindowsPicture) {
  const OwnTexts texts{"0.6*y1 - 0.3*y1*y2; -0.8*y2 + 0.2*y1*y2", "", "0", "2; 1", "15", "300",
                       "50"};
  const std::vector<std::string> lotka = {"--f",     texts.f,  "--start-x", texts.xa,
                                          "--start-y", texts.ya, "--end-x",   texts.xb,
                                          "--steps", texts.n,  "--every",   texts.m};
  const struct {
    std::vector<std::string> more;
    std::vector<MethodId> ids;
    bool truth;
    int first, second;  // the plane's components from 0, or −1 for the components against x
  } cases[] = {
      {{}, OwnStartMethods().ids, true, -1, -1},
      {{"--methods", "euler,runge", "--plane", "2,1"}, {MethodId::kEuler, MethodId::kRunge},
       false, 1, 0},
      {{"--methods", "runge,true", "--plane", "1, 2"}, {MethodId::kRunge}, true, 0, 1},
  };
  const Ran listing = RunCli(lotka);
  ASSERT_EQ(listing.status, 0) << listing.err;
  QTemporaryDir folder;
  const std::string file = folder.filePath("system.png").toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    std::vector<std::string> arguments = lotka;
    arguments.insert(arguments.end(), c.more.begin(), c.more.end());
    arguments.insert(arguments.end(), {"--graph", file});
    const Ran ran = RunCli(arguments);
    ASSERT_EQ(ran.status, 0) << ran.err;
    if (c.more.empty()) {
      EXPECT_EQ(ran.out, listing.out);
    }

    SystemViews views;
    views.SetMarksFinder(EquilibriumMarks);
    views.ShowTruth(c.truth);
    std::vector<std::string> report;
    ASSERT_FALSE(views.Calculate(texts, ReadMethodSet(c.ids, texts, report)));
    if (c.first >= 0) {
      ASSERT_FALSE(views.ChoosePlane(c.first, c.second));
      views.ShowPlane(true);
    }
    QFile written(QString::fromStdString(file));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), PngBytes(*views.Picture()));
  }
}

struct RefusedCase {
  std::vector<std::string> arguments;
  int status;
  std::string err;
};

TEST(SystemSession, RefusalsReachStandardError) {
  const RefusedCase cases[] = {
      {{"--f", "y2; -y3", "--start-y", "1; 0"},
       cli::kRefusalStatus,
       "6 文字目: y3 はこの式では使えません（この連立方程式は 2 成分です。使える変数: x y1 y2）\n"},
      {{"--f", "y'' = -y", "--start-y", "1"},
       cli::kRefusalStatus,
       "始点のｙ座標: 2 文字目: 連立方程式は 2 成分なので、始点のｙ座標を ; で区切って 2 個書いて"
       "ください（1 個あります）\n"},
      {{"--f", "y2; -y1", "--start-y", "1; 0", "--exact", "cos(x)"},
       cli::kRefusalStatus,
       "真の解: 7 文字目: 連立方程式は 2 成分なので、真の解を ; で区切って 2 個書いてください"
       "（1 個あります）\n"},
      {{"--f", "y2; -y1", "--start-y", "1; 0", "--exact", "cos(x); -sin(y)"},
       cli::kRefusalStatus,
       "真の解: 14 文字目: y はこの式では使えません（使える変数: x x0 y0）\n"},
      {{"--f", "y2; 1/(x - 1)", "--start-y", "1; 0", "--steps", "2", "--end-x", "2",
        "--start-x", "0"},
       cli::kFaultStatus, "0 による浮動小数点数除算.\n"},
      {{"--f", "y2; -y1", "--start-y", "1; a"}, cli::kFaultStatus, ""},
      {{"--f", "y2; -y1 + x", "--start-y", "1; 0", "--equilibria"},
       cli::kRefusalStatus,
       "平衡点は x を含まない式にだけ求められます（x を含む場は x とともに変わります）\n"},
      {{"--f", "y2; y3; -y1", "--start-y", "1; 0; 0", "--equilibria"},
       cli::kRefusalStatus,
       "平衡点は 2 成分の連立方程式（または 2 階の方程式）にだけ求められます\n"},
      {{"--f", "-y", "--start-y", "1", "--equilibria"},
       cli::kRefusalStatus,
       "平衡点は 2 成分の連立方程式（または 2 階の方程式）にだけ求められます\n"},
      {{"--f", "y2; -y1", "--start-y", "1; 0", "--methods", "verlet"},
       cli::kRefusalStatus,
       "シンプレクティック Euler 法と Störmer–Verlet 法は、y' を含まない 2 階の方程式 "
       "y'' = f(x, y) にだけ使えます\n"},
      {{"--f", "-y", "--start-y", "1", "--methods", "symplectic-euler"},
       cli::kRefusalStatus,
       "シンプレクティック Euler 法と Störmer–Verlet 法は、y' を含まない 2 階の方程式 "
       "y'' = f(x, y) にだけ使えます\n"},
      {{"--f", "y'' = -y", "--start-y", "1; 0", "--invariant", "y'' + 1"},
       cli::kRefusalStatus,
       "保存量: 1 文字目: 'y''' という名前はありません（使える名前: x y y' pi e sqrt exp ln log10 sin "
       "cos tan atan abs）\n"},
      {{"--f", "-y", "--start-y", "1", "--invariant", "y"},
       cli::kUsageStatus,
       "odestep: --invariant は --f の連立方程式か 2 階の方程式と共に使ってください\n詳しくは "
       "odestep --help を見てください。\n"},
      {{"--f", "y2; -y1", "--start-y", "1; 0", "--step", "1"},
       cli::kUsageStatus,
       "odestep: --step は連立方程式と 2 階の方程式にはまだ使えません\n詳しくは odestep --help "
       "を見てください。\n"},
      {{"--f", "y2; -y1", "--start-y", "1; 0", "--graph", "/nonexistent/a.png"},
       cli::kFaultStatus,
       "odestep: '/nonexistent/a.png' に画像を書けません: No such file or directory\n"},
      {{"--f", "y2; -y1", "--start-y", "1; 0", "--graph", "a.png", "--plane", "1,3"},
       cli::kRefusalStatus, "この連立方程式にその成分はありません\n"},
      {{"--f", "y2; -y1", "--start-y", "1; 0", "--graph", "a.png", "--plane", "2,2"},
       cli::kRefusalStatus, "相平面には異なる二つの成分を選んでください\n"},
      {{"--f", "y2; -y1", "--start-y", "1; 0", "--graph", "a.png", "--plane", "1"},
       cli::kUsageStatus,
       "odestep: --plane には成分の番号を二つ、コンマで区切って書いてください: '1'\n詳しくは "
       "odestep --help を見てください。\n"},
      {{"--f", "y2; -y1", "--start-y", "1; 0", "--graph", "a.png", "--plane", "0,1"},
       cli::kUsageStatus,
       "odestep: --plane は 1 から 4 までの成分の番号にしてください: '0'\n詳しくは "
       "odestep --help を見てください。\n"},
      {{"--f", "y2; -y1", "--start-y", "1; 0", "--plane", "1,2"},
       cli::kUsageStatus,
       "odestep: --plane は --f の連立方程式か 2 階の方程式と、--graph と共に使ってください\n"
       "詳しくは odestep --help を見てください。\n"},
      {{"--f", "-y", "--start-y", "1", "--graph", "a.png", "--plane", "1,2"},
       cli::kUsageStatus,
       "odestep: --plane は --f の連立方程式か 2 階の方程式と、--graph と共に使ってください\n"
       "詳しくは odestep --help を見てください。\n"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.arguments[1] + " " + c.arguments[3]);
    const Ran ran = RunCli(c.arguments);
    EXPECT_EQ(ran.status, c.status);
    EXPECT_EQ(ran.out, "");
    if (!c.err.empty()) {
      EXPECT_EQ(ran.err, c.err);
    }
    EXPECT_FALSE(ran.err.empty());
  }
}

}  // namespace
}  // namespace odestep
