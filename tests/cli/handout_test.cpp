// The command line's PDF files read back with the tools a reader has: pdffonts finds every font
// embedded, qpdf finds each file sound, pdftotext finds each listed row as the listing shows it
// (with the header above the rows on every page), the analysis's plots and table, each value of
// the key as --step prints it, and the same text again from the same seed.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/analysis_plot.h"
#include "analysis/exercises.h"
#include "session/own_equation.h"
#include "session/worksheet.h"
#include "tests/cli/run_cli.h"
#include "tests/pdf_tools.h"
#include "text/number_text.h"

namespace odestep {
namespace {

// The listing's half-width column at its 10 points: pdftotext -fixed on this pitch sets each
// glyph of the listing where the listing has it, blanks included.
constexpr const char* kListingPitch = "5";

// A tool's standard output; it must run and succeed.
std::string Tool(const ToolRun& run) {
  EXPECT_TRUE(run.succeeded) << run.err.toStdString();
  return run.out.toStdString();
}
std::string Tool(const QString& program, const QStringList& arguments) {
  return Tool(RunTool(program, arguments));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Words(const std::string& line) {
  std::istringstream in(line);
  std::string words;
  for (std::string word; in >> word;) words += (words.empty() ? "" : " ") + word;
  return words;
}

std::string Text(const QString& path, const QStringList& options = {}) {
  return Tool(PdfText(path, options));
}

// Every font of the file embedded, and the file sound.
void ExpectSound(const QString& path) {
  const std::vector<std::string> fonts = Lines(Tool(QStringLiteral("pdffonts"), {path}));
  ASSERT_GT(fonts.size(), 2u) << "no font in " << path.toStdString();
  for (size_t i = 2; i < fonts.size(); ++i) {  // after the header and its rule
    std::istringstream fields(fonts[i]);
    std::string name, type, encoding, embedded;
    fields >> name >> type;
    if (type == "CID") fields >> type;  // "CID TrueType" is one column
    fields >> encoding >> embedded;
    EXPECT_EQ(embedded, "yes") << fonts[i];
  }
  Tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
}

struct HandoutCase {
  const char* name;
  std::vector<std::string> arguments;
  size_t rows;
};

const HandoutCase kHandouts[] = {
    {"built-in",
     {"--equation", "2", "--start-x", "0", "--start-y", "1", "--end-x", "1", "--steps", "40",
      "--every", "3", "--methods", "euler,runge,true"},
     14},
    {"typed, against the reference, over pages",
     {"--f", "cos(x) - y", "--start-x", "0", "--start-y", "1", "--end-x", "10", "--steps", "1000",
      "--every", "7"},
     143},
};

class HandoutTest : public testing::Test {
 protected:
  QString Path(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }
  std::string PathText(const char* name) const { return Path(name).toStdString(); }

  QTemporaryDir folder_;
};

TEST_F(HandoutTest, ListedRowsAsTheListingShowsThem) {
  for (const HandoutCase& test : kHandouts) {
    std::vector<std::string> arguments = test.arguments;
    arguments.insert(arguments.end(), {"--handout", PathText("handout.pdf")});
    const Ran ran = RunCli(arguments);
    ASSERT_EQ(ran.status, 0) << test.name << ": " << ran.err;
    ExpectSound(Path("handout.pdf"));

    const std::vector<std::string> listing = Lines(ran.out);
    const std::string& header = listing.at(0);
    std::vector<std::string> rows;
    for (size_t i = 2; i < listing.size(); ++i) {
      if (text::DisplayWidth(listing[i]) == text::DisplayWidth(header)) rows.push_back(listing[i]);
    }
    ASSERT_EQ(rows.size(), test.rows) << test.name;
    const std::string fixed = Text(Path("handout.pdf"), {"-fixed", kListingPitch, "-layout"});
    for (const std::string& row : rows) {
      EXPECT_NE(fixed.find(row), std::string::npos) << test.name << ": " << row;
    }
    // Each page that holds rows has the header above the first of them.
    const int pages = static_cast<int>(std::count(fixed.begin(), fixed.end(), '\f'));
    int pages_with_rows = 0;
    for (int page = 1; page <= pages; ++page) {
      const std::string number = std::to_string(page);
      const std::vector<std::string> lines =
          Lines(Text(Path("handout.pdf"),
                     {"-fixed", kListingPitch, "-layout", "-f", QString::fromStdString(number),
                      "-l", QString::fromStdString(number)}));
      const auto first_row = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
          return l.find(row) != std::string::npos;
        });
      });
      if (first_row == lines.end()) continue;
      ++pages_with_rows;
      EXPECT_TRUE(std::any_of(lines.begin(), first_row,
                              [&](const std::string& l) { return Words(l) == Words(header); }))
          << test.name << ", page " << page;
    }
    EXPECT_GE(pages_with_rows, 1);
  }
}

// With --errors and --convergence the handout has the analysis's two plots, as vectors (their
// titles and tick labels are text the reader finds), and the table of orders cell for cell.
TEST_F(HandoutTest, AnalysisPlotsAndTable) {
  const std::vector<std::string> calculation = {"--equation", "2",   "--start-x", "0",
                                                "--start-y",  "1",   "--end-x",   "1",
                                                "--steps",    "10", "--every",   "5"};
  std::vector<std::string> arguments = calculation;
  arguments.insert(arguments.end(),
                   {"--errors", "--convergence", "--handout", PathText("analysis.pdf")});
  const Ran ran = RunCli(arguments);
  ASSERT_EQ(ran.status, 0) << ran.err;
  ExpectSound(Path("analysis.pdf"));
  const std::string text = Text(Path("analysis.pdf"));
  const std::string words = Words(Text(Path("analysis.pdf"), {"-layout"}));

  Worksheet sheet;
  sheet.FormCreate("10");
  sheet.ComboBoxEquationChange(1, "0", "1");
  sheet.ButtonGoClick({"0", "1", "1"}, "5");
  const analysis::Analysis analysis = *analysis::Analyse(sheet);
  const analysis::Plot plots[] = {analysis::ErrorPlot(*analysis.errors.result),
                                  analysis::ConvergencePlot(*analysis.convergence.result)};
  for (const analysis::Plot& plot : plots) {
    EXPECT_NE(text.find(plot.title), std::string::npos) << plot.title;
    for (const Tick& tick : plot.y_axis.ticks) {
      EXPECT_NE(text.find(tick.label), std::string::npos) << tick.label;
    }
  }
  for (const auto& row : analysis::OrderTableRows(*analysis.convergence.result)) {
    std::string cells;
    for (const std::string& cell : row) cells += (cells.empty() || cell.empty() ? "" : " ") + cell;
    EXPECT_NE(words.find(Words(cells)), std::string::npos) << cells;
  }
}

// The exercises' key against `odestep --f … --step I` for each step of each exercise.
TEST_F(HandoutTest, KeyHoldsEachValueAsStepGivesIt) {
  const Ran ran = RunCli({"--exercises", "6", "--seed", "11", "--methods", "heun,runge,ralston",
                          "--handout", PathText("sheet.pdf"), "--answers", PathText("key.pdf")});
  ASSERT_EQ(ran.status, 0) << ran.err;
  ExpectSound(Path("sheet.pdf"));
  ExpectSound(Path("key.pdf"));
  const std::vector<std::string> key = Lines(Text(Path("key.pdf")));

  const analysis::ExerciseSet set = analysis::MakeExercises(
      {.count = 6, .seed = 11, .methods = {MethodId::kHeun, MethodId::kRunge, MethodId::kRalston}});
  size_t values = 0;
  for (const analysis::Exercise& exercise : set.exercises) {
    const CalculationInputs& in = exercise.inputs;
    for (int32_t row = 0; row < in.n; ++row) {
      std::vector<std::string> step = {
          "--f",       in.own->f_text,       "--start-x", exercise.x_texts.front(),
          "--start-y", exercise.y_text,      "--end-x",   exercise.x_texts.back(),
          "--steps",   std::to_string(in.n), "--methods", std::string(in.methods.at(0).key),
          "--step",    std::to_string(row)};
      if (in.own->HasClosedForm()) step.insert(step.end(), {"--exact", in.own->exact_text});
      const Ran work = RunCli(step);
      ASSERT_EQ(work.status, 0) << work.err;
      for (const std::string& line : Lines(work.out)) {
        if (line.rfind("  ", 0) != 0) continue;  // a value's line is indented
        ++values;
        EXPECT_NE(std::find(key.begin(), key.end(), line.substr(2)), key.end()) << line;
      }
    }
  }
  EXPECT_GT(values, 6u * 10u);
}

TEST_F(HandoutTest, TheSeedGivesTheSameText) {
  const auto make = [this](const char* seed, const char* sheet, const char* key) {
    const Ran ran = RunCli({"--exercises", "4", "--seed", seed, "--methods", "euler,kutta3",
                            "--handout", PathText(sheet), "--answers", PathText(key)});
    EXPECT_EQ(ran.status, 0) << ran.err;
    return std::pair(Text(Path(sheet)), Text(Path(key)));
  };
  const auto first = make("3", "a.pdf", "a-key.pdf");
  const auto again = make("3", "b.pdf", "b-key.pdf");
  const auto other = make("4", "c.pdf", "c-key.pdf");
  EXPECT_EQ(first, again);
  EXPECT_NE(first.first, other.first);
  EXPECT_NE(first.second, other.second);
  EXPECT_NE(first.first.find("シード 3"), std::string::npos);
  EXPECT_NE(first.second.find("シード 3"), std::string::npos);
}

}  // namespace
}  // namespace odestep

// The fonts need a QGuiApplication, on the platform that needs no display.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
