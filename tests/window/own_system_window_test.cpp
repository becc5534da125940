// 「自分の式」 with a system typed in its boxes: the listing of every component, the same boxes
// as the command line for refusals, and the phase plane, where a click starts a trajectory.

#include <QApplication>
#include <QFile>
#include <QComboBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

#include "analysis/analysis.h"
#include "analysis/analysis_csv.h"
#include "analysis/analysis_plot.h"
#include "analysis/analysis_texts.h"
#include "qt/bitmap_image.h"
#include "qt/text.h"
#include "session/invariant.h"
#include "session/own_system.h"
#include "session/stiffness.h"
#include "window/stability_window.h"
#include "window/main_window.h"
#include "window/own_equation_window.h"

using odestep::BoxKind;
using odestep::OwnEquationWindow;
using odestep::OwnTexts;
using odestep::TForm1;

namespace {

struct Box {
  BoxKind kind;
  QString text;
};

// The harmonic oscillator y'' = −y from (0; 1, 0) over a period, with its closed forms.
OwnTexts Oscillator() {
  return {.f = "y2; -y1", .exact = "cos(x); -sin(x)", .xa = "0", .ya = "1; 0",
          .xb = "6.283185307179586", .n = "100", .m = "10"};
}

// The pendulum y'' = −sin(y) from (0, 1) over 100 periods, with its energy.
OwnTexts Pendulum() {
  OwnTexts texts{.f = "y'' = -sin(y)", .exact = "", .xa = "0", .ya = "0; 1",
                 .xb = "674.3001419250385", .n = "1000", .m = "100"};
  texts.invariant = "y'^2/2 - cos(y)";
  return texts;
}

QString Joined(const std::vector<std::string>& lines) {
  QStringList texts;
  for (const std::string& line : lines) texts << odestep::FromUtf8(line);
  return texts.join(QLatin1Char('\n'));
}

}  // namespace

Q_DECLARE_METATYPE(OwnTexts)

class OwnSystemWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir config_;
  std::unique_ptr<TForm1> form_;
  QList<Box> boxes_;

  OwnEquationWindow* Own() const { return form_->OwnWindow(); }

  void Type(const OwnTexts& texts) {
    Own()->FillBoxes(texts);
    QTest::mouseClick(Own()->ButtonGo, Qt::LeftButton);
  }

  // What the core alone gives for the same texts: the command line's session.
  static odestep::SystemSheet CoreSheet(const OwnTexts& texts, std::optional<odestep::Box>& box) {
    odestep::SystemSheet sheet;
    box = sheet.ButtonGoClick(texts, odestep::OwnStartMethods());
    return sheet;
  }

 private slots:
  void initTestCase() {
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
  }

  void init() {
    QSettings(QStringLiteral("odestep"), QStringLiteral("odestep")).clear();
    OpenWindow();
  }

  // The main window and 「自分の式」 over it, with the settings as they are.
  void OpenWindow() {
    boxes_.clear();
    form_ = std::make_unique<TForm1>();
    form_->SetBoxPresenter(
        [this](QWidget*, BoxKind kind, const QString& text) { boxes_.append({kind, text}); });
    form_->show();
    form_->Results().OpenOwnEquation->trigger();
    QVERIFY(Own() != nullptr);
    Own()->SetBoxPresenter(
        [this](QWidget*, BoxKind kind, const QString& text) { boxes_.append({kind, text}); });
    QVERIFY(QTest::qWaitForWindowExposed(Own()));
  }
  void cleanup() { form_.reset(); }

  // Both components of every method and both closed forms, as the core lists them, and the
  // end values in EditYB.
  void calculationListsEveryComponent() {
    Type(Oscillator());
    QVERIFY2(boxes_.isEmpty(), boxes_.isEmpty() ? "" : qPrintable(boxes_.first().text));
    std::optional<odestep::Box> box;
    const odestep::SystemSheet core = CoreSheet(Oscillator(), box);
    QVERIFY(!box);
    std::vector<std::string> lines;
    QVERIFY(!core.List("10", lines));
    QCOMPARE(Own()->Memo->toPlainText(), Joined(lines));
    const QString header = Own()->Memo->toPlainText().section(QLatin1Char('\n'), 0, 0);
    for (const QString& name : {QStringLiteral(u"ｙ₁"), QStringLiteral(u"ｙ₂")}) {
      QCOMPARE(header.count(name), 4);  // three methods and the closed form
    }
    QCOMPARE(Own()->EditYB->text(), odestep::FromUtf8(core.EndValues()));
    QVERIFY(Own()->SystemControls->isVisible());
    QVERIFY(Own()->Sheet().PictureBitmap() != nullptr);
    QVERIFY(Own()->Sheet().Results().table);
    QCOMPARE(odestep::FromUtf8(*Own()->Sheet().CalculationCsv()), odestep::FromUtf8(core.Csv()));
    // One equation afterwards is one equation's again.
    Own()->ExampleMenu->actions().constFirst()->trigger();
    QTest::mouseClick(Own()->ButtonGo, Qt::LeftButton);
    QVERIFY(!Own()->SystemControls->isVisible());
    QVERIFY(Own()->Sheet().LastCalculation().has_value());
  }

  // Every refusal is the box the command line shows for the same texts.
  void refusalsAreTheCommandLinesBoxes_data() {
    QTest::addColumn<OwnTexts>("texts");
    OwnTexts texts = Oscillator();
    texts.f = "y2; -y3";
    QTest::newRow("missing component") << texts;
    texts = Oscillator();
    texts.ya = "1";
    QTest::newRow("one start value") << texts;
    texts = Oscillator();
    texts.exact = "cos(x); -sin(x); 0";
    QTest::newRow("three closed forms") << texts;
    texts = Oscillator();
    texts.f = "y2; 1/(y1 - 1)";
    QTest::newRow("division by zero") << texts;
    texts = Oscillator();
    texts.invariant = "y1 + y3";
    QTest::newRow("quantity names a missing component") << texts;
    texts.xa = "x";
    QTest::newRow("quantity before the points") << texts;
  }

  void refusalsAreTheCommandLinesBoxes() {
    QFETCH(OwnTexts, texts);
    Type(texts);
    std::optional<odestep::Box> box;
    CoreSheet(texts, box);
    QVERIFY(box.has_value());
    // Leaving the equation's box for 計算 may refuse it first, with the same box.
    QVERIFY(!boxes_.isEmpty());
    for (const Box& shown : boxes_) {
      QCOMPARE(shown.kind, box->kind);
      QCOMPARE(shown.text, odestep::FromUtf8(box->text));
    }
  }

  // A click in the phase plane starts a trajectory at the clicked point, drawn over the others;
  // 軌道を消去 takes it away again.
  void clickInThePlaneStartsATrajectory() {
    Type(Oscillator());
    QTest::mouseClick(Own()->PlaneSwitch, Qt::LeftButton);
    QVERIFY(Own()->Sheet().Systems().PlaneShown());
    const QImage before = odestep::ImageView(*Own()->Sheet().PictureBitmap()).copy();
    const odestep::GraphFrame& frame = Own()->Sheet().Systems().PlaneFrameShown();
    const QPoint pixel((frame.left + 3 * frame.right) / 4, (frame.top + frame.bottom) / 3);
    QTest::mouseClick(Own()->Image, Qt::LeftButton, {}, pixel);
    QVERIFY(boxes_.isEmpty());
    const odestep::SystemViews& views = Own()->Sheet().Systems();
    QCOMPARE(views.TrajectoryCount(), 1);
    const odestep::PlanePoint start = views.TrajectoryStart(0);
    QCOMPARE(start.x, frame.AbscissaAt(pixel.x()));
    QCOMPARE(start.y, frame.OrdinateAt(pixel.y()));
    const odestep::ComponentColumns& columns = views.TrajectoryColumns(0);
    QCOMPARE(columns[0][0], start.x);
    QCOMPARE(columns[1][0], start.y);
    // The oscillator keeps its radius: the new orbit stays near the circle through its start.
    const double radius = std::hypot(start.x, start.y);
    QVERIFY(std::fabs(std::hypot(columns[0][100], columns[1][100]) - radius) < 0.5 * radius);
    QVERIFY(odestep::ImageView(*Own()->Sheet().PictureBitmap()).copy() != before);
    QTest::mouseClick(Own()->ButtonClearTrajectories, Qt::LeftButton);
    QCOMPARE(views.TrajectoryCount(), 0);
    QCOMPARE(odestep::ImageView(*Own()->Sheet().PictureBitmap()).copy(), before);
  }

  // 保存量's drift is the third picture, its caption listing each method's largest drift as
  // --invariant does; the switch is there only where a quantity was typed.
  void driftViewListsTheCommandLinesFigures() {
    Own()->FillBoxes(Pendulum());
    for (size_t index = 0; index < Own()->MethodSwitches.size(); ++index) {
      const odestep::MethodId id = odestep::kMethods[index].id;
      const bool wanted = id == odestep::MethodId::kEuler || id == odestep::MethodId::kRunge ||
                          id == odestep::MethodId::kVerlet;
      if (Own()->MethodSwitches[index]->isChecked() != wanted) Own()->MethodSwitches[index]->click();
    }
    QTest::mouseClick(Own()->ButtonGo, Qt::LeftButton);
    QVERIFY2(boxes_.isEmpty(), boxes_.isEmpty() ? "" : qPrintable(boxes_.first().text));
    QVERIFY(Own()->DriftSwitch->isVisible());
    QTest::mouseClick(Own()->DriftSwitch, Qt::LeftButton);
    const odestep::SystemViews& views = Own()->Sheet().Systems();
    QVERIFY(views.DriftShown());
    QVERIFY(!Own()->PlaneSwitch->isChecked());

    odestep::SystemSheet core;
    const odestep::MethodSet methods{
        {odestep::MethodId::kEuler, odestep::MethodId::kRunge, odestep::MethodId::kVerlet},
        nullptr};
    QVERIFY(!core.ButtonGoClick(Pendulum(), methods));
    const odestep::SystemInputs& inputs = *core.LastCalculation();
    const odestep::InvariantDrift drift = odestep::DriftOf(
        odestep::ParseInvariant(Pendulum().invariant, inputs.system.system), inputs, core.Table());
    for (const std::string& line : odestep::LargestDriftLines(drift, inputs)) {
      QVERIFY2(Own()->PictureCaption->text().contains(odestep::FromUtf8(line)), line.c_str());
    }
    QVERIFY(drift.largest[0] > 100 * drift.largest[2]);  // Euler against Störmer–Verlet

    Own()->EditInvariant->clear();
    QTest::mouseClick(Own()->ButtonGo, Qt::LeftButton);
    QVERIFY(!Own()->DriftSwitch->isVisible());
    QVERIFY(!views.DriftShown());
  }

  // The quantity's box waits for a system.
  void invariantBoxFollowsTheEquation_data() {
    QTest::addColumn<QString>("f");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("one equation") << QStringLiteral("x + y") << false;
    QTest::newRow("blank") << QString() << false;
    QTest::newRow("second order") << QStringLiteral("y'' = -y") << true;
    QTest::newRow("two components") << QStringLiteral("y2; -y1") << true;
  }

  void invariantBoxFollowsTheEquation() {
    QFETCH(QString, f);
    QFETCH(bool, enabled);
    Own()->EditF->setText(QStringLiteral("y2; -y1"));
    Own()->EditF->setText(f);
    QCOMPARE(Own()->EditInvariant->isEnabled(), enabled);
  }

  // The quantity is kept between runs with the other boxes, and texts kept before it existed
  // still load, with the box empty.
  void invariantIsKeptBetweenRuns() {
    Type(Pendulum());
    form_.reset();
    OpenWindow();
    QCOMPARE(Own()->Texts(), Pendulum());
    form_.reset();
    QSettings settings(QStringLiteral("odestep"), QStringLiteral("odestep"));
    settings.remove(QStringLiteral("own_equation/invariant"));
    settings.sync();
    OpenWindow();
    OwnTexts old = Pendulum();
    old.invariant.clear();
    QCOMPARE(Own()->Texts(), old);
  }

  // 誤差と収束 of a system shows the command line's --errors and --convergence: the same
  // tables saved, the orders 1, 2 and 4 of the classic three against the closed forms, and it
  // follows the next calculation.
  void analysisOfASystemIsTheCommandLines() {
    Type(Oscillator());
    QVERIFY(Own()->Results().OpenAnalysis->isEnabled());
    Own()->Results().OpenAnalysis->trigger();
    odestep::AnalysisWindow* window = Own()->Results().Analysis();
    QVERIFY(window != nullptr && window->isVisible());
    QVERIFY(!window->SaveHandout->isEnabled());

    std::optional<odestep::Box> box;
    const odestep::SystemSheet core = CoreSheet(Oscillator(), box);
    const odestep::SystemInputs& inputs = *core.LastCalculation();
    const auto errors = odestep::analysis::SystemErrorsAlongX(inputs, core.Table());
    const auto convergence = odestep::analysis::ConvergeSystem(inputs);
    QVERIFY(errors.result && convergence.result);
    QCOMPARE(window->Heading->text(), odestep::FromUtf8(odestep::analysis::SystemHeading(inputs)));

    QTemporaryDir folder;
    QString chosen;
    Own()->SetSavePathChooser([&](QWidget*, const QString&, const QString& name, const QString&) {
      chosen = folder.filePath(name);
      return chosen;
    });
    const auto saved = [&chosen] {
      QFile file(chosen);
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTest::mouseClick(window->SaveErrorTable, Qt::LeftButton);
    QCOMPARE(saved(), QByteArray::fromStdString(odestep::analysis::ErrorsCsv(*errors.result)));
    QTest::mouseClick(window->SaveConvergenceTable, Qt::LeftButton);
    QCOMPARE(saved(),
             QByteArray::fromStdString(odestep::analysis::ConvergenceCsv(*convergence.result)));

    const auto rows = odestep::analysis::OrderTableRows(*convergence.result);
    QCOMPARE(window->OrderTable->rowCount(), static_cast<int>(rows.size()));
    for (size_t row = 0; row < rows.size(); ++row) {
      for (size_t column = 0; column < rows[row].size(); ++column) {
        const QTableWidgetItem* item =
            window->OrderTable->item(static_cast<int>(row), static_cast<int>(column));
        QCOMPARE(item ? item->text() : QString(), odestep::FromUtf8(rows[row][column]));
      }
    }
    // From 40 to 80 steps: Euler, Heun and Runge–Kutta at their orders.
    const double kOrders[] = {1, 2, 4};
    for (int method = 0; method < 3; ++method) {
      const odestep::analysis::Order order =
          convergence.result->orders[2][static_cast<size_t>(method)];
      QVERIFY(order.has_value());
      QVERIFY(std::fabs(*order - kOrders[method]) < 0.2);
    }

    Own()->EditN->setText(QStringLiteral("200"));
    QTest::mouseClick(Own()->ButtonGo, Qt::LeftButton);
    QVERIFY(window->Heading->text().contains(QStringLiteral("200 等分")));
    QVERIFY(window->SystemShown() != nullptr);
    QCOMPARE(window->SystemShown()->n, 200);
  }

  // Each picker reaches every ordered pair of distinct components, the swapped plane included:
  // picking the component the other axis holds trades the two. One the system lacks is refused,
  // and the choice stays as it was.
  void planePickersReachEveryOrderedPair_data() {
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("component");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("refused");
    QTest::newRow("horizontal to y2: y1 against y2") << true << 1 << 1 << 0 << false;
    QTest::newRow("vertical to y1: y1 against y2") << false << 0 << 1 << 0 << false;
    QTest::newRow("vertical to y2: unchanged") << false << 1 << 0 << 1 << false;
    QTest::newRow("horizontal to y3: refused") << true << 2 << 0 << 1 << true;
  }

  void planePickersReachEveryOrderedPair() {
    QFETCH(bool, horizontal);
    QFETCH(int, component);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, refused);
    Type(Oscillator());
    QTest::mouseClick(Own()->PlaneSwitch, Qt::LeftButton);
    const QImage before = odestep::ImageView(*Own()->Sheet().PictureBitmap()).copy();
    QComboBox* picker = horizontal ? Own()->PlaneFirst : Own()->PlaneSecond;
    picker->setCurrentIndex(component);
    emit picker->activated(component);
    QCOMPARE(boxes_.size(), refused ? 1 : 0);
    QCOMPARE(Own()->PlaneFirst->currentIndex(), first);
    QCOMPARE(Own()->PlaneSecond->currentIndex(), second);
    QCOMPARE(Own()->Sheet().Systems().PlaneFirst(), first);
    QCOMPARE(Own()->Sheet().Systems().PlaneSecond(), second);
    // The swapped plane is the mirror image: a picture of its own.
    const bool swapped = first == 1;
    QCOMPARE(odestep::ImageView(*Own()->Sheet().PictureBitmap()).copy() != before, swapped);
  }

  // The example menu lists the systems after the single equations, in the core's order, each
  // after a separator; choosing one fills the boxes with its texts.
  void examplesListTheSystems() {
    const QList<QAction*> actions = Own()->ExampleMenu->actions();
    QVERIFY(actions.at(odestep::kOwnExampleCount)->isSeparator());
    for (int index = 0; index < odestep::kSystemExampleCount; ++index) {
      const odestep::OwnExample& example =
          odestep::SystemExamples()[static_cast<size_t>(index)].example;
      QAction* action = actions.at(odestep::kOwnExampleCount + 1 + index);
      QCOMPARE(action->text(), odestep::FromUtf8(example.menu_text));
      action->trigger();
      QCOMPARE(Own()->Texts(), example.texts);
    }
    QVERIFY(actions.at(odestep::kOwnExampleCount + 1 + odestep::kSystemExampleCount)->isSeparator());
  }

  // Every component's end value shows whole in EditYB, for two components and for four; one
  // equation's afterwards gives the box its own width back.
  void endValuesShowWhole_data() {
    QTest::addColumn<OwnTexts>("texts");
    QTest::newRow("Lotka-Volterra") << odestep::SystemExamples()[3].example.texts;
    QTest::newRow("four components")
        << OwnTexts{.f = "y2; -y1; y4; -100*y3", .exact = "", .xa = "0",
                    .ya = "-1234.5; 0; 2345.5; -3456.25", .xb = "1", .n = "10", .m = "1"};
  }

  void endValuesShowWhole() {
    QFETCH(OwnTexts, texts);
    const int one_equation = Own()->EditYB->width();
    Type(texts);
    QVERIFY2(boxes_.isEmpty(), boxes_.isEmpty() ? "" : qPrintable(boxes_.first().text));
    const QString shown = Own()->EditYB->text();
    QCOMPARE(shown, odestep::FromUtf8(Own()->Sheet().Systems().Sheet().EndValues()));
    QCOMPARE(shown.count(QStringLiteral(u"＝")),
             Own()->Sheet().Systems().Sheet().LastCalculation()->system.size());
    QVERIFY(Own()->EditYB->width() >= odestep::EndValueWidthFor(*Own()->EditYB, shown));
    QVERIFY(Own()->EditYB->width() > one_equation);
    // The window still shows the whole row.
    QVERIFY(Own()->EditYB->geometry().right() < Own()->width());
    Own()->ExampleMenu->actions().constFirst()->trigger();
    QTest::mouseClick(Own()->ButtonGo, Qt::LeftButton);
    QCOMPARE(Own()->EditYB->width(), one_equation);
  }

  // 安定領域 over the stiff system (a slow and a fast mode): opened by Ctrl+L, it marks h·λ for
  // both eigenvalues of the Jacobian at the start and along the run, and names their range.
  void stabilityWindowMarksBothEigenvalues() {
    const OwnTexts& texts = odestep::StiffExamples()[odestep::kStiffExampleCount - 1].texts;
    Type(texts);
    QVERIFY2(boxes_.isEmpty(), boxes_.isEmpty() ? "" : qPrintable(boxes_.first().text));
    QVERIFY(Own()->Sheet().SystemOnShow());
    QVERIFY(Own()->Results().OpenStability->isEnabled());
    QTest::keyClick(Own(), Qt::Key_L, Qt::ControlModifier);
    odestep::StabilityWindow* window = Own()->Results().Stability();
    QVERIFY(window != nullptr);
    QTRY_VERIFY(window->isVisible());
    const odestep::SystemSheet& system = Own()->Sheet().Systems().Sheet();
    const odestep::SystemHLambda along =
        odestep::HLambdaAlong(*system.LastCalculation(), system.Table());
    QCOMPARE(along.front()->size(), size_t{2});
    const odestep::StabilityRequest request =
        odestep::StabilityRequestOf(system.LastCalculation()->methods, along);
    QCOMPARE(request.start.size(), size_t{2});
    QCOMPARE(request.along.size(), 2 * along.size());
    const auto picture = odestep::DrawStabilityPicture(request);
    const QImage expected = odestep::ImageView(picture).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(window->Picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32), expected);
    // h = 0.1 over the modes λ = −1 and −1000: h·λ = −0.1 and −100 all along.
    QCOMPARE(window->HLambdaNote->text(),
             QStringLiteral(u"h·λ（ヤコビ行列の固有値）: 始点 -0.10、-100.00、実部の最小 -100.00、"
                            u"最大 -0.10"));
    QCOMPARE(window->Heading->text(), odestep::FromUtf8(Own()->Sheet().SystemHeading()));
    QVERIFY(boxes_.isEmpty());
  }
};

QTEST_MAIN(OwnSystemWindowTest)
#include "own_system_window_test.moc"
