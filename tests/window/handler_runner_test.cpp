// The rule both windows run their handlers by: what a handler shows and in which order, an
// escaping exception as the error box, and which focus-outs leave a box.

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <stdexcept>

#include "window/handler_runner.h"

using odestep::BoxKind;
using odestep::HandlerRunner;
using odestep::Outcome;

class HandlerRunnerTest : public QObject {
  Q_OBJECT

 private:
  QStringList seen_;  // what the runner did, in order

  HandlerRunner MakeRunner() {
    return HandlerRunner({.report_image_size = [this] { seen_ << QStringLiteral("size"); },
                          .show = [this](const Outcome&) { seen_ << QStringLiteral("show"); },
                          .present_box = [this](BoxKind kind, std::string_view text) {
                            seen_ << (kind == BoxKind::Error ? QStringLiteral("error ")
                                                             : QStringLiteral("plain ")) +
                                         QString::fromUtf8(text.data(),
                                                           static_cast<qsizetype>(text.size()));
                          }});
  }

  static void LoseFocus(QWidget& box, Qt::FocusReason reason) {
    QFocusEvent focus_out(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(&box, &focus_out);
  }

 private slots:
  void init() { seen_.clear(); }

  // The image's size goes first, what changed next, the box last; an exception shows nothing
  // but the error box with its full stop.
  void runShowsTheOutcomeThenItsBox_data() {
    QTest::addColumn<int>("ending");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no box") << 0 << QStringList{"size", "action", "show"};
    QTest::newRow("a refusal") << 1 << QStringList{"size", "action", "show", "plain no"};
    QTest::newRow("an exception") << 2 << QStringList{"size", "action", "error lost."};
  }

  void runShowsTheOutcomeThenItsBox() {
    QFETCH(int, ending);
    QFETCH(QStringList, expected);
    HandlerRunner runner = MakeRunner();
    runner.Run([&] {
      seen_ << QStringLiteral("action");
      Outcome outcome;
      if (ending == 1) outcome.box = odestep::Box{BoxKind::Plain, "no"};
      if (ending == 2) throw std::runtime_error("lost");
      return outcome;
    });
    QCOMPARE(seen_, expected);
  }

  // Switching windows or opening a popup does not leave the box; any other focus-out does.
  void leavingABoxRunsItsExitHandler_data() {
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("runs");
    QTest::newRow("Tab") << Qt::TabFocusReason << true;
    QTest::newRow("Shift+Tab") << Qt::BacktabFocusReason << true;
    QTest::newRow("a click") << Qt::MouseFocusReason << true;
    QTest::newRow("a shortcut") << Qt::ShortcutFocusReason << true;
    QTest::newRow("another window") << Qt::ActiveWindowFocusReason << false;
    QTest::newRow("a popup") << Qt::PopupFocusReason << false;
  }

  void leavingABoxRunsItsExitHandler() {
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, runs);
    HandlerRunner runner = MakeRunner();
    QLineEdit box, other;
    int exits = 0;
    runner.OnLeaving(&box, [&] { ++exits; });
    LoseFocus(box, reason);
    QCOMPARE(exits, runs ? 1 : 0);
    LoseFocus(other, Qt::TabFocusReason);  // a box without an exit handler
    QFocusEvent focus_in(QEvent::FocusIn, reason);
    QCoreApplication::sendEvent(&box, &focus_in);
    QCOMPARE(exits, runs ? 1 : 0);
  }

  // A box a handler opens takes the focus too; that is no leaving by the user, and the exit
  // handler again would chain boxes.
  void noExitWhileAHandlerRuns() {
    HandlerRunner runner = MakeRunner();
    QLineEdit box;
    int exits = 0;
    runner.OnLeaving(&box, [&] { ++exits; });
    runner.Run([&] {
      LoseFocus(box, Qt::OtherFocusReason);
      return Outcome{};
    });
    QCOMPARE(exits, 0);
    LoseFocus(box, Qt::OtherFocusReason);
    QCOMPARE(exits, 1);
  }
};

QTEST_MAIN(HandlerRunnerTest)
#include "handler_runner_test.moc"
