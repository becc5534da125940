// Stiffness on the command line: --stability prints each chosen method's interval and the run's
// range of h·λ, the listing ends with the line for a method that h·λ takes out of its region,
// the implicit methods run a typed system too, and what they cannot do is refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "cli/command_line.h"
#include "display/png_file.h"
#include "session/own_worksheet.h"
#include "session/stiffness.h"
#include "tests/cli/run_cli.h"

namespace odestep {
namespace {

// y' = −50(y − cos x) from (0, 0) to 1, as the first stiff example.
std::vector<std::string> Relaxation(const char* steps, std::initializer_list<std::string> more) {
  std::vector<std::string> options = {
      "--f", "-50*(y - cos(x))", "--exact",
      "(2500*cos(x) + 50*sin(x))/2501 + (y0 - (2500*cos(x0) + 50*sin(x0))/2501)*exp(-50*(x - x0))",
      "--start-x", "0", "--start-y", "0", "--end-x", "1", "--steps", steps, "--every", "5"};
  options.insert(options.end(), more);
  return options;
}

TEST(StabilityCli, PrintsEachIntervalAndTheRangeOfHLambda) {
  const Ran ran = RunCli(Relaxation(
      "20", {"--methods", "euler,heun,runge,kutta3,backward-euler,trapezoid", "--stability"}));
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out,
            "euler\t-2.000000000\n"
            "heun\t-2.000000000\n"
            "runge\t-2.785293563\n"
            "kutta3\t-2.512745327\n"
            "backward-euler\t-inf\n"
            "trapezoid\t-inf\n"
            "hλ\t-2.500000000\t-2.500000000\n");
  EXPECT_EQ(ran.err, "");
}

// With --graph the picture 安定領域 shows of the same session is saved, and the lines printed
// stay; a system has no picture yet.
TEST(StabilityCli, GraphSavesTheWindowsPicture) {
  QTemporaryDir folder;
  const std::string file = folder.filePath("stability.png").toStdString();
  const Ran printed = RunCli(Relaxation("20", {"--methods", "euler,trapezoid", "--stability"}));
  const Ran saved =
      RunCli(Relaxation("20", {"--methods", "euler,trapezoid", "--stability", "--graph", file}));
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(saved.out, printed.out);
  OwnWorksheet sheet;
  ASSERT_FALSE(sheet.ChooseMethods({MethodId::kEuler, MethodId::kTrapezoid}).box);
  ASSERT_FALSE(sheet.ButtonGoClick(StiffExamples()[0].texts).box);
  QFile written(QString::fromStdString(file));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll().toStdString(),
            PngBytes(StabilityViewOf(*sheet.LastCalculation(), sheet.table()).picture));

  const Ran system = RunCli({"--f", "y2; -y1", "--start-x", "0", "--start-y", "1; 0", "--end-x",
                             "1", "--steps", "10", "--stability", "--graph", file});
  EXPECT_EQ(system.status, cli::kUsageStatus);
  EXPECT_TRUE(
      system.err.starts_with(
          "odestep: --stability の --graph は連立方程式と 2 階の方程式にはまだ使えません\n"))
      << system.err;
}

// h·λ follows the solution where ∂f/∂y does: y' = −y² from (0, 1) has λ = −2y = −2/(1 + x).
TEST(StabilityCli, HLambdaAlongTheClosedForm) {
  const Ran ran = RunCli({"--f", "-y^2", "--exact", "y0/(1 + y0*(x - x0))", "--start-x", "0",
                          "--start-y", "1", "--end-x", "1", "--steps", "10", "--methods",
                          "euler", "--stability"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "euler\t-2.000000000\nhλ\t-0.2000000000\t-0.1000000000\n");
}

TEST(StabilityCli, TheListingSaysWhichMethodIsUnstable) {
  const std::string warning = "行 0 から h·∂f/∂y = -2.50: Euler 法はこの刻み幅では不安定です\n";
  for (const char* steps : {"20", "40"}) {
    SCOPED_TRACE(steps);
    const Ran ran = RunCli(Relaxation(steps, {"--methods", "euler,backward-euler,trapezoid"}));
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out.find(warning) != std::string::npos, std::string(steps) == "20");
    EXPECT_EQ(ran.out.find("不安定") != std::string::npos, std::string(steps) == "20");
  }
}

// A fast and a slow mode: the implicit methods step the system with its Jacobian.
TEST(StabilityCli, ImplicitMethodsOnASystem) {
  const Ran ran = RunCli({"--f", "-(y1 - cos(x)) - sin(x); -1000*(y2 - cos(x)) - sin(x)",
                          "--exact",
                          "cos(x) + (y0 - cos(x0))*exp(x0 - x); "
                          "cos(x) + (y0 - cos(x0))*exp(-1000*(x - x0))",
                          "--start-x", "0", "--start-y", "2; 0", "--end-x", "2", "--steps", "20",
                          "--methods", "backward-euler,trapezoid", "--convergence"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(ran.out.find("後退Euler"), std::string::npos) << ran.out;
}

// A system's h·λ are its Jacobian's eigenvalues (here −1 and −1000, h = 0.1): the real parts'
// range, and under the listing the first that leaves Euler's region.
TEST(StabilityCli, SystemsEigenvalues) {
  const std::vector<std::string> system = {
      "--f", "-(y1 - cos(x)) - sin(x); -1000*(y2 - cos(x)) - sin(x)", "--start-x", "0",
      "--start-y", "2; 0", "--end-x", "2", "--steps", "20", "--methods", "euler,backward-euler"};
  std::vector<std::string> stability = system;
  stability.push_back("--stability");
  const Ran printed = RunCli(stability);
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out, "euler\t-2.000000000\nbackward-euler\t-inf\nhλ\t-100.0000000\t-0.1000000000\n");
  const Ran listed = RunCli(system);
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("\n行 0 から h·λ = -100.00: Euler 法はこの刻み幅では不安定です\n"),
            std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.find("後退 Euler 法は"), std::string::npos);
}

struct Refused {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  const char* err_start;
};

TEST(StabilityCli, Refusals) {
  const Refused rows[] = {
      {"built-in row", {"--equation", "1", "--stability"}, cli::kUsageStatus,
       "odestep: --stability は --f と共に使ってください"},
      {"with csv", Relaxation("20", {"--stability", "--format", "csv"}), cli::kUsageStatus,
       "odestep: --stability は --format と共には使えません"},
      {"implicit on a built-in row", {"--equation", "1", "--graph", "a.png", "--methods",
                                      "backward-euler"}, cli::kUsageStatus,
       "odestep: --methods の解法は euler、heun、runge、true のいずれかです: 'backward-euler'"},
      {"implicit exercise", {"--exercises", "1", "--seed", "1", "--handout", "a.pdf",
                             "--methods", "trapezoid"}, cli::kUsageStatus,
       "odestep: --exercises の --methods は euler、heun、runge、midpoint、ralston、kutta3、rk38 "
       "のいずれかです: 'trapezoid'"},
  };
  for (const Refused& row : rows) {
    SCOPED_TRACE(row.name);
    const Ran ran = RunCli(row.arguments);
    EXPECT_EQ(ran.status, row.status);
    EXPECT_EQ(ran.err.substr(0, std::string(row.err_start).size()), row.err_start) << ran.err;
    EXPECT_EQ(ran.out, "");
  }
}

}  // namespace
}  // namespace odestep
