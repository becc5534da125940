/*
 * Builds the main window from fixed rectangles and joins its controls to the calculation session
 * held in sheet_. Apart from closing and opening the second window, a user action reads the texts
 * it needs, calls one method of sheet_ inside handlers_.Run and gets an Outcome, from which Show
 * writes back only the fields that are set. Exit handlers of the edit boxes take the same path
 * when the focus leaves them. Construction order matters: layout, controls, tab order,
 * connections, result menus, and FormCreate last.
 */
#include "window/main_window.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>

#include "qt/text.h"
#include "session/design.h"
#include "session/interface_texts.h"
#include "window/align_layout.h"
#include "qt/fonts.h"
#include "window/start_up.h"
#include "window/window_icon.xpm"
#include "window/write_table.h"

namespace odestep {
namespace {

constexpr QColor kTeal{0, 128, 128};
constexpr QColor kAqua{0, 255, 255};
constexpr QColor kSilver{192, 192, 192};
constexpr QColor kBlack{0, 0, 0};
constexpr QChar kIdeographicSpace{0x3000};
constexpr int kComboVisibleItems = 8;

QString Blanks(int count) { return QString(count, QLatin1Char(' ')); }
QString WideBlanks(int count) { return QString(count, kIdeographicSpace); }

QString Caption() { return WideBlanks(47) + QStringLiteral(u"常微分方程式"); }

QStringList EquationItemTexts() {
  QStringList items;
  for (std::string_view item : EquationItems()) items << FromUtf8(item);
  return items;
}

QString HelpText() {
  QStringList lines;
  for (std::string_view line : HelpLines()) lines << FromUtf8(line);
  return lines.join(QLatin1Char('\n'));
}

// Starts from the widget's current palette and changes one role, so successive calls add up
// instead of undoing each other.
void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// Names a control for code (objectName) and for assistive tools; controls with a caption of
// their own are announced by it, the others by `spoken_name`.
void Name(QWidget* widget, const char* design_name, const QString& spoken_name = QString()) {
  widget->setObjectName(QLatin1String(design_name));
  widget->setAccessibleDescription(QLatin1String(design_name));
  if (!spoken_name.isEmpty()) widget->setAccessibleName(spoken_name);
}

Panel* MakePanel(QWidget* parent, const char* name, const QString& caption, const QRect& place,
                 Qt::Alignment caption_alignment = Qt::AlignLeft) {
  auto* panel = new Panel(caption, caption_alignment, parent);
  Name(panel, name);
  panel->setGeometry(place);
  // Attach later looks for this layout on the panel, so a panel made any other way cannot take
  // children through it.
  new AlignLayout(panel, Panel::kBevel);
  return panel;
}

// A teal panel of the bottom row, captioned in bold black.
Panel* MakeCaptionPanel(QWidget* parent, const char* name, const QString& caption,
                        const QRect& place, int pixel_height) {
  Panel* panel = MakePanel(parent, name, caption, place);
  SetColour(panel, QPalette::Window, kTeal);
  SetColour(panel, QPalette::WindowText, kBlack);
  panel->setFont(UiFont(Face::kFixedMincho, pixel_height, true));
  return panel;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& spoken_name,
                    const QRect& place, Face face, const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  Name(edit, name, spoken_name);
  edit->setGeometry(place);
  edit->setFont(UiFont(face, 13));
  // A line edit made with a text has its cursor at the end; moving it to the start keeps the
  // beginning of a long text in view.
  edit->setCursorPosition(0);
  return edit;
}

PushButton* MakeActionButton(QWidget* parent, const char* name, const QString& text,
                             const QRect& place) {
  auto* button = new PushButton(text, parent);
  Name(button, name);
  button->setGeometry(place);
  button->setFont(UiFont(Face::kFixedMincho, 16, true));
  SetColour(button, QPalette::ButtonText, kBlack);
  return button;
}

void Attach(QWidget* child, Align align) {
  // The cast is unchecked: the parent must already carry an AlignLayout, as the form and the
  // panels from MakePanel do.
  static_cast<AlignLayout*>(child->parentWidget()->layout())->Add(child, align);
}

std::string TextOf(const QLineEdit* edit) { return ToUtf8(edit->text()); }

}  // namespace

// The callbacks given to handlers_ capture only `this` and look up Image, results_ and
// present_box_ when they run. They can therefore be set up before those controls exist, and a
// presenter replaced later takes effect without rebuilding the runner.
TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      handlers_({.report_image_size =
                     [this] { sheet_.SetImageSize(Image->width(), Image->height()); },
                 .show = [this](const Outcome& outcome) { Show(outcome); },
                 .present_box = [this](BoxKind kind, std::string_view text) {
                   present_box_(this, kind, FromUtf8(text));
                 }}) {
  Name(this, "Form1");
  setWindowTitle(Caption());
  setWindowIcon(QIcon(QPixmap(kWindowIcon)));
  setFont(UiFont(Face::kProportionalGothic, 12));
  setAutoFillBackground(true);
  resize(kClientSize);
  // Has to precede the Build calls, which attach the top and bottom panels, the memo and the image
  // to the form's own layout.
  new AlignLayout(this);

  BuildTopRow();
  BuildBottomRow();
  BuildCentre();
  SetTabOrder();
  Connect();

  AlignLayout::PlaceTree(this);
  ComboBoxEquation->setFocus(Qt::OtherFocusReason);
  FollowLocaleDecimalSeparator();
  // Must exist before FormCreate, because the first outcome already ends in results_->Update(). It
  // also needs Memo and Image, so it cannot move above the Build calls.
  results_ = new ResultMenus(*this, *Memo, *Image, sheet_, ResultMenus::Window::kMain);
  connect(results_->OpenOwnEquation, &QAction::triggered, this, &TForm1::OpenOwnWindow);
  FormCreate();
}

TForm1::~TForm1() = default;

// The presenter is kept in up to three places: here for the handlers, in the own-equation window
// if there is one, and in the result dialogs. The move into the last comes at the end because the
// earlier lines still copy from the parameter.
void TForm1::SetBoxPresenter(BoxPresenter presenter) {
  present_box_ = presenter;
  if (own_window_) own_window_->SetBoxPresenter(presenter);
  results_->Dialogs().present_box = std::move(presenter);
}

// No copy is kept in the form itself; OpenOwnWindow takes the chooser back from the result dialogs
// when it makes the second window.
void TForm1::SetSavePathChooser(SavePathChooser chooser) {
  if (own_window_) own_window_->SetSavePathChooser(chooser);
  results_->Dialogs().choose_path = std::move(chooser);
}

// The window keeps its session while closed; opening it again shows it as it was left.
void TForm1::OpenOwnWindow() {
  // The two setters reach the second window only once it exists, so a window made now is handed
  // whatever was set before. Later calls skip this and just bring the same window to the front.
  if (!own_window_) {
    own_window_ = new OwnEquationWindow(this);
    own_window_->SetBoxPresenter(present_box_);
    own_window_->SetSavePathChooser(results_->Dialogs().choose_path);
  }
  own_window_->show();
  own_window_->raise();
  own_window_->activateWindow();
}

void TForm1::BuildTopRow() {
  PanelTop = MakePanel(this, "PanelTop", QString(), QRect(0, 0, 1005, 41), Qt::AlignHCenter);
  SetColour(PanelTop, QPalette::Window, kTeal);
  Attach(PanelTop, Align::kTop);

  ComboBoxEquation = new QComboBox(PanelTop);
  Name(ComboBoxEquation, "ComboBoxEquation", QStringLiteral(u"ｙ'の方程式"));
  ComboBoxEquation->setGeometry(44, 12, 333, 20);
  ComboBoxEquation->setFont(UiFont(Face::kFixedMincho, 12));
  SetColour(ComboBoxEquation, QPalette::Base, kAqua);
  SetColour(ComboBoxEquation, QPalette::Button, kAqua);
  ComboBoxEquation->setEditable(true);
  // Without this, Enter in the editable field would add the typed text to the list as a new item,
  // and its index would stand for no equation.
  ComboBoxEquation->setInsertPolicy(QComboBox::NoInsert);
  ComboBoxEquation->setMaxVisibleItems(kComboVisibleItems);
  ComboBoxEquation->addItems(EquationItemTexts());
  // Filling an empty combo box selects its first item; this takes the selection back so that no
  // equation counts as chosen at the start.
  ComboBoxEquation->setCurrentIndex(-1);
  // The prompt is the field's text, not an item: the item index stays -1 under it.
  ComboBoxEquation->setEditText(FromUtf8(kEquationPrompt));
  ComboBoxEquation->lineEdit()->setCursorPosition(0);
  // The field shows the chosen item's text as is, without completing the user's typing.
  ComboBoxEquation->setCompleter(nullptr);

  ButtonClose = new PushButton(QStringLiteral(u"終了 &X"), PanelTop);
  Name(ButtonClose, "ButtonClose");
  ButtonClose->setGeometry(878, 4, 81, 29);

  LabelCurve = new QLabel(FromUtf8(kStartTexts.caption), PanelTop);
  Name(LabelCurve, "LabelCurve");
  LabelCurve->setGeometry(491, 13, 242, 22);
  LabelCurve->setFont(UiFont(Face::kFixedMincho, 13));
  LabelCurve->setAutoFillBackground(true);
  SetColour(LabelCurve, QPalette::Window, kAqua);
  LabelCurve->setAlignment(Qt::AlignCenter);
  LabelCurve->setWordWrap(false);
  LabelCurve->setTextFormat(Qt::PlainText);

  for (QWidget* child : QList<QWidget*>{ComboBoxEquation, ButtonClose, LabelCurve}) {
    Attach(child, Align::kNone);
  }
}

void TForm1::BuildBottomRow() {
  PanelBottom = MakePanel(this, "PanelBottom", QString(), QRect(0, 593, 1005, 44),
                          Qt::AlignHCenter);
  PanelBottom->setFont(UiFont(Face::kFixedMincho, 11));
  Attach(PanelBottom, Align::kBottom);

  // The five panels of this row meet without gaps inside the one-pixel bevel: they start at 1,
  // 161, 321, 471 and 622 with widths 160, 160, 150, 151 and 382, and so end at 1004 of 1005.
  // Changing one width means moving the panels after it. The blanks in the captions hold the room
  // for the edit boxes, so caption, font size and box positions have to be changed together.
  PanelShiten = MakeCaptionPanel(PanelBottom, "PanelShiten",
                                 QStringLiteral(u" 始点(      ，  　 )"), QRect(1, 1, 160, 42), 13);
  Attach(PanelShiten, Align::kLeft);
  EditXA = MakeEdit(PanelShiten, "EditXA", QStringLiteral(u"始点のｘ座標"), QRect(48, 10, 40, 21),
                    Face::kFixedGothic, FromUtf8(kStartTexts.xa));
  EditYA = MakeEdit(PanelShiten, "EditYA", QStringLiteral(u"始点のｙ座標"),
                    QRect(104, 10, 40, 21), Face::kFixedGothic, FromUtf8(kStartTexts.ya));

  PanelSyuuten = MakeCaptionPanel(PanelBottom, "PanelSyuuten",
                                  QStringLiteral(u" 終点( 　   ，     )"), QRect(161, 1, 160, 42),
                                  13);
  Attach(PanelSyuuten, Align::kLeft);
  EditYB = MakeEdit(PanelSyuuten, "EditYB", QStringLiteral(u"終点のｙ座標"),
                    QRect(106, 10, 40, 21), Face::kFixedGothic, FromUtf8(kStartTexts.yb));
  // This box only displays a result, which Show writes. Click focus leaves its text selectable for
  // copying but keeps Tab from stopping here, and it has neither a place in the tab chain nor an
  // exit handler.
  EditYB->setReadOnly(true);
  EditYB->setFocusPolicy(Qt::ClickFocus);
  SetColour(EditYB, QPalette::Base, kSilver);
  EditXB = MakeEdit(PanelSyuuten, "EditXB", QStringLiteral(u"終点のｘ座標"), QRect(47, 10, 40, 21),
                    Face::kFixedGothic, FromUtf8(kStartTexts.xb));

  PanelN = MakeCaptionPanel(PanelBottom, "PanelN", WideBlanks(3) + QStringLiteral(u"等分して"),
                            QRect(321, 1, 150, 42), 11);
  Attach(PanelN, Align::kLeft);
  EditN = MakeEdit(PanelN, "EditN", QStringLiteral(u"等分する数"), QRect(9, 10, 29, 21),
                   Face::kProportionalGothic, FromUtf8(kStartTexts.n));
  ButtonGo = MakeActionButton(PanelN, "ButtonGo", QStringLiteral(u"計算"), QRect(91, 5, 48, 32));

  PanelM = MakeCaptionPanel(PanelBottom, "PanelM",
                            WideBlanks(2) + Blanks(1) + QStringLiteral(u"番目ごとを"),
                            QRect(471, 1, 151, 42), 11);
  Attach(PanelM, Align::kLeft);
  ButtonWrite =
      MakeActionButton(PanelM, "ButtonWrite", QStringLiteral(u"表示"), QRect(102, 4, 48, 32));
  EditM = MakeEdit(PanelM, "EditM", QStringLiteral(u"表示する行の間隔"), QRect(6, 10, 23, 21),
                   Face::kProportionalGothic, FromUtf8(kStartTexts.m));

  PanelGraph = MakeCaptionPanel(PanelBottom, "PanelGraph",
                                Blanks(37) + QStringLiteral(u"のグラフを") + WideBlanks(4),
                                QRect(622, 1, 382, 42), 11);
  Attach(PanelGraph, Align::kClient);
  ButtonGraph =
      MakeActionButton(PanelGraph, "ButtonGraph", QStringLiteral(u"描画"), QRect(325, 6, 48, 32));
  // The position in this list is the button id that RadioGroupHouClick passes to the sheet: Euler
  // 0, Heun 1, Runge 2, True 3. Reordering the items would change which curve a button stands for,
  // and the object names below follow the same order.
  RadioGroupHou = new RadioGroup({QStringLiteral("Euler"), QStringLiteral("Heun"),
                                  QStringLiteral("Runge"), QStringLiteral("True")},
                                 PanelGraph);
  Name(RadioGroupHou, "RadioGroupHou", QStringLiteral(u"解法"));
  RadioGroupHou->setGeometry(10, 2, 247, 37);
  const char* const item_names[] = {"RadioGroupHouEuler", "RadioGroupHouHeun",
                                    "RadioGroupHouRunge", "RadioGroupHouTrue"};
  for (int index = 0; index < 4; ++index) {
    RadioGroupHou->Item(index)->setObjectName(QLatin1String(item_names[index]));
  }

  for (QWidget* child : QList<QWidget*>{EditXA, EditYA, EditYB, EditXB, EditN, ButtonGo,
                                        ButtonWrite, EditM, ButtonGraph, RadioGroupHou}) {
    Attach(child, Align::kNone);
  }
}

void TForm1::BuildCentre() {
  Memo = new QPlainTextEdit(HelpText(), this);
  Name(Memo, "Memo", QStringLiteral(u"説明と計算結果"));
  // Fills the space between the rows and left of the image: it starts under the 41-pixel top row,
  // and 41 + 552 = 593 is where the bottom row begins, while the image starts at x = 494.
  Memo->setGeometry(0, 41, 494, 552);
  Memo->setFont(UiFont(Face::kFixedMincho, 16));
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Otherwise Tab would type a tab character into the memo and the keyboard focus could not leave
  // it that way.
  Memo->setTabChangesFocus(true);
  Attach(Memo, Align::kClient);

  // The control reads the sheet's picture when it paints, so after a new drawing Show needs only
  // to call update().
  Image = new ImageControl(sheet_.picture(), this);
  Name(Image, "Image", QStringLiteral(u"グラフ"));
  Image->setGeometry(494, 41, kImageWidth, kImageHeight);
  Attach(Image, Align::kRight);
}

void TForm1::SetTabOrder() {
  // Qt's default order is that of creation, which differs from this one: EditXB, for instance, is
  // made after EditYB, and EditM after ButtonWrite. All four radio buttons are listed because any
  // of them may be the chosen one, the only one Tab stops at.
  const QList<QWidget*> chain = {
      ComboBoxEquation, ButtonClose,          EditXA,
      EditYA,           EditXB,               EditN,
      ButtonGo,         ButtonWrite,          EditM,
      ButtonGraph,      RadioGroupHou->Item(0), RadioGroupHou->Item(1),
      RadioGroupHou->Item(2), RadioGroupHou->Item(3), Memo};
  for (qsizetype index = 1; index < chain.size(); ++index) {
    QWidget::setTabOrder(chain[index - 1], chain[index]);
  }
}

void TForm1::Connect() {
  connect(ButtonClose, &QPushButton::clicked, this, &TForm1::ButtonCloseClick);
  connect(ButtonGo, &QPushButton::clicked, this, &TForm1::ButtonGoClick);
  connect(ButtonWrite, &QPushButton::clicked, this, &TForm1::ButtonWriteClick);
  connect(ButtonGraph, &QPushButton::clicked, this, &TForm1::ButtonGraphClick);
  // An item chosen by mouse or keyboard, or the field's text typed over.
  connect(ComboBoxEquation, &QComboBox::activated, this, &TForm1::ComboBoxEquationChange);
  // textEdited reports only the user's typing, not text set by code, so the setEditText call in
  // EquationTextEdited does not start the handler again.
  connect(ComboBoxEquation->lineEdit(), &QLineEdit::textEdited, this,
          &TForm1::EquationTextEdited);
  // A change of choice toggles two buttons, the released one and the new one; the test lets the
  // handler run once, for the new one. The group checked item 0 in its constructor, before this
  // connection, so that first check runs no handler.
  connect(RadioGroupHou->Buttons(), &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) RadioGroupHouClick();
  });
  handlers_.OnLeaving(EditN, [this] { EditNExit(); });
  // The three coordinate boxes share one exit handler, which passes on only the start point; the
  // end x is read when ButtonGo is clicked. EditM has no exit handler, as its text is read at each
  // click that needs it.
  for (QLineEdit* edit : {EditXA, EditYA, EditXB}) {
    handlers_.OnLeaving(edit, [this] { EditXAExit(); });
  }
}

void TForm1::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window. Together with centred_ this places the window once, so hiding and showing it later
  // leaves it where the user put it.
  if (!centred_ && !event->spontaneous()) {
    centred_ = true;
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
      move(StartPosition(primary->virtualSize()));
    }
  }
  QWidget::showEvent(event);
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) FollowLocaleDecimalSeparator();
  QWidget::changeEvent(event);
}

// Writes back what the action changed, in the order the handler did it.
void TForm1::Show(const Outcome& outcome) {
  // An unset field means the action did not touch that control, which then keeps its text or
  // state. Setting texts here emits no textEdited and moves no focus, so writing back starts no
  // further handler.
  if (outcome.edit_n) EditN->setText(FromUtf8(*outcome.edit_n));
  if (outcome.edit_yb) EditYB->setText(FromUtf8(*outcome.edit_yb));
  if (outcome.caption) LabelCurve->setText(FromUtf8(*outcome.caption));
  if (outcome.picture) Image->update();
  if (outcome.listing) WriteTable(*Memo, *this, *outcome.listing);
  if (const std::optional<Buttons>& buttons = outcome.buttons) {
    ButtonGo->setEnabled(buttons->go);
    ButtonWrite->setEnabled(buttons->write);
    ButtonGraph->setEnabled(buttons->graph);
  }
  // Runs after each outcome, even one with no field set.
  results_->Update();
}

// Typing selects an item only when the text is exactly that item's; otherwise none is chosen.
void TForm1::EquationTextEdited() {
  QLineEdit* field = ComboBoxEquation->lineEdit();
  // Text and cursor are saved first because setCurrentIndex overwrites the field. If item 2 is
  // chosen and the user deletes its last character, the lookup gives -1, setCurrentIndex(-1)
  // empties the field, and the next two lines restore the shortened text and the cursor. When the
  // index stays the same, the field is left alone.
  const QString text = field->text();
  const int cursor = field->cursorPosition();
  const int index = EquationIndexOfText(ToUtf8(text));
  if (index != ComboBoxEquation->currentIndex()) {
    const QSignalBlocker blocker(ComboBoxEquation);
    ComboBoxEquation->setCurrentIndex(index);
    ComboBoxEquation->setEditText(text);
    field->setCursorPosition(cursor);
  }
  // Called for each edit, also when the index has not changed, and after the blocker is gone.
  ComboBoxEquationChange();
}

void TForm1::ButtonCloseClick() { close(); }

void TForm1::FormCreate() {
  // The session starts with the N already standing in EditN, so the box must have its start text
  // by now.
  handlers_.Run([this] { return sheet_.FormCreate(TextOf(EditN)); });
}

void TForm1::ComboBoxEquationChange() {
  handlers_.Run([this] {
    // The index is -1 when the field's text is not exactly an item's, so the sheet has to accept
    // "none chosen" here.
    return sheet_.ComboBoxEquationChange(ComboBoxEquation->currentIndex(), TextOf(EditXA),
                                         TextOf(EditYA));
  });
}

void TForm1::EditXAExit() {
  handlers_.Run([this] { return sheet_.EditXAExit(TextOf(EditXA), TextOf(EditYA)); });
}

void TForm1::EditNExit() {
  handlers_.Run([this] { return sheet_.EditNExit(TextOf(EditN)); });
}

void TForm1::ButtonGoClick() {
  // N is not among the arguments: the sheet has it from FormCreate or from the last EditNExit,
  // which runs when the focus leaves EditN. The coordinates are read afresh, whatever the exit
  // handlers passed on before.
  handlers_.Run([this] {
    const std::string xa = TextOf(EditXA);
    const std::string ya = TextOf(EditYA);
    const std::string xb = TextOf(EditXB);
    return sheet_.ButtonGoClick({xa, ya, xb}, TextOf(EditM));
  });
}

void TForm1::ButtonWriteClick() {
  handlers_.Run([this] { return sheet_.ButtonWriteClick(TextOf(EditM)); });
}

void TForm1::ButtonGraphClick() {
  // Takes nothing from the controls; the sheet draws from what earlier handlers left in it,
  // including the method chosen through RadioGroupHouClick.
  handlers_.Run([this] { return sheet_.ButtonGraphClick(); });
}

void TForm1::RadioGroupHouClick() {
  // The group has already recorded the new button when its checked toggle arrives, so ItemIndex()
  // gives the new choice, not the old one.
  handlers_.Run([this] { return sheet_.RadioGroupHouClick(RadioGroupHou->ItemIndex()); });
}

}  // namespace odestep
