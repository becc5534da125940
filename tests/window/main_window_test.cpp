/*
 * Holds the main window to a fixed description of its look and behaviour: control geometry,
 * captions, fonts, colours, tab order, keys and start position. A new TForm1 is built before each
 * test run and destroyed after it, so a test may resize, enable or focus controls without
 * affecting the next one. Tables name controls by their object names, which Control() turns into
 * widgets, while ShownText() and FocusName() turn widgets back into comparable strings. Tests of
 * focus, keys or a resized window show and activate the form first; others read the state the
 * constructor leaves. The program's main() raises the scale settings before the application
 * exists, so the pixel figures hold only if the window ignores them.
 */
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "window/align_layout.h"
#include "window/controls.h"
#include "window/main_window.h"
#include "window/start_up.h"

using odestep::TForm1;

namespace {

// The full-width blank. Captions mix it with ASCII blanks, which look alike in source, so the two
// helpers below spell out both kind and count.
constexpr QChar kWide{0x3000};
QString Blanks(int count) { return QString(count, QLatin1Char(' ')); }
QString Wide(int count) { return QString(count, kWide); }

// The texts a control shows, whatever its kind.
QString ShownText(const QWidget* widget) {
  // qobject_cast yields null for a widget of another class, so the first matching kind decides.
  // What matches none, such as the form itself, falls through to its window title.
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* panel = qobject_cast<const odestep::Panel*>(widget)) return panel->Caption();
  return widget->windowTitle();
}

// The design name of the control that holds the focus (a combo's inner field counts as it).
QString FocusName() {
  // Climbs from the focused widget to the nearest one with a design name. A combo's inner field
  // has none and so resolves to the combo. The radio items are caught by object name on the way,
  // because one step higher their group would answer "RadioGroupHou" and hide which item has the
  // focus. With no focus at all the result is empty.
  for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
    if (!widget->accessibleDescription().isEmpty()) return widget->accessibleDescription();
    if (widget->objectName().startsWith(QLatin1String("RadioGroupHou"))) {
      return widget->objectName();
    }
  }
  return QString();
}

}  // namespace

// Qt Test runs the private slots. A slot ending in _data fills a table for the slot of the same
// name without the suffix, which then runs once per row with QFETCH reading the columns by name
// and type.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // Replaced by init() and emptied by cleanup() around each test function and each data row, so
  // pointers into the form must not outlive one run.
  std::unique_ptr<TForm1> form_;

  // The form is not its own child, so findChild could not return it; "Form1" is therefore handled
  // apart. An unknown name gives null, which most callers dereference at once, so a new table row
  // needs an exact object name.
  QWidget* Control(const QString& name) const {
    return name == QLatin1String("Form1") ? form_.get() : form_->findChild<QWidget*>(name);
  }
  // QApplication::focusWidget() reports nothing while the window is inactive, so tests that send
  // keys or read the focus must wait here first.
  void ShowActive() {
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

 private slots:
  void init() { form_ = std::make_unique<TForm1>(); }
  void cleanup() { form_.reset(); }

  // Positions are relative to the parent: EditXA at (48, 10) lies inside PanelShiten, not at that
  // point of the form. Each control gets a row at the designed size and one at 1600x1000, which
  // shows what stretches and what keeps its size.
  void geometry_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("expected");
    const QSize designed(1005, 637), wide(1600, 1000), narrow(700, 500);
    struct Row {
      const char* name;
      QRect at_designed, at_wide;
    };
    // The wide figures follow from the fixed sizes. The bottom panel is 44 high, so it starts at
    // 1000 - 44 = 956, and the middle is 956 - 41 = 915 high. Image keeps its width of 511 and
    // moves to 1600 - 511 = 1089, which is also Memo's new width. PanelGraph takes the rest of its
    // row less a border of 1: 1600 - 622 - 1 = 977.
    const Row rows[] = {
        {"PanelTop", {0, 0, 1005, 41}, {0, 0, 1600, 41}},
        {"ComboBoxEquation", {44, 12, 333, 20}, {44, 12, 333, 20}},
        {"ButtonClose", {878, 4, 81, 29}, {878, 4, 81, 29}},
        {"LabelCurve", {491, 13, 242, 22}, {491, 13, 242, 22}},
        {"PanelBottom", {0, 593, 1005, 44}, {0, 956, 1600, 44}},
        {"PanelShiten", {1, 1, 160, 42}, {1, 1, 160, 42}},
        {"EditXA", {48, 10, 40, 21}, {48, 10, 40, 21}},
        {"EditYA", {104, 10, 40, 21}, {104, 10, 40, 21}},
        {"PanelSyuuten", {161, 1, 160, 42}, {161, 1, 160, 42}},
        {"EditYB", {106, 10, 40, 21}, {106, 10, 40, 21}},
        {"EditXB", {47, 10, 40, 21}, {47, 10, 40, 21}},
        {"PanelN", {321, 1, 150, 42}, {321, 1, 150, 42}},
        {"EditN", {9, 10, 29, 21}, {9, 10, 29, 21}},
        {"ButtonGo", {91, 5, 48, 32}, {91, 5, 48, 32}},
        {"PanelM", {471, 1, 151, 42}, {471, 1, 151, 42}},
        {"ButtonWrite", {102, 4, 48, 32}, {102, 4, 48, 32}},
        {"EditM", {6, 10, 23, 21}, {6, 10, 23, 21}},
        {"PanelGraph", {622, 1, 382, 42}, {622, 1, 977, 42}},
        {"ButtonGraph", {325, 6, 48, 32}, {325, 6, 48, 32}},
        {"RadioGroupHou", {10, 2, 247, 37}, {10, 2, 247, 37}},
        {"Memo", {0, 41, 494, 552}, {0, 41, 1089, 915}},
        {"Image", {494, 41, 511, 552}, {1089, 41, 511, 915}},
    };
    for (const Row& row : rows) {
      QTest::addRow("%s designed", row.name) << designed << row.name << row.at_designed;
      QTest::addRow("%s wide", row.name) << wide << row.name << row.at_wide;
    }
    // Narrower than designed: the fixed widths stay, the filling controls shrink.
    QTest::addRow("PanelGraph narrow") << narrow << "PanelGraph" << QRect(622, 1, 77, 42);
    // Memo is left with 700 - 511 = 189 across and 500 - 41 - 44 = 415 down; PanelGraph above has
    // 700 - 622 - 1 = 77.
    QTest::addRow("Memo narrow") << narrow << "Memo" << QRect(0, 41, 189, 415);
    QTest::addRow("Image narrow") << narrow << "Image" << QRect(189, 41, 511, 415);
  }
  void geometry() {
    QFETCH(QSize, client);
    QFETCH(QString, name);
    QFETCH(QRect, expected);
    ShowActive();
    form_->resize(client);
    // A shown window may take its new size only after events have been handled, so this waits for
    // it; reading the child geometry earlier could still see the old layout.
    QTRY_COMPARE(form_->size(), client);
    QCOMPARE(Control(name)->geometry(), expected);
  }

  // No show() here: the constructor must already have placed the controls, since other tests, such
  // as the caption one, measure a form that was not shown.
  void geometryBeforeFirstShowing() {
    QCOMPARE(form_->size(), odestep::kClientSize);
    QCOMPARE(form_->Image->geometry(), QRect(494, 41, 511, 552));
    QCOMPARE(form_->PanelGraph->geometry(), QRect(622, 1, 382, 42));
  }

  void devicePixelsAtAnyScaleSetting() {
    // main() asked for a 1.5 scale before the application existed.
    ShowActive();
    // Without KeepDevicePixels() the 1.5 factors would raise this ratio, and the pixel positions
    // in the other tables would no longer be device pixels.
    QCOMPARE(form_->devicePixelRatio(), 1.0);
    QCOMPARE(QFontInfo(form_->Memo->font()).pixelSize(), 16);
  }

  // "second" is added before "first" but was designed further right (x 80 against 1), so the order
  // of Add() calls must not decide the order on screen.
  void alignLeftFollowsDesignedX() {
    QWidget container;
    container.resize(300, 50);
    auto* layout = new odestep::AlignLayout(&container, 1);
    auto* second = new QWidget(&container);
    second->setGeometry(80, 1, 30, 48);
    auto* first = new QWidget(&container);
    first->setGeometry(1, 1, 50, 48);
    auto* right = new QWidget(&container);
    right->setGeometry(200, 1, 40, 48);
    layout->Add(second, odestep::Align::kLeft);
    layout->Add(right, odestep::Align::kRight);
    layout->Add(first, odestep::Align::kLeft);
    container.resize(400, 60);
    // The container is not shown, so the placing is asked for directly. With a border of 1 in
    // 400x60, "first" covers x 1 to 50, "second" follows at 51, and "right" ends at the border:
    // 400 - 1 - 40 = 359. Heights become 60 - 2 = 58, while the designed widths stay.
    odestep::AlignLayout::PlaceTree(&container);
    QCOMPARE(first->geometry(), QRect(1, 1, 50, 58));
    QCOMPARE(second->geometry(), QRect(51, 1, 30, 58));
    QCOMPARE(right->geometry(), QRect(359, 1, 40, 58));
  }

  // Expected captions are exact down to the kind of blank, because the blanks hold the caption's
  // characters clear of the boxes lying over it; captionsLeaveRoomForTheirBoxes checks the result
  // on screen.
  void texts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("caption") << "Form1" << Wide(47) + QStringLiteral(u"常微分方程式");
    QTest::newRow("combo prompt") << "ComboBoxEquation"
                                  << Wide(6) + QStringLiteral(u"ｙ'の方程式を選んでください");
    QTest::newRow("close") << "ButtonClose" << QStringLiteral(u"終了 &X");
    QTest::newRow("curve") << "LabelCurve" << QStringLiteral(u"曲線の方程式");
    QTest::newRow("top") << "PanelTop" << QString();
    QTest::newRow("bottom") << "PanelBottom" << QString();
    QTest::newRow("start") << "PanelShiten"
                           << QLatin1Char(' ') + QStringLiteral(u"始点(") + Blanks(6) +
                                  QChar(0xFF0C) + Blanks(2) + kWide + QLatin1String(" )");
    QTest::newRow("end") << "PanelSyuuten"
                         << QLatin1Char(' ') + QStringLiteral(u"終点( ") + kWide + Blanks(3) +
                                QChar(0xFF0C) + Blanks(5) + QLatin1Char(')');
    QTest::newRow("steps") << "PanelN" << Wide(3) + QStringLiteral(u"等分して");
    QTest::newRow("every") << "PanelM" << Wide(2) + QLatin1Char(' ') + QStringLiteral(u"番目ごとを");
    QTest::newRow("graph") << "PanelGraph" << Blanks(37) + QStringLiteral(u"のグラフを") + Wide(4);
    QTest::newRow("xa") << "EditXA" << "-3";
    QTest::newRow("ya") << "EditYA" << "4";
    QTest::newRow("xb") << "EditXB" << "5";
    // A single blank, not an empty string.
    QTest::newRow("yb") << "EditYB" << " ";
    QTest::newRow("n") << "EditN" << "  80";  // normalised by FormCreate
    QTest::newRow("m") << "EditM" << "8";
    QTest::newRow("go") << "ButtonGo" << QStringLiteral(u"計算");
    QTest::newRow("write") << "ButtonWrite" << QStringLiteral(u"表示");
    QTest::newRow("draw") << "ButtonGraph" << QStringLiteral(u"描画");
    QTest::newRow("euler") << "RadioGroupHouEuler" << "Euler";
    QTest::newRow("heun") << "RadioGroupHouHeun" << "Heun";
    QTest::newRow("runge") << "RadioGroupHouRunge" << "Runge";
    QTest::newRow("true") << "RadioGroupHouTrue" << "True";
  }
  void texts() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(ShownText(Control(name)), expected);
  }

  void equationItems() {
    // Five ASCII blanks, a full-width y, an ASCII apostrophe and a full-width equals sign. The
    // items go on in full-width characters too, but with an ASCII slash or "^2", so retyping them
    // from an ordinary keyboard would not compare equal.
    const QString lead = Blanks(5) + QChar(0xFF59) + QLatin1Char('\'') + QChar(0xFF1D);
    const QStringList expected = {
        lead + QChar(0xFF0D) + QChar(0xFF58) + QLatin1Char('/') + QChar(0xFF59),
        lead + QChar(0xFF0D) + QChar(0xFF59) + QLatin1String("^2"),
        lead + QChar(0xFF0D) + QChar(0xFF59) + QLatin1Char('/') + QChar(0xFF58),
        lead + QChar(0xFF12) + QChar(0xFF59) + QLatin1Char('/') + QChar(0xFF58),
    };
    QComboBox* combo = form_->ComboBoxEquation;
    QStringList items;
    for (int index = 0; index < combo->count(); ++index) items << combo->itemText(index);
    QCOMPARE(items, expected);
    // No item is chosen at the start. The prompt checked in texts() is not in the list, so the
    // combo has to be editable to show it, and NoInsert keeps typed text from becoming a fifth
    // item.
    QCOMPARE(combo->currentIndex(), -1);
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->insertPolicy(), QComboBox::NoInsert);
    QCOMPARE(combo->maxVisibleItems(), 8);
  }

  void helpTextLines_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");
    // Takes the line number counted from 1, as the test subtracts one before indexing, and UTF-16
    // text that must end in a zero unit, since fromUtf16 gets no length.
    auto Row = [](int line, const char16_t* text) {
      QTest::addRow("line %d", line) << line << QString::fromUtf16(text);
    };
#include "help_text_rows.inc"
  }
  void helpTextLines() {
    QFETCH(int, line);
    QFETCH(QString, expected);
    const QStringList lines = form_->Memo->toPlainText().split(QLatin1Char('\n'));
    // split() keeps empty parts, so a stray line break at the end would already raise the count to
    // 35. Checking it first also keeps the index below in range.
    QCOMPARE(lines.size(), 34);
    QCOMPARE(lines[line - 1], expected);
  }

  void helpTextLeadingBlanks() {
    const QStringList lines = form_->Memo->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 34);
    for (int line = 1; line <= 34; ++line) {
      const QString& text = lines[line - 1];
      int lead = 0;
      while (lead < text.size() && text[lead] == QLatin1Char(' ')) ++lead;
      int expected = 1;
      if (line == 11 || line == 17 || line == 22 || line == 32) expected = 0;
      if ((line >= 2 && line <= 5) || (line >= 7 && line <= 9)) expected = 3;
      QVERIFY2(lead == expected, qPrintable(QStringLiteral("line %1").arg(line)));
      if (line == 26 || line == 33 || line == 34) QCOMPARE(text, QStringLiteral(" "));
    }
    QVERIFY(lines[0].contains(QLatin1Char('6')));
    QVERIFY(lines[9].contains(QChar(0xFF13)));
    QVERIFY(lines[17].contains(QLatin1String("100")));
    QVERIFY(lines[29].contains(QLatin1Char('0')));
    for (int line = 2; line <= 5; ++line) QVERIFY(lines[line - 1].contains(QChar(0x2192)));
  }

  // Sizes are in pixels, not points, so they do not depend on the screen's resolution.
  void fonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    const QString p_gothic = "IPAPGothic", gothic = "IPAGothic", mincho = "IPAMincho";
    QTest::newRow("window") << "Form1" << p_gothic << 12 << false;
    QTest::newRow("top panel") << "PanelTop" << p_gothic << 12 << false;
    QTest::newRow("close") << "ButtonClose" << p_gothic << 12 << false;
    QTest::newRow("combo") << "ComboBoxEquation" << mincho << 12 << false;
    QTest::newRow("curve") << "LabelCurve" << mincho << 13 << false;
    QTest::newRow("bottom panel") << "PanelBottom" << mincho << 11 << false;
    QTest::newRow("start") << "PanelShiten" << mincho << 13 << true;
    QTest::newRow("end") << "PanelSyuuten" << mincho << 13 << true;
    QTest::newRow("steps") << "PanelN" << mincho << 11 << true;
    QTest::newRow("every") << "PanelM" << mincho << 11 << true;
    QTest::newRow("graph") << "PanelGraph" << mincho << 11 << true;
    QTest::newRow("methods") << "RadioGroupHou" << mincho << 11 << true;
    QTest::newRow("method item") << "RadioGroupHouTrue" << mincho << 11 << true;
    for (const char* edit : {"EditXA", "EditYA", "EditXB", "EditYB"}) {
      QTest::newRow(edit) << edit << gothic << 13 << false;
    }
    QTest::newRow("EditN") << "EditN" << p_gothic << 13 << false;
    QTest::newRow("EditM") << "EditM" << p_gothic << 13 << false;
    for (const char* button : {"ButtonGo", "ButtonWrite", "ButtonGraph"}) {
      QTest::newRow(button) << button << mincho << 16 << true;
    }
    QTest::newRow("memo") << "Memo" << mincho << 16 << false;
  }
  void fonts() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    // QFontInfo describes the font actually matched, not the one asked for, so a face that is not
    // available shows up here as another family.
    const QFontInfo info(Control(name)->font());
    QCOMPARE(info.family(), family);
    QCOMPARE(info.pixelSize(), pixels);
    QCOMPARE(info.bold(), bold);
  }

  void fixedPitchFaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("memo, fixed Mincho") << "Memo" << true;
    QTest::newRow("start, fixed Gothic") << "EditXA" << true;
    QTest::newRow("steps, proportional Gothic") << "EditN" << false;
  }
  void fixedPitchFaces() {
    QFETCH(QString, name);
    QFETCH(bool, fixed);
    const QFontMetricsF metrics(Control(name)->font());
    // A narrow and a broad letter advance equally only in a fixed-pitch face, so one comparison
    // serves both kinds of row.
    const qreal narrow = metrics.horizontalAdvance(QLatin1Char('i'));
    const qreal broad = metrics.horizontalAdvance(QLatin1Char('W'));
    QCOMPARE(narrow == broad, fixed);
    if (fixed) {
      // A full-width character covers exactly two ASCII columns.
      QCOMPARE(metrics.horizontalAdvance(QChar(0x3042)), 2 * narrow);
      QCOMPARE(metrics.horizontalAdvance(QChar(0xFF59)), 2 * narrow);
    }
  }

  // The role travels as an int column and is turned back into a ColorRole in the test. The plain
  // window and face colours are read from the application's palette, so those rows follow the
  // platform's theme, while teal, aqua, silver and black are fixed.
  void colours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("expected");
    const QColor teal(0, 128, 128), aqua(0, 255, 255), silver(192, 192, 192), black(0, 0, 0);
    const QColor window = QApplication::palette().color(QPalette::Base);
    const QColor face = QApplication::palette().color(QPalette::Window);
    QTest::newRow("form") << "Form1" << int(QPalette::Window) << face;
    QTest::newRow("top") << "PanelTop" << int(QPalette::Window) << teal;
    QTest::newRow("bottom") << "PanelBottom" << int(QPalette::Window) << face;
    for (const char* panel : {"PanelShiten", "PanelSyuuten", "PanelN", "PanelM", "PanelGraph"}) {
      QTest::addRow("%s face", panel) << panel << int(QPalette::Window) << teal;
      QTest::addRow("%s caption", panel) << panel << int(QPalette::WindowText) << black;
    }
    QTest::newRow("methods") << "RadioGroupHou" << int(QPalette::Window) << teal;
    QTest::newRow("combo") << "ComboBoxEquation" << int(QPalette::Base) << aqua;
    QTest::newRow("curve") << "LabelCurve" << int(QPalette::Window) << aqua;
    QTest::newRow("yb") << "EditYB" << int(QPalette::Base) << silver;
    for (const char* edit : {"EditXA", "EditYA", "EditXB", "EditN", "EditM", "Memo"}) {
      QTest::newRow(edit) << edit << int(QPalette::Base) << window;
    }
    for (const char* button : {"ButtonGo", "ButtonWrite", "ButtonGraph"}) {
      QTest::newRow(button) << button << int(QPalette::ButtonText) << black;
    }
  }
  void colours() {
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QColor, expected);
    QCOMPARE(Control(name)->palette().color(QPalette::ColorRole(role)), expected);
  }

  // A child widget paints its palette's background only with autoFillBackground set, so without it
  // the colours checked above could be right in the palette and still not appear.
  void opaqueBackgrounds() {
    for (QWidget* widget : QList<QWidget*>{form_.get(), form_->PanelTop, form_->PanelBottom,
                                           form_->PanelGraph, form_->LabelCurve}) {
      QVERIFY2(widget->autoFillBackground(), qPrintable(widget->objectName()));
    }
  }

  // "after" names the box that must end left of the character and "before" the one that must start
  // right of it; an empty name skips that side.
  void captionsLeaveRoomForTheirBoxes_data() {
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QChar>("character");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("before");
    const QChar comma(0xFF0C);
    QTest::newRow("start open") << "PanelShiten" << QChar('(') << "" << "EditXA";
    QTest::newRow("start comma") << "PanelShiten" << comma << "EditXA" << "EditYA";
    QTest::newRow("start close") << "PanelShiten" << QChar(')') << "EditYA" << "";
    QTest::newRow("end open") << "PanelSyuuten" << QChar('(') << "" << "EditXB";
    QTest::newRow("end comma") << "PanelSyuuten" << comma << "EditXB" << "EditYB";
    QTest::newRow("end close") << "PanelSyuuten" << QChar(')') << "EditYB" << "";
    QTest::newRow("steps") << "PanelN" << QChar(u'等') << "EditN" << "ButtonGo";
    QTest::newRow("steps end") << "PanelN" << QChar(u'て') << "EditN" << "ButtonGo";
    QTest::newRow("every") << "PanelM" << QChar(u'番') << "EditM" << "ButtonWrite";
    QTest::newRow("every end") << "PanelM" << QChar(u'を') << "EditM" << "ButtonWrite";
    QTest::newRow("graph") << "PanelGraph" << QChar(u'の') << "RadioGroupHou" << "ButtonGraph";
    QTest::newRow("graph end") << "PanelGraph" << QChar(u'を') << "RadioGroupHou" << "ButtonGraph";
  }
  void captionsLeaveRoomForTheirBoxes() {
    QFETCH(QString, panel);
    QFETCH(QChar, character);
    QFETCH(QString, after);
    QFETCH(QString, before);
    auto* owner = static_cast<odestep::Panel*>(Control(panel));
    // Box geometry is relative to the panel, so the cell must be too. For the start comma, EditXA
    // covers x 48 to 87 and EditYA starts at 104, so the centre of the comma must fall from 88 to
    // 103. indexOf finds the first occurrence, so a character chosen for a new row should occur
    // once in the caption.
    const QRect cell = owner->CharacterCell(int(owner->Caption().indexOf(character)));
    if (!after.isEmpty()) QVERIFY(cell.center().x() > Control(after)->geometry().right());
    if (!before.isEmpty()) QVERIFY(cell.center().x() < Control(before)->geometry().left());
  }

  void settings() {
    QVERIFY(form_->EditYB->isReadOnly());
    // ClickFocus takes EditYB out of the tab chain, which is why tabOrder() does not list it.
    QCOMPARE(form_->EditYB->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(form_->Memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form_->Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form_->Memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Without this, Tab would type into the editable Memo and the tab cycle would stop there.
    QVERIFY(form_->Memo->tabChangesFocus());
    QVERIFY(!form_->Memo->isReadOnly());
    QCOMPARE(form_->LabelCurve->alignment(), Qt::AlignCenter);
    QVERIFY(!form_->LabelCurve->wordWrap());
    for (QPushButton* button :
         {form_->ButtonGo, form_->ButtonWrite, form_->ButtonGraph, form_->ButtonClose}) {
      QVERIFY(!button->isDefault());
      QVERIFY(!button->autoDefault());
    }
    QCOMPARE(form_->windowIcon().availableSizes().value(0), QSize(32, 32));
    // The form's direct children are the two panels, Memo and Image; the other controls belong
    // inside a panel.
    QVERIFY(form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() == 4);
  }

  void methodChooser() {
    odestep::RadioGroup* group = form_->RadioGroupHou;
    QVERIFY(group->title().isEmpty());
    QVERIFY(!group->isFlat());
    QCOMPARE(group->ItemIndex(), 0);
    ShowActive();
    QList<QRect> cells;
    // Button ids run from 0 to 3, left to right. The cells must be equally wide and touch:
    // QRect::right() is the last pixel inside, so the next cell starts at right() + 1.
    for (int id = 0; id < 4; ++id) cells << group->Buttons()->button(id)->geometry();
    for (int id = 1; id < 4; ++id) {
      QCOMPARE(cells[id].width(), cells[0].width());
      QCOMPARE(cells[id].top(), cells[0].top());
      QCOMPARE(cells[id].left(), cells[id - 1].right() + 1);
    }
    QVERIFY(group->rect().contains(cells[0].united(cells[3])));

    // The arrow keys choose the neighbour, which then becomes the group's one tab stop.
    group->Item(0)->setFocus();
    QTest::keyClick(group->Item(0), Qt::Key_Right);
    QCOMPARE(group->ItemIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), group->Item(1));
    QCOMPARE(group->Item(0)->focusPolicy() & Qt::TabFocus, 0);
    QVERIFY(group->Item(1)->focusPolicy() & Qt::TabFocus);
  }

  // The accessible description carries the design name, on which FocusName() relies. The nine
  // controls without a caption also need an accessible name, and no two may share one, or a screen
  // reader could not tell the boxes apart.
  void accessibility() {
    const QStringList captionless = {"EditXA", "EditYA", "EditXB", "EditYB", "EditN",
                                     "EditM",  "ComboBoxEquation", "Memo", "Image"};
    const QStringList all = captionless + QStringList{
        "PanelBottom", "PanelShiten", "PanelSyuuten", "PanelN", "PanelM", "ButtonGo",
        "ButtonWrite", "PanelGraph", "ButtonGraph", "PanelTop", "ButtonClose", "RadioGroupHou",
        "LabelCurve"};
    QCOMPARE(all.size(), 22);
    for (const QString& name : all) {
      QWidget* control = Control(name);
      QVERIFY2(control, qPrintable(name));
      QCOMPARE(control->accessibleDescription(), name);
    }
    QStringList spoken;
    for (const QString& name : captionless) {
      const QString said = Control(name)->accessibleName();
      QVERIFY2(!said.isEmpty(), qPrintable(name));
      QVERIFY2(!spoken.contains(said), qPrintable(name));
      spoken << said;
    }
  }

  // Each expected list is a full round that starts and ends at the combo, so it also fixes where
  // the focus lies when the window opens and that the chain closes.
  void tabOrder_data() {
    QTest::addColumn<bool>("actions_enabled");
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("expected");
    const QStringList full = {"ComboBoxEquation", "ButtonClose", "EditXA", "EditYA", "EditXB",
                              "EditN", "ButtonGo", "ButtonWrite", "EditM", "ButtonGraph",
                              "RadioGroupHouEuler", "Memo", "ComboBoxEquation"};
    // The same round without the three action buttons, since Tab skips disabled ones.
    const QStringList at_start = {"ComboBoxEquation", "ButtonClose", "EditXA", "EditYA",
                                  "EditXB", "EditN", "EditM", "RadioGroupHouEuler", "Memo",
                                  "ComboBoxEquation"};
    QStringList reversed;
    for (qsizetype index = full.size() - 1; index >= 0; --index) reversed << full[index];
    QStringList with_runge = at_start;
    // Index 7 is the radio item. The group is one tab stop, and with method 2 chosen that stop
    // must be Runge.
    with_runge[7] = "RadioGroupHouRunge";
    QTest::newRow("actions disabled") << false << 0 << false << at_start;
    QTest::newRow("actions enabled") << true << 0 << false << full;
    QTest::newRow("backwards") << true << 0 << true << reversed;
    QTest::newRow("only the chosen method") << false << 2 << false << with_runge;
  }
  void tabOrder() {
    QFETCH(bool, actions_enabled);
    QFETCH(int, method);
    QFETCH(bool, backwards);
    QFETCH(QStringList, expected);
    // Set explicitly in both cases, so the result does not rest on the state the form starts in.
    for (QPushButton* button : {form_->ButtonGo, form_->ButtonWrite, form_->ButtonGraph}) {
      button->setEnabled(actions_enabled);
    }
    form_->RadioGroupHou->Item(method)->setChecked(true);
    ShowActive();
    QStringList visited = {FocusName()};
    for (qsizetype step = 1; step < expected.size(); ++step) {
      // The key goes to whatever holds the focus at that moment. Shift+Tab reaches Qt as
      // Key_Backtab with the Shift modifier, so both are sent. One step fewer than the list's
      // length is taken, because the starting focus is already its first entry.
      QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                      backwards ? Qt::ShiftModifier : Qt::NoModifier);
      visited << FocusName();
    }
    QCOMPARE(visited, expected);
  }

  // A QLineEdit selects its whole text when it gains the focus by Tab, so typing replaces the old
  // value. The starting focus is set with another reason, so the selection in EditYA can come only
  // from the key.
  void editSelectsAllOnTab() {
    ShowActive();
    form_->EditXA->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(form_->EditXA, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form_->EditYA);
    QCOMPARE(form_->EditYA->selectedText(), QStringLiteral("4"));
  }

  void enterPressesOnlyTheFocusedButton() {
    // A disabled button would take neither the focus nor a key, and the zero count for the edit
    // box would prove nothing.
    form_->ButtonGo->setEnabled(true);
    QSignalSpy go(form_->ButtonGo, &QPushButton::clicked);
    QSignalSpy close(form_->ButtonClose, &QPushButton::clicked);
    ShowActive();
    form_->EditXA->setFocus();
    QTest::keyClick(form_->EditXA, Qt::Key_Return);
    QTest::keyClick(form_->EditXA, Qt::Key_Escape);
    QCOMPARE(go.count() + close.count(), 0);
    form_->ButtonGo->setFocus();
    QTest::keyClick(form_->ButtonGo, Qt::Key_Return);
    QTest::keyClick(form_->ButtonGo, Qt::Key_Enter);
    // Return and the keypad's Enter count as one click each.
    QCOMPARE(go.count(), 2);
    QCOMPARE(close.count(), 0);
    QVERIFY(form_->isVisible());
  }

  void altXClosesFromAnyControl_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"EditN", "EditYB", "ComboBoxEquation", "Memo", "RadioGroupHouEuler"}) {
      QTest::newRow(name) << name;
    }
  }
  void altXClosesFromAnyControl() {
    QFETCH(QString, name);
    ShowActive();
    Control(name)->setFocus();
    // The mnemonic in the close button's caption must work wherever the focus is. The key is sent
    // to the real focus widget, which for the combo can be its inner field. Closing may happen
    // after the key call returns, so the next line waits.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(!form_->isVisible());
  }

  // Half the space left beside an outer size of 1021x675, rounded down and not below zero. For
  // 1920x1080 that is 899 / 2 = 449 and 405 / 2 = 202. At 800x600 both differences are negative
  // and become 0; at 1000x2000 only x does, while y is 1325 / 2 = 662. Two monitors count as one
  // wide desktop.
  void startPosition_data() {
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QPoint(449, 202);
    QTest::newRow("800x600 overhangs") << QSize(800, 600) << QPoint(0, 0);
    QTest::newRow("two monitors") << QSize(3840, 1080) << QPoint(1409, 202);
    QTest::newRow("exact fit") << QSize(1021, 675) << QPoint(0, 0);
    QTest::newRow("odd remainder truncates") << QSize(1024, 678) << QPoint(1, 1);
    QTest::newRow("narrow but tall") << QSize(1000, 2000) << QPoint(0, 662);
  }
  void startPosition() {
    QFETCH(QSize, desktop);
    QFETCH(QPoint, expected);
    QCOMPARE(odestep::StartPosition(desktop), expected);
  }
};

// Written by hand instead of QTEST_MAIN because Qt reads the scale settings while the application
// object is built: the variables and KeepDevicePixels() have to come before it.
int main(int argc, char* argv[]) {
  // A high resolution setting must not scale the window.
  qputenv("QT_SCREEN_SCALE_FACTORS", "1.5");
  qputenv("QT_SCALE_FACTOR", "1.5");
  odestep::KeepDevicePixels();
  QApplication application(argc, argv);
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
