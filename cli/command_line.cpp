#include "cli/command_line.h"

#include <unistd.h>

#include <QCommandLineOption>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/analysis_csv.h"
#include "analysis/analysis_texts.h"
#include "analysis/exercises.h"
#include "analysis/handout.h"
#include "analysis/step_work.h"
#include "analysis/work_precision.h"
#include "display/png_file.h"
#include "expression/expression.h"
#include "fault/fault.h"
#include "qt/bitmap_image.h"
#include "qt/print_pdf.h"
#include "qt/text.h"
#include "qt/whole_file.h"
#include "numeric/solution_table.h"
#include "numeric/system_state.h"
#include "session/adaptive_runs.h"
#include "session/design.h"
#include "session/handout_texts.h"
#include "session/interface_texts.h"
#include "session/own_tableau.h"
#include "session/own_system.h"
#include "session/own_worksheet.h"
#include "session/table_csv.h"
#include "session/invariant.h"
#include "session/phase_plane.h"
#include "session/stiffness.h"
#include "session/system_views.h"
#include "session/worksheet.h"
#include "text/number_text.h"

namespace odestep::cli {
namespace {

// The key of the last column (the closed form or the reference) among --methods' names.
constexpr std::string_view kTruthKey = "true";

// "euler、heun、runge" …: the method table's keys (all, or the main window's three), then true.
std::string MethodKeys(bool typed, std::string_view separator) {
  std::string keys;
  for (const Method& method : kMethods) {
    if (!typed && !IsClassic(method)) continue;
    keys += std::string(method.key) + std::string(separator);
  }
  return keys + std::string(kTruthKey);
}

// Four times 1005 x 637 already fills an 8K screen.
constexpr int kMostScale = 4;

// Every option once: its names, its help and, when it takes one, its value's name (and default).
// A new option goes here and into All(), and into Session() when it asks for a session; the
// parser, the help and the usage errors then know it.
struct Options {
  QCommandLineOption equation{QStringLiteral("equation"),
                              QStringLiteral(u"方程式の番号（ウィンドウの一覧の順に 1～4）"),
                              QStringLiteral(u"番号")};
  QCommandLineOption f{QStringLiteral("f"),
                       QStringLiteral(u"--equation の代わりに自分の式 f(x, y) で計算する"
                                      u"（「自分の式」の窓の ｙ'＝ の欄）。; で区切った y1～y4 の"
                                      u"式（'y2; -y1'）は連立方程式、\"y'' = -y\" のような 2 階の"
                                      u"方程式は y1 = y、y2 = y' の連立方程式"),
                       QStringLiteral(u"式")};
  QCommandLineOption exact{QStringLiteral("exact"),
                           QStringLiteral(u"--f の真の解 y(x)。始点は x0、y0 と書けます。"
                                          u"なければ参照解と比べます。連立方程式では成分ごとに"
                                          u" ; で区切って"),
                           QStringLiteral(u"式")};
  QCommandLineOption start_x{QStringLiteral("start-x"), QStringLiteral(u"始点のｘ座標（既定 -3）"),
                             QStringLiteral(u"数")};
  QCommandLineOption start_y{QStringLiteral("start-y"),
                             QStringLiteral(u"始点のｙ座標（既定 4）。連立方程式では成分ごとに ; で"
                                            u"区切って（'1; 0'）"),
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
                           FromUtf8(text::Format("グラフを %d×%d の PNG 画像として保存する",
                                                 {kImageWidth, kImageHeight})),
                           QStringLiteral(u"ファイル")};
  QCommandLineOption methods{
      QStringLiteral("methods"),
      FromUtf8("グラフに描く解法をこの順にカンマ区切りで: " + MethodKeys(false, ",") +
               "（既定 euler）。--f では表の列にする解法をこの順に: " + MethodKeys(true, ",") +
               "（既定 euler,heun,runge と最後の列。own は --tableau の表、true は最後の列を"
               "グラフに描く。heun-euler、bs23、dopri5 は刻み幅を自ら選ぶ埋め込み対で、表の列には"
               "密出力の値を、それだけなら --format csv で採用した歩を一行ずつ出力し、標準エラーへ"
               "採用・棄却した歩と f の評価の回数を）"),
      QStringLiteral(u"解法"), QStringLiteral("euler")};
  QCommandLineOption rtol{
      QStringLiteral("rtol"),
      FromUtf8(text::Format("埋め込み対の相対許容誤差（%s 以上 %s 以下、既定 %s）",
                            {std::string_view(FormatRoundTrip(kLeastRtol)),
                             std::string_view(FormatRoundTrip(kMostRtol)), kStartRtolText})),
      QStringLiteral(u"数")};
  QCommandLineOption atol{
      QStringLiteral("atol"),
      FromUtf8(text::Format("埋め込み対の絶対許容誤差（0 以上 %s 以下、既定 %s）",
                            {std::string_view(FormatRoundTrip(kMostAtol)), kStartAtolText})),
      QStringLiteral(u"数")};
  QCommandLineOption work_precision{
      QStringLiteral("work-precision"),
      QStringLiteral(u"一覧の代わりに精度と手間の表を CSV で出力する: 各解法の終点の誤差と f の評価"
                     u"回数。固定刻みの解法は Ｎ＝10, 16, 25, 40, 63, 100, 158, 251, 398, 631, "
                     u"1000、埋め込み対は相対許容誤差 1e-2～1e-12（絶対許容誤差はその 1e-3 倍）")};
  QCommandLineOption tableau{QStringLiteral("tableau"),
                             QStringLiteral(u"--methods の own が使う自分の表（Butcher 表）。"
                                            u"段ごとに「c | a…」、最後に「| b…」を、改行か ; で"
                                            u"区切って"),
                             QStringLiteral(u"表")};
  QCommandLineOption order_conditions{
      QStringLiteral("order-conditions"),
      QStringLiteral(u"表の次数条件（5 次までの 17 条件）を一行に一つ調べ、最後に"
                     u"「この表の次数: p」を出力する"),
      QStringLiteral(u"表")};
  QCommandLineOption errors{QStringLiteral("errors"),
                            QStringLiteral(u"一覧の代わりに誤差の表を CSV で出力する: 全行のｘと"
                                           u"各解法の |Ｙ－真の値|")};
  QCommandLineOption convergence{
      QStringLiteral("convergence"),
      QStringLiteral(u"一覧の代わりに収束の表を CSV で出力する: 同じ区間を Ｎ＝10, 20, 40, 80, "
                     u"160, 320, 640, 1000 で計算した終点の誤差と次数（--errors と共になら、"
                     u"その後に空行を挟んで）")};
  QCommandLineOption stability{
      QStringLiteral("stability"),
      QStringLiteral(u"一覧の代わりに安定性を出力する（--f と共に）: 選んだ解法ごとに一行、"
                     u"キー、タブ、負の実軸上の安定区間の左端（10 桁、全体が安定なら -inf）。"
                     u"最後の行は hλ、タブ、計算全体での h·∂f/∂y の最小、タブ、最大（λ は各行の"
                     u"真の値か参照解での ∂f/∂y、連立方程式ではヤコビ行列の固有値の実部）。"
                     u"--graph と共になら、そのファイルに安定領域の図を PNG で保存する")};
  QCommandLineOption step{QStringLiteral("step"),
                          QStringLiteral(u"一覧の代わりに行 I から I+1 への一歩の内訳を出力する: "
                                         u"各解法の傾きと途中の値、真の値との誤差（--format csv "
                                         u"なら一行に一つの値）"),
                          QStringLiteral("I")};
  QCommandLineOption equilibria{
      QStringLiteral("equilibria"),
      QStringLiteral(u"一覧の代わりに、x を含まない 2 成分の連立方程式（または 2 階の方程式）の"
                     u"平衡点を、相平面に描く範囲（計算した成分 1 と 2 の範囲とその余白）で"
                     u"求め、一行に一つ「(ｙ₁, ｙ₂)<タブ>種類」と出力する")};
  QCommandLineOption plane{
      QStringLiteral("plane"),
      QStringLiteral(u"連立方程式と 2 階の方程式の --graph を、成分 I を横軸、J を縦軸にとった"
                     u"相平面（方向場、ヌルクライン、平衡点と共に）にする"),
      QStringLiteral("I,J")};
  QCommandLineOption invariant{
      QStringLiteral("invariant"),
      QStringLiteral(u"連立方程式と 2 階の方程式で、保存されるはずの量 E（x と y1～y4、2 階なら y と"
                     u" y' の式）のずれ E − E(始点) を、一覧の代わりに各解法の最大値で出力する"
                     u"（--format csv なら全行のｘと各解法のずれ）"),
      QStringLiteral(u"式")};
  QCommandLineOption handout{
      QStringLiteral("handout"),
      QStringLiteral(u"印刷用の PDF（A4）を書く: 計算の条件、グラフ（--methods の解法）、一覧。"
                     u"--errors なら誤差のグラフ、--convergence なら収束のグラフと表、--step ならその行の"
                     u"内訳も。--exercises では"
                     u"演習プリント"),
      QStringLiteral(u"ファイル")};
  QCommandLineOption exercises{
      QStringLiteral("exercises"),
      FromUtf8(text::Format("演習プリントを作る: K 問（1～%d）。各問は教科書の例（--f があれば"
                            "その式）、始点、刻み幅 0.1 か 0.2 をシードから選び、--methods の"
                            "解法のどれかで 1 歩か 2 歩進めさせる。--seed と --handout と共に",
                            {analysis::kMostExercises})),
      QStringLiteral("K")};
  QCommandLineOption seed{QStringLiteral("seed"),
                          QStringLiteral(u"演習プリントのシード（0～2147483647）。"
                                         u"同じシードから同じプリントと解答ができる"),
                          QStringLiteral("S")};
  QCommandLineOption answers{
      QStringLiteral("answers"),
      FromUtf8(text::Format("--exercises の解答の PDF を書く: 各歩の途中の値をすべて、"
                            "小数第 %d 位まで（--step と同じ）",
                            {analysis::kAnswerDecimals})),
      QStringLiteral(u"ファイル")};
  QCommandLineOption scale{QStringLiteral("scale"),
                           QStringLiteral(u"ウィンドウ全体を N 倍（1～4）に拡大して表示する"
                                          u"（環境変数 ODESTEP_SCALE でも）"),
                           QStringLiteral("N")};
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                          QStringLiteral(u"この説明を表示する")};
  QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                             QStringLiteral(u"版を表示する")};

  std::vector<const QCommandLineOption*> All() const {
    return {&equation, &f,        &exact,   &start_x,     &start_y, &end_x,
            &steps,    &every,    &format,  &graph,       &methods, &rtol, &atol, &tableau,
            &errors,   &convergence, &work_precision, &stability, &step, &equilibria, &invariant,
            &plane, &handout, &exercises, &seed, &answers, &order_conditions, &scale, &help, &version};
  }
  // Any of these asks for a session instead of the window.
  std::vector<const QCommandLineOption*> Session() const {
    return {&equation, &f,      &exact,   &start_x, &start_y, &end_x,       &steps,
            &every,    &format, &graph,   &methods, &tableau, &errors, &convergence, &stability,
            &step,     &equilibria, &invariant, &plane, &handout, &rtol, &atol, &work_precision};
  }
  // An exercise sheet takes these besides --exercises.
  std::vector<const QCommandLineOption*> Exercises() const {
    return {&exercises, &seed, &methods, &f, &exact, &handout, &answers};
  }
};

// One meaning per exit status, for --help.
struct StatusMeaning {
  int status;
  const char* meaning;
};
const StatusMeaning kStatusMeanings[] = {
    {0, "成功（等分する数を 1～1000 に収めたときや、一覧が始点の行だけになるときは、\n"
        "      その旨を標準エラーへ）"},
    {kFaultStatus, "計算の誤り（エラーの箱のメッセージを標準エラーへ。--step では内訳がその誤りで"
                   "\n      終わるとき）、または標準出力か --graph、--handout、--answers の\n"
                   "      ファイルを書けなかった（書けなかったものと理由を標準エラーへ）"},
    {kRefusalStatus, "入力の拒否（ウィンドウが箱で示すメッセージを標準エラーへ）"},
    {kUsageStatus, "使い方の誤り（odestep: で始まるメッセージを標準エラーへ）"},
};

std::string HelpText(const Options& options) {
  std::string text =
      "使い方: odestep [オプション]\n"
      "常微分方程式 y' = f(x, y) を Euler 法、Heun 法、Runge-Kutta 法で解き、真の値と比べます。\n"
      "オプションがなければウィンドウを開きます。--equation があれば、ウィンドウなしで一回の計算を"
      "行い、\nウィンドウの一覧、終点のｙ座標、曲線の方程式をその順に出力します。--f があれば"
      "「自分の式」の\n窓で同じく計算し、その一覧と終点のｙ座標を出力します。\n\n"
      "方程式:\n";
  for (size_t i = 0; i < EquationItems().size(); ++i) {
    text += text::Format("  %d%s\n", {static_cast<int32_t>(i + 1), EquationItems()[i]});
  }
  text += "\nオプション:\n";
  for (const QCommandLineOption* option : options.All()) {
    std::string names;
    for (const QString& name : option->names()) {
      if (!names.empty()) names += ", ";
      // A letter is a short alias of a long name; a letter alone (--f) is written long.
      const bool alias = name.size() == 1 && option->names().size() > 1;
      names += (alias ? "-" : "--") + ToUtf8(name);
    }
    if (!option->valueName().isEmpty()) names += " <" + ToUtf8(option->valueName()) + ">";
    text += "  " + names + "\n      " + ToUtf8(option->description()) + "\n";
  }
  text +=
      "\n数はウィンドウの入力欄と同じ規則で読みます。小数点はウィンドウと同じくロケール"
      "（LC_ALL、LC_NUMERIC、\nLANG の順に最初にあるもの）に従い、小数点がカンマなら CSV の区切り"
      "は ; です。\n範囲外の等分する数はウィンドウと同じく 1～1000 に収めます。\n"
      "ファイルは計算がすべて成功してから丸ごと書き、書けなければ元のファイルはそのままです。\n"
      "\n終了状態:\n";
  for (const StatusMeaning& s : kStatusMeanings) {
    text += text::Format("  %2d  %s\n", {s.status, s.meaning});
  }
  return text;
}

struct UsageError {
  std::string message;
};

// The bytes as they came, for a message.
std::string TextOf(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string NameOf(const QCommandLineOption& option) {
  return "--" + ToUtf8(option.names().last());
}

// The options the arguments set, each at most once, and their values as the shell passed them.
// Any option may be written --name, -name, --name=value or --name value.
class Arguments {
 public:
  Arguments(const QByteArrayList& arguments,
            const std::vector<const QCommandLineOption*>& options) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
      const QByteArray& argument = arguments[i];
      if (argument == "--") {
        if (i + 1 < arguments.size()) throw Extra(arguments[i + 1]);
        break;
      }
      if (argument.size() < 2 || !argument.startsWith('-')) throw Extra(argument);
      const QByteArray word = argument.mid(argument.startsWith("--") ? 2 : 1);
      const qsizetype equals = word.indexOf('=');
      const QByteArray name = word.left(equals < 0 ? word.size() : equals);
      const QCommandLineOption* option = Find(options, name);
      if (option == nullptr) {
        throw UsageError{"'" + TextOf(argument.left(argument.size() - word.size() + name.size())) +
                         "' というオプションはありません"};
      }
      if (values_.count(option) != 0) throw UsageError{NameOf(*option) + " が二度指定されています"};
      QByteArray value;
      if (option->valueName().isEmpty()) {
        if (equals >= 0) {
          throw UsageError{NameOf(*option) + " は値を取りません: '" + TextOf(argument) + "'"};
        }
      } else if (equals >= 0) {
        value = word.mid(equals + 1);
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        throw UsageError{NameOf(*option) + " の後に値がありません"};
      }
      values_.emplace(option, value);
    }
  }

  bool isSet(const QCommandLineOption& option) const { return values_.count(&option) != 0; }
  // As the shell passed it, for a file name.
  QByteArray bytes(const QCommandLineOption& option) const {
    const auto found = values_.find(&option);
    return found != values_.end() ? found->second : QByteArray();
  }
  // As a text, read as typed; the option's default when it is not given.
  QString value(const QCommandLineOption& option) const {
    if (!isSet(option)) return option.defaultValues().value(0);
    return FromUtf8(TextOf(bytes(option)));
  }

 private:
  static UsageError Extra(const QByteArray& argument) {
    return UsageError{"余分な引数があります: '" + TextOf(argument) + "'"};
  }
  static const QCommandLineOption* Find(const std::vector<const QCommandLineOption*>& options,
                                        const QByteArray& name) {
    for (const QCommandLineOption* option : options) {
      for (const QString& known : option->names()) {
        if (known.toLatin1() == name) return option;
      }
    }
    return nullptr;
  }

  std::map<const QCommandLineOption*, QByteArray> values_;
};

// An integer from `low` to `high`, read as the boxes read integers; `source` names where it came
// from and `noun` what it must be.
int32_t RequireInteger(const QString& value, int32_t low, int32_t high, const std::string& source,
                       const char* noun) {
  int32_t number = low - 1;
  try {
    number = text::ReadInteger(ToUtf8(value));
  } catch (const Fault&) {
    // an unreadable text is as wrong as one out of range
  }
  if (number < low || number > high) {
    throw UsageError{text::Format(kRangeRefusalFormat, {std::string_view(source), low, high, noun,
                                   std::string_view(ToUtf8(value))})};
  }
  return number;
}

// --plane's two component numbers "I,J"; whether the system has them is its own refusal.
std::pair<int32_t, int32_t> RequirePlane(const QString& value) {
  const QStringList parts = value.split(QLatin1Char(','));
  if (parts.size() != 2) {
    throw UsageError{"--plane には成分の番号を二つ、コンマで区切って書いてください: '" +
                     ToUtf8(value) + "'"};
  }
  return {RequireInteger(parts[0].trimmed(), 1, kMostComponents, "--plane", "成分の番号"),
          RequireInteger(parts[1].trimmed(), 1, kMostComponents, "--plane", "成分の番号")};
}

// The names of --methods as typed, each checked against the keys allowed.
std::vector<std::string> RequireMethodKeys(const QString& value, bool typed) {
  std::vector<std::string> keys;
  for (const QString& name : value.split(QLatin1Char(','))) {
    const std::string key = ToUtf8(name);
    const std::optional<MethodId> method = MethodByKey(key);
    const bool known = key == kTruthKey ||
                       (method && (typed || IsClassic(MethodOf(*method))));
    if (!known) {
      throw UsageError{"--methods の解法は " + MethodKeys(typed, "、") + " のいずれかです: '" +
                       key + "'"};
    }
    keys.push_back(key);
  }
  return keys;
}

// RadioGroupHou's items for the main window's keys: its three methods, then the closed form.
std::vector<int32_t> RadioItems(const std::vector<std::string>& keys) {
  const MethodSet classic;
  std::vector<int32_t> items;
  for (const std::string& key : keys) {
    const auto found = std::find(classic.ids.begin(), classic.ids.end(), MethodByKey(key));
    items.push_back(static_cast<int32_t>(found - classic.ids.begin()));  // true: past the three
  }
  return items;
}

// What a session asks for, checked before anything runs.
struct SessionRequest {
  Equation equation = Equation::None;
  std::optional<std::string> f;  // a typed equation instead, and its closed form
  std::string exact;
  bool csv = false;
  bool errors = false;
  bool convergence = false;
  bool equilibria = false;
  std::optional<std::string> invariant;
  bool stability = false;
  std::optional<QByteArray> graph;  // the file name as the shell passed it
  std::optional<std::pair<int32_t, int32_t>> plane;  // a system's graph: its components, from 1
  std::optional<QByteArray> handout;
  std::vector<std::string> methods;  // --methods' keys as given
  std::string tableau;
  bool work_precision = false;
  std::string rtol{kStartRtolText};  // as typed, read by the session with its boxes
  std::string atol{kStartAtolText};
  bool only_pairs = false;  // every key of --methods an embedded pair's
};

// A file option's name as the shell passed it, if given; an empty one is refused.
std::optional<QByteArray> FileName(const Arguments& arguments, const QCommandLineOption& option) {
  if (!arguments.isSet(option)) return std::nullopt;
  const QByteArray name = arguments.bytes(option);
  if (name.isEmpty()) throw UsageError{NameOf(option) + " のファイル名が空です"};
  return name;
}

// --rtol and --atol go with an embedded pair; --work-precision replaces every other output.
void RequirePairOptions(const Arguments& arguments, const Options& options,
                        SessionRequest& request) {
  bool any_pair = false;
  request.only_pairs = arguments.isSet(options.methods);
  for (const std::string& key : request.methods) {
    const std::optional<MethodId> id = MethodByKey(key);
    const bool pair = id && MethodOf(*id).pair != nullptr;
    any_pair |= pair;
    request.only_pairs &= pair;
  }
  for (const QCommandLineOption* option : {&options.rtol, &options.atol}) {
    if (!arguments.isSet(*option)) continue;
    if (!any_pair) {
      throw UsageError{NameOf(*option) + " は heun-euler、bs23、dopri5 のいずれかを含む --methods と"
                                         "共に使ってください"};
    }
    (option == &options.rtol ? request.rtol : request.atol) = ToUtf8(arguments.value(*option));
  }
  request.work_precision = arguments.isSet(options.work_precision);
  if (!request.work_precision) return;
  for (const QCommandLineOption* option :
       {&options.format, &options.errors, &options.convergence, &options.step, &options.graph,
        &options.handout}) {
    if (arguments.isSet(*option)) {
      throw UsageError{"--work-precision は " + NameOf(*option) + " と共には使えません"};
    }
  }
}

SessionRequest RequireSession(const Arguments& arguments, const Options& options) {
  if (arguments.isSet(options.scale)) {
    throw UsageError{"--scale はウィンドウを開くときのものです。計算のオプションと共には使えません"};
  }
  SessionRequest request;
  if (arguments.isSet(options.f)) {
    if (arguments.isSet(options.equation)) {
      throw UsageError{"--f と --equation は共には使えません"};
    }
    request.f = ToUtf8(arguments.value(options.f));
    request.exact = ToUtf8(arguments.value(options.exact));
  } else if (arguments.isSet(options.exact)) {
    throw UsageError{"--exact は --f と共に使ってください"};
  } else if (!arguments.isSet(options.equation)) {
    throw UsageError{"--equation または --f がありません"};
  } else {
    request.equation = EquationAt(RequireInteger(arguments.value(options.equation), 1,
                                                 kEquationCount, "--equation", "番号") -
                                  1);
  }
  const QString format = arguments.value(options.format);
  if (format != QLatin1String("text") && format != QLatin1String("csv")) {
    throw UsageError{"--format は text か csv にしてください: '" + ToUtf8(format) + "'"};
  }
  request.csv = format == QLatin1String("csv");
  request.errors = arguments.isSet(options.errors);
  request.convergence = arguments.isSet(options.convergence);
  if ((request.errors || request.convergence) && arguments.isSet(options.format)) {
    throw UsageError{"--errors と --convergence は --format と共には使えません"};
  }
  if ((request.errors || request.convergence) && arguments.isSet(options.step)) {
    throw UsageError{"--errors と --convergence は --step と共には使えません"};
  }
  request.equilibria = arguments.isSet(options.equilibria);
  if (arguments.isSet(options.invariant)) request.invariant = ToUtf8(arguments.value(options.invariant));
  // Each prints its own output in place of the listing.
  for (const QCommandLineOption* own : {&options.equilibria, &options.invariant}) {
    for (const QCommandLineOption* other :
         {&options.format, &options.errors, &options.convergence, &options.step, &options.graph,
          &options.handout, &options.equilibria}) {
      const bool csv_drift = own == &options.invariant && other == &options.format;
      if (own != other && !csv_drift && arguments.isSet(*own) && arguments.isSet(*other)) {
        throw UsageError{NameOf(*own) + " は " + NameOf(*other) + " と共には使えません"};
      }
    }
  }
  if (request.invariant && !(request.f && IsSystemText(*request.f))) {
    throw UsageError{"--invariant は --f の連立方程式か 2 階の方程式と共に使ってください"};
  }
  request.stability = arguments.isSet(options.stability);
  if (request.stability) {
    if (!request.f) throw UsageError{"--stability は --f と共に使ってください"};
    for (const QCommandLineOption* option : {&options.format, &options.errors, &options.convergence,
                                             &options.step, &options.handout}) {
      if (arguments.isSet(*option)) {
        throw UsageError{"--stability は " + NameOf(*option) + " と共には使えません"};
      }
    }
  }
  request.graph = FileName(arguments, options.graph);
  request.handout = FileName(arguments, options.handout);
  if (arguments.isSet(options.plane)) {
    if (!request.graph || !(request.f && IsSystemText(*request.f))) {
      throw UsageError{"--plane は --f の連立方程式か 2 階の方程式と、--graph と共に使ってください"};
    }
    request.plane = RequirePlane(arguments.value(options.plane));
  }
  if (!request.graph && !request.handout && arguments.isSet(options.methods) && !request.f) {
    throw UsageError{"--methods は --graph か --handout と共に使ってください"};
  }
  request.methods = RequireMethodKeys(arguments.value(options.methods), request.f.has_value());
  if (arguments.isSet(options.tableau)) {
    if (std::find(request.methods.begin(), request.methods.end(), "own") ==
        request.methods.end()) {
      throw UsageError{"--tableau は --f と、own を含む --methods と共に使ってください"};
    }
    request.tableau = ToUtf8(arguments.value(options.tableau));
  }
  RequirePairOptions(arguments, options, request);
  return request;
}

// The boxes of a session a user would run in a window, which stops at the first.
class Boxes {
 public:
  explicit Boxes(std::ostream& err) : err_(err) {}

  // Whether the action ended without a box; a box is reported and sets the status.
  bool Act(const Outcome& outcome) { return Act(outcome.box); }
  bool Act(const std::optional<Box>& box) {
    if (!box) return true;
    err_ << box->text << '\n';
    status_ = box->kind == BoxKind::Error ? kFaultStatus : kRefusalStatus;
    return false;
  }

  int status() const { return status_; }

 private:
  std::ostream& err_;
  int status_ = 0;
};

// The picture after choosing the first method and pressing ButtonGraph, then choosing the
// others in turn, each drawn over the last.
bool Draw(Boxes& boxes, Worksheet& sheet, const std::vector<int32_t>& methods) {
  for (size_t i = 0; i < methods.size(); ++i) {
    if (!boxes.Act(sheet.RadioGroupHouClick(methods[i]))) return false;
    if (i == 0 && !boxes.Act(sheet.ButtonGraphClick())) return false;
  }
  return true;
}

// The typed equation's columns are the methods named, in their order (the classic three when
// none is); its graph draws the last column too where none is named or `true` is.
bool Choose(Boxes& boxes, OwnWorksheet& sheet, const std::optional<std::vector<std::string>>& keys) {
  if (!keys) return true;
  std::vector<MethodId> methods;
  for (const std::string& key : *keys) {
    if (const std::optional<MethodId> method = MethodByKey(key)) methods.push_back(*method);
  }
  const bool truth = std::find(keys->begin(), keys->end(), kTruthKey) != keys->end();
  return (methods.empty() || boxes.Act(sheet.ChooseMethods(methods))) &&
         boxes.Act(sheet.ShowTruth(truth));
}

// The analysis's tables in place of the listing, or the status after saying why one cannot be
// made.
std::variant<std::string, int> AnalysisTables(
    const analysis::Part<analysis::ErrorProfile>& error_part,
    const analysis::Part<analysis::Convergence>& convergence_part, bool errors, bool convergence,
    std::ostream& err) {
  const auto missing = [&err](const auto& part) {
    err << part.reason << '\n';
    return part.faulted ? kFaultStatus : kRefusalStatus;
  };
  std::string tables;
  if (errors) {
    if (!error_part.result) return missing(error_part);
    tables += analysis::ErrorsCsv(*error_part.result);
  }
  if (convergence) {
    if (!convergence_part.result) return missing(convergence_part);
    if (errors) tables += '\n';
    tables += analysis::ConvergenceCsv(*convergence_part.result);
  }
  return tables;
}

// The memo's lines, then the end value and, for a built-in row, the curve's equation.
std::string Listing(const WorksheetView& view, bool caption) {
  std::string text;
  for (const std::string& line : view.listing) text += line + '\n';
  text += view.edit_yb + '\n';
  return caption ? text + view.caption + '\n' : text;
}

// Says on `err` where the window took a step count or row interval other than as typed.
void NoteAdjustments(const Arguments& arguments, const Options& options, int32_t n, bool listing,
                     std::ostream& err) {
  if (arguments.isSet(options.steps)) {
    const std::string typed = ToUtf8(arguments.value(options.steps));
    if (text::ReadInteger(typed) != n) {  // read once already, by the worksheet
      err << text::Format("odestep: --steps '%s' は 1～%d の外なので、ウィンドウと同じく %d で"
                          "計算します\n",
                          {std::string_view(typed), kMaxDivisions, n});
    }
  }
  if (listing && arguments.isSet(options.every)) {
    const std::string typed = ToUtf8(arguments.value(options.every));
    if (text::ReadInteger(typed) > n) {
      err << text::Format("odestep: --every '%s' は等分する数 %d より大きいので、一覧は始点の行"
                          "だけです\n",
                          {std::string_view(typed), n});
    }
  }
}

// A file to write once everything has succeeded: its name as the shell passed it, what it holds
// (for the message) and its bytes.
struct OutputFile {
  QByteArray name;
  const char* what;
  QByteArray bytes;
};

// Says on `err` that `name` could not be written, and why.
void CannotWrite(const QByteArray& name, const char* what, const std::string& reason,
                 std::ostream& err) {
  err << "odestep: '" << TextOf(name) << "' に" << what << "を書けません: " << reason << '\n';
}

constexpr const char* kPictureFile = "画像";
constexpr const char* kPdfFile = " PDF ";

// The files whole, all of them or none; a failure is said on `err`.
bool WriteFiles(const std::vector<OutputFile>& files, std::ostream& err) {
  std::vector<std::pair<QByteArray, QByteArray>> named;
  for (const OutputFile& file : files) named.emplace_back(file.name, file.bytes);
  const WholeFileFailure failure = WriteWholeFiles(named);
  if (failure.file < 0) return true;
  const OutputFile& file = files[static_cast<size_t>(failure.file)];
  CannotWrite(file.name, file.what, ToUtf8(failure.reason), err);
  return false;
}

// The document as a PDF file to write, or nothing after saying on `err` why it cannot be made.
std::optional<OutputFile> PdfFile(const QByteArray& name, const PrintDocument& document,
                                  std::ostream& err) {
  try {
    return OutputFile{name, kPdfFile, PdfBytes(document)};
  } catch (const PrintFailure& failure) {
    CannotWrite(name, kPdfFile, failure.what(), err);
    return std::nullopt;
  }
}

// Everything after the calculation, the same for both worksheets: the output asked for, then
// the files, then the output printed.
template <class Sheet>
int Finish(const Arguments& arguments, const Options& options, const SessionRequest& request,
           const Sheet& sheet, const std::string& listing, const Bitmap* picture,
           std::ostream& out, std::ostream& err) {
  const CalculationInputs& inputs = *sheet.LastCalculation();
  // A handout holds what the run prints besides its listing.
  analysis::HandoutParts parts{.errors = request.errors, .convergence = request.convergence};
  if (arguments.isSet(options.step)) {
    // Its range is the calculation's, known only now.
    parts.step_rows.push_back(RequireInteger(arguments.value(options.step), 0, inputs.n - 1,
                                             "--step", "行番号"));
  }
  const std::optional<int32_t> step_row =
      parts.step_rows.empty() ? std::nullopt : std::optional(parts.step_rows.front());
  const bool analysed = request.errors || request.convergence;
  NoteAdjustments(arguments, options, inputs.n, !analysed && !step_row && !request.csv, err);

  std::string printed;
  if (step_row) {
    // A work that ends at a fault is printed whole; the run ends with the fault, writing no file.
    const analysis::StepWork work = analysis::WorkOfStep(inputs, *step_row);
    printed = request.csv ? analysis::StepWorkCsv(work)
                          : analysis::StepWorkText(work, analysis::Digits::kSeven);
    for (const analysis::MethodWork& method : work.methods) {
      if (method.faulted) {
        out << printed;
        return kFaultStatus;
      }
    }
  } else if (analysed) {
    const analysis::Analysis analysis = *analysis::Analyse(sheet);
    auto tables = AnalysisTables(analysis.errors, analysis.convergence, request.errors,
                                 request.convergence, err);
    if (const int* status = std::get_if<int>(&tables)) return *status;
    printed = std::move(std::get<std::string>(tables));
  } else {
    printed = request.csv ? sheet.CalculationCsv().value_or("") : listing;
  }
  // The files come last, so that no failure leaves them behind.
  std::vector<OutputFile> files;
  if (request.graph) files.push_back({*request.graph, kPictureFile, BytesOf(PngBytes(*picture))});
  if (request.handout) {
    const std::optional<PrintDocument> handout = analysis::HandoutOf(sheet, parts);
    if (!handout) {
      err << kHandoutTexts.no_listing << '\n';
      return kRefusalStatus;
    }
    const PrintApplication application;
    std::optional<OutputFile> file = PdfFile(*request.handout, *handout, err);
    if (!file) return kFaultStatus;
    files.push_back(std::move(*file));
  }
  if (!WriteFiles(files, err)) return kFaultStatus;
  out << printed;
  return 0;
}

// Only pairs with --format csv: each pair's accepted steps, a blank line between, and its counts
// on `err`. A pair that faulted ends the output with the steps it accepted and the fault's box.
template <class ReadInputs>
int PrintPairSteps(Boxes& boxes, const ReadInputs& read_inputs, std::ostream& out,
                   std::ostream& err) {
  std::vector<PairRun> runs;
  if (!boxes.Act(GuardedBox([&] { runs = PairRuns(read_inputs()); }))) return boxes.status();
  std::string printed;
  for (const PairRun& pair : runs) {
    if (!printed.empty()) printed += '\n';
    printed += PairStepsCsv(pair);
    err << PairCounts(pair) << '\n';
    if (pair.fault) {
      out << printed;
      boxes.Act(pair.fault);
      return boxes.status();
    }
  }
  out << printed;
  return 0;
}

// The counts of the calculation's pairs, one line each, once its output stands.
template <class Inputs>
int ReportPairs(int status, const Inputs& inputs, std::ostream& err) {
  if (status != 0) return status;
  for (const PairRun& pair : PairRuns(inputs)) err << PairCounts(pair) << '\n';
  return status;
}

// --stability: each method's key and the end of its interval, then the least and greatest
// h·λ of the run (a system's: the real parts); without a derivative the refusal that says why.
// With --graph, `picture` is 安定領域's picture, written before anything is printed.
int PrintStability(const MethodSet& methods, const std::vector<std::optional<double>>& h_lambda,
                   const std::optional<ExpressionError>& refusal,
                   const std::optional<OutputFile>& picture, std::ostream& out,
                   std::ostream& err) {
  std::string printed;
  for (const MethodReach& reach : ReachesOf(methods)) {
    printed += std::string(MethodOf(reach.id).key) + "\t" + EndText(reach.end) + "\n";
  }
  const std::optional<HLambdaRange> range = RangeOf(h_lambda);
  if (!range) {
    err << (refusal ? refusal->message() : "∂f/∂y はどの行でも求められません") << '\n';
    return kRefusalStatus;
  }
  if (picture && !WriteFiles({*picture}, err)) return kFaultStatus;
  out << printed << "hλ\t" << EndText(range->least) << "\t" << EndText(range->greatest) << "\n";
  return 0;
}

// The picture of 「自分の式」 for a system, as PNG bytes: each component against x, or with
// --plane the phase plane of two components with its equilibria; the last column drawn where
// --methods names none or names `true`. Nothing after saying the refusal or fault on `boxes`.
std::optional<QByteArray> SystemPicture(Boxes& boxes, const SessionRequest& request, bool truth,
                                        const OwnTexts& texts, const MethodSet& methods) {
  SystemViews views;
  views.SetMarksFinder(EquilibriumMarks);
  views.ShowTruth(truth);
  if (!boxes.Act(views.Calculate(texts, methods))) return std::nullopt;
  if (request.plane) {
    if (!boxes.Act(views.ChoosePlane(request.plane->first - 1, request.plane->second - 1)) ||
        !boxes.Act(GuardedBox([&] { views.ShowPlane(true); }))) {
      return std::nullopt;
    }
  }
  return BytesOf(PngBytes(*views.Picture()));
}

// A typed system's session: the listing of every method's components and the end values, its
// CSV, the errors and the convergence table, the invariant's drift or the equilibria, and the
// graph 「自分の式」 shows. The step work is one equation's still.
int RunSystem(const Arguments& arguments, const Options& options, const SessionRequest& request,
              const OwnTexts& texts, std::ostream& out, std::ostream& err) {
  if (arguments.isSet(options.step)) {
    throw UsageError{NameOf(options.step) + " は連立方程式と 2 階の方程式にはまだ使えません"};
  }
  if (request.stability && request.graph) {
    throw UsageError{"--stability の --graph は連立方程式と 2 階の方程式にはまだ使えません"};
  }
  Boxes boxes(err);
  std::vector<MethodId> ids;
  for (const std::string& key : request.methods) {
    if (const std::optional<MethodId> method = MethodByKey(key)) ids.push_back(*method);
  }
  if (!arguments.isSet(options.methods) || ids.empty()) ids = OwnStartMethods().ids;
  if (!boxes.Act(RefusedChoice(ids))) return boxes.status();
  MethodSet methods;
  std::vector<std::string> report;
  if (!boxes.Act(GuardedBox([&] { methods = ReadMethodSet(ids, texts, report); }))) {
    return boxes.status();
  }
  if (request.only_pairs && request.csv) {
    return PrintPairSteps(boxes, [&] { return ReadSystemInputs(texts, methods); }, out, err);
  }
  SystemSheet sheet;
  if (!boxes.Act(sheet.ButtonGoClick(texts, methods))) return boxes.status();
  if (request.work_precision) {
    out << analysis::WorkPrecisionCsv(analysis::WorkAgainstPrecision(*sheet.LastCalculation()));
    return 0;
  }
  NoteAdjustments(arguments, options, sheet.DivisionCount(),
                  !request.csv && !request.convergence && !request.equilibria && !request.invariant &&
                      !request.stability,
                  err);
  if (request.stability) {
    const SystemInputs& inputs = *sheet.LastCalculation();
    return PrintStability(inputs.methods, RealParts(HLambdaAlong(inputs, sheet.Table())),
                          inputs.system.no_jacobian, std::nullopt, out, err);
  }
  if (request.invariant) {
    std::string printed;
    const SystemInputs& inputs = *sheet.LastCalculation();
    const bool done = boxes.Act(GuardedBox([&] {
      const InvariantDrift drift =
          DriftOf(ParseInvariant(*request.invariant, inputs.system.system), inputs, sheet.Table());
      if (request.csv) {
        printed = DriftCsv(drift, inputs, sheet.Table());
        return;
      }
      for (const std::string& line : LargestDriftLines(drift, inputs)) printed += line + '\n';
    }));
    if (!done) return boxes.status();
    out << printed;
    return 0;
  }
  if (request.equilibria) {
    std::string printed;
    const bool done = boxes.Act(GuardedBox([&] {
      const PlaneRegion region = PlottedRegion(*sheet.LastCalculation(), sheet.Table());
      for (const Equilibrium& point : FindEquilibria(sheet.LastCalculation()->system.system, region)) {
        printed += EquilibriumLine(point) + '\n';
      }
    }));
    if (!done) return boxes.status();
    out << printed;
    return 0;
  }
  const bool analysed = request.errors || request.convergence;
  std::string printed;
  if (analysed) {
    const SystemInputs& inputs = *sheet.LastCalculation();
    // Each part only where asked: the convergence runs cost a thousand calculations.
    const analysis::Part<analysis::ErrorProfile> errors =
        request.errors ? analysis::SystemErrorsAlongX(inputs, sheet.Table())
                       : analysis::Part<analysis::ErrorProfile>{};
    const analysis::Part<analysis::Convergence> convergence =
        request.convergence ? analysis::ConvergeSystem(inputs) : analysis::Part<analysis::Convergence>{};
    auto tables = AnalysisTables(errors, convergence, request.errors, request.convergence, err);
    if (const int* status = std::get_if<int>(&tables)) return *status;
    printed = std::move(std::get<std::string>(tables));
  } else if (request.csv) {
    printed = sheet.Csv();
  } else {
    std::vector<std::string> lines;
    if (!boxes.Act(sheet.List(texts.m, lines))) return boxes.status();
    for (const std::string& line : lines) printed += line + '\n';
    printed += sheet.EndValues() + '\n';
  }
  if (request.graph) {
    const bool truth = !arguments.isSet(options.methods) ||
                       std::find(request.methods.begin(), request.methods.end(), "true") !=
                           request.methods.end();
    const std::optional<QByteArray> png = SystemPicture(boxes, request, truth, texts, methods);
    if (!png) return boxes.status();
    // The file comes last, so that no failure leaves it behind.
    if (!WriteFiles({{*request.graph, kPictureFile, *png}}, err)) return kFaultStatus;
  }
  out << printed;
  return analysed ? 0 : ReportPairs(0, *sheet.LastCalculation(), err);
}

// Accuracy against work of the calculation, or why there is none (no curve through the start).
int PrintWorkPrecision(const CalculationInputs& inputs, std::ostream& out, std::ostream& err) {
  if (!HasTruth(inputs)) {
    err << analysis::NoClosedFormReason() << '\n';
    return kRefusalStatus;
  }
  out << analysis::WorkPrecisionCsv(analysis::WorkAgainstPrecision(inputs));
  return 0;
}

// A request the calculation would refuse, refused before it starts.
int Refuse(Refusal refusal, std::ostream& err) {
  err << RefusalMessage(refusal) << '\n';
  return kRefusalStatus;
}

int RunSession(const Arguments& arguments, const Options& options, std::ostream& out,
               std::ostream& err) {
  const SessionRequest request = RequireSession(arguments, options);
  FollowLocaleDecimalSeparator();
  auto text_of = [&](const QCommandLineOption& option, std::string_view start) {
    return arguments.isSet(option) ? ToUtf8(arguments.value(option)) : std::string(start);
  };
  const std::string xa = text_of(options.start_x, kStartTexts.xa);
  const std::string ya = text_of(options.start_y, kStartTexts.ya);
  const std::string xb = text_of(options.end_x, kStartTexts.xb);
  const std::string m = text_of(options.every, kStartTexts.m);
  Boxes boxes(err);

  if (request.f) {
    const OwnTexts texts{*request.f, request.exact, xa, ya, xb,
                         text_of(options.steps, kStartTexts.n), m, request.tableau,
                         request.rtol, request.atol};
    if (IsSystemText(*request.f)) return RunSystem(arguments, options, request, texts, out, err);
    if (request.equilibria) return Refuse(Refusal::EquilibriaNeedTwoComponents, err);
    OwnWorksheet sheet;
    const std::optional<std::vector<std::string>> methods =
        arguments.isSet(options.methods) ? std::optional(request.methods) : std::nullopt;
    if (!Choose(boxes, sheet, methods)) return boxes.status();
    if (request.only_pairs && request.csv) {
      const auto read_inputs = [&] {
        std::vector<std::string> report;
        return ReadOwnInputs(texts, [&] { return ReadMethodSet(sheet.ChosenMethods(), texts, report); });
      };
      return PrintPairSteps(boxes, read_inputs, out, err);
    }
    if (!boxes.Act(sheet.ButtonGoClick(texts))) return boxes.status();
    if (request.stability) {
      const CalculationInputs& inputs = *sheet.LastCalculation();
      std::optional<OutputFile> picture;
      if (request.graph) {
        picture = OutputFile{*request.graph, kPictureFile,
                             BytesOf(PngBytes(StabilityViewOf(inputs, sheet.table()).picture))};
      }
      return PrintStability(inputs.methods, HLambdaAlong(inputs, sheet.table()),
                            inputs.own->no_derivative, picture, out, err);
    }
    if (request.work_precision) return PrintWorkPrecision(*sheet.LastCalculation(), out, err);
    return ReportPairs(Finish(arguments, options, request, sheet, Listing(sheet.view(), false),
                              sheet.PictureBitmap(), out, err),
                       *sheet.LastCalculation(), err);
  }

  if (request.equilibria) return Refuse(Refusal::EquilibriaNeedTwoComponents, err);
  Worksheet sheet;
  // Typed into the boxes, each left in turn, as in the window.
  const bool done =
      boxes.Act(sheet.FormCreate(kStartTexts.n)) &&
      (!arguments.isSet(options.steps) ||
       boxes.Act(sheet.EditNExit(ToUtf8(arguments.value(options.steps))))) &&
      boxes.Act(sheet.ComboBoxEquationChange(static_cast<int32_t>(request.equation), xa, ya)) &&
      boxes.Act(sheet.ButtonGoClick({xa, ya, xb}, m)) &&
      (!(request.graph || request.handout) || Draw(boxes, sheet, RadioItems(request.methods)));
  if (!done) return boxes.status();
  if (request.work_precision) return PrintWorkPrecision(*sheet.LastCalculation(), out, err);
  return Finish(arguments, options, request, sheet, Listing(sheet.view(), true),
                sheet.picture().bitmap(), out, err);
}

// The tableau's order conditions, one line each, ending with its order; a text that cannot be
// read is refused as the window refuses it.
int OrderConditions(const std::string& tableau, std::ostream& out, std::ostream& err) {
  try {
    for (const std::string& line : ReadOwnTableau(tableau).report) out << line << '\n';
    return 0;
  } catch (const std::exception& refusal) {
    err << refusal.what() << '\n';
    return kRefusalStatus;
  }
}

analysis::ExerciseRequest RequireExercises(const Arguments& arguments, const Options& options) {
  const std::vector<const QCommandLineOption*> allowed = options.Exercises();
  for (const QCommandLineOption* option : options.All()) {
    if (arguments.isSet(*option) &&
        std::find(allowed.begin(), allowed.end(), option) == allowed.end()) {
      throw UsageError{NameOf(*option) + " は --exercises と共には使えません"};
    }
  }
  if (!arguments.isSet(options.seed)) throw UsageError{"--exercises には --seed が要ります"};
  if (!arguments.isSet(options.handout)) {
    throw UsageError{"--exercises には --handout（演習プリントの PDF）が要ります"};
  }
  if (arguments.isSet(options.exact) && !arguments.isSet(options.f)) {
    throw UsageError{"--exact は --f と共に使ってください"};
  }
  const std::string count = ToUtf8(arguments.value(options.exercises));
  const std::string seed = ToUtf8(arguments.value(options.seed));
  const std::string methods = ToUtf8(arguments.value(options.methods));
  analysis::ExerciseRequest request;
  try {
    request = analysis::ReadExerciseRequest({count, "--exercises", seed, "--seed", methods,
                                             "--exercises の --methods"});
  } catch (const analysis::ExerciseRefusal& refusal) {
    throw UsageError{refusal.what()};
  }
  if (arguments.isSet(options.f)) {
    request.typed.emplace(ToUtf8(arguments.value(options.f)),
                          ToUtf8(arguments.value(options.exact)));
  }
  return request;
}

// The exercise sheet and, if asked, its key, each written whole once both are made.
int RunExercises(const Arguments& arguments, const Options& options, std::ostream& err) {
  const analysis::ExerciseRequest request = RequireExercises(arguments, options);
  const std::optional<QByteArray> sheet_file = FileName(arguments, options.handout);
  const std::optional<QByteArray> key_file = FileName(arguments, options.answers);
  if (key_file && *key_file == *sheet_file) {
    throw UsageError{"--handout と --answers に同じファイルは書けません"};
  }
  FollowLocaleDecimalSeparator();
  analysis::ExerciseSet set;
  try {
    set = analysis::MakeExercises(request);
  } catch (const ExpressionError& refusal) {
    err << refusal.message() << '\n';
    return kRefusalStatus;
  }
  if (const std::optional<std::string> fault = analysis::ExerciseFault(set)) {
    err << *fault << '\n';
    return kFaultStatus;
  }
  const PrintApplication application;
  std::vector<OutputFile> files;
  for (const auto& [name, document] :
       {std::pair(sheet_file, analysis::ExerciseSheet(set)),
        std::pair(key_file, analysis::AnswerKey(set))}) {
    if (!name) continue;
    std::optional<OutputFile> file = PdfFile(*name, document, err);
    if (!file) return kFaultStatus;
    files.push_back(std::move(*file));
  }
  return WriteFiles(files, err) ? 0 : kFaultStatus;
}

WindowChoices RequireWindowChoices(const Arguments& arguments, const Options& options) {
  WindowChoices choices;
  if (arguments.isSet(options.scale)) {
    choices.scale = RequireInteger(arguments.value(options.scale), 1, kMostScale, "--scale", "整数");
  } else if (const QString variable = qEnvironmentVariable("ODESTEP_SCALE"); !variable.isEmpty()) {
    choices.scale = RequireInteger(variable, 1, kMostScale, "ODESTEP_SCALE", "整数");
  }
  return choices;
}

}  // namespace

std::optional<int> Run(const QByteArrayList& arguments, std::ostream& out, std::ostream& err,
                       WindowChoices* window) {
  const Options options;
  try {
    const Arguments parsed(arguments, options.All());
    if (parsed.isSet(options.help)) {
      out << HelpText(options);
      return 0;
    }
    if (parsed.isSet(options.version)) {
      out << "odestep " ODESTEP_VERSION "\n";
      return 0;
    }
    if (parsed.isSet(options.exercises)) return RunExercises(parsed, options, err);
    for (const QCommandLineOption* option : {&options.seed, &options.answers}) {
      if (parsed.isSet(*option)) {
        throw UsageError{NameOf(*option) + " は --exercises と共に使ってください"};
      }
    }
    const std::vector<const QCommandLineOption*> session = options.Session();
    const bool asks_session = std::any_of(session.begin(), session.end(),
                                          [&](const auto* option) { return parsed.isSet(*option); });
    if (parsed.isSet(options.order_conditions)) {
      if (asks_session || parsed.isSet(options.scale)) {
        throw UsageError{"--order-conditions は他のオプションと共には使えません"};
      }
      return OrderConditions(ToUtf8(parsed.value(options.order_conditions)), out, err);
    }
    if (asks_session) return RunSession(parsed, options, out, err);
    const WindowChoices choices = RequireWindowChoices(parsed, options);
    if (window != nullptr) *window = choices;
    return std::nullopt;
  } catch (const UsageError& usage) {
    err << "odestep: " << usage.message << "\n詳しくは odestep --help を見てください。\n";
    return kUsageStatus;
  }
}

int FinishOutput(int status, std::string_view text, int fd, std::ostream& err) {
  int error = 0;
  for (size_t done = 0; done < text.size() && error == 0;) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written >= 0) {
      done += static_cast<size_t>(written);
    } else if (errno != EINTR) {
      error = errno;
    }
  }
  // A descriptor that was closed from the start is no fault while nothing was to be written.
  if (close(fd) != 0 && error == 0 && !(errno == EBADF && text.empty())) error = errno;
  if (error == 0) return status;
  err << "odestep: 標準出力に書けません: " << std::strerror(error) << '\n';
  return kFaultStatus;
}

}  // namespace odestep::cli
