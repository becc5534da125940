// The window 「自分の式」 driven as a person would: opened from the main window, filled from the
// textbook's examples or typed, calculated, listed and drawn by the core, its refusals in the
// main window's boxes, its analysis and step work, and its texts kept between runs. Using it
// leaves the main window exactly as it was.

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "cli/command_line.h"
#include "qt/bitmap_image.h"
#include "session/stiffness.h"
#include "qt/text.h"
#include "tests/pdf_tools.h"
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

QStringList Lines(const std::vector<std::string>& lines) {
  QStringList texts;
  for (const std::string& line : lines) texts << odestep::FromUtf8(line);
  return texts;
}

QImage Picture(const OwnEquationWindow& window) {
  const odestep::Bitmap* bitmap = window.Sheet().PictureBitmap();
  return bitmap ? odestep::ImageView(*bitmap).copy() : QImage();
}

// y' = cos x − y, the last of the textbook's examples.
constexpr int kCosineExample = odestep::kOwnExampleCount - 1;

const QString kTooManyMethods = QStringLiteral(u"一度に選べる解法は 6 つまでです");
const QString kNoMethod = QStringLiteral(u"解法を一つ以上選んでください");

// The listing's first line: the column titles.
QString ListingHeader(const QPlainTextEdit& memo) { return memo.document()->firstBlock().text(); }

}  // namespace

Q_DECLARE_METATYPE(OwnTexts)

class OwnEquationWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir config_;
  std::unique_ptr<TForm1> form_;
  QList<Box> boxes_;

  OwnEquationWindow* Own() const { return form_->OwnWindow(); }

  // Ctrl+K in the main window, then the own window in front. (A child window counts as active
  // while its parent is, so the application is asked which window has the keys.)
  OwnEquationWindow* OpenOwn() {
    QTest::keyClick(form_.get(), Qt::Key_K, Qt::ControlModifier);
    if (Own() == nullptr ||
        !QTest::qWaitFor([this] { return QApplication::activeWindow() == Own(); })) {
      return nullptr;
    }
    return Own();
  }

  void ChooseExample(int index) { Own()->ExampleMenu->actions().at(index)->trigger(); }

  void Calculate() { QTest::mouseClick(Own()->ButtonGo, Qt::LeftButton); }

  // The switch of `id`: the switches follow the method table's order.
  QCheckBox* Switch(odestep::MethodId id) const {
    for (size_t index = 0; index < odestep::kMethods.size(); ++index) {
      if (odestep::kMethods[index].id == id) return Own()->MethodSwitches.at(index);
    }
    return nullptr;
  }
  QCheckBox* Switch(const QString& key) const {
    return Switch(*odestep::MethodByKey(odestep::ToUtf8(key)));
  }

  // Types `text` into `edit` and moves the focus on with Tab, as a person leaves a box.
  void TypeAndLeave(QLineEdit* edit, const QString& text) {
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
  }

  // What the main window shows and holds: its pixels, its texts and its table.
  QByteArray MainWindowState() const {
    QByteArray state = form_->Memo->toPlainText().toUtf8();
    for (const QLineEdit* edit : form_->findChildren<QLineEdit*>()) {
      if (edit->window() == form_.get()) state += edit->text().toUtf8() + '\n';
    }
    const odestep::SolutionTable& table = form_->Sheet().table();
    state.append(reinterpret_cast<const char*>(&table), sizeof table);
    const QImage shown = form_->grab().toImage();
    state.append(reinterpret_cast<const char*>(shown.constBits()), shown.sizeInBytes());
    return state;
  }

 private slots:
  void initTestCase() {
    // The kept texts go to a folder of this run's own, never the user's settings nor those of
    // another run of the tests at the same time.
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    QVERIFY(QSettings(QStringLiteral("odestep"), QStringLiteral("odestep"))
                .fileName()
                .startsWith(config_.path()));
  }

  void init() {
    QSettings(QStringLiteral("odestep"), QStringLiteral("odestep")).clear();
    boxes_.clear();
    form_ = std::make_unique<TForm1>();
    form_->SetBoxPresenter(
        [this](QWidget*, BoxKind kind, const QString& text) { boxes_.append({kind, text}); });
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  void cleanup() { form_.reset(); }

  // Ctrl+K anywhere in the main window, a box too (which would take it as deleting to the end
  // of the line), and the entry of either context menu.
  void opensByCtrlKAndFromTheMenus_data() {
    QTest::addColumn<QString>("from");
    QTest::newRow("window") << QString();
    QTest::newRow("a box") << QStringLiteral("EditXA");
    QTest::newRow("the memo") << QStringLiteral("Memo");
    QTest::newRow("memo menu") << QStringLiteral("memo menu");
    QTest::newRow("graph menu") << QStringLiteral("graph menu");
  }

  void opensByCtrlKAndFromTheMenus() {
    QFETCH(QString, from);
    const QString xa = form_->EditXA->text();
    if (from.endsWith(QLatin1String("menu"))) {
      odestep::ResultMenus& menus = form_->Results();
      const std::unique_ptr<QMenu> menu(from.startsWith(QLatin1String("memo"))
                                            ? menus.MemoMenu(QPoint(5, 5))
                                            : menus.ImageMenu());
      QAction* entry = menu->actions().constLast();
      QCOMPARE(entry->text(), QStringLiteral(u"自分の式…"));
      QVERIFY(entry->isEnabled());
      entry->trigger();
    } else {
      QWidget* target = from.isEmpty() ? form_.get() : form_->findChild<QWidget*>(from);
      target->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(target, Qt::Key_K, Qt::ControlModifier);
    }
    QVERIFY(Own() != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(Own()));
    QCOMPARE(Own()->windowTitle(), QStringLiteral(u"自分の式"));
    QCOMPARE(form_->EditXA->text(), xa);
    // Assistive tools hear every control: by its caption or its Japanese name, its code name in
    // its description.
    for (const QWidget* control : Own()->findChildren<QWidget*>()) {
      if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")) ||
          control->window() != Own()) {
        continue;
      }
      QCOMPARE(control->accessibleDescription(), control->objectName());
      const auto* button = qobject_cast<const QAbstractButton*>(control);
      QVERIFY2(!control->accessibleName().isEmpty() || (button && !button->text().isEmpty()),
               qPrintable(control->objectName()));
    }
  }

  // Each example fills every box; the calculation lists the core's lines for those texts.
  void exampleFillsTheBoxesAndListsTheCoresLines_data() {
    QTest::addColumn<int>("example");
    for (int index = 0; index < odestep::kOwnExampleCount; ++index) {
      QTest::newRow(odestep::OwnExamples()[static_cast<size_t>(index)].menu_text.data()) << index;
    }
  }

  void exampleFillsTheBoxesAndListsTheCoresLines() {
    QFETCH(int, example);
    QVERIFY(OpenOwn() != nullptr);
    const OwnTexts& texts = odestep::OwnExamples()[static_cast<size_t>(example)].texts;
    QCOMPARE(Own()->ExampleMenu->actions().at(example)->text(),
             odestep::FromUtf8(odestep::OwnExamples()[static_cast<size_t>(example)].menu_text));
    ChooseExample(example);
    QCOMPARE(Own()->Texts(), texts);
    Calculate();

    odestep::OwnWorksheet sheet;
    const odestep::Outcome expected = sheet.ButtonGoClick(texts);
    QVERIFY(expected.listing.has_value());
    QCOMPARE(Own()->Memo->toPlainText().split(QLatin1Char('\n')), Lines(*expected.listing));
    QCOMPARE(Own()->Memo->font().pixelSize(), 13);
    QCOMPARE(Own()->Memo->font().family(), form_->Memo->font().family());
    QCOMPARE(Picture(*Own()), odestep::ImageView(*sheet.PictureBitmap()).copy());
    // Shown one to one.
    QCOMPARE(Own()->Image->grab().toImage().convertToFormat(QImage::Format_RGB32),
             Picture(*Own()).convertToFormat(QImage::Format_RGB32));
    QVERIFY(boxes_.isEmpty());
  }

  // A typed text the parser refuses: the plain box with the parser's line and its position, on
  // leaving the box or on calculating; nothing calculated.
  void parseErrorShowsThePlainBoxWithItsPosition_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on_exit");
    QTest::newRow("f, implicit product") << QStringLiteral("EditF") << QStringLiteral("2x") << true;
    QTest::newRow("f, open parenthesis")
        << QStringLiteral("EditF") << QStringLiteral("sin(x") << true;
    QTest::newRow("closed form") << QStringLiteral("EditExact") << QStringLiteral("x +* 1") << true;
    QTest::newRow("f, on calculating") << QStringLiteral("EditF") << QStringLiteral("x +") << false;
  }

  void parseErrorShowsThePlainBoxWithItsPosition() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, on_exit);
    QVERIFY(OpenOwn() != nullptr);
    ChooseExample(kCosineExample);
    auto* edit = Own()->findChild<QLineEdit*>(box);
    if (on_exit) {
      TypeAndLeave(edit, text);
    } else {
      // From a box without an exit handler, so that only the calculation reads the text.
      Own()->EditM->setFocus(Qt::MouseFocusReason);
      edit->setText(text);
      Calculate();
    }
    odestep::OwnWorksheet sheet;
    const std::string typed = odestep::ToUtf8(text);
    const odestep::Outcome expected = box == QLatin1String("EditExact")
                                          ? sheet.EditExactExit(typed)
                                          : sheet.EditFExit(typed);
    QVERIFY(expected.box.has_value());
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].kind, BoxKind::Plain);
    QCOMPARE(boxes_[0].text, odestep::FromUtf8(expected.box->text));
    QVERIFY2(boxes_[0].text.contains(QStringLiteral(u"文字目")), qPrintable(boxes_[0].text));
    QVERIFY(!Own()->Sheet().LastCalculation().has_value());
  }

  void mainWindowIsUnchangedByTheOwnWindow() {
    form_->ComboBoxEquation->setCurrentIndex(1);
    emit form_->ComboBoxEquation->activated(1);
    QTest::mouseClick(form_->ButtonGo, Qt::LeftButton);
    QTest::mouseClick(form_->ButtonGraph, Qt::LeftButton);
    const QByteArray before = MainWindowState();
    QVERIFY(OpenOwn() != nullptr);
    ChooseExample(kCosineExample);
    Calculate();
    Own()->FieldSwitch->click();
    QTest::mouseClick(Own()->ButtonWrite, Qt::LeftButton);
    Own()->Results().OpenAnalysis->trigger();
    Own()->close();
    form_->activateWindow();
    QVERIFY(QTest::qWaitFor([this] { return QApplication::activeWindow() == form_.get(); }));
    QCOMPARE(MainWindowState(), before);
    QVERIFY(boxes_.isEmpty());
  }

  // The field switched off and on again: another picture, then the same one.
  void directionFieldSwitchChangesThePicture() {
    QVERIFY(OpenOwn() != nullptr);
    QVERIFY(Own()->FieldSwitch->isChecked());
    ChooseExample(kCosineExample);
    Calculate();
    const QImage with_field = Picture(*Own());
    Own()->FieldSwitch->click();
    QVERIFY(!Own()->Sheet().DirectionField());
    const QImage without_field = Picture(*Own());
    QVERIFY(without_field != with_field);
    QCOMPARE(Own()->Image->grab().toImage().convertToFormat(QImage::Format_RGB32),
             without_field.convertToFormat(QImage::Format_RGB32));
    Own()->FieldSwitch->click();
    QCOMPARE(Picture(*Own()), with_field);
  }

  // The texts of a calculation come back in the next run's window; 入力を消去 empties the boxes
  // and forgets them.
  void typedTextsAreKeptUntilCleared() {
    QVERIFY(OpenOwn() != nullptr);
    QCOMPARE(Own()->Texts(), odestep::OwnStartTexts());
    ChooseExample(kCosineExample);
    Own()->EditN->setText(QStringLiteral("25"));
    Own()->EditF->setText(QStringLiteral(u"cos(x) − y"));
    const OwnTexts typed = Own()->Texts();
    Calculate();
    QCOMPARE(OwnEquationWindow().Texts(), typed);

    QTest::mouseClick(Own()->ButtonClear, Qt::LeftButton);
    QCOMPARE(Own()->Texts(), odestep::OwnStartTexts());
    QCOMPARE(OwnEquationWindow().Texts(), odestep::OwnStartTexts());
    QVERIFY(!QSettings(QStringLiteral("odestep"), QStringLiteral("odestep"))
                 .contains(QStringLiteral("own_equation/f")));
    QVERIFY(boxes_.isEmpty());
  }

  // A settings file that cannot be written costs the kept texts only: the error box says where,
  // and the calculation goes on.
  void unwritableSettingsShowTheErrorBoxAndCalculate() {
    const QString path = QSettings(QStringLiteral("odestep"), QStringLiteral("odestep")).fileName();
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path));  // a folder where the file would go
    QVERIFY(OpenOwn() != nullptr);
    ChooseExample(0);
    Calculate();
    QVERIFY(QDir().rmdir(path));
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].kind, BoxKind::Error);
    QCOMPARE(boxes_[0].text, QStringLiteral(u"'%1' に入力を保存できません.").arg(path));
    QVERIFY(Own()->Sheet().LastCalculation().has_value());
  }

  // For a typed equation without a closed form, as for the main window: Ctrl+E, a line of the
  // memo and a point of the graph.
  void analysisAndStepWorkOpenForATypedEquation() {
    QVERIFY(OpenOwn() != nullptr);
    Own()->FillBoxes({"x + y", "", "0", "1", "1", "10", "2"});
    Calculate();
    QVERIFY(Own()->Sheet().LastCalculation().has_value());
    QCOMPARE(Own()->TruthSwitch->text(), QStringLiteral(u"参照解"));

    Own()->EditF->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(Own()->EditF, Qt::Key_E, Qt::ControlModifier);
    odestep::AnalysisWindow* analysis = Own()->Results().Analysis();
    QVERIFY(analysis != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(analysis));
    QCOMPARE(analysis->Inputs(), Own()->Sheet().LastCalculation());
    QCOMPARE(form_->Results().Analysis(), nullptr);

    QTextCursor line(Own()->Memo->document()->findBlockByNumber(4));  // row 4
    odestep::ResultMenus& menus = Own()->Results();
    const std::unique_ptr<QMenu> memo_menu(menus.MemoMenu(Own()->Memo->cursorRect(line).center()));
    QVERIFY(menus.StepWorkAtLine->isEnabled());
    menus.StepWorkAtLine->trigger();
    odestep::StepWorkWindow* work = menus.StepWork();
    QVERIFY(work != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(work));
    QCOMPARE(work->RowChooser->value(), 4);
    QCOMPARE(work->Inputs(), Own()->Sheet().LastCalculation());

    const odestep::GraphFrame& frame = Own()->Sheet().frame();
    const std::unique_ptr<QMenu> image_menu(menus.ImageMenu(QPoint(frame.left, frame.top)));
    menus.StepWorkAtPoint->trigger();
    QCOMPARE(work->RowChooser->value(), 0);
    QCOMPARE(form_->Results().StepWork(), nullptr);
    QVERIFY(boxes_.isEmpty());
  }

  // 印刷用 PDF… in either menu of 「自分の式」 gives the command line's handout of the same texts.
  void handoutFromEitherMenuIsTheCommandLines_data() {
    QTest::addColumn<bool>("memo");
    QTest::addColumn<int>("example");
    QTest::newRow("memo menu, with a closed form") << true << 1;
    QTest::newRow("graph menu, y(1 - y)") << false << 2;
  }

  void handoutFromEitherMenuIsTheCommandLines() {
    QFETCH(bool, memo);
    QFETCH(int, example);
    QVERIFY(OpenOwn() != nullptr);
    ChooseExample(example);
    Calculate();
    QTemporaryDir folder;
    const QString shown_path = folder.filePath(QStringLiteral("shown.pdf"));
    form_->SetSavePathChooser([&](QWidget*, const QString& title, const QString& name,
                                  const QString&) {
      return title == QStringLiteral(u"印刷用 PDF…") && name.endsWith(QLatin1String(".pdf"))
                 ? shown_path
                 : QString();
    });
    odestep::ResultMenus& menus = Own()->Results();
    const std::unique_ptr<QMenu> menu(memo ? menus.MemoMenu(QPoint(5, 5)) : menus.ImageMenu());
    QVERIFY(menu->actions().contains(menus.SaveHandout));
    QVERIFY(menus.SaveHandout->isEnabled());
    menus.SaveHandout->trigger();
    QVERIFY(boxes_.isEmpty());

    const OwnTexts& t = Own()->Texts();
    const QString printed_path = folder.filePath(QStringLiteral("printed.pdf"));
    QByteArrayList arguments = {"odestep", "--f", QByteArray::fromStdString(t.f)};
    if (!t.exact.empty()) arguments << "--exact" << QByteArray::fromStdString(t.exact);
    for (const auto& [option, value] : {std::pair("--start-x", t.xa), std::pair("--start-y", t.ya),
                                        std::pair("--end-x", t.xb), std::pair("--steps", t.n),
                                        std::pair("--every", t.m)}) {
      arguments << option << QByteArray::fromStdString(value);
    }
    arguments << "--handout" << QFile::encodeName(printed_path);
    std::ostringstream out, err;
    QCOMPARE(odestep::cli::Run(arguments, out, err), std::optional<int>(0));

    // At the listing's pitch pdftotext sets each row as the memo has it.
    const QStringList layout = {QStringLiteral("-fixed"), QStringLiteral("5"),
                                QStringLiteral("-layout")};
    const odestep::ToolRun shown = odestep::PdfText(shown_path, layout);
    const odestep::ToolRun printed = odestep::PdfText(printed_path, layout);
    QVERIFY2(shown.succeeded && printed.succeeded, shown.err + printed.err);
    QVERIFY(shown.out.contains(Own()->Memo->document()->findBlockByNumber(2).text().toUtf8()));
    QCOMPARE(shown.out, printed.out);
  }

  // A switch per entry of the method table, in its order, named by its key and captioned by its
  // short name; the classic three are the columns at start.
  void methodSwitchesAtStart_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("checked");
    QTest::newRow("Euler") << "euler" << "CheckEuler" << true;
    QTest::newRow("Heun") << "heun" << "CheckHeun" << true;
    QTest::newRow("Runge-Kutta") << "runge" << "CheckRunge" << true;
    QTest::newRow("midpoint") << "midpoint" << "CheckMidpoint" << false;
    QTest::newRow("Ralston") << "ralston" << "CheckRalston" << false;
    QTest::newRow("Kutta3") << "kutta3" << "CheckKutta3" << false;
    QTest::newRow("own tableau") << "own" << "CheckOwn" << false;
  }

  void methodSwitchesAtStart() {
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(bool, checked);
    QVERIFY(OpenOwn() != nullptr);
    QCOMPARE(Own()->MethodSwitches.size(), odestep::kMethods.size());
    const std::optional<odestep::MethodId> id = odestep::MethodByKey(odestep::ToUtf8(key));
    QVERIFY(id.has_value());
    const QCheckBox* box = Switch(*id);
    QCOMPARE(box->objectName(), name);
    QCOMPARE(box->text(), odestep::FromUtf8(odestep::MethodOf(*id).name));
    QCOMPARE(box->isChecked(), checked);
    QVERIFY(Own()->TruthSwitch->isChecked());
    QCOMPARE(Own()->TruthSwitch->objectName(), QStringLiteral("CheckTrue"));
  }

  // A switch clicked while a calculation is on show: the listing and the picture at once are
  // those of calculating afresh with the new columns, the column's title from the method table.
  void methodSwitchAfterACalculationRecalculatesAtOnce_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("midpoint added") << "midpoint";
    QTest::newRow("Kutta3 added") << "kutta3";
    QTest::newRow("Heun taken away") << "heun";
  }

  void methodSwitchAfterACalculationRecalculatesAtOnce() {
    QFETCH(QString, key);
    const odestep::MethodId id = *odestep::MethodByKey(odestep::ToUtf8(key));
    const QString title = odestep::FromUtf8(odestep::MethodOf(id).title);
    QVERIFY(OpenOwn() != nullptr);
    ChooseExample(kCosineExample);
    Calculate();
    const bool chosen = !Switch(id)->isChecked();
    QCOMPARE(ListingHeader(*Own()->Memo).contains(title), !chosen);

    Switch(id)->click();
    QCOMPARE(Switch(id)->isChecked(), chosen);
    QCOMPARE(ListingHeader(*Own()->Memo).contains(title), chosen);
    odestep::OwnWorksheet sheet;
    QVERIFY(!sheet.ChooseMethod(id, chosen).box.has_value());
    QVERIFY(!sheet.ButtonGoClick(Own()->Texts()).box.has_value());
    QCOMPARE(Own()->Memo->toPlainText().split(QLatin1Char('\n')), Lines(sheet.view().listing));
    QCOMPARE(Picture(*Own()), odestep::ImageView(*sheet.PictureBitmap()).copy());
    QVERIFY(boxes_.isEmpty());
  }

  // A 7th column or none at all: the plain box, and the switch shows the choice as it was; a
  // calculation on show stays as it was.
  void refusedChoiceShowsThePlainBoxAndUndoesTheClick_data() {
    QTest::addColumn<QStringList>("first");  // clicked before, each taken
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("calculated");
    const QStringList six = {"midpoint", "ralston", "kutta3"};
    const QStringList one = {"heun", "runge"};
    for (const bool calculated : {false, true}) {
      const char* when = calculated ? ", calculated" : "";
      QTest::addRow("a 7th%s", when) << six << "own" << kTooManyMethods << calculated;
      QTest::addRow("none%s", when) << one << "euler" << kNoMethod << calculated;
    }
  }

  void refusedChoiceShowsThePlainBoxAndUndoesTheClick() {
    QFETCH(QStringList, first);
    QFETCH(QString, refused);
    QFETCH(QString, message);
    QFETCH(bool, calculated);
    QVERIFY(OpenOwn() != nullptr);
    ChooseExample(kCosineExample);
    if (calculated) Calculate();
    for (const QString& key : first) Switch(key)->click();
    QVERIFY(boxes_.isEmpty());
    const std::vector<odestep::MethodId> chosen = Own()->Sheet().ChosenMethods();
    const QString memo = Own()->Memo->toPlainText();
    const QImage picture = Picture(*Own());
    const bool was_checked = Switch(refused)->isChecked();

    Switch(refused)->click();
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].kind, BoxKind::Plain);
    QCOMPARE(boxes_[0].text, message);
    QCOMPARE(Switch(refused)->isChecked(), was_checked);
    QCOMPARE(Own()->Sheet().ChosenMethods(), chosen);
    QCOMPARE(Own()->Memo->toPlainText(), memo);
    QCOMPARE(Picture(*Own()), picture);
  }

  // Before any calculation a switch only changes what the next one shows: no picture, no box.
  void switchBeforeACalculationDrawsNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("a method added") << "CheckMidpoint";
    QTest::newRow("a method taken away") << "CheckEuler";
    QTest::newRow("the last column") << "CheckTrue";
    QTest::newRow("the field") << "CheckField";
  }

  void switchBeforeACalculationDrawsNothing() {
    QFETCH(QString, name);
    QVERIFY(OpenOwn() != nullptr);
    auto* box = Own()->findChild<QCheckBox*>(name);
    QVERIFY(box != nullptr);
    const bool was_checked = box->isChecked();
    const QString memo = Own()->Memo->toPlainText();
    box->click();
    QCOMPARE(box->isChecked(), !was_checked);
    QCOMPARE(Own()->Sheet().PictureBitmap(), nullptr);
    QCOMPARE(Own()->Memo->toPlainText(), memo);
    QVERIFY(boxes_.isEmpty());
  }

  // Tab from the first box walks every switch, then 自分の表 and the memo, in that order.
  void tabOrderReachesEverySwitchTheTableauAndTheMemo() {
    QVERIFY(OpenOwn() != nullptr);
    ChooseExample(kCosineExample);
    QList<QWidget*> expected(Own()->MethodSwitches.begin(), Own()->MethodSwitches.end());
    expected << Own()->TruthSwitch << Own()->FieldSwitch << Own()->EditTableau << Own()->Memo;
    Own()->EditF->setFocus(Qt::TabFocusReason);
    QList<QWidget*> reached;
    constexpr int kMostPresses = 40;
    for (int press = 0; press < kMostPresses; ++press) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* focus = QApplication::focusWidget();
      if (focus == Own()->EditF) break;
      reached << focus;
    }
    QList<QWidget*> in_order;
    for (QWidget* widget : reached) {
      if (expected.contains(widget)) in_order << widget;
    }
    QCOMPARE(in_order, expected);
    QVERIFY(boxes_.isEmpty());
  }
  // Six methods and the last column run wider than the memo: each row stays one line.
  void wideListingKeepsEachRowOnOneLine() {
    QVERIFY(OpenOwn() != nullptr);
    ChooseExample(kCosineExample);
    Calculate();
    for (const char* key : {"midpoint", "ralston", "kutta3"}) Switch(QLatin1String(key))->click();
    QCOMPARE(Own()->Sheet().ChosenMethods().size(), size_t{odestep::kMostMethods});
    QTRY_VERIFY(Own()->Memo->document()->firstBlock().layout()->lineCount() > 0);
    for (QTextBlock line = Own()->Memo->document()->firstBlock(); line.isValid();
         line = line.next()) {
      QCOMPARE(line.layout()->lineCount(), 1);
    }
    QVERIFY(boxes_.isEmpty());
  }

  // 安定領域 by Ctrl+L over the first stiff example (below the textbook's and the systems', each
  // after a separator):
  // the core's picture, a key line per method, h·λ's note; the listing names Euler at N = 20,
  // and the open window follows a new calculation.
  void stabilityWindowOpensOverTheStiffExample() {
    QVERIFY(OpenOwn() != nullptr);
    QVERIFY(!Own()->Results().OpenStability->isEnabled());
    const QList<QAction*> actions = Own()->ExampleMenu->actions();
    constexpr int kFirstStiff = odestep::kOwnExampleCount + odestep::kSystemExampleCount + 2;
    QVERIFY(actions.at(kFirstStiff - 1)->isSeparator());
    QCOMPARE(actions.at(kFirstStiff)->text(),
             odestep::FromUtf8(odestep::StiffExamples()[0].menu_text));
    actions.at(kFirstStiff)->trigger();
    QCOMPARE(Own()->Texts(), odestep::StiffExamples()[0].texts);
    Switch(QLatin1String("backward-euler"))->click();
    Calculate();
    QVERIFY(Own()->Memo->toPlainText().contains(
        QStringLiteral(u"行 0 から h·∂f/∂y = -2.50: Euler 法はこの刻み幅では不安定です")));
    QTest::keyClick(Own(), Qt::Key_L, Qt::ControlModifier);
    odestep::StabilityWindow* window = Own()->Results().Stability();
    QVERIFY(window != nullptr);
    QTRY_VERIFY(window->isVisible());
    const odestep::CalculationInputs& last = *Own()->Sheet().LastCalculation();
    const std::vector<std::optional<double>> along =
        odestep::HLambdaAlong(last, Own()->Sheet().table());
    // Kept by name: the view shares the bitmap's memory, and converting to its own format copies
    // nothing.
    const auto picture =
        odestep::DrawStabilityPicture(odestep::StabilityRequestOf(last.methods, along));
    const QImage expected = odestep::ImageView(picture).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(window->Picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32), expected);
    QStringList key;
    for (const QLabel* line : window->Key->findChildren<QLabel*>()) key << line->accessibleName();
    QCOMPARE(key, (QStringList{QStringLiteral(u"Euler 法　[-2.000000000, 0]"),
                               QStringLiteral(u"Heun 法　[-2.000000000, 0]"),
                               QStringLiteral(u"Runge-Kutta 法　[-2.785293563, 0]"),
                               QStringLiteral(u"後退 Euler 法　(-∞, 0]（無限）")}));
    QCOMPARE(window->HLambdaNote->text(),
             QStringLiteral(u"h·∂f/∂y: 始点 -2.50、最小 -2.50、最大 -2.50"));
    TypeAndLeave(Own()->EditN, QStringLiteral("40"));
    Calculate();
    QTRY_COMPARE(window->Inputs()->n, 40);
    QCOMPARE(window->HLambdaNote->text(),
             QStringLiteral(u"h·∂f/∂y: 始点 -1.25、最小 -1.25、最大 -1.25"));
    QVERIFY(!Own()->Memo->toPlainText().contains(QStringLiteral(u"不安定")));
    QVERIFY(boxes_.isEmpty());
  }

  // The whole window on a screen of 1280 × 800, with room for a title bar.
  void windowFitsAScreenOf1280By800() {
    QVERIFY(OpenOwn() != nullptr);
    QCOMPARE_LE(Own()->width(), 1280);
    QCOMPARE_LE(Own()->height(), 760);
  }
};

QTEST_MAIN(OwnEquationWindowTest)
#include "own_equation_window_test.moc"
