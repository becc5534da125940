/*
 * Turns an error profile or a set of convergence runs into CSV text. Both functions build a header
 * with columns per method, then append one line per row or run through AppendCsvLine; errors and
 * orders are written with FormatRoundTrip, N as a plain integer.
 */
#include "analysis/analysis_csv.h"

#include <vector>

#include "session/table_csv.h"
#include "text/number_text.h"

namespace odestep::analysis {
namespace {

using Fields = std::vector<std::string>;

// The methods' titles, each after the x column in the table's order.
void AddMethodTitles(Fields& fields, const MethodSet& methods, std::string_view suffix) {
  for (int32_t method = 0; method < methods.size(); ++method) {
    fields.push_back(std::string(methods.at(method).title) + std::string(suffix));
  }
}

}  // namespace

std::string ErrorsCsv(const ErrorProfile& profile) {
  Fields header = {std::string(kAbscissaTitle)};
  AddMethodTitles(header, profile.methods, "の誤差");
  std::string csv;
  AppendCsvLine(csv, header);
  // Each error column has as many entries as x, so one row index serves them all.
  for (size_t row = 0; row < profile.x.size(); ++row) {
    Fields line = {FormatRoundTrip(profile.x[row])};
    for (const auto& column : profile.error) line.push_back(FormatRoundTrip(column[row]));
    AppendCsvLine(csv, line);
  }
  return csv;
}

std::string ConvergenceCsv(const Convergence& convergence) {
  Fields header = {"Ｎ"};
  AddMethodTitles(header, convergence.methods, "の誤差");
  AddMethodTitles(header, convergence.methods, "の次数");
  std::string csv;
  AppendCsvLine(csv, header);
  for (size_t i = 0; i < convergence.runs.size(); ++i) {
    const ConvergenceRun& run = convergence.runs[i];
    Fields line = {text::Format("%d", {run.n})};
    for (const double error : run.end_error) line.push_back(FormatRoundTrip(error));
    for (size_t method = 0; method < run.end_error.size(); ++method) {
      // The first run has none before it, yet its order fields are still written, empty, so every
      // line has 1 + 2 · methods fields. From the second run on, orders[i − 1] compares run i with
      // the one before.
      if (i == 0) {
        line.emplace_back();
      } else if (const Order& order = convergence.orders[i - 1][method]) {
        line.push_back(FormatRoundTrip(*order));
      } else {
        line.emplace_back(kRoundingLevelText);
      }
    }
    AppendCsvLine(csv, line);
  }
  return csv;
}

}  // namespace odestep::analysis
