// The context menus of the memo and the image area, Ctrl+E, the analysis window and the step
// work: what they save is what the command line prints, pixel for pixel what the image area
// shows, nothing on failure; and opening the analysis or the step work leaves the main window
// exactly as it was.

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTextBlock>
#include <QContextMenuEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "analysis/analysis_csv.h"
#include "cli/command_line.h"
#include "qt/bitmap_image.h"
#include "qt/text.h"
#include "tests/pdf_tools.h"
#include "window/analysis_window.h"
#include "window/main_window.h"

using odestep::BoxKind;
using odestep::TForm1;

namespace {

// One message the form would have shown, kept as its kind and full text so that a test can check
// both without a real dialog.
struct Box {
  BoxKind kind;
  QString text;
};

// A file that cannot be opened reads as empty, so comparing the result with real output also fails
// when nothing was saved.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the command line prints for these arguments (the program name comes first).
QByteArray CommandLineOutput(const QStringList& arguments) {
  // Both streams belong to this call, so the command runs inside the test process and its output
  // never mixes with the test log.
  std::ostringstream out;
  std::ostringstream err;
  // An empty optional also differs from 0, so a run that yields no status warns just as one with a
  // failing status does. The warning alone does not fail the test; the comparison of the output
  // does that.
  const std::optional<int> status =
      odestep::cli::Run(QStringList{QStringLiteral("odestep")} + arguments, out, err);
  if (status != 0) qWarning() << QString::fromStdString(err.str());
  return QByteArray::fromStdString(out.str());
}

// Separators have no text and come out as empty strings, which is why the expected lists below
// contain QString() entries.
QStringList ActionTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) texts << action->text();
  return texts;
}

// The entries of the menu that a right click on `target` pops up (closed again at once).
QStringList PoppedUpTexts(QWidget* target) {
  QStringList texts;
  // The timer is set before the event is sent, because the popup has to be read while sendEvent is
  // still running. Nothing here processes events afterwards, so the texts are filled by the menu's
  // own event loop. The lambda holds a reference to the local list and must therefore fire before
  // the return.
  QTimer::singleShot(0, [&texts] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      texts = ActionTexts(*menu);
      // Closing the menu ends its event loop and lets sendEvent return; left open, it would hold
      // the test there.
      menu->close();
    }
  });
  const QPoint at(5, 5);
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &click);
  return texts;
}

}  // namespace

// Drives a real main window through its widgets and menu actions. Dialogs are replaced by two
// callbacks set in init: message boxes land in boxes_, and the save dialog answers with
// chosen_path_. A test therefore sets chosen_path_ first, triggers an action next, and then looks
// at the written file and at boxes_.
class ResultMenusTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;
  // Messages since init or the last clear, oldest first; an empty list means that no box was asked
  // for.
  QList<Box> boxes_;
  QString chosen_path_;  // what the save dialog answers
  // A fresh temporary folder for each test run, deleted with its contents when the next init
  // replaces it or the test object goes.
  std::unique_ptr<QTemporaryDir> folder_;

  odestep::ResultMenus& Menus() { return form_->Results(); }
  QString PathIn(const QString& name) const { return folder_->filePath(name); }

  // Types the texts into the boxes and calculates, as a person would.
  void Calculate(int equation, const QString& xa, const QString& ya, const QString& xb,
                 const QString& n, const QString& m = QStringLiteral("8")) {
    form_->ComboBoxEquation->setCurrentIndex(equation);
    // setCurrentIndex does not emit activated(), which Qt reserves for a choice by the user, so
    // the signal is sent by hand to make the form react.
    emit form_->ComboBoxEquation->activated(equation);
    form_->EditXA->setText(xa);
    form_->EditYA->setText(ya);
    form_->EditXB->setText(xb);
    form_->EditN->setText(n);
    form_->EditM->setText(m);
    // setText does not count as leaving a box, so the exit handlers are called directly before the
    // button is clicked.
    form_->EditNExit();
    form_->EditXAExit();
    QTest::mouseClick(form_->ButtonGo, Qt::LeftButton);
  }

  // The memo's menu over line `line` of the listing, its step-work entry triggered if enabled.
  bool OpenStepWorkAtLine(int line) {
    // Lines count from 0, as text blocks do. The centre of the cursor's rectangle at the line's
    // start gives a point that surely lies on that line.
    QTextCursor cursor(form_->Memo->document()->findBlockByNumber(line));
    // Building the menu for a point is what ties StepWorkAtLine to a line, so it comes before the
    // enabled check. The menu is never shown, and it stays alive until the action has been
    // triggered.
    const std::unique_ptr<QMenu> menu(Menus().MemoMenu(form_->Memo->cursorRect(cursor).center()));
    if (!Menus().StepWorkAtLine->isEnabled()) return false;
    Menus().StepWorkAtLine->trigger();
    return true;
  }

  // Returns what Menus() holds after the trigger. That is null where no window has been made, so
  // callers check it before use.
  odestep::AnalysisWindow* OpenAnalysis() {
    Menus().OpenAnalysis->trigger();
    return Menus().Analysis();
  }

  // Everything the main window shows and holds, as text.
  QByteArray MainWindowState() const {
    // Two calls are compared byte for byte, before and after an action. The snapshot joins the
    // worksheet's numbers, the picture's pixels, the state and place of the widgets, and the
    // texts.
    QByteArray state;
    const odestep::Worksheet& sheet = form_->Sheet();
    state.append(reinterpret_cast<const char*>(&sheet.table()), sizeof sheet.table());
    state.append(reinterpret_cast<const char*>(&sheet.geometry()), sizeof sheet.geometry());
    const double curve_const = sheet.CurveConst();
    // Raw bytes make a change in the last bit count, and they let a NaN match itself, which a
    // comparison of doubles would not.
    state.append(reinterpret_cast<const char*>(&curve_const), sizeof curve_const);
    state += QByteArray::number(sheet.DivisionCount()) + ' ' +
             QByteArray::number(static_cast<int>(sheet.equation())) + '\n';
    // Before anything is drawn there is no bitmap, and the picture then adds nothing to the state.
    if (const odestep::Bitmap* bitmap = sheet.picture().bitmap()) {
      state.append(reinterpret_cast<const char*>(bitmap->pixels.data()),
                   static_cast<qsizetype>(bitmap->pixels.size() * sizeof(odestep::Rgb)));
    }
    for (const QWidget* widget : form_->findChildren<QWidget*>()) {
      // findChildren also returns widgets inside child windows such as an opened analysis window.
      // Without this check, opening one would itself count as a change.
      if (widget->window() != form_.get()) continue;
      state += widget->objectName().toUtf8() + ' ' + QByteArray::number(widget->isEnabled());
      const QRect place = widget->geometry();
      state += ' ' + QByteArray::number(place.x()) + ',' + QByteArray::number(place.y()) + ',' +
               QByteArray::number(place.width()) + ',' + QByteArray::number(place.height()) + '\n';
    }
    // The other windows' boxes (the step work's row chooser) are not the main window's.
    for (const QLineEdit* edit : form_->findChildren<QLineEdit*>()) {
      if (edit->window() == form_.get()) state += edit->text().toUtf8();
    }
    state += form_->LabelCurve->text().toUtf8() + form_->Memo->toPlainText().toUtf8();
    state += QByteArray::number(form_->RadioGroupHou->ItemIndex());
    return state;
  }

 private slots:
  // Qt Test calls this before each test function and again for each data row, so no row sees the
  // form, boxes or files of another.
  void init() {
    boxes_.clear();
    folder_ = std::make_unique<QTemporaryDir>();
    form_ = std::make_unique<TForm1>();
    // Recording the box instead of showing it keeps a modal dialog from stopping the run.
    form_->SetBoxPresenter(
        [this](QWidget*, BoxKind kind, const QString& text) { boxes_.append({kind, text}); });
    // The member is read when the dialog would open, not when the callback is set, so a test can
    // change the path between two saves.
    form_->SetSavePathChooser(
        [this](QWidget*, const QString&, const QString&, const QString&) { return chosen_path_; });
    form_->show();
    form_->activateWindow();
    // Shortcuts and focus need an active window, so the key presses in the tests depend on this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  // The form goes first, while the folder and the members its callbacks use still exist.
  void cleanup() { form_.reset(); }

  void entriesFollowWhatThereIsToSave() {
    // Reads the actions afresh at each call; the flags follow the order of the list in the loop.
    auto enabled = [this] {
      QList<bool> flags;
      for (QAction* action : {Menus().SaveListing, Menus().SaveCsv, Menus().SaveImage,
                              Menus().CopyImage, Menus().OpenAnalysis, Menus().StepWorkAtPoint,
                              Menus().SaveHandout}) {
        flags << action->isEnabled();
      }
      return flags;
    };
    QCOMPARE(enabled(), (QList<bool>{false, false, false, false, false, false, false}));
    // With nothing calculated the analysis entry is disabled, so its shortcut must not create a
    // window either.
    QTest::keyClick(form_.get(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(Menus().Analysis() == nullptr);

    form_->ComboBoxEquation->setCurrentIndex(1);
    emit form_->ComboBoxEquation->activated(1);  // clears the graph: a picture exists
    // The two true flags are SaveImage and CopyImage: a cleared graph can be saved, while the
    // other five entries wait for a calculation.
    QCOMPARE(enabled(), (QList<bool>{false, false, true, true, false, false, false}));
    Calculate(1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
              QStringLiteral("10"));
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true, true, true, true}));

    // The memo keeps Qt's own entries first; the graph's menu has its own.
    const std::unique_ptr<QMenu> standard(form_->Memo->createStandardContextMenu());
    // The caller owns the returned menu, hence the unique_ptr.
    const std::unique_ptr<QMenu> memo_menu(Menus().MemoMenu(QPoint(5, 5)));
    const QStringList memo_texts = ActionTexts(*memo_menu);
    // The length of Qt's own menu splits the list: the entries before it must match Qt's, and
    // those after it are the form's additions, starting with a separator.
    QCOMPARE(memo_texts.mid(0, standard->actions().size()), ActionTexts(*standard));
    QCOMPARE(memo_texts.mid(standard->actions().size()),
             (QStringList{QString(), QStringLiteral(u"一覧を保存…"), QStringLiteral(u"CSV で保存…"),
                          QStringLiteral(u"印刷用 PDF…"), QString(), QStringLiteral(u"この行の内訳"),
                          QStringLiteral(u"誤差と収束…"), QString(), QStringLiteral(u"自分の式…")}));
    const std::unique_ptr<QMenu> image_menu(Menus().ImageMenu());
    QCOMPARE(ActionTexts(*image_menu),
             (QStringList{QStringLiteral(u"画像を保存…"), QStringLiteral(u"画像をコピー"),
                          QStringLiteral(u"印刷用 PDF…"), QString(),
                          QStringLiteral(u"この点の内訳"), QStringLiteral(u"誤差と収束…"),
                          QString(), QStringLiteral(u"自分の式…")}));
    // These are what a right click shows.
    QCOMPARE(PoppedUpTexts(form_->Memo->viewport()), memo_texts);
    QCOMPARE(PoppedUpTexts(form_->Image), ActionTexts(*image_menu));
  }

  void savedListingAndCsvAreTheCommandLines() {
    Calculate(1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
              QStringLiteral("1000"), QStringLiteral("50"));
    // The command line numbers the equations from 1 and the combo box from 0, so index 1 becomes
    // "2". The steps and the listing interval repeat the 1000 and 50 typed above.
    const QStringList arguments = {
        QStringLiteral("--equation"), QStringLiteral("2"), QStringLiteral("--start-x"),
        QStringLiteral("0"),          QStringLiteral("--start-y"), QStringLiteral("1"),
        QStringLiteral("--end-x"),    QStringLiteral("1"),  QStringLiteral("--steps"),
        QStringLiteral("1000"),       QStringLiteral("--every"), QStringLiteral("50")};

    chosen_path_ = PathIn(QStringLiteral("listing.txt"));
    Menus().SaveListing->trigger();
    // The command line prints the listing, then the end value and the caption.
    QByteArray text = CommandLineOutput(arguments);
    // Each pass drops the last line. Searching from -2 skips the final newline: in "a\nbb\ncc\n"
    // (8 bytes) it finds index 4, and chopping 8 - 1 - 4 = 3 bytes leaves "a\nbb\n". The second
    // pass leaves "a\n".
    for (int line = 0; line < 2; ++line) text.chop(text.size() - 1 - text.lastIndexOf('\n', -2));
    QCOMPARE(ReadAll(chosen_path_), text);

    chosen_path_ = PathIn(QStringLiteral("table.csv"));
    Menus().SaveCsv->trigger();
    QCOMPARE(ReadAll(chosen_path_),
             CommandLineOutput(arguments + QStringList{QStringLiteral("--format"),
                                                       QStringLiteral("csv")}));
    QVERIFY(boxes_.isEmpty());
  }

  void savedAndCopiedPictureIsTheImageAreas() {
    Calculate(0, QStringLiteral("-3"), QStringLiteral("4"), QStringLiteral("5"),
              QStringLiteral("80"));
    QTest::mouseClick(form_->ButtonGraph, Qt::LeftButton);
    // The deep copy gives the expected image its own pixels, independent of the bitmap from here
    // on.
    const QImage shown = odestep::ImageView(*form_->Sheet().picture().bitmap()).copy();

    chosen_path_ = PathIn(QStringLiteral("graph.png"));
    Menus().SaveImage->trigger();
    QImage saved(chosen_path_, "PNG");
    QCOMPARE(saved.size(), QSize(511, 552));
    // QImage treats images of different formats as unequal even if their colours agree, so the
    // loaded file is first brought to the format of the expected image.
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), shown);

    Menus().CopyImage->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), shown);
  }

  // The handout of what the window shows is the command line's of the same session, as text;
  // making it leaves the main window as it was.
  void handoutIsTheCommandLines_data() {
    QTest::addColumn<int>("equation");
    QTest::addColumn<QStringList>("points");  // xa, ya, xb, N, M
    QTest::addColumn<QString>("methods");     // drawn in this order after 描画
    QTest::newRow("hyperbola, three drawn")
        << 1 << QStringList{"0", "1", "1", "40", "3"} << QStringLiteral("euler,heun,true");
    // An interval of 1 lists each of the 1000 steps, which makes the listing long enough to break
    // across pages.
    QTest::newRow("parabola, over pages")
        << 3 << QStringList{"1", "1", "2", "1000", "1"} << QStringLiteral("runge");
  }

  void handoutIsTheCommandLines() {
    QFETCH(int, equation);
    QFETCH(QStringList, points);
    QFETCH(QString, methods);
    Calculate(equation, points[0], points[1], points[2], points[3], points[4]);
    const QStringList keys = methods.split(QLatin1Char(','));
    // The position in this list is the item's index in the radio group, so "true" selects item 3.
    const QStringList items = {QStringLiteral("euler"), QStringLiteral("heun"),
                               QStringLiteral("runge"), QStringLiteral("true")};
    // The first method is chosen before the graph button is pressed and the rest after it, because
    // the curves have to be drawn in the order given to --methods. For "euler,heun,true" that is
    // item 0, the button, then items 1 and 3.
    form_->RadioGroupHou->Item(static_cast<int>(items.indexOf(keys[0])))->click();
    QTest::mouseClick(form_->ButtonGraph, Qt::LeftButton);
    for (const QString& key : keys.mid(1)) {
      form_->RadioGroupHou->Item(static_cast<int>(items.indexOf(key)))->click();
    }
    // Taken once all curves are drawn, so a difference can come from making the handout alone.
    const QByteArray before = MainWindowState();
    chosen_path_ = PathIn(QStringLiteral("handout.pdf"));
    Menus().SaveHandout->trigger();
    QVERIFY(boxes_.isEmpty());
    QCOMPARE(MainWindowState(), before);

    const QString cli_path = PathIn(QStringLiteral("cli.pdf"));
    const QStringList arguments = {
        QStringLiteral("--equation"), QString::number(equation + 1), QStringLiteral("--start-x"),
        points[0], QStringLiteral("--start-y"), points[1], QStringLiteral("--end-x"), points[2],
        QStringLiteral("--steps"), points[3], QStringLiteral("--every"), points[4],
        QStringLiteral("--methods"), methods, QStringLiteral("--handout"), cli_path};
    // The printed output is not needed here; the result is the file written to cli_path.
    CommandLineOutput(arguments);
    // At the listing's pitch pdftotext sets each row as the memo has it.
    const QStringList layout = {QStringLiteral("-fixed"), QStringLiteral("5"),
                                QStringLiteral("-layout")};
    const odestep::ToolRun shown = odestep::PdfText(chosen_path_, layout);
    const odestep::ToolRun printed = odestep::PdfText(cli_path, layout);
    // Both conversions must succeed, or two empty texts would compare equal below.
    QVERIFY2(shown.succeeded && printed.succeeded, shown.err + printed.err);
    const QTextDocument& memo = *form_->Memo->document();
    // Block 2 is the first row, after the header and the empty line, and the last block is the
    // final row. Finding them ties the text to the memo and not merely to the other PDF.
    for (const int line : {2, memo.blockCount() - 1}) {
      QVERIFY(shown.out.contains(memo.findBlockByNumber(line).text().toUtf8()));
    }
    QCOMPARE(shown.out, printed.out);
  }

  // Nothing is left behind where writing fails, and the box gives the system's reason.
  void failedSaveShowsTheErrorBoxAndLeavesNothing_data() {
    QTest::addColumn<bool>("handout");
    QTest::newRow("CSV") << false;
    QTest::newRow("handout") << true;
  }

  void failedSaveShowsTheErrorBoxAndLeavesNothing() {
    QFETCH(bool, handout);
    Calculate(1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
              QStringLiteral("10"));
    // A plain file stands where the path needs a folder, so opening anything beneath it fails even
    // for the superuser.
    QFile blocker(PathIn(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList unwritable = {PathIn(QStringLiteral("not-a-folder/table.csv"))};
    // Permissions stop everyone but the superuser.
    QDir folder(folder_->path());
    if (geteuid() != 0) {
      QVERIFY(folder.mkdir(QStringLiteral("locked")));
      // Read and execute without write lets the folder be listed and entered, but no file can be
      // created in it.
      QVERIFY(QFile::setPermissions(PathIn(QStringLiteral("locked")),
                                    QFile::ReadOwner | QFile::ExeOwner));
      unwritable << PathIn(QStringLiteral("locked/table.csv"));
    }
    // Taken after the blocker and the locked folder exist. Hidden and system entries are included
    // so that a leftover temporary file would show up.
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& path : unwritable) {
      // Each path must produce a box of its own, so those of the previous path are dropped first.
      boxes_.clear();
      chosen_path_ = path;
      (handout ? Menus().SaveHandout : Menus().SaveCsv)->trigger();
      QCOMPARE(boxes_.size(), 1);
      QCOMPARE(boxes_[0].kind, BoxKind::Error);
      QVERIFY2(boxes_[0].text.startsWith(QStringLiteral(u"'%1' に保存できません: ").arg(path)),
               qPrintable(boxes_[0].text));
      // The fixed text around the path has 13 characters: two quotes, a space, eight Japanese
      // characters, a colon and a space. The closing full stop makes 14, so anything longer holds
      // at least one character of reason.
      QVERIFY(boxes_[0].text.size() > path.size() + 14);  // a reason follows
      QVERIFY(boxes_[0].text.endsWith(QLatin1Char('.')));
      QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
      // The listing of the outer folder does not descend, so the locked folder is checked from the
      // inside.
      if (path.contains(QLatin1String("locked"))) {
        QCOMPARE(QDir(PathIn(QStringLiteral("locked"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList());
      }
    }
    // Write permission comes back so that the folder can be cleared away like any other. For the
    // superuser it was never made, and the call merely fails.
    QFile::setPermissions(PathIn(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner |
                                                                QFile::ExeOwner);
  }

  void analysisLeavesTheMainWindowAsItWas() {
    Calculate(1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
              QStringLiteral("1000"));
    QTest::mouseClick(form_->ButtonGraph, Qt::LeftButton);
    // Ctrl+E from inside a box: the box is not left as by the user, so nothing is redrawn.
    form_->EditXA->setFocus(Qt::MouseFocusReason);
    // Taken after the focus has moved, so that the focus change itself is not counted as an effect
    // of opening the window.
    const QByteArray before = MainWindowState();
    QTest::keyClick(form_->EditXA, Qt::Key_E, Qt::ControlModifier);
    odestep::AnalysisWindow* analysis = Menus().Analysis();
    QVERIFY(analysis != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(analysis));
    QCOMPARE(analysis->windowTitle(), QStringLiteral(u"誤差と収束"));
    QCOMPARE(MainWindowState(), before);
    QVERIFY(boxes_.isEmpty());
  }

  void stepWorkLeavesTheMainWindowAsItWas() {
    Calculate(0, QStringLiteral("-3"), QStringLiteral("4"), QStringLiteral("5"),
              QStringLiteral("80"));
    QTest::mouseClick(form_->ButtonGraph, Qt::LeftButton);
    const QByteArray before = MainWindowState();
    // Pixel 296 is (296 - 255) / 41 = 1, and from -3 in steps of 0.1 that is row (1 + 3) / 0.1 =
    // 40. Building the menu sets the point that StepWorkAtPoint uses, so it precedes the trigger.
    const std::unique_ptr<QMenu> menu(Menus().ImageMenu(QPoint(296, 300)));  // x = 1
    Menus().StepWorkAtPoint->trigger();
    odestep::StepWorkWindow* work = Menus().StepWork();
    QVERIFY(work != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(work));
    QCOMPARE(work->windowTitle(), QStringLiteral(u"一歩の内訳"));
    QCOMPARE(work->RowChooser->value(), 40);
    QCOMPARE(MainWindowState(), before);
    for (const QWidget* control : work->findChildren<QWidget*>()) {
      // Unnamed widgets and those named "qt_..." are parts Qt builds inside its own controls, such
      // as the spin box's line edit.
      if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_"))) {
        continue;
      }
      QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    QVERIFY(boxes_.isEmpty());
  }

  // A point of the graph opens the row nearest its abscissa (41 pixels a unit from x = 0 at
  // pixel 255, h = 0.1 from -3).
  void graphPointOpensTheNearestRow_data() {
    QTest::addColumn<int>("pixel");
    QTest::addColumn<int>("row");
    // (0 + 3) / 0.1 = 30.
    QTest::newRow("x = 0") << 255 << 30;
    QTest::newRow("x = -2.99") << 132 << 0;
    // Pixel 0 is x = -6.22, about 32 steps before the start, and is held at row 0.
    QTest::newRow("left of the start") << 0 << 0;
    // Pixel 510 is x = 6.22, which would be row 92. The last of the 80 steps starts at row 79, so
    // the result stops there.
    QTest::newRow("past the last step's start") << 510 << 79;
  }

  void graphPointOpensTheNearestRow() {
    QFETCH(int, pixel);
    QFETCH(int, row);
    Calculate(0, QStringLiteral("-3"), QStringLiteral("4"), QStringLiteral("5"),
              QStringLiteral("80"));
    const std::unique_ptr<QMenu> menu(Menus().ImageMenu(QPoint(pixel, 10)));
    Menus().StepWorkAtPoint->trigger();
    QCOMPARE(Menus().StepWork()->RowChooser->value(), row);
  }

  // A line of the memo opens its row; the header and the empty line open nothing, and the
  // listing's last row (N itself) the step that reaches it.
  void memoLineOpensItsRow_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("row");  // -1: the entry is disabled
    QTest::newRow("header") << 0 << -1;
    QTest::newRow("empty line") << 1 << -1;
    QTest::newRow("row 0") << 2 << 0;
    QTest::newRow("row 24") << 5 << 24;
    QTest::newRow("row 80") << 12 << 79;
  }

  void memoLineOpensItsRow() {
    QFETCH(int, line);
    QFETCH(int, row);
    Calculate(0, QStringLiteral("-3"), QStringLiteral("4"), QStringLiteral("5"),
              QStringLiteral("80"));
    QCOMPARE(OpenStepWorkAtLine(line), row >= 0);
    // Where the entry is disabled nothing was opened, so there is no chooser to ask.
    if (row >= 0) QCOMPARE(Menus().StepWork()->RowChooser->value(), row);
  }

  // The chooser marks the listed rows, and each row chosen shows its own step.
  void rowChooserMarksListedRowsAndShowsTheChosenStep() {
    Calculate(1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
              QStringLiteral("10"), QStringLiteral("4"));
    QVERIFY(OpenStepWorkAtLine(3));
    odestep::StepWorkWindow* work = Menus().StepWork();
    QCOMPARE(work->RowChooser->text(), QStringLiteral(u"4（一覧）"));
    QCOMPARE(work->Caption->text(), QStringLiteral(u"行 4 から行 5 への一歩"));
    work->RowChooser->stepUp();
    // Row 5 is not a multiple of 4 and so not listed; its number stands without the mark.
    QCOMPARE(work->RowChooser->text(), QStringLiteral("5"));
    QCOMPARE(work->Caption->text(), QStringLiteral(u"行 5 から行 6 への一歩"));
    // Typed over, the mark may stay or go.
    auto* typed = work->RowChooser->findChild<QLineEdit*>();
    // Selecting everything first makes the insert replace the old text, and Return then commits it
    // as typing would.
    typed->selectAll();
    typed->insert(QStringLiteral(u"8（一覧）"));
    QTest::keyClick(typed, Qt::Key_Return);
    QCOMPARE(work->RowChooser->value(), 8);
    // Kept from before the click on RoundTrip, which must make the same pane's text longer.
    const QString seven = work->MethodPanes[1]->text();
    QVERIFY2(seven.contains(QStringLiteral(u"平均 (k₁ + k₂)/2 = -")), qPrintable(seven));
    work->RoundTrip->click();
    QVERIFY(work->MethodPanes[1]->text().size() > seven.size());
    // A new calculation while it is open moves it along.
    Calculate(1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
              QStringLiteral("6"));
    // Six steps start at rows 0 to 5, so the chosen row 8 no longer exists and the chooser falls
    // back to 5, its new maximum.
    QCOMPARE(work->RowChooser->value(), 5);
    QCOMPARE(work->RowChooser->maximum(), 5);
  }

  // An open analysis window follows each new calculation; a closed one waits to be opened.
  void analysisFollowsNewCalculationsWhileOpen() {
    auto calculate = [this](const char* n) {
      Calculate(1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                QString::fromLatin1(n));
    };
    // Uses the window without a null check, so it may be called only after OpenAnalysis has
    // succeeded.
    auto heading_has = [this](const char* n) {
      return Menus().Analysis()->Heading->text().endsWith(
          QStringLiteral(u"まで %1 等分").arg(QString::fromLatin1(n)));
    };
    calculate("10");
    QVERIFY(OpenAnalysis() != nullptr);
    QVERIFY(heading_has("10"));
    calculate("20");
    QVERIFY(heading_has("20"));
    // Closing hides the window without destroying it: its heading is read again below and must
    // still say 20 after the calculation with 40.
    Menus().Analysis()->close();
    calculate("40");
    QVERIFY(heading_has("20"));
    OpenAnalysis();
    QVERIFY(heading_has("40"));
  }

  void analysisWindowNamesEveryControlAndSavesItsTables() {
    Calculate(1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
              QStringLiteral("100"));
    odestep::AnalysisWindow* window = OpenAnalysis();
    QVERIFY(window != nullptr);
    for (const QWidget* control :
         std::initializer_list<const QWidget*>{window, window->Heading, window->ErrorPlot,
                                               window->ErrorNote, window->ConvergencePlot,
                                               window->ConvergenceNote, window->OrderTable,
                                               window->RuleNotes, window->SaveErrorTable,
                                               window->SaveConvergenceTable, window->SaveErrorPlot,
                                               window->SaveConvergencePlot, window->CloseButton}) {
      QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    // Computed here from the same worksheet to give the expected tables. Both parts are
    // dereferenced below, so the input must be one that has a closed curve formula and no failing
    // run.
    const odestep::analysis::Analysis analysis = *odestep::analysis::Analyse(form_->Sheet());

    chosen_path_ = PathIn(QStringLiteral("errors.csv"));
    QTest::mouseClick(window->SaveErrorTable, Qt::LeftButton);
    QCOMPARE(ReadAll(chosen_path_),
             QByteArray::fromStdString(odestep::analysis::ErrorsCsv(*analysis.errors.result)));
    chosen_path_ = PathIn(QStringLiteral("convergence.csv"));
    QTest::mouseClick(window->SaveConvergenceTable, Qt::LeftButton);
    QCOMPARE(ReadAll(chosen_path_), QByteArray::fromStdString(odestep::analysis::ConvergenceCsv(
                                        *analysis.convergence.result)));
    chosen_path_ = PathIn(QStringLiteral("convergence.png"));
    QTest::mouseClick(window->SaveConvergencePlot, Qt::LeftButton);
    // Compares the size in pixels with a fresh grab of the plot, not the drawing itself.
    QCOMPARE(QImage(chosen_path_, "PNG").size(), window->ConvergencePlot->grab().size());

    // Rows for every run, with the rounding note where Runge-Kutta reaches it.
    QCOMPARE(window->OrderTable->rowCount(), 8);
    // Rows and columns count from 0, so this is the seventh column of the last of the eight rows.
    QCOMPARE(window->OrderTable->item(7, 6)->text(), QStringLiteral(u"丸め誤差"));
    QCOMPARE(window->OrderTable->item(1, 4)->text(), QStringLiteral("1.04"));
    QVERIFY(boxes_.isEmpty());
  }

  // Where a part cannot be made, the window says which and why in one line.
  void analysisWindowSaysWhyAPartIsMissing_data() {
    QTest::addColumn<int>("equation");
    QTest::addColumn<QString>("ya");
    QTest::addColumn<QString>("error_note");  // empty: the errors are there
    QTest::addColumn<QString>("convergence_note");
    const QString no_curve = QStringLiteral(u"始点を通る曲線の式がないので、真の値との誤差は求められません");
    QTest::newRow("a finer run faults")
        << 0 << QStringLiteral("4") << QString()
        << QStringLiteral(u"N = 40 の計算で止まりました: 不正な浮動小数点数演算命令");
    QTest::newRow("no closed form") << 1 << QStringLiteral("0") << no_curve << no_curve;
  }

  void analysisWindowSaysWhyAPartIsMissing() {
    QFETCH(int, equation);
    QFETCH(QString, ya);
    QFETCH(QString, error_note);
    QFETCH(QString, convergence_note);
    // The start has to suit the equation: -3 belongs to the first one, while the row without a
    // closed form starts at (0, 0).
    const QString xa = equation == 0 ? QStringLiteral("-3") : QStringLiteral("0");
    Calculate(equation, xa, ya, QStringLiteral("5"), QStringLiteral("20"));
    odestep::AnalysisWindow* window = OpenAnalysis();
    QVERIFY(window != nullptr);
    QCOMPARE(window->ConvergenceNote->text(), convergence_note);
    QVERIFY(!window->SaveConvergenceTable->isEnabled());
    QCOMPARE(window->OrderTable->rowCount(), 0);
    // The error table can be saved exactly where no error note is expected, whereas the
    // convergence table is disabled in both rows.
    QCOMPARE(window->SaveErrorTable->isEnabled(), error_note.isEmpty());
    if (!error_note.isEmpty()) QCOMPARE(window->ErrorNote->text(), error_note);
  }
};

// Supplies main() with the application object the widgets need. The .moc file is included
// afterwards because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ResultMenusTest)
#include "result_menus_test.moc"
