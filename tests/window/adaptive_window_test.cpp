// 「自分の式」 with the embedded pairs: the tolerance boxes and their refusals, the window 刻み幅
// over a system (its picture, counts, table and CSV as the core gives them), and the analysis's
// 精度と手間, whose table is the command line's --work-precision.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sstream>

#include "cli/command_line.h"
#include "display/step_size_picture.h"
#include "qt/bitmap_image.h"
#include "qt/text.h"
#include "session/adaptive_runs.h"
#include "window/main_window.h"
#include "window/own_equation_window.h"

using odestep::BoxKind;
using odestep::FromUtf8;
using odestep::MethodId;
using odestep::OwnEquationWindow;
using odestep::OwnTexts;
using odestep::TForm1;

namespace {

struct Box {
  BoxKind kind;
  QString text;
};

// The textbook's van der Pol oscillator, μ = 1.
OwnTexts VanDerPol() { return odestep::SystemExamples()[4].example.texts; }

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class AdaptiveWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir config_;
  QTemporaryDir folder_;
  std::unique_ptr<TForm1> form_;
  QList<Box> boxes_;
  QString chosen_path_;

  OwnEquationWindow* Own() const { return form_->OwnWindow(); }

  // Exactly these methods switched on: those to add first, so that none is ever left.
  void Choose(const std::vector<MethodId>& ids) {
    for (const bool adding : {true, false}) {
      for (size_t index = 0; index < odestep::kMethods.size(); ++index) {
        const bool wanted =
            std::find(ids.begin(), ids.end(), odestep::kMethods[index].id) != ids.end();
        QCheckBox* box = Own()->MethodSwitches[index];
        if (wanted == adding && box->isChecked() != adding) box->click();
      }
    }
  }

  void Calculate(const OwnTexts& texts) {
    Own()->FillBoxes(texts);
    QTest::mouseClick(Own()->ButtonGo, Qt::LeftButton);
  }

  void TypeAndLeave(QLineEdit* edit, const QString& text) {
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
  }

 private slots:
  void initTestCase() {
    QVERIFY(config_.isValid() && folder_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
  }

  void init() {
    QSettings(QStringLiteral("odestep"), QStringLiteral("odestep")).clear();
    boxes_.clear();
    form_ = std::make_unique<TForm1>();
    const auto present = [this](QWidget*, BoxKind kind, const QString& text) {
      boxes_.append({kind, text});
    };
    form_->SetBoxPresenter(present);
    form_->show();
    form_->Results().OpenOwnEquation->trigger();
    QVERIFY(Own() != nullptr);
    Own()->SetBoxPresenter(present);
    Own()->SetSavePathChooser(
        [this](QWidget*, const QString&, const QString&, const QString&) { return chosen_path_; });
    QVERIFY(QTest::qWaitForWindowExposed(Own()));
  }
  void cleanup() { form_.reset(); }

  // The boxes take a tolerance only while a pair is among the methods; one out of its range
  // is refused on leaving the box and again by 計算, with the same plain box.
  void toleranceBoxesRefuseOutOfRange_data() {
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString relative = QStringLiteral(u"相対許容誤差は 1e-14 以上 1 以下の数にしてください");
    const QString absolute = QStringLiteral(u"絶対許容誤差は 0 以上 1000 以下の数にしてください");
    QTest::newRow("rtol 0") << true << QStringLiteral("0") << relative;
    QTest::newRow("rtol above 1") << true << QStringLiteral("2") << relative;
    QTest::newRow("atol negative") << false << QStringLiteral("-1e-9") << absolute;
    QTest::newRow("atol above 1000") << false << QStringLiteral("1e4") << absolute;
  }
  void toleranceBoxesRefuseOutOfRange() {
    QFETCH(bool, relative);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QLineEdit* edit = relative ? Own()->EditRtol : Own()->EditAtol;
    QVERIFY(!edit->isEnabled());
    Choose({MethodId::kEuler, MethodId::kDopri5});
    QVERIFY(edit->isEnabled());
    Own()->ExampleMenu->actions().constFirst()->trigger();
    TypeAndLeave(edit, typed);
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_.front().kind, BoxKind::Plain);
    QCOMPARE(boxes_.front().text, message);
    QTest::mouseClick(Own()->ButtonGo, Qt::LeftButton);
    QCOMPARE(boxes_.size(), 2);
    QCOMPARE(boxes_.back().text, message);
    QVERIFY(!Own()->Sheet().LastCalculation());
  }

  // Ctrl+H over van der Pol with bs23 and dopri5: the core's picture, the counts of each pair as
  // PairCounts gives them, the chosen pair's accepted steps in the table, and its CSV saved
  // whole; a write that fails is the error box and leaves nothing.
  void stepSizeWindowShowsThePairsOfASystem() {
    QVERIFY(!Own()->Results().OpenStepSizes->isEnabled());
    Choose({MethodId::kBs23, MethodId::kDopri5});
    Calculate(VanDerPol());
    QVERIFY2(boxes_.isEmpty(), boxes_.isEmpty() ? "" : qPrintable(boxes_.first().text));
    QVERIFY(Own()->Sheet().SystemOnShow());
    QVERIFY(Own()->Results().OpenStepSizes->isEnabled());
    Own()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Own()));
    QTest::keyClick(Own(), Qt::Key_H, Qt::ControlModifier);
    odestep::StepSizeWindow* window = Own()->Results().StepSizes();
    QVERIFY(window != nullptr);
    QTRY_VERIFY(window->isVisible());

    // What the core gives for the same texts and methods, on a sheet of its own.
    odestep::OwnWorksheet core;
    QVERIFY(!core.ChooseMethods({MethodId::kBs23, MethodId::kDopri5}).box);
    QVERIFY(!core.ButtonGoClick(VanDerPol()).box);
    const std::vector<odestep::PairRun>& runs = core.PairRunsShown();
    QCOMPARE(runs.size(), size_t{2});
    QStringList counts;
    for (const QLabel* line : window->Counts->findChildren<QLabel*>()) counts << line->accessibleName();
    QCOMPARE(counts, (QStringList{FromUtf8(odestep::PairCounts(runs[0])),
                                  FromUtf8(odestep::PairCounts(runs[1]))}));
    const odestep::Bitmap picture =
        odestep::DrawStepSizePicture(odestep::StepSizeRequestOf(runs));
    QCOMPARE(window->Picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             odestep::ImageView(picture).convertToFormat(QImage::Format_RGB32));

    window->PairChooser->setCurrentIndex(1);
    const odestep::PairRun& dopri5 = runs[1];
    QAbstractItemModel* table = window->StepTable->model();
    QCOMPARE(table->rowCount(), static_cast<int>(dopri5.run.steps.size()));
    QCOMPARE(table->columnCount(), 5);  // x, h, two components, the estimate
    for (const int row : {0, 1, table->rowCount() - 1}) {
      const std::vector<std::string> fields = odestep::PairStepFields(dopri5, static_cast<size_t>(row));
      for (int column = 0; column < 5; ++column) {
        QCOMPARE(table->data(table->index(row, column)).toString(),
                 FromUtf8(fields[static_cast<size_t>(column)]));
      }
    }

    chosen_path_ = folder_.filePath(QStringLiteral("dopri5.csv"));
    window->SaveCsv->click();
    QCOMPARE(ReadAll(chosen_path_), QByteArray::fromStdString(odestep::PairStepsCsv(dopri5)));
    QVERIFY(boxes_.isEmpty());
    chosen_path_ = folder_.filePath(QStringLiteral("no-such-folder/dopri5.csv"));
    window->SaveCsv->click();
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_.front().kind, BoxKind::Error);
    QVERIFY(!QFile::exists(chosen_path_));
  }

  // 精度と手間 in the analysis of 「自分の式」: its table is the command line's --work-precision
  // line for line; the main window's analysis keeps its one page without tabs.
  void workPrecisionTableIsTheCommandLines() {
    Choose({MethodId::kEuler, MethodId::kHeun, MethodId::kRunge, MethodId::kBs23});
    const OwnTexts texts = odestep::OwnExamples()[odestep::kOwnExampleCount - 1].texts;
    Calculate(texts);
    QVERIFY(boxes_.isEmpty());
    Own()->Results().OpenAnalysis->trigger();
    odestep::AnalysisWindow* analysis = Own()->Results().Analysis();
    QVERIFY(analysis != nullptr);
    QVERIFY(analysis->Views->tabBar()->isVisible());
    QVERIFY(!analysis->Work());  // made when first looked at
    analysis->Views->setCurrentIndex(1);
    QVERIFY(analysis->Work());

    QByteArrayList arguments = {"odestep", "--f", QByteArray::fromStdString(texts.f), "--exact",
                                QByteArray::fromStdString(texts.exact)};
    for (const auto& [option, value] : {std::pair("--start-x", texts.xa),
                                        std::pair("--start-y", texts.ya),
                                        std::pair("--end-x", texts.xb),
                                        std::pair("--steps", texts.n)}) {
      arguments << option << QByteArray::fromStdString(value);
    }
    arguments << "--methods" << "euler,heun,runge,bs23" << "--work-precision";
    std::ostringstream out, err;
    QCOMPARE(odestep::cli::Run(arguments, out, err), std::optional<int>(0));
    QStringList lines = FromUtf8(out.str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeFirst();  // the header
    QTableWidget* table = analysis->WorkTable;
    QCOMPARE(table->rowCount(), lines.size());
    for (int row = 0; row < table->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* item = table->item(row, column);
        cells << (item ? item->text() : QString());
      }
      QCOMPARE(cells.join(QLatin1Char(',')), lines[row]);
    }

    form_->ComboBoxEquation->setCurrentIndex(0);
    emit form_->ComboBoxEquation->activated(0);
    form_->ButtonGo->click();
    form_->Results().OpenAnalysis->trigger();
    odestep::AnalysisWindow* main_analysis = form_->Results().Analysis();
    QVERIFY(main_analysis != nullptr);
    QVERIFY(main_analysis->isVisible());
    QVERIFY(!main_analysis->Views->tabBar()->isVisible());
    QCOMPARE(main_analysis->Views->currentIndex(), 0);
    QVERIFY(boxes_.isEmpty());
  }
};

QTEST_MAIN(AdaptiveWindowTest)
#include "adaptive_window_test.moc"
