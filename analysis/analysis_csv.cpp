#include "analysis/analysis_csv.h"

#include <vector>

#include "session/table_csv.h"
#include "text/number_text.h"

namespace odestep::analysis {
namespace {

constexpr std::string_view kMethodTitles[kMethodCount] = {"Ｅｕｌｅｒ", "Ｈｅｕｎ", "Runge-Kutta"};

using Fields = std::vector<std::string>;

void AppendLine(std::string& csv, const Fields& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) csv += CsvSeparator();
    csv += fields[i];
  }
  csv += '\n';
}

void AddMethodTitles(Fields& fields, std::string_view suffix) {
  for (std::string_view title : kMethodTitles) {
    fields.push_back(std::string(title) + std::string(suffix));
  }
}

}  // namespace

std::string ErrorsCsv(const ErrorProfile& profile) {
  Fields header = {"ｘ"};
  AddMethodTitles(header, "の誤差");
  std::string csv;
  AppendLine(csv, header);
  for (size_t row = 0; row < profile.x.size(); ++row) {
    Fields line = {FormatRoundTrip(profile.x[row])};
    for (const auto& column : profile.error) line.push_back(FormatRoundTrip(column[row]));
    AppendLine(csv, line);
  }
  return csv;
}

std::string ConvergenceCsv(const Convergence& convergence) {
  Fields header = {"Ｎ"};
  AddMethodTitles(header, "の誤差");
  AddMethodTitles(header, "の次数");
  std::string csv;
  AppendLine(csv, header);
  for (size_t i = 0; i < convergence.runs.size(); ++i) {
    const ConvergenceRun& run = convergence.runs[i];
    Fields line = {text::Format("%d", {run.n})};
    for (const double error : run.end_error) line.push_back(FormatRoundTrip(error));
    for (size_t method = 0; method < kMethodCount; ++method) {
      if (i == 0) {
        line.emplace_back();
      } else if (const Order& order = convergence.orders[i - 1][method]) {
        line.push_back(FormatRoundTrip(*order));
      } else {
        line.emplace_back(kRoundingLevelText);
      }
    }
    AppendLine(csv, line);
  }
  return csv;
}

}  // namespace odestep::analysis
