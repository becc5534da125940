/*
 * Lets the user type an equation with its interval, step count and methods, and shows the result
 * as a listing and a graph. The constructor builds the controls, then the menus and connections,
 * then fills the boxes and shows the first state; each stage uses pointers set by the one before.
 * Most events go through handlers_ to a call on sheet_, and Show puts the resulting Outcome on the
 * controls. The sheet holds the choices, and the switches are set back to match it after an
 * outcome is shown. The typed texts travel as one OwnTexts between the boxes, the settings file
 * and the sheet.
 */
#include "window/own_equation_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QVBoxLayout>

#include "qt/text.h"
#include "qt/fonts.h"
#include "session/adaptive_runs.h"
#include "window/write_table.h"

namespace odestep {
namespace {

// Serves as the gap between groups of controls in a row as well, so a change of text size moves
// the layout too.
constexpr int kTextPixels = 13;
constexpr int kFormulaBoxWidth = 260;
constexpr int kPointBoxWidth = 64;
constexpr int kEndValueBoxWidth = 80;
constexpr int kCountBoxWidth = 44;
constexpr int kToleranceBoxWidth = 56;
// Shared by the tableau's box and its report, which stand side by side and so end at the same
// height.
constexpr int kTableauBoxHeight = 96;
// As wide as the main window's memo, so that the listing's 64 columns fit the same way.
constexpr int kMemoWidth = 494;
constexpr QColor kSilver{192, 192, 192};
constexpr QSize kSwatchSize{18, 10};
constexpr int kSwatchLine = 2;

// The user's settings file: odestep/odestep.conf in the user's configuration folder.
const QString kSettingsOwner = QStringLiteral("odestep");
// All kept texts lie in this group, so forgetting them removes the group and leaves other settings
// in the file alone.
const QString kSettingsGroup = QStringLiteral("own_equation");

QString Text(std::string_view text) { return FromUtf8(text); }

// Names a control for code and, in its description, for assistive tools; controls without a
// caption of their own are announced by `spoken_name`.
void Name(QWidget* widget, const char* code_name, const QString& spoken_name = QString()) {
  // The name is copied into a QString here, so a caller may pass a buffer that lasts just for the
  // call, as the loops that build the switches do.
  widget->setObjectName(QLatin1String(code_name));
  widget->setAccessibleDescription(QLatin1String(code_name));
  if (!spoken_name.isEmpty()) widget->setAccessibleName(spoken_name);
}

// A number box of `width`; a formula box (no width) grows with the window.
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& spoken_name, int width = 0) {
  auto* edit = new QLineEdit(parent);
  Name(edit, name, spoken_name);
  edit->setFont(UiFont(Face::kFixedGothic, kTextPixels));
  if (width > 0) {
    edit->setFixedWidth(width);
  } else {
    // A lower bound and no upper one, so the stretch factor given in BuildEquationRows can widen
    // the box.
    edit->setMinimumWidth(kFormulaBoxWidth);
  }
  return edit;
}

PushButton* MakeButton(QWidget* parent, const char* name, std::string_view text) {
  auto* button = new PushButton(Text(text), parent);
  Name(button, name);
  return button;
}

QLabel* MakeLabel(QWidget* parent, std::string_view text, QWidget* buddy = nullptr) {
  auto* label = new QLabel(Text(text), parent);
  label->setTextFormat(Qt::PlainText);
  // With a buddy, Qt reads an ampersand in the label's text as marking a shortcut key that moves
  // the focus to the buddy.
  if (buddy) label->setBuddy(buddy);
  return label;
}

// A short line in the method's colour, as the graph draws it.
QIcon Swatch(Rgb colour) {
  QPixmap pixmap(kSwatchSize);
  // A new QPixmap holds undefined pixels, so it has to be cleared before the line is painted.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  // 10 / 2 - 2 / 2 = 4, so the line covers pixel rows 4 and 5 and leaves four empty rows above and
  // four below.
  const int middle = kSwatchSize.height() / 2 - kSwatchLine / 2;
  painter.fillRect(0, middle, kSwatchSize.width(), kSwatchLine, QColor::fromRgb(colour));
  return QIcon(pixmap);
}

std::string TextOf(const QLineEdit* edit) { return ToUtf8(edit->text()); }

// Each box's text under its key in the settings.
using TextField = std::string OwnTexts::*;
// The first entry doubles as the sign that something was kept: SavedTexts looks for that key
// before it reads the rest. Renaming a key loses the text that users have kept under the old one.
constexpr std::pair<const char*, TextField> kKeptFields[] = {
    {"f", &OwnTexts::f},   {"exact", &OwnTexts::exact}, {"xa", &OwnTexts::xa}, {"ya", &OwnTexts::ya},
    {"xb", &OwnTexts::xb}, {"n", &OwnTexts::n},         {"m", &OwnTexts::m},
    {"tableau", &OwnTexts::tableau}, {"rtol", &OwnTexts::rtol}, {"atol", &OwnTexts::atol}};

// The typed texts kept between runs, under the user's settings; none before the first
// calculation or after 入力を消去.
std::optional<OwnTexts> SavedTexts() {
  QSettings settings(kSettingsOwner, kSettingsOwner);
  settings.beginGroup(kSettingsGroup);
  // Tests that the key is there, not that it has content, so a calculation started with an empty
  // formula box still has its other texts restored.
  if (!settings.contains(QLatin1String(kKeptFields[0].first))) return std::nullopt;
  OwnTexts texts;
  for (const auto& [key, field] : kKeptFields) {
    // Texts kept before a box existed leave it at its start text.
    if (settings.contains(QLatin1String(key))) {
      texts.*field = ToUtf8(settings.value(QLatin1String(key)).toString());
    }
  }
  return texts;
}

// Keeps `texts`, or forgets what was kept when there are none; true when the settings file took
// the change.
bool KeepTexts(const std::optional<OwnTexts>& texts) {
  QSettings settings(kSettingsOwner, kSettingsOwner);
  // Removing the whole group first clears keys that are no longer in the table, and makes a call
  // without texts leave nothing behind.
  settings.remove(kSettingsGroup);
  if (texts) {
    settings.beginGroup(kSettingsGroup);
    for (const auto& [key, field] : kKeptFields) {
      settings.setValue(QLatin1String(key), FromUtf8((*texts).*field));
    }
    settings.endGroup();
  }
  // Writes to the file now. Without it a failed write would show up after status() had been read,
  // and the caller would report success.
  settings.sync();
  return settings.status() == QSettings::NoError;
}

// Each box with the text it holds; the tableau's box has lines and is read apart.
std::array<std::pair<QLineEdit*, TextField>, 9> BoxFields(const OwnEquationWindow& window) {
  // Texts and FillBoxes both walk this list, so a box added here is read and filled alike. The 9
  // in the return type must follow the list: with fewer entries the rest would be null pointers,
  // which both callers dereference. The pointers are copied at the call, so the boxes must exist
  // by then.
  return {{{window.EditF, &OwnTexts::f},
           {window.EditExact, &OwnTexts::exact},
           {window.EditXA, &OwnTexts::xa},
           {window.EditYA, &OwnTexts::ya},
           {window.EditXB, &OwnTexts::xb},
           {window.EditN, &OwnTexts::n},
           {window.EditM, &OwnTexts::m},
           {window.EditRtol, &OwnTexts::rtol},
           {window.EditAtol, &OwnTexts::atol}}};
}

// Opens the same owner pair as KeepTexts, so the message about a failed save names the file that
// was being written.
QString SettingsPath() { return QSettings(kSettingsOwner, kSettingsOwner).fileName(); }

}  // namespace

// Qt::Window gives the window a frame of its own while the parent still owns and deletes it. The
// callbacks merely capture this; they touch Image and the other controls when a handler runs, by
// which time the body below has created them.
OwnEquationWindow::OwnEquationWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      handlers_({.report_image_size =
                     [this] { sheet_.SetImageSize(Image->width(), Image->height()); },
                 .show = [this](const Outcome& outcome) { Show(outcome); },
                 .present_box = [this](BoxKind kind, std::string_view text) {
                   PresentBox(kind, text);
                 }}) {
  Name(this, "OwnEquationWindow", Text(kOwnWindowTexts.title));
  setWindowTitle(Text(kOwnWindowTexts.title));
  setFont(UiFont(Face::kProportionalGothic, kTextPixels));

  auto* rows = new QVBoxLayout(this);
  rows->addLayout(BuildEquationRows());
  rows->addLayout(BuildNumberRow());
  auto* centre = new QHBoxLayout;
  Memo = new QPlainTextEdit(this);
  Name(Memo, "Memo", QStringLiteral(u"計算結果"));
  Memo->setFont(UiFont(Face::kFixedMincho, 16));
  // With more columns than the main window's four the rows run wider than the memo: they scroll
  // sideways rather than wrap, so that each row stays one line.
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Otherwise Tab would insert a tab character, and keyboard users could not leave the memo with
  // it.
  Memo->setTabChangesFocus(true);
  Memo->setMinimumWidth(kMemoWidth);
  centre->addWidget(Memo, 1);
  centre->addLayout(BuildGraphColumn());
  rows->addLayout(centre, 1);
  SetTabOrder();

  // The menus take references to Memo and Image, and Show calls results_, so this has to come
  // after the controls and before the first Show.
  BuildMenus();
  Connect();
  FillBoxes(SavedTexts().value_or(OwnStartTexts()));
  // No handler has run yet, so an Outcome carrying the sheet's button states is made by hand.
  // Passing it through Show also brings the menus and switches into line with the sheet.
  Outcome start;
  start.buttons = sheet_.view().buttons;
  Show(start);
  EditF->setFocus(Qt::OtherFocusReason);
}

QLayout* OwnEquationWindow::BuildEquationRows() {
  EditF = MakeEdit(this, "EditF", QStringLiteral(u"ｙ' の式"));
  EditExact = MakeEdit(this, "EditExact", QStringLiteral(u"真の解の式"));
  ButtonExamples = MakeButton(this, "ButtonExamples", kOwnWindowTexts.examples);
  ButtonClear = MakeButton(this, "ButtonClear", kOwnWindowTexts.clear);

  // f and the buttons that fill the boxes above; the closed form, which runs longer, below.
  auto* f_row = new QHBoxLayout;
  QLabel* f_label = MakeLabel(this, kOwnWindowTexts.f_label, EditF);
  QLabel* exact_label = MakeLabel(this, kOwnWindowTexts.exact_label, EditExact);
  // The two rows are separate layouts and do not align by themselves. Giving both labels the wider
  // one's width makes the formula boxes start at the same x.
  const int label_width = std::max(f_label->sizeHint().width(), exact_label->sizeHint().width());
  for (QLabel* label : {f_label, exact_label}) {
    label->setMinimumWidth(label_width);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  f_row->addWidget(f_label);
  f_row->addWidget(EditF, 1);
  f_row->addSpacing(kTextPixels);
  f_row->addWidget(ButtonExamples);
  f_row->addWidget(ButtonClear);
  auto* exact_row = new QHBoxLayout;
  exact_row->addWidget(exact_label);
  exact_row->addWidget(EditExact, 1);
  exact_row->addWidget(MakeLabel(this, kOwnWindowTexts.exact_hint));
  auto* rows = new QVBoxLayout;
  rows->addLayout(f_row);
  rows->addLayout(exact_row);
  return rows;
}

QLayout* OwnEquationWindow::BuildNumberRow() {
  EditXA = MakeEdit(this, "EditXA", QStringLiteral(u"始点のｘ座標"), kPointBoxWidth);
  EditYA = MakeEdit(this, "EditYA", QStringLiteral(u"始点のｙ座標"), kPointBoxWidth);
  EditXB = MakeEdit(this, "EditXB", QStringLiteral(u"終点のｘ座標"), kPointBoxWidth);
  EditYB = MakeEdit(this, "EditYB", QStringLiteral(u"終点のｙ座標"), kEndValueBoxWidth);
  // This box shows a result. ClickFocus keeps Tab from stopping here while the mouse can still
  // select the value for copying, and BoxFields leaves the box out, so its text is neither kept
  // nor refilled.
  EditYB->setReadOnly(true);
  EditYB->setFocusPolicy(Qt::ClickFocus);
  QPalette silver = EditYB->palette();
  silver.setColor(QPalette::Base, kSilver);
  EditYB->setPalette(silver);
  EditYB->setText(FromUtf8(sheet_.view().edit_yb));
  EditN = MakeEdit(this, "EditN", QStringLiteral(u"等分する数"), kCountBoxWidth);
  ButtonGo = MakeButton(this, "ButtonGo", kOwnWindowTexts.go);
  EditM = MakeEdit(this, "EditM", QStringLiteral(u"表示する行の間隔"), kCountBoxWidth);
  ButtonWrite = MakeButton(this, "ButtonWrite", kOwnWindowTexts.write);
  for (QPushButton* button : {ButtonGo, ButtonWrite}) {
    button->setFont(UiFont(Face::kFixedMincho, 16, true));
  }

  auto* row = new QHBoxLayout;
  row->addWidget(MakeLabel(this, kOwnWindowTexts.start_label, EditXA));
  row->addWidget(MakeLabel(this, "("));
  row->addWidget(EditXA);
  row->addWidget(MakeLabel(this, "，"));
  row->addWidget(EditYA);
  row->addWidget(MakeLabel(this, ")"));
  row->addSpacing(kTextPixels);
  row->addWidget(MakeLabel(this, kOwnWindowTexts.end_label, EditXB));
  row->addWidget(EditXB);
  row->addWidget(MakeLabel(this, kOwnWindowTexts.end_value_label, EditYB));
  row->addWidget(EditYB);
  row->addSpacing(kTextPixels);
  row->addWidget(EditN);
  row->addWidget(MakeLabel(this, kOwnWindowTexts.n_label, EditN));
  row->addWidget(ButtonGo);
  row->addSpacing(kTextPixels);
  row->addWidget(EditM);
  row->addWidget(MakeLabel(this, kOwnWindowTexts.m_label, EditM));
  row->addWidget(ButtonWrite);
  row->addStretch(1);
  return row;
}

QLayout* OwnEquationWindow::BuildGraphColumn() {
  // The control receives a way to fetch the picture, not the picture itself, which is why Show
  // merely calls update() when the picture has changed.
  Image = new ImageControl([this] { return sheet_.PictureBitmap(); }, this);
  Name(Image, "Image", QStringLiteral(u"グラフ"));
  // A fixed size keeps the dimensions reported to the sheet and the pixels that clicks send to
  // ClickPlane in one coordinate range.
  Image->setFixedSize(kOwnGraphWidth, kOwnGraphHeight);

  // A switch per method, named by its key ("CheckEuler"), in rows of five, the last column's and
  // the field's after them.
  auto* switches = new QGridLayout;
  constexpr int kSwitchesPerRow = 5;
  // MethodSwitches gets one box per entry of kMethods, in the same order. Connect and UpdateMenus
  // pair the two by index, so skipping an entry here would tie later switches to the wrong
  // methods.
  for (const Method& method : kMethods) {
    // Built from pointer and length, so the key need not end in a zero character. It must not be
    // empty, because the next line changes its first letter.
    QString key = QLatin1String(method.key.data(), static_cast<qsizetype>(method.key.size()));
    key[0] = key[0].toUpper();
    auto* box = new QCheckBox(Text(method.name), this);
    Name(box, (QStringLiteral("Check") + key).toLatin1().constData());
    box->setIcon(Swatch(method.colour));
    // The size before the push is this box's own index: index 7 goes to row 7 / 5 = 1, column 7 %
    // 5 = 2.
    const int index = static_cast<int>(MethodSwitches.size());
    switches->addWidget(box, index / kSwitchesPerRow, index % kSwitchesPerRow);
    MethodSwitches.push_back(box);
  }
  TruthSwitch = new QCheckBox(QStringLiteral("True"), this);
  Name(TruthSwitch, "CheckTrue");
  TruthSwitch->setIcon(Swatch(kTruthColour));
  // Set before Connect runs. This switch and FieldSwitch are connected through toggled, which
  // setChecked also emits, so doing it later would start a handler.
  TruthSwitch->setChecked(sheet_.TruthShown());
  FieldSwitch = new QCheckBox(Text(kOwnWindowTexts.field), this);
  Name(FieldSwitch, "CheckField");
  FieldSwitch->setChecked(sheet_.DirectionField());
  for (QCheckBox* box : {TruthSwitch, FieldSwitch}) {
    // The items so far fill the grid without gaps, so their count is the index of the next free
    // cell.
    const int index = switches->count();
    switches->addWidget(box, index / kSwitchesPerRow, index % kSwitchesPerRow);
  }
  // The tolerances in the rest of the last row, so that the window keeps its height.
  const int after = switches->count();
  // Had 11 items been placed, this would be row 2, column 1, spanning the 4 columns left. After a
  // full row, such as 15 items, it takes a new row 3 from column 0 and spans all 5.
  switches->addLayout(BuildToleranceRow(), after / kSwitchesPerRow, after % kSwitchesPerRow, 1,
                      kSwitchesPerRow - after % kSwitchesPerRow);

  EditTableau = new QPlainTextEdit(this);
  Name(EditTableau, "EditTableau", Text(kOwnWindowTexts.tableau_label));
  EditTableau->setFont(UiFont(Face::kFixedGothic, kTextPixels));
  EditTableau->setTabChangesFocus(true);
  EditTableau->setPlaceholderText(Text(kOwnWindowTexts.tableau_hint));
  EditTableau->setFixedHeight(kTableauBoxHeight);
  TableauReport = new QPlainTextEdit(this);
  Name(TableauReport, "TableauReport", Text(kOwnWindowTexts.tableau_report));
  TableauReport->setReadOnly(true);
  TableauReport->setFont(UiFont(Face::kFixedGothic, kTextPixels - 1));
  TableauReport->setFixedHeight(kTableauBoxHeight);

  auto* column = new QVBoxLayout;
  column->addWidget(Image);
  // Sits between the picture and the method switches, and takes up no room in the column while
  // hidden.
  column->addWidget(BuildSystemControls());
  column->addLayout(switches);
  column->addWidget(MakeLabel(this, kOwnWindowTexts.tableau_label, EditTableau));
  // Side by side, the table beside what it satisfies, so that the window fits a screen 800
  // pixels high.
  auto* tableau_row = new QHBoxLayout;
  tableau_row->addWidget(EditTableau, 1);
  tableau_row->addWidget(TableauReport, 1);
  column->addLayout(tableau_row);
  column->addStretch(1);
  return column;
}

// Reads the height of TruthSwitch, so BuildGraphColumn must create that switch before it calls
// this.
QLayout* OwnEquationWindow::BuildToleranceRow() {
  EditRtol = MakeEdit(this, "EditRtol", Text(kOwnWindowTexts.rtol_label), kToleranceBoxWidth);
  EditAtol = MakeEdit(this, "EditAtol", Text(kOwnWindowTexts.atol_label), kToleranceBoxWidth);
  // No taller than the switches beside them, so that the row keeps its height.
  for (QLineEdit* edit : {EditRtol, EditAtol}) edit->setFixedHeight(TruthSwitch->sizeHint().height());
  auto* row = new QHBoxLayout;
  row->addWidget(MakeLabel(this, kOwnWindowTexts.rtol_label, EditRtol));
  row->addWidget(EditRtol);
  row->addWidget(MakeLabel(this, kOwnWindowTexts.atol_label, EditAtol));
  row->addWidget(EditAtol);
  row->addStretch(1);
  return row;
}

// The controls for systems sit in one widget, so ShowSystemControls can show or hide them
// together. The widget starts hidden and appears once the sheet has a system on show.
QWidget* OwnEquationWindow::BuildSystemControls() {
  SystemControls = new QWidget(this);
  Name(SystemControls, "SystemControls", QStringLiteral(u"連立方程式の表示"));
  auto* rows = new QVBoxLayout(SystemControls);
  rows->setContentsMargins(0, 0, 0, 0);
  PictureCaption = new QLabel(SystemControls);
  Name(PictureCaption, "PictureCaption", QStringLiteral(u"グラフの説明"));
  PictureCaption->setTextFormat(Qt::PlainText);
  PictureCaption->setWordWrap(true);
  // With word wrap on, this limit makes a long caption grow downwards instead of widening the
  // graph's column.
  PictureCaption->setMaximumWidth(kOwnGraphWidth);
  auto* row = new QHBoxLayout;
  row->addWidget(MakeLabel(SystemControls, kOwnWindowTexts.components));
  // Makes a box for the largest system allowed; ShowSystemControls later hides those beyond the
  // current system's size. The order matters, because the position in ComponentSwitches is the
  // component number sent to the sheet.
  for (int32_t c = 0; c < kMostComponents; ++c) {
    auto* box = new QCheckBox(Text(ComponentTitle(c)), SystemControls);
    // Component 0 becomes "CheckComponent1". Adding to the character '1' gives a digit only up to
    // component 8, so kMostComponents must not exceed 9 without a change here.
    Name(box, (QByteArrayLiteral("CheckComponent") + static_cast<char>('1' + c)).constData());
    box->setChecked(sheet_.Systems().ComponentShown(c));
    row->addWidget(box);
    ComponentSwitches.push_back(box);
  }
  row->addSpacing(kTextPixels);
  PlaneSwitch = new QCheckBox(Text(kOwnWindowTexts.plane), SystemControls);
  Name(PlaneSwitch, "CheckPlane");
  row->addWidget(PlaneSwitch);
  PlaneFirst = new QComboBox(SystemControls);
  PlaneSecond = new QComboBox(SystemControls);
  Name(PlaneFirst, "PlaneFirst", QStringLiteral(u"相平面の横軸"));
  Name(PlaneSecond, "PlaneSecond", QStringLiteral(u"相平面の縦軸"));
  for (QComboBox* combo : {PlaneFirst, PlaneSecond}) {
    for (int32_t c = 0; c < kMostComponents; ++c) combo->addItem(Text(ComponentTitle(c)));
    row->addWidget(combo);
  }
  // Comes after the items are added, since an index set on an empty combo box selects nothing.
  PlaneFirst->setCurrentIndex(sheet_.Systems().PlaneFirst());
  PlaneSecond->setCurrentIndex(sheet_.Systems().PlaneSecond());
  ButtonClearTrajectories =
      MakeButton(SystemControls, "ButtonClearTrajectories", kOwnWindowTexts.clear_trajectories);
  row->addWidget(ButtonClearTrajectories);
  row->addStretch(1);
  rows->addLayout(row);
  rows->addWidget(PictureCaption);
  SystemControls->setVisible(false);
  return SystemControls;
}

// As the eye reads the window: the equation, the numbers with their buttons, the switches,
// the memo.
void OwnEquationWindow::SetTabOrder() {
  // The pointers are read here, so all the Build functions that create controls must have run. The
  // read-only EditYB and TableauReport are left out of the chain.
  QList<QWidget*> chain = {EditF,  ButtonExamples, ButtonClear, EditExact, EditXA, EditYA,
                           EditXB, EditN,          ButtonGo,    EditM,     ButtonWrite};
  for (QCheckBox* box : MethodSwitches) chain << box;
  for (QCheckBox* box : ComponentSwitches) chain << box;
  chain << PlaneSwitch << PlaneFirst << PlaneSecond << ButtonClearTrajectories;
  chain << TruthSwitch << FieldSwitch << EditRtol << EditAtol << EditTableau << Memo;
  // Each call links one pair of neighbours. They run from front to back because a call made out of
  // order can break a link set earlier.
  for (qsizetype index = 1; index < chain.size(); ++index) {
    QWidget::setTabOrder(chain[index - 1], chain[index]);
  }
}

void OwnEquationWindow::BuildMenus() {
  ExampleMenu = new QMenu(ButtonExamples);
  Name(ExampleMenu, "ExampleMenu", Text(kOwnWindowTexts.examples));
  for (int index = 0; index < kOwnExampleCount; ++index) {
    QAction* example = ExampleMenu->addAction(Text(OwnExamples()[index].menu_text));
    // The index is captured by value, as the loop variable is gone when the entry is chosen. The
    // second loop starts again at 0 because it indexes a table of its own.
    connect(example, &QAction::triggered, this, [this, index] { ExampleClick(index); });
  }
  ExampleMenu->addSeparator();
  for (int index = 0; index < kStiffExampleCount; ++index) {
    QAction* example = ExampleMenu->addAction(Text(StiffExamples()[index].menu_text));
    connect(example, &QAction::triggered, this, [this, index] { StiffExampleClick(index); });
  }
  // With a menu set, pressing the button opens it, so Connect needs no click handler for this
  // button.
  ButtonExamples->setMenu(ExampleMenu);

  // Memo, Image and sheet_ are passed by reference and must outlast their use by the menus. The
  // return type is spelled out because the lambda would otherwise return the vector by value.
  results_ = new ResultMenus(*this, *Memo, *Image, sheet_, ResultMenus::Window::kOwnEquation,
                             [this]() -> const std::vector<PairRun>& {
                               return sheet_.PairRunsShown();
                             });
}

void OwnEquationWindow::Connect() {
  connect(ButtonGo, &QPushButton::clicked, this, &OwnEquationWindow::ButtonGoClick);
  connect(ButtonWrite, &QPushButton::clicked, this, &OwnEquationWindow::ButtonWriteClick);
  connect(ButtonClear, &QPushButton::clicked, this, &OwnEquationWindow::ButtonClearClick);
  for (size_t index = 0; index < MethodSwitches.size(); ++index) {
    const MethodId method = kMethods[index].id;
    // A click, not a change the window makes itself while it shows the sheet's choice.
    connect(MethodSwitches[index], &QCheckBox::clicked, this, [this, method](bool chosen) {
      // The tableau is read at the moment of the click, so the sheet gets the choice together with
      // the table as it is typed now.
      handlers_.Run([&] {
        return sheet_.ChooseMethod(method, chosen, ToUtf8(EditTableau->toPlainText()));
      });
    });
  }
  // Unlike clicked, toggled also fires when code changes the state. That starts no loop here,
  // because UpdateMenus changes this switch's text and leaves its check mark alone.
  connect(TruthSwitch, &QCheckBox::toggled, this, [this](bool shown) {
    handlers_.Run([&] { return sheet_.ShowTruth(shown); });
  });
  connect(FieldSwitch, &QCheckBox::toggled, this, [this](bool shown) {
    handlers_.Run([&] { return sheet_.ShowDirectionField(shown); });
  });
  for (size_t c = 0; c < ComponentSwitches.size(); ++c) {
    connect(ComponentSwitches[c], &QCheckBox::clicked, this, [this, c](bool shown) {
      handlers_.Run([&] { return sheet_.ShowComponent(static_cast<int32_t>(c), shown); });
    });
  }
  connect(PlaneSwitch, &QCheckBox::clicked, this, [this](bool shown) {
    handlers_.Run([&] { return sheet_.ShowPhasePlane(shown); });
  });
  for (QComboBox* combo : {PlaneFirst, PlaneSecond}) {
    // The signal activated is sent for the user's choice and not for setCurrentIndex, so
    // ShowSystemControls can set both boxes without coming back here. Either box sends both
    // indices, as the sheet takes the axes as a pair.
    connect(combo, &QComboBox::activated, this, [this] {
      handlers_.Run([&] {
        return sheet_.ChoosePlane(PlaneFirst->currentIndex(), PlaneSecond->currentIndex());
      });
    });
  }
  connect(ButtonClearTrajectories, &QPushButton::clicked, this, [this] {
    handlers_.Run([&] { return sheet_.ClearTrajectories(); });
  });
  // Clicks are passed on without a test of what the picture shows, so deciding whether a click
  // means anything is left to ClickPlane.
  connect(Image, &ImageControl::Clicked, this, [this](QPoint pixel) {
    handlers_.Run([&] { return sheet_.ClickPlane(pixel.x(), pixel.y()); });
  });
  // Leaving a box runs its exit handler, as in the main window.
  handlers_.OnLeaving(EditF, [this] { EditFExit(); });
  handlers_.OnLeaving(EditExact, [this] { EditExactExit(); });
  // The pointer is captured by value, so the shared handler reads the box that was left and not
  // the last one of the loop.
  for (QLineEdit* edit : {EditXA, EditYA, EditXB}) {
    handlers_.OnLeaving(edit, [this, edit] { EditPointExit(edit); });
  }
  // EditM has no exit handler; its text is first read when ButtonWrite is clicked.
  handlers_.OnLeaving(EditN, [this] { EditNExit(); });
  for (QLineEdit* edit : {EditRtol, EditAtol}) {
    handlers_.OnLeaving(edit, [this, edit] { EditToleranceExit(edit); });
  }
}

// The presenter is kept with the menus' dialogs, and PresentBox reads it from there, so one call
// replaces it for both.
void OwnEquationWindow::SetBoxPresenter(BoxPresenter presenter) {
  results_->Dialogs().present_box = std::move(presenter);
}

void OwnEquationWindow::SetSavePathChooser(SavePathChooser chooser) {
  results_->Dialogs().choose_path = std::move(chooser);
}

OwnTexts OwnEquationWindow::Texts() const {
  OwnTexts texts;
  for (const auto& [edit, field] : BoxFields(*this)) texts.*field = TextOf(edit);
  texts.tableau = ToUtf8(EditTableau->toPlainText());
  return texts;
}

void OwnEquationWindow::FillBoxes(const OwnTexts& texts) {
  for (const auto& [edit, field] : BoxFields(*this)) {
    edit->setText(FromUtf8(texts.*field));
    // setText leaves the cursor at the end, which would scroll a long formula to its tail.
    // Position 0 shows its beginning.
    edit->setCursorPosition(0);
  }
  EditTableau->setPlainText(FromUtf8(texts.tableau));
}

// A field the outcome does not carry means unchanged, not cleared: without edit_yb, for example,
// the old end value stays on show.
void OwnEquationWindow::Show(const Outcome& outcome) {
  if (outcome.edit_n) EditN->setText(FromUtf8(*outcome.edit_n));
  if (outcome.edit_yb) EditYB->setText(FromUtf8(*outcome.edit_yb));
  if (outcome.picture) Image->update();
  if (outcome.listing) WriteTable(*Memo, *this, *outcome.listing);
  if (const std::optional<Buttons>& buttons = outcome.buttons) {
    ButtonGo->setEnabled(buttons->go);
    ButtonWrite->setEnabled(buttons->write);
  }
  // Runs even when the outcome carries nothing, because a refused click has already changed a
  // switch on the screen and it must be set back.
  UpdateMenus();
}

void OwnEquationWindow::UpdateMenus() {
  results_->Update();
  ShowSystemControls();
  // The switches show the sheet's choice, a refused one undone.
  const std::vector<MethodId>& chosen = sheet_.ChosenMethods();
  // Setting the check mark emits toggled but not clicked. These switches are connected through
  // clicked, so the correction does not start another handler.
  for (size_t index = 0; index < MethodSwitches.size(); ++index) {
    MethodSwitches[index]->setChecked(std::find(chosen.begin(), chosen.end(),
                                                kMethods[index].id) != chosen.end());
  }
  MethodSet chosen_set;
  chosen_set.ids = chosen;
  // The tolerance boxes can be edited while AnyPair holds for the chosen methods. Disabled boxes
  // keep their text, and Texts still reads it.
  const bool pairs = AnyPair(chosen_set);
  EditRtol->setEnabled(pairs);
  EditAtol->setEnabled(pairs);
  QStringList report;
  for (const std::string& line : sheet_.TableauReport()) report << FromUtf8(line);
  // Setting the text again would drop the reader's selection and scroll position, so it is
  // replaced only when it differs.
  if (TableauReport->toPlainText() != report.join(QLatin1Char('\n'))) {
    TableauReport->setPlainText(report.join(QLatin1Char('\n')));
  }
  // The last column is the closed form when one was typed, else the reference solution.
  const std::optional<CalculationInputs>& last = sheet_.LastCalculation();
  // A system on show has a sheet of its own, which then decides the title; Calculated() is tested
  // before that sheet's last calculation is dereferenced. If neither branch applies, the switch
  // keeps its text, which is "True" at first.
  if (sheet_.SystemOnShow() && sheet_.Systems().Calculated()) {
    const bool closed = sheet_.Systems().Sheet().LastCalculation()->against() == Against::kClosedForm;
    TruthSwitch->setText(closed ? QStringLiteral("True") : Text(kReferenceTitle));
  } else if (last && last->own) {
    TruthSwitch->setText(last->own->HasClosedForm() ? QStringLiteral("True")
                                                    : Text(kReferenceTitle));
  }
}

// The system's switches show the views' state, a refused choice undone; a component the system
// lacks cannot be chosen.
void OwnEquationWindow::ShowSystemControls() {
  const bool system = sheet_.SystemOnShow();
  SystemControls->setVisible(system);
  if (!system) return;
  const SystemViews& views = sheet_.Systems();
  // Before a calculation the size is 0 and all component boxes are hidden. With a size of 2, boxes
  // 0 and 1 are visible and the rest hidden.
  const int32_t size = views.Calculated() ? views.Sheet().LastCalculation()->system.size() : 0;
  for (int32_t c = 0; c < kMostComponents; ++c) {
    QCheckBox* box = ComponentSwitches[static_cast<size_t>(c)];
    box->setChecked(views.ComponentShown(c));
    box->setVisible(c < size);
  }
  PlaneSwitch->setChecked(views.PlaneShown());
  PlaneFirst->setCurrentIndex(views.PlaneFirst());
  PlaneSecond->setCurrentIndex(views.PlaneSecond());
  PictureCaption->setText(FromUtf8(views.Caption()));
}

void OwnEquationWindow::EditFExit() {
  handlers_.Run([this] { return sheet_.EditFExit(TextOf(EditF)); });
}

void OwnEquationWindow::EditExactExit() {
  handlers_.Run([this] { return sheet_.EditExactExit(TextOf(EditExact)); });
}

// Serves EditXA, EditYA and EditXB. The sheet receives the text alone and is not told which box it
// came from.
void OwnEquationWindow::EditPointExit(QLineEdit* edit) {
  handlers_.Run([this, edit] { return sheet_.EditPointExit(TextOf(edit)); });
}

void OwnEquationWindow::EditNExit() {
  handlers_.Run([this] { return sheet_.EditNExit(TextOf(EditN)); });
}

void OwnEquationWindow::EditToleranceExit(QLineEdit* edit) {
  handlers_.Run([this, edit] {
    // Tells the boxes apart by pointer: anything other than EditRtol counts as EditAtol, so a
    // third box would need a branch of its own.
    return edit == EditRtol ? sheet_.EditRtolExit(TextOf(edit)) : sheet_.EditAtolExit(TextOf(edit));
  });
}

// A settings file that cannot be written costs only the kept texts: the user is told, and the
// action goes on.
void OwnEquationWindow::KeepOrForget(const std::optional<OwnTexts>& texts) {
  if (KeepTexts(texts)) return;
  const std::string message =
      ToUtf8(QStringLiteral(u"'%1' に入力を保存できません").arg(SettingsPath()));
  PresentBox(BoxKind::Error, ErrorBoxText(message));
}

// Looks the presenter up at each call, so a replacement takes effect at once. It needs results_,
// so it cannot be used before BuildMenus.
void OwnEquationWindow::PresentBox(BoxKind kind, std::string_view text) {
  results_->Dialogs().present_box(this, kind, FromUtf8(text));
}

// The boxes are read once, so the texts kept and the texts calculated are the same. Keeping comes
// first, so the input survives even if the sheet refuses it or the calculation fails.
void OwnEquationWindow::ButtonGoClick() {
  const OwnTexts texts = Texts();
  KeepOrForget(texts);
  handlers_.Run([this, &texts] { return sheet_.ButtonGoClick(texts); });
}

void OwnEquationWindow::ButtonWriteClick() {
  handlers_.Run([this] { return sheet_.ButtonWriteClick(TextOf(EditM)); });
}

// Fills the boxes and stops there: the listing and graph stay as they were until ButtonGo is
// clicked, and the user's kept texts are not overwritten before then.
void OwnEquationWindow::ExampleClick(int index) {
  FillBoxes(OwnExamples()[static_cast<size_t>(index)].texts);
}

void OwnEquationWindow::StiffExampleClick(int index) {
  FillBoxes(StiffExamples()[static_cast<size_t>(index)].texts);
}

// Puts the start texts back and deletes the kept ones, so the next window opens with the start
// texts too. Results already on show are left alone.
void OwnEquationWindow::ButtonClearClick() {
  FillBoxes(OwnStartTexts());
  KeepOrForget(std::nullopt);
}

}  // namespace odestep
