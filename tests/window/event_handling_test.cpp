// The window driven end to end with keys and mouse: states of the three action buttons, the
// calculation, listing and graph, the refusals and every fault reaching the error box.

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <memory>

#include "qt/bitmap_image.h"
#include "tests/random_samples.h"
#include "window/main_window.h"
#include "window/message_boxes.h"
#include "window/start_up.h"

using odestep::BoxKind;
using odestep::TForm1;

namespace {

// One recorded call of the box presenter. Tests compare the kind as well as the text, since a
// refusal and an error can leave the buttons in the same state.
struct Box {
  BoxKind kind;
  QString text;
};

// The button combinations the window may show: none enabled, only ButtonGo, or all three. Other
// stands for the five remaining combinations, which the random test treats as a failure.
enum class Flags { NoEquation, EquationChosen, Calculated, Other };

const QString kIntervalRefusal = QStringLiteral(u"区間に 0 が入らないようにしてください");
const QString kRowStepRefusal = QStringLiteral(u"間隔は 1 以上の整数にしてください");

// Every message a box of the program can carry; the error box ends it with a full stop.
bool IsKnownMessage(const Box& box) {
  // Refusals must match in full and carry no closing full stop; the checks below apply to the
  // error box alone.
  if (box.kind == BoxKind::Plain) return box.text == kIntervalRefusal || box.text == kRowStepRefusal;
  if (!box.text.endsWith(QLatin1Char('.'))) return false;
  // Just one character is removed, so the patterns below are written without the full stop.
  const QString message = box.text.chopped(1);
  // The quoted part repeats whatever was typed, possibly nothing, so it is matched loosely while
  // the wording around it is anchored at both ends.
  static const QRegularExpression conversion(
      QStringLiteral(u"^'.*' は(整数|浮動小数点数)ではありません$"),
      QRegularExpression::DotMatchesEverythingOption);
  static const QStringList fixed = {
      QStringLiteral(u"0 による浮動小数点数除算"), QStringLiteral(u"不正な浮動小数点数演算命令"),
      QStringLiteral(u"浮動小数点数のオーバーフロー"), QStringLiteral(u"範囲チェックエラー"),
      QStringLiteral(u"整数のオーバーフロー")};
  return conversion.match(message).hasMatch() || fixed.contains(message);
}

}  // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each test and each of
// its data rows. The helpers send real key and mouse events to a shown window, so focus changes
// and their handlers run as in use. Instead of opening, boxes are collected in boxes_, where a
// test can count them.
class EventHandlingTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;
  QList<Box> boxes_;

  void Open() {
    // Clearing comes first so that counts and indices into boxes_ refer to the new window only;
    // the random test calls this once per sequence.
    boxes_.clear();
    form_ = std::make_unique<TForm1>();
    // The recorder returns at once, so no modal box stops the test. It captures this, which is
    // sound because the test object owns the form and outlives it.
    form_->SetBoxPresenter(
        [this](QWidget*, BoxKind kind, const QString& text) { boxes_.append({kind, text}); });
    form_->show();
    form_->activateWindow();
    // Keyboard focus belongs to the active window, so the focus and Tab steps in the tests depend
    // on this wait.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  // Reads the state from the enabled buttons alone. ButtonGo and ButtonWrite enabled without
  // ButtonGraph, for example, gives Other.
  Flags State() const {
    const bool go = form_->ButtonGo->isEnabled();
    const bool write = form_->ButtonWrite->isEnabled();
    const bool graph = form_->ButtonGraph->isEnabled();
    if (!go && !write && !graph) return Flags::NoEquation;
    if (go && !write && !graph) return Flags::EquationChosen;
    if (go && write && graph) return Flags::Calculated;
    return Flags::Other;
  }

  // Chooses an item with the keyboard, as a person would from the closed list; false when it
  // was chosen already, so that no key was needed.
  bool Choose(int equation) {
    // Taking the focus makes the previously focused box run its leaving code, so a box can be
    // recorded even if no key follows.
    form_->ComboBoxEquation->setFocus(Qt::MouseFocusReason);
    // The index is -1 while nothing is chosen, so equation 0 then takes one Down. Going from 3 to
    // 1 gives -2, which is two presses of Up.
    const int steps = equation - form_->ComboBoxEquation->currentIndex();
    for (int step = 0; step < std::abs(steps); ++step) {
      QTest::keyClick(form_->ComboBoxEquation, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }
    return steps != 0;
  }

  // Types a whole new text into a box, leaving the focus in it.
  void Type(QLineEdit* edit, const QString& text) {
    // The click moves the focus here, so the box left behind handles its own text before the
    // typing starts.
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    // Deleting explicitly matters for an empty text, where keyClicks sends nothing and the old
    // content would otherwise stay.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }

  void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // An empty memo still gives one empty line, because split returns the whole text when it finds
  // no separator.
  QStringList MemoLines() const { return form_->Memo->toPlainText().split(QLatin1Char('\n')); }

  QImage Picture() const {
    // With no bitmap the result is a null image of size 0 by 0, for which PictureHas returns
    // false. Otherwise copy() gives the image pixels of its own, independent of later drawing.
    const odestep::Bitmap* bitmap = form_->Sheet().picture().bitmap();
    return bitmap ? odestep::ImageView(*bitmap).copy() : QImage();
  }

  bool PictureHas(QColor colour) const {
    const QImage image = Picture();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // The match is exact, so a blended or slightly different shade does not count.
        if (image.pixelColor(x, y) == colour) return true;
      }
    }
    return false;
  }

 private slots:
  void init() { Open(); }
  void cleanup() { form_.reset(); }

  void startState() {
    QCOMPARE(State(), Flags::NoEquation);
    // The count is displayed padded to four characters, while the sheet holds the plain number 80.
    QCOMPARE(form_->EditN->text(), QStringLiteral("  80"));
    QCOMPARE(form_->Sheet().DivisionCount(), 80);
    QCOMPARE(form_->Sheet().geometry().OriginX, 255);
    QCOMPARE(form_->Sheet().geometry().OriginY, 276);
    QCOMPARE(form_->Sheet().geometry().UnitPixels, 41);
    QCOMPARE(form_->ComboBoxEquation->currentIndex(), -1);
    QVERIFY(!form_->Sheet().picture().Exists());
    QVERIFY(boxes_.isEmpty());
  }

  void choosingAnEquation_data() {
    QTest::addColumn<int>("equation");
    QTest::addColumn<QString>("caption");
    // The constants follow from the start point (-3, 4): 9 + 16 = 25 for the circle, 1/4 + 3 =
    // 3.25 for the first hyperbola, -3 · 4 = -12 for the second and 4/9 ≈ 0.44 for the parabola.
    QTest::newRow("circle") << 0 << QStringLiteral(u" ｘ^2＋ｙ^2＝25.00");
    QTest::newRow("hyperbola 1/(x+C)") << 1 << QStringLiteral(u" ｙ＝１/(ｘ＋3.25)");
    QTest::newRow("hyperbola C/x") << 2 << QStringLiteral(u" ｙ＝-12.00/ｘ");
    QTest::newRow("parabola") << 3 << QStringLiteral(u" ｙ＝0.44ｘ^2");
  }
  void choosingAnEquation() {
    QFETCH(int, equation);
    QFETCH(QString, caption);
    Choose(equation);
    QCOMPARE(form_->ComboBoxEquation->currentIndex(), equation);
    QCOMPARE(form_->LabelCurve->text(), caption);
    QCOMPARE(State(), Flags::EquationChosen);
    QVERIFY(form_->Sheet().picture().Exists());
    // This pixel is the origin that startState checks, where the two axes cross.
    QCOMPARE(Picture().pixelColor(255, 276), QColor(Qt::black));  // the bare axes
    QVERIFY(boxes_.isEmpty());
  }

  void fullCalculationOnTheStartTexts() {
    Choose(0);
    Click(form_->ButtonGo);
    QVERIFY(boxes_.isEmpty());
    // The exact circle through (-3, 4) reaches y = 0 at x = 5, so 0.11 is the approximate end
    // value, not the exact one.
    QCOMPARE(form_->EditYB->text(), QStringLiteral("0.11"));
    QCOMPARE(State(), Flags::Calculated);
    const QStringList lines = MemoLines();
    // Two heading lines, then the start row and one row for every 8th of the 80 steps: 1 + 80 / 8
    // = 11.
    QCOMPARE(lines.size(), 2 + 11);
    QCOMPARE(lines[2], QStringLiteral("   -3.00     4.0000000     4.0000000     4.0000000     4.0000000"));
    QVERIFY(lines.last().startsWith(QStringLiteral("    5.00")));
    QCOMPARE(form_->Memo->font().pixelSize(), 13);
    // QCOMPARE on doubles allows a relative difference of about 1e-12, so rounding in the last
    // bits does not fail this.
    QCOMPARE(form_->Sheet().table().XValues[80], 5.0);

    Click(form_->ButtonGraph);  // Euler in blue over fresh axes
    QVERIFY(PictureHas(QColor(0, 0, 255)));
    form_->RadioGroupHou->Item(1)->click();  // Heun drawn over it, lime
    // Blue must still be there: choosing another method adds its curve to the picture and does not
    // start a new one.
    QVERIFY(PictureHas(QColor(0, 0, 255)));
    QVERIFY(PictureHas(QColor(0, 255, 0)));
  }

  void intervalThroughZeroIsRefused_data() {
    QTest::addColumn<int>("equation");
    QTest::addColumn<QString>("xa");
    QTest::addColumn<QString>("xb");
    QTest::addColumn<bool>("refused");
    // The row numbers are list indices from 0. Only the equations at 2 and 3 refuse an interval
    // containing zero; index 1 accepts -3 … 5.
    QTest::newRow("row 2, -3 … 5") << 2 << "-3" << "5" << true;
    QTest::newRow("row 3, -3 … 5") << 3 << "-3" << "5" << true;
    // An end point equal to zero counts as containing it, and negative zero is treated as zero.
    QTest::newRow("row 3, xb -0") << 3 << "1" << "-0" << true;
    QTest::newRow("row 2, -1 … -0.5") << 2 << "-1" << "-0.5" << false;
    QTest::newRow("row 3, 1 … 5") << 3 << "1" << "5" << false;
    QTest::newRow("row 1, -3 … 5") << 1 << "-3" << "5" << false;
  }
  void intervalThroughZeroIsRefused() {
    QFETCH(int, equation);
    QFETCH(QString, xa);
    QFETCH(QString, xb);
    QFETCH(bool, refused);
    Type(form_->EditXA, xa);
    Type(form_->EditXB, xb);
    Choose(equation);
    // Taken after the equation is chosen and before the click, so the comparison below isolates
    // what the refusal itself does to the memo.
    const QString memo = form_->Memo->toPlainText();
    Click(form_->ButtonGo);
    if (refused) {
      QCOMPARE(boxes_.size(), 1);
      QCOMPARE(boxes_[0].kind, BoxKind::Plain);
      QCOMPARE(boxes_[0].text, kIntervalRefusal);
      // A refused calculation leaves a single blank as the end value, not an empty text.
      QCOMPARE(form_->EditYB->text(), QStringLiteral(" "));
      QCOMPARE(form_->Memo->toPlainText(), memo);
      QCOMPARE(State(), Flags::EquationChosen);
      // The table is still zero after its first step, which shows that the refusal came before any
      // calculation.
      QCOMPARE(form_->Sheet().table().XValues[1], 0.0);
    } else {
      QVERIFY(boxes_.isEmpty());
      QCOMPARE(State(), Flags::Calculated);
    }
  }

  void stepCountIsNormalised_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("count");
    // Readable counts are limited to 1 … 1000 and written back padded to four characters: -7
    // becomes 1 and 5000 becomes 1000.
    QTest::newRow("zero") << "0" << "   1" << 1;
    QTest::newRow("negative") << "-7" << "   1" << 1;
    QTest::newRow("too many") << "5000" << "1000" << 1000;
    // A leading $ marks a hexadecimal number, so $10 is 16.
    QTest::newRow("hexadecimal") << "$10" << "  16" << 16;
    QTest::newRow("leading blanks") << "   7" << "   7" << 7;
    // Blanks are accepted before the number but not after it. The typed text then stays in the box
    // and the sheet keeps its 80 steps.
    QTest::newRow("trailing blank") << "7 " << "7 " << 80;
    QTest::newRow("a letter") << "7a" << "7a" << 80;
  }
  void stepCountIsNormalised() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, count);
    Type(form_->EditN, typed);
    // The count is read when the box is left, so the checks need this Tab.
    QTest::keyClick(form_->EditN, Qt::Key_Tab);
    QCOMPARE(form_->EditN->text(), shown);
    QCOMPARE(form_->Sheet().DivisionCount(), count);
    // 80 also marks the unreadable rows, as no readable row has that count. A new row for a typed
    // 80 would be taken for a fault here.
    if (count == 80) {
      QCOMPARE(boxes_.size(), 1);
      QCOMPARE(boxes_[0].text, QStringLiteral(u"'%1' は整数ではありません.").arg(typed));
    } else {
      QVERIFY(boxes_.isEmpty());
    }
  }

  void goWithTheFocusStillInTheStepCount() {
    Choose(1);
    Type(form_->EditN, QStringLiteral("2000"));
    Click(form_->ButtonGo);  // leaving EditN runs first
    QCOMPARE(form_->EditN->text(), QStringLiteral("1000"));
    QCOMPARE(form_->Sheet().DivisionCount(), 1000);
    // With a row for every 8th step this is 2 + 125 + 1 = 128 lines.
    QCOMPARE(MemoLines().size(), 2 + 1000 / 8 + 1);
    QCOMPARE(form_->Sheet().table().XValues[1000], 5.0000000000000062);
    // Index 1000 is the last entry at the largest count, so a nonzero value shows the calculation
    // ran to the very end.
    QVERIFY(form_->Sheet().table().Y[2][1000] != 0.0);
  }

  void unreadableRowStepAtTheFirstCalculation() {
    Choose(0);
    const QString help = form_->Memo->toPlainText();
    Type(form_->EditM, QStringLiteral("abc"));
    Click(form_->ButtonGo);
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].kind, BoxKind::Error);
    QCOMPARE(boxes_[0].text, QStringLiteral(u"'abc' は整数ではありません."));
    QCOMPARE(form_->EditYB->text(), QStringLiteral("0.11"));  // the calculation ran
    // The calculation finishes before the row step is read, so the end value appears while the
    // memo keeps its help text and the other two buttons stay disabled.
    QCOMPARE(form_->Memo->toPlainText(), help);
    QCOMPARE(State(), Flags::EquationChosen);
  }

  void rowStepBelowOneIsRefused() {
    Choose(0);
    Click(form_->ButtonGo);
    const QString listing = form_->Memo->toPlainText();
    // Zero is a readable integer, so it meets the plain refusal and not the conversion error that
    // "abc" causes. The earlier listing and the enabled buttons survive.
    Type(form_->EditM, QStringLiteral("0"));
    Click(form_->ButtonWrite);
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].kind, BoxKind::Plain);
    QCOMPARE(boxes_[0].text, kRowStepRefusal);
    QCOMPARE(form_->Memo->toPlainText(), listing);
    QCOMPARE(State(), Flags::Calculated);
  }

  // Each fault kind the window can meet, shown by the error box, the window usable after it.
  void faultsReachTheErrorBox_data() {
    QTest::addColumn<int>("equation");
    QTest::addColumn<QStringList>("texts");  // xa, ya, xb
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // An empty button name means that the fault already arises when the text's box is left.
    QTest::newRow("floating-point conversion") << 0 << QStringList{"abc", "4", "5"} << ""
                                               << QStringLiteral(u"'abc' は浮動小数点数ではありません");
    // 1e400 is well formed but larger than the biggest double, about 1.8e308.
    QTest::newRow("overflow reading") << 0 << QStringList{"1e400", "4", "5"} << ""
                                      << QStringLiteral(u"浮動小数点数のオーバーフロー");
    // The slope of the circle is -x/y, which divides by zero at the start point (1, 0).
    QTest::newRow("division by zero") << 0 << QStringList{"1", "0", "2"} << "ButtonGo"
                                      << QStringLiteral(u"0 による浮動小数点数除算");
    // The circle has radius 5, so at x = 6 the root would be taken of 25 - 36 = -11.
    QTest::newRow("invalid operation") << 0 << QStringList{"-3", "4", "6"} << "ButtonGo"
                                       << QStringLiteral(u"不正な浮動小数点数演算命令");
    // Along y = 1/(x + C) the slope is -y², and squaring 1e200 exceeds the range of a double.
    QTest::newRow("overflow in Euler") << 1 << QStringList{"0", "1e200", "1"} << "ButtonGo"
                                       << QStringLiteral(u"浮動小数点数のオーバーフロー");
    // The numbers fit a double, so the calculation succeeds. At 41 pixels per unit, 1e12 lies
    // about 4.1e13 pixels away, beyond a 32-bit integer, and only drawing fails.
    QTest::newRow("range check drawing") << 3 << QStringList{"1", "1e12", "2"} << "ButtonGraph"
                                         << QStringLiteral(u"範囲チェックエラー");
  }
  void faultsReachTheErrorBox() {
    QFETCH(int, equation);
    QFETCH(QStringList, texts);
    QFETCH(QString, button);
    QFETCH(QString, message);
    Choose(equation);
    Type(form_->EditXA, texts[0]);
    Type(form_->EditYA, texts[1]);
    Type(form_->EditXB, texts[2]);
    QTest::keyClick(form_->EditXB, Qt::Key_Tab);
    // ButtonGraph is enabled only after a calculation, so this row has to press ButtonGo first.
    if (button == QLatin1String("ButtonGraph")) Click(form_->ButtonGo);
    // The lookup goes by Qt object name, so the names in the data rows must match those set on the
    // widgets.
    if (!button.isEmpty()) Click(form_->findChild<QWidget*>(button));
    QVERIFY(!boxes_.isEmpty());
    // Only the last box is compared, as the number of boxes on the way is left open.
    QCOMPARE(boxes_.last().kind, BoxKind::Error);
    QCOMPARE(boxes_.last().text, message + QLatin1Char('.'));

    // Still usable: the designed calculation goes through.
    boxes_.clear();
    Type(form_->EditXA, QStringLiteral("-3"));
    Type(form_->EditYA, QStringLiteral("4"));
    Type(form_->EditXB, QStringLiteral("5"));
    Choose(0);
    Click(form_->ButtonGo);
    QVERIFY(boxes_.isEmpty());
    QCOMPARE(form_->EditYB->text(), QStringLiteral("0.11"));
  }

  void typedEquationTextChoosesNothing() {
    Choose(2);
    const QString caption = form_->LabelCurve->text();
    // End puts the cursor behind the existing text, so the letter is appended and the text matches
    // no item.
    QTest::keyClick(form_->ComboBoxEquation, Qt::Key_End);
    QTest::keyClicks(form_->ComboBoxEquation, QStringLiteral("z"));
    QCOMPARE(form_->ComboBoxEquation->currentIndex(), -1);
    QCOMPARE(State(), Flags::NoEquation);
    QCOMPARE(form_->LabelCurve->text(), caption);
    QTest::keyClick(form_->ComboBoxEquation, Qt::Key_Return);
    // An editable combo box can add typed text to its list on Return; the count of four shows that
    // this one does not.
    QCOMPARE(form_->ComboBoxEquation->count(), 4);
    QVERIFY(form_->ComboBoxEquation->currentText().endsWith(QLatin1Char('z')));
  }

  // The all-zero columns collapse onto the origin: segments of length zero paint nothing.
  void methodChosenBeforeAnythingMakesABlankPicture() {
    form_->RadioGroupHou->Item(2)->click();
    QVERIFY(form_->Sheet().picture().Exists());
    QVERIFY(!PictureHas(QColor(255, 0, 0)));
    QVERIFY(!PictureHas(QColor(Qt::black)));  // no axes
    // Clicking a radio button that is already checked does not change the choice.
    form_->RadioGroupHou->Item(2)->click();  // already chosen: nothing happens
    QVERIFY(boxes_.isEmpty());
  }

  void altXLeavesNoBox() {
    Type(form_->EditXA, QStringLiteral("abc"));
    // The unreadable text is still in the focused box, so closing must not run the check that
    // leaving it normally does.
    QTest::keyClick(form_->EditXA, Qt::Key_X, Qt::AltModifier);
    // QTRY_VERIFY keeps processing events while it polls, so the window may also close a little
    // after the key press.
    QTRY_VERIFY(!form_->isVisible());
    QVERIFY(boxes_.isEmpty());
  }

  // The real boxes: look, caption and keys.
  void realErrorBoxAppearsOnceOnLeaving() {
    form_->SetBoxPresenter(odestep::ShowMessageBox);
    Type(form_->EditXA, QStringLiteral("abc"));
    int seen = 0;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer closer;  // closes every box that shows up while the test waits
    // A modal box runs its own event loop, so the key click that opens it may not return until it
    // is closed. The timer fires inside that loop and closes the box from there.
    connect(&closer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++seen;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        QTest::keyClick(box, Qt::Key_Return);
      }
    });
    closer.start(30);
    QTest::keyClick(form_->EditXA, Qt::Key_Tab);
    // Waiting far longer than the 30 ms interval gives a second box time to appear and be counted.
    QTest::qWait(400);
    QCOMPARE(seen, 1);
    QCOMPARE(title, QStringLiteral("event_handling_test"));
    QCOMPARE(text, QStringLiteral(u"'abc' は浮動小数点数ではありません."));
    QCOMPARE(icon, QMessageBox::Critical);
    // The fault does not hold the focus back: Tab still moves on to the next box.
    QCOMPARE(form_->focusWidget(), form_->EditYA);
  }

  void realPlainBoxClosesByEscape() {
    form_->SetBoxPresenter(odestep::ShowMessageBox);
    // The start texts run from -3 to 5, so this equation is refused as soon as ButtonGo is
    // pressed.
    Choose(2);
    QString text;
    // Starting from Critical makes the NoIcon check below meaningful: it passes only if a box was
    // really found.
    QMessageBox::Icon icon = QMessageBox::Critical;
    // This must be scheduled before the click, which blocks while the modal box is open.
    QTimer::singleShot(50, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        text = box->text();
        icon = box->icon();
        QTest::keyClick(box, Qt::Key_Escape);
      }
    });
    Click(form_->ButtonGo);
    QCOMPARE(text, kIntervalRefusal);
    QCOMPARE(icon, QMessageBox::NoIcon);
  }

  void titleAndFullStop_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/odestep" << "odestep";
    // The folder goes first, then everything from the first dot. The first letter keeps its case
    // and the rest become small: ODESTEP gives Odestep, while oDE gives ode.
    QTest::newRow("cut at the first dot") << "C:/x/ODESTEP.tar.exe" << "Odestep";
    QTest::newRow("no folder") << "oDE" << "ode";
  }
  void titleAndFullStop() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(odestep::ApplicationTitle(path), title);
    // A full stop is added unless the message already ends with one or with a hyphen, as the two
    // lines below show.
    QCOMPARE(odestep::ErrorBoxText("範囲チェックエラー"), std::string("範囲チェックエラー."));
    QCOMPARE(odestep::ErrorBoxText("end."), std::string("end."));
    QCOMPARE(odestep::ErrorBoxText("end-"), std::string("end-"));
  }

  // Random sequences of a person's actions against a model of the three states.
  void randomSequencesKeepTheModel() {
    // The fixed seed makes a failing sequence repeatable; the sequence and step numbers are in the
    // failure message.
    QRandomGenerator random(20261215);
    const QStringList point_texts = {"-3", "4", "5", "1", "0", "-1", "0.5", "abc", "1e400", "", "2e3"};
    const QStringList count_texts = {"3", "10", "0", "-4", "$8", "x", "25"};
    const QStringList step_texts = {"1", "3", "0", "-2", "abc", "40"};
    const int kSequences = odestep::RandomSamples(2000);
    constexpr int kSteps = 12;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
      Open();
      // Fetched after Open(), because the widgets of the previous sequence were destroyed with
      // their form.
      QLineEdit* const points[] = {form_->EditXA, form_->EditYA, form_->EditXB};
      Flags model = Flags::NoEquation;
      for (int step = 0; step < kSteps; ++step) {
        // Boxes from this index on belong to the current step.
        const int before = boxes_.size();
        Flags expected = model;
        switch (random.bounded(7)) {
          case 0: {  // choose an equation
            // Choose must stand first in the condition: it performs the action, and only then does
            // the box count show whether anything went wrong. Choosing the current item again
            // predicts no change.
            if (Choose(random.bounded(4)) && boxes_.size() == before) {
              expected = Flags::EquationChosen;
            }
            break;
          }
          case 1: {  // type over the equation's text
            form_->ComboBoxEquation->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(form_->ComboBoxEquation, QStringLiteral("q"));
            if (boxes_.size() == before) expected = Flags::NoEquation;
            break;
          }
          case 2:  // type into a point's box and leave it
            Type(points[random.bounded(3)], point_texts[random.bounded(point_texts.size())]);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            break;
          case 3:
            // The focus stays in EditN on purpose, so that the next action is what triggers
            // reading the count.
            Type(form_->EditN, count_texts[random.bounded(count_texts.size())]);
            break;
          case 4:
            Type(form_->EditM, step_texts[random.bounded(step_texts.size())]);
            break;
          case 5: {  // one of the three action buttons, by mouse
            QWidget* const buttons[] = {form_->ButtonGo, form_->ButtonWrite, form_->ButtonGraph};
            QWidget* button = buttons[random.bounded(3)];
            // Both facts are noted before the click, which can move the focus and change which
            // buttons are enabled.
            const bool enabled = button->isEnabled();
            const bool focus_in_n = QApplication::focusWidget() == form_->EditN;
            Click(button);
            if (enabled && button == form_->ButtonGo && boxes_.size() == before) {
              expected = Flags::Calculated;
            }
            // Leaving EditN may fault before the click; the click then still calculates.
            if (enabled && button == form_->ButtonGo && focus_in_n && boxes_.size() == before + 1 &&
                !boxes_.last().text.contains(QStringLiteral(u"整数"))) {
              expected = model;
            }
            break;
          }
          case 6:
            // Choosing a method may draw or fault, but the model expects the buttons to stay as
            // they are.
            form_->RadioGroupHou->Item(random.bounded(4))->click();
            break;
        }
        for (int index = before; index < boxes_.size(); ++index) {
          QVERIFY2(IsKnownMessage(boxes_[index]), qPrintable(boxes_[index].text));
        }
        const Flags state = State();
        QVERIFY2(state != Flags::Other, qPrintable(QStringLiteral("sequence %1 step %2").arg(sequence).arg(step)));
        // If a box appeared and no change was predicted, the new state is not compared. It only
        // has to be one of the three valid ones and becomes the model for the next step.
        if (expected != model || boxes_.size() == before) QCOMPARE(state, expected);
        model = state;
        const int count = form_->Sheet().DivisionCount();
        // This must hold after unreadable counts such as "x" too, where the previous count stays
        // in force.
        QVERIFY(count >= 1 && count <= 1000);
      }
    }
  }
};

int main(int argc, char* argv[]) {
  // Called before the application object exists, since Qt settles its display scaling when that
  // object is constructed.
  odestep::KeepDevicePixels();
  QApplication application(argc, argv);
  EventHandlingTest test;
  // qExec returns the number of failed tests, so the exit status is zero only when none failed.
  return QTest::qExec(&test, argc, argv);
}

#include "event_handling_test.moc"
