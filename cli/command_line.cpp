#include "cli/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QSaveFile>
#include <QString>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/analysis_csv.h"
#include "display/png_file.h"
#include "fault/fault.h"
#include "session/interface_texts.h"
#include "session/table_csv.h"
#include "session/worksheet.h"
#include "text/number_text.h"

namespace odestep::cli {
namespace {

// The image area of the window as designed.
constexpr int32_t kImageWidth = 511;
constexpr int32_t kImageHeight = 552;

const char* const kMethodNames[] = {"euler", "heun", "runge", "true"};

// Four times 1005 x 637 already fills an 8K screen.
constexpr int kMostScale = 4;

struct Options {
  QCommandLineOption equation{QStringLiteral("equation"),
                              QStringLiteral(u"方程式の番号（ウィンドウの一覧の順に 1～4）"),
                              QStringLiteral(u"番号")};
  QCommandLineOption start_x{QStringLiteral("start-x"), QStringLiteral(u"始点のｘ座標（既定 -3）"),
                             QStringLiteral(u"数")};
  QCommandLineOption start_y{QStringLiteral("start-y"), QStringLiteral(u"始点のｙ座標（既定 4）"),
                             QStringLiteral(u"数")};
  QCommandLineOption end_x{QStringLiteral("end-x"), QStringLiteral(u"終点のｘ座標（既定 5）"),
                           QStringLiteral(u"数")};
  QCommandLineOption steps{QStringLiteral("steps"), QStringLiteral(u"等分する数（既定 80）"),
                           QStringLiteral(u"数")};
  QCommandLineOption every{QStringLiteral("every"),
                           QStringLiteral(u"何番目ごとの行を表示するか（既定 8）"),
                           QStringLiteral(u"数")};
  QCommandLineOption format{QStringLiteral("format"),
                            QStringLiteral(u"出力の形式: text（一覧、終点のｙ座標、曲線の方程式）"
                                           u"または csv（全行を往復できる精度で）"),
                            QStringLiteral(u"形式"), QStringLiteral("text")};
  QCommandLineOption graph{QStringLiteral("graph"),
                           QStringLiteral(u"グラフを 511×552 の PNG 画像として保存する"),
                           QStringLiteral(u"ファイル")};
  QCommandLineOption methods{QStringLiteral("methods"),
                             QStringLiteral(u"グラフに描く解法をこの順にカンマ区切りで: "
                                            u"euler,heun,runge,true（既定 euler）"),
                             QStringLiteral(u"解法"), QStringLiteral("euler")};
  QCommandLineOption errors{QStringLiteral("errors"),
                            QStringLiteral(u"一覧の代わりに誤差の表を CSV で出力する: 全行のｘと"
                                           u"各解法の |Ｙ－真の値|")};
  QCommandLineOption convergence{
      QStringLiteral("convergence"),
      QStringLiteral(u"一覧の代わりに収束の表を CSV で出力する: 同じ区間を Ｎ＝10, 20, 40, 80, "
                     u"160, 320, 640, 1000 で計算した終点の誤差と次数（--errors と共になら、"
                     u"その後に空行を挟んで）")};
  QCommandLineOption scale{QStringLiteral("scale"),
                           QStringLiteral(u"ウィンドウ全体を N 倍（1～4）に拡大して表示する"
                                          u"（環境変数 ODESTEP_SCALE でも）"),
                           QStringLiteral("N")};
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                          QStringLiteral(u"この説明を表示する")};
  QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                             QStringLiteral(u"版を表示する")};

  std::vector<const QCommandLineOption*> All() const {
    return {&equation, &start_x, &start_y, &end_x,       &steps, &every, &format,
            &graph,    &methods, &errors,  &convergence, &scale, &help,  &version};
  }
  // Any of these asks for a session instead of the window.
  std::vector<const QCommandLineOption*> Session() const {
    return {&equation, &start_x, &start_y, &end_x,   &steps,
            &every,    &format,  &graph,   &methods, &errors, &convergence};
  }
};

std::string Utf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string HelpText(const Options& options) {
  std::string text =
      "使い方: odestep [オプション]\n"
      "常微分方程式 y' = f(x, y) を Euler 法、Heun 法、Runge-Kutta 法で解き、真の値と比べます。\n"
      "オプションがなければウィンドウを開きます。--equation があれば、ウィンドウなしで一回の計算を"
      "行い、\nウィンドウの一覧、終点のｙ座標、曲線の方程式をその順に出力します。\n\n"
      "方程式:\n";
  for (size_t i = 0; i < EquationItems().size(); ++i) {
    text += "  " + std::to_string(i + 1) + std::string(EquationItems()[i]) + "\n";
  }
  text += "\nオプション:\n";
  for (const QCommandLineOption* option : options.All()) {
    std::string names;
    for (const QString& name : option->names()) {
      if (!names.empty()) names += ", ";
      names += (name.size() == 1 ? "-" : "--") + Utf8(name);
    }
    if (!option->valueName().isEmpty()) names += " <" + Utf8(option->valueName()) + ">";
    text += "  " + names + "\n      " + Utf8(option->description()) + "\n";
  }
  text +=
      "\n数はウィンドウの入力欄と同じ規則で読みます（小数点はロケールに従います）。\n"
      "終了状態: 0 成功、1 計算の誤り（メッセージは標準エラーへ）、2 入力の拒否、64 使い方の誤り。\n";
  return text;
}

struct UsageError {
  std::string message;
};

Equation RequireEquation(const QString& value) {
  bool ok = false;
  const int number = value.toInt(&ok);
  if (!ok || number < 1 || number > kEquationCount) {
    throw UsageError{"--equation は 1 から 4 までの番号にしてください: '" + Utf8(value) + "'"};
  }
  return EquationAt(number - 1);
}

std::vector<int32_t> RequireMethods(const QString& value) {
  std::vector<int32_t> methods;
  for (const QString& name : value.split(QLatin1Char(','))) {
    int32_t index = -1;
    for (int32_t m = 0; m < 4; ++m) {
      if (name == QLatin1String(kMethodNames[m])) index = m;
    }
    if (index < 0) {
      throw UsageError{"--methods の解法は euler、heun、runge、true のいずれかです: '" +
                       Utf8(name) + "'"};
    }
    methods.push_back(index);
  }
  return methods;
}

// The session a user would run in the window, stopping at the first box.
class Batch {
 public:
  Batch(std::ostream& out, std::ostream& err) : out_(out), err_(err) {
    sheet_.SetImageSize(kImageWidth, kImageHeight);
  }

  // Whether the action ended without a box; a box is reported and sets the status.
  bool Act(const Outcome& outcome) {
    if (!outcome.box) return true;
    err_ << outcome.box->text << '\n';
    status_ = outcome.box->kind == BoxKind::Error ? kFaultStatus : kRefusalStatus;
    return false;
  }

  // The picture after pressing ButtonGraph with the first method chosen, then choosing the
  // others in turn, each drawn over the last (choosing the method already chosen draws nothing).
  bool Draw(const std::vector<int32_t>& methods) {
    int32_t chosen = 0;  // Euler is chosen at start; choosing another draws it at once
    for (size_t i = 0; i < methods.size(); ++i) {
      if (methods[i] != chosen) {
        chosen = methods[i];
        if (!Act(sheet_.RadioGroupHouClick(chosen))) return false;
      }
      if (i == 0 && !Act(sheet_.ButtonGraphClick(chosen))) return false;
    }
    return true;
  }

  Worksheet& sheet() { return sheet_; }
  int status() const { return status_; }

 private:
  std::ostream& out_;
  std::ostream& err_;
  Worksheet sheet_;
  int status_ = 0;
};

// The analysis's tables in place of the listing; nothing is printed unless every table asked for
// can be made.
int PrintAnalysis(const Worksheet& sheet, bool errors, bool convergence, std::ostream& out,
                  std::ostream& err) {
  const analysis::Analysis analysis = *analysis::Analyse(sheet);
  const auto missing = [&err](const auto& part) {
    err << part.reason << '\n';
    return part.faulted ? kFaultStatus : kRefusalStatus;
  };
  std::string tables;
  if (errors) {
    if (!analysis.errors.result) return missing(analysis.errors);
    tables += analysis::ErrorsCsv(*analysis.errors.result);
  }
  if (convergence) {
    if (!analysis.convergence.result) return missing(analysis.convergence);
    if (errors) tables += '\n';
    tables += analysis::ConvergenceCsv(*analysis.convergence.result);
  }
  out << tables;
  return 0;
}

// The core's PNG encoder, as the page's download uses: the same session gives the same bytes.
bool SavePicture(const Worksheet& sheet, const QString& path) {
  const Bitmap* bitmap = sheet.picture().bitmap();
  if (bitmap == nullptr) return false;
  const std::string png = PngBytes(*bitmap);
  QSaveFile file(path);
  return !png.empty() && file.open(QIODevice::WriteOnly) &&
         file.write(png.data(), static_cast<qint64>(png.size())) ==
             static_cast<qint64>(png.size()) &&
         file.commit();
}

int RunSession(const QCommandLineParser& parser, const Options& options, std::ostream& out,
               std::ostream& err) {
  if (!parser.isSet(options.equation)) throw UsageError{"--equation がありません"};
  const Equation equation = RequireEquation(parser.value(options.equation));
  const QString format = parser.value(options.format);
  if (format != QLatin1String("text") && format != QLatin1String("csv")) {
    throw UsageError{"--format は text か csv にしてください: '" + Utf8(format) + "'"};
  }
  const bool errors = parser.isSet(options.errors);
  const bool convergence = parser.isSet(options.convergence);
  if ((errors || convergence) && parser.isSet(options.format)) {
    throw UsageError{"--errors と --convergence は --format と共には使えません"};
  }
  const std::vector<int32_t> methods = RequireMethods(parser.value(options.methods));
  auto text_of = [&](const QCommandLineOption& option, std::string_view start) {
    return parser.isSet(option) ? Utf8(parser.value(option)) : std::string(start);
  };
  const std::string xa = text_of(options.start_x, kStartTexts.xa);
  const std::string ya = text_of(options.start_y, kStartTexts.ya);
  const std::string xb = text_of(options.end_x, kStartTexts.xb);
  const std::string m = text_of(options.every, kStartTexts.m);

  Batch batch(out, err);
  Worksheet& sheet = batch.sheet();
  // Typed into the boxes, each left in turn, as in the window.
  const bool done =
      batch.Act(sheet.FormCreate(kStartTexts.n)) &&
      (!parser.isSet(options.steps) ||
       batch.Act(sheet.EditNExit(Utf8(parser.value(options.steps))))) &&
      batch.Act(sheet.ComboBoxEquationChange(static_cast<int32_t>(equation), xa, ya)) &&
      batch.Act(sheet.ButtonGoClick({xa, ya, xb}, m)) &&
      (!parser.isSet(options.graph) || batch.Draw(methods));
  if (!done) return batch.status();

  if (parser.isSet(options.graph) && !SavePicture(sheet, parser.value(options.graph))) {
    err << "'" << Utf8(parser.value(options.graph)) << "' に画像を書けません\n";
    return kFaultStatus;
  }
  if (errors || convergence) return PrintAnalysis(sheet, errors, convergence, out, err);
  if (format == QLatin1String("csv")) {
    out << TableCsv(sheet.table(), sheet.DivisionCount());
  } else {
    for (const std::string& line : sheet.view().listing) out << line << '\n';
    out << sheet.view().edit_yb << '\n' << sheet.view().caption << '\n';
  }
  return 0;
}

// A scale of the window from `source` (the option or the variable) read as the boxes read
// integers.
int RequireScale(const QString& value, const char* source) {
  int scale = 0;
  try {
    scale = text::ReadInteger(Utf8(value));
  } catch (const Fault&) {
    // an unreadable text is as wrong as one out of range
  }
  if (scale < 1 || scale > kMostScale) {
    throw UsageError{std::string(source) + " は 1 から 4 までの整数にしてください: '" +
                     Utf8(value) + "'"};
  }
  return scale;
}

WindowChoices RequireWindowChoices(const QCommandLineParser& parser, const Options& options) {
  WindowChoices choices;
  if (parser.isSet(options.scale)) {
    choices.scale = RequireScale(parser.value(options.scale), "--scale");
  } else if (const QString variable = qEnvironmentVariable("ODESTEP_SCALE"); !variable.isEmpty()) {
    choices.scale = RequireScale(variable, "ODESTEP_SCALE");
  }
  return choices;
}

}  // namespace

std::optional<int> Run(const QStringList& arguments, std::ostream& out, std::ostream& err,
                       WindowChoices* window) {
  Options options;
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  for (const QCommandLineOption* option : options.All()) parser.addOption(*option);
  try {
    if (!parser.parse(arguments)) throw UsageError{Utf8(parser.errorText())};
    if (!parser.positionalArguments().isEmpty()) {
      throw UsageError{"余分な引数があります: '" + Utf8(parser.positionalArguments().first()) + "'"};
    }
    if (parser.isSet(options.help)) {
      out << HelpText(options);
      return 0;
    }
    if (parser.isSet(options.version)) {
      out << "odestep " ODESTEP_VERSION "\n";
      return 0;
    }
    for (const QCommandLineOption* option : options.Session()) {
      if (parser.isSet(*option)) return RunSession(parser, options, out, err);
    }
    const WindowChoices choices = RequireWindowChoices(parser, options);
    if (window != nullptr) *window = choices;
    return std::nullopt;
  } catch (const UsageError& usage) {
    err << "odestep: " << usage.message << "\n詳しくは odestep --help を見てください。\n";
    return kUsageStatus;
  }
}

}  // namespace odestep::cli
