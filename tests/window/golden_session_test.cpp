// The command line against the window: the same session typed and clicked in the window and run
// as `odestep --equation …` must give the same memo, end value and caption byte for byte, the
// same box, and the same picture pixel for pixel; `--step I` the same lines as the window's
// step work at row I.

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <sstream>

#include "cli/command_line.h"
#include "window/main_window.h"
#include "window/start_up.h"

using odestep::BoxKind;
using odestep::TForm1;

namespace {

struct Session {
  int equation;  // 1 … 4, as on the command line
  QString xa, ya, xb, steps, every;  // empty: the box keeps its start-up text
  QStringList methods;               // drawn after the calculation; empty: no graph
};

const char* const kMethodNames[] = {"euler", "heun", "runge", "true"};

}  // namespace

Q_DECLARE_METATYPE(Session)

class GoldenSessionTest : public QObject {
  Q_OBJECT

 private:
  struct Shown {
    int status = 0;
    QByteArray out;
    QByteArray err;
    QImage picture;
  };

  // The window, driven as a person would: texts typed, the step count left with Tab, the
  // equation chosen from the list, the buttons and the methods clicked.
  // `then` looks at the window after the session, when it ended without a box.
  Shown InWindow(const Session& s, const std::function<void(TForm1&, Shown&)>& then = {}) {
    TForm1 form;
    QStringList boxes;
    form.SetBoxPresenter([&](QWidget*, BoxKind kind, const QString& text) {
      boxes << text;
      Q_UNUSED(kind);
    });
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) return {};
    const auto set = [](QLineEdit* edit, const QString& text) {
      if (!text.isEmpty()) edit->setText(text);
    };
    set(form.EditXA, s.xa);
    set(form.EditYA, s.ya);
    set(form.EditXB, s.xb);
    set(form.EditM, s.every);
    if (!s.steps.isEmpty()) {
      form.EditN->setFocus(Qt::OtherFocusReason);
      form.EditN->setText(s.steps);
      QTest::keyClick(form.EditN, Qt::Key_Tab);
    }
    if (boxes.isEmpty()) {
      form.ComboBoxEquation->setFocus(Qt::MouseFocusReason);
      for (int i = 0; i < s.equation; ++i) QTest::keyClick(form.ComboBoxEquation, Qt::Key_Down);
    }
    if (boxes.isEmpty()) QTest::mouseClick(form.ButtonGo, Qt::LeftButton);
    for (qsizetype i = 0; i < s.methods.size() && boxes.isEmpty(); ++i) {
      int method = 0;
      while (s.methods[i] != QLatin1String(kMethodNames[method])) ++method;
      form.RadioGroupHou->Item(method)->click();
      if (i == 0 && boxes.isEmpty()) QTest::mouseClick(form.ButtonGraph, Qt::LeftButton);
    }
    QApplication::processEvents();

    Shown shown;
    if (!boxes.isEmpty()) {
      shown.err = boxes.first().toUtf8() + '\n';
      shown.status = boxes.first().endsWith(QLatin1Char('.')) ? 1 : 2;
      return shown;
    }
    shown.out = (form.Memo->toPlainText() + '\n' + form.EditYB->text() + '\n' +
                 form.LabelCurve->text() + '\n')
                    .toUtf8();
    if (!s.methods.isEmpty()) {
      shown.picture = form.Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    if (then) then(form, shown);
    return shown;
  }

  // The step work's window at `row`, read top to bottom: the heading, the caption, and each
  // method's title over its lines.
  static void ReadStepWork(TForm1& form, int row, Shown& shown) {
    form.Results().OpenStepWork(row);
    const odestep::StepWorkWindow* work = form.Results().StepWork();
    QString text = work->Heading->text() + '\n' + work->Caption->text() + '\n';
    for (size_t method = 0; method < work->MethodPanes.size(); ++method) {
      text += '\n' + work->MethodBoxes[method]->title() + '\n';
      for (const QString& line : work->MethodPanes[method]->text().split('\n')) {
        text += QStringLiteral("  ") + line + '\n';
      }
    }
    shown.out = text.toUtf8();
  }

  Shown OnCommandLine(const Session& s, const QString& png, const QStringList& more = {}) {
    QStringList arguments = QStringList{QStringLiteral("odestep"), QStringLiteral("--equation"),
                                        QString::number(s.equation)} +
                            more;
    const auto add = [&](const char* option, const QString& value) {
      if (!value.isEmpty()) arguments << QLatin1String(option) << value;
    };
    add("--start-x", s.xa);
    add("--start-y", s.ya);
    add("--end-x", s.xb);
    add("--steps", s.steps);
    add("--every", s.every);
    if (!s.methods.isEmpty()) {
      arguments << QStringLiteral("--graph") << png << QStringLiteral("--methods")
                << s.methods.join(QLatin1Char(','));
    }
    std::ostringstream out, err;
    Shown shown;
    shown.status = odestep::cli::Run(arguments, out, err).value_or(-1);
    shown.out = QByteArray::fromStdString(out.str());
    shown.err = QByteArray::fromStdString(err.str());
    if (!s.methods.isEmpty() && shown.status == 0) {
      shown.picture = QImage(png).convertToFormat(QImage::Format_RGB32);
    }
    return shown;
  }

 private slots:
  void sameAsTheWindow_data() {
    QTest::addColumn<Session>("session");
    const QStringList none;
    QTest::newRow("circle, start-up texts") << Session{1, {}, {}, {}, {}, {}, {"euler"}};
    QTest::newRow("hyperbola, one step")
        << Session{2, "0", "1", "1", "1", "1", {"heun", "runge", "true"}};
    QTest::newRow("leftwards") << Session{3, "-1", "2", "-3", "10", "3", {"runge", "euler"}};
    QTest::newRow("parabola, repeated choice")
        << Session{4, "1", "2", "3", "4", "1", {"true", "true", "heun"}};
    QTest::newRow("longest, every 125") << Session{2, "0", "1", "1", "1000", "125", {"runge"}};
    QTest::newRow("step count normalised") << Session{1, {}, {}, {}, "$10", "1", none};
    QTest::newRow("interval through zero") << Session{3, "-3", "4", "5", {}, {}, none};
    QTest::newRow("row step below one") << Session{1, {}, {}, {}, {}, "0", none};
    QTest::newRow("division by zero") << Session{1, "2", "0", "5", {}, {}, none};
    QTest::newRow("unreadable point") << Session{2, "abc", {}, {}, {}, {}, none};
    QTest::newRow("unreadable step count") << Session{2, {}, {}, {}, "80 ", {}, none};
    QTest::newRow("curve off the picture") << Session{2, "0", "1e9", "1", "2", {}, {"euler"}};
    // A number where the locale's separator is a comma, a fault where it is a full stop.
    QTest::newRow("decimal comma") << Session{2, "0,5", "1", "1,5", "4", "1", {"heun"}};
  }

  void sameAsTheWindow() {
    QFETCH(Session, session);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const Shown window = InWindow(session);
    const Shown command = OnCommandLine(session, directory.filePath(QStringLiteral("graph.png")));
    // Each session shows something: a listing, or a box.
    QVERIFY(window.status == 0 ? window.out.count('\n') > 4 : !window.err.isEmpty());
    if (window.status == 0 && !session.methods.isEmpty()) QVERIFY(!window.picture.isNull());
    QCOMPARE(command.status, window.status);
    QCOMPARE(command.out, window.out);
    QCOMPARE(command.err, window.err);
    QCOMPARE(command.picture.size(), window.picture.size());
    QVERIFY(command.picture == window.picture);
  }

  void stepWorkSameAsTheWindow_data() {
    QTest::addColumn<Session>("session");
    QTest::addColumn<int>("row");
    const QStringList none;
    QTest::newRow("circle, first row") << Session{1, {}, {}, {}, {}, {}, none} << 0;
    QTest::newRow("hyperbola, last row") << Session{2, "0", "1", "1", "10", {}, none} << 9;
    QTest::newRow("leftwards") << Session{3, "-1", "2", "-3", "10", "3", none} << 4;
    QTest::newRow("parabola") << Session{4, "1", "2", "3", "7", "1", none} << 3;
    QTest::newRow("no curve through the start") << Session{2, "0", "0", "1", "5", {}, none} << 2;
    // The curve through the last point does not reach x = 5: the work ends at the fault.
    QTest::newRow("fault in the comparison") << Session{1, {}, {}, {}, "20", {}, none} << 19;
  }

  void stepWorkSameAsTheWindow() {
    QFETCH(Session, session);
    QFETCH(int, row);
    const Shown window =
        InWindow(session, [row](TForm1& form, Shown& shown) { ReadStepWork(form, row, shown); });
    const Shown command =
        OnCommandLine(session, QString(), {QStringLiteral("--step"), QString::number(row)});
    QCOMPARE(command.err, QByteArray());
    QVERIFY(window.out.count('\n') > 10);
    QCOMPARE(command.out, window.out);
    QCOMPARE(command.status, window.out.endsWith(".\n") ? 1 : 0);
  }
};

int main(int argc, char* argv[]) {
  odestep::KeepDevicePixels();
  QApplication application(argc, argv);
  GoldenSessionTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "golden_session_test.moc"
