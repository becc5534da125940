/*
 * Shows the working of one step of a calculation, with a text pane for each method, for a row
 * picked in a spin box. Show stores a calculation, rebuilds the method boxes if its methods
 * differ, sets the chooser and then calls ShowRow. ShowRow also answers the chooser and the digits
 * check box; it works from the stored inputs and does nothing until Show has run once.
 */
#include "window/step_work_window.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <string>

#include "analysis/analysis_texts.h"
#include "analysis/step_work.h"
#include "fault/fault.h"
#include "session/handout_texts.h"
#include "qt/text.h"
#include "text/number_text.h"
#include "qt/fonts.h"

namespace odestep {
namespace {

constexpr int kTextPixels = 13;
const QString kListedMark = FromUtf8(analysis::kListedRowMark);

void Name(QWidget* widget, const char* name, const QString& spoken_name) {
  widget->setObjectName(QLatin1String(name));
  widget->setAccessibleName(spoken_name);
}

}  // namespace

// The mark is part of the text but not of the value, so the text is rewritten by hand; otherwise a
// newly listed row would stay unmarked until the value changed.
void RowSpinBox::SetListed(const ListedRows& listed) {
  listed_ = listed;
  lineEdit()->setText(textFromValue(value()));
  updateGeometry();
}

// Qt sizes the box by the texts of its bounds, which may lack the mark.
QSize RowSpinBox::sizeHint() const {
  const QSize bounds = QSpinBox::sizeHint();
  return {bounds.width() + fontMetrics().horizontalAdvance(kListedMark), bounds.height()};
}

QString RowSpinBox::textFromValue(int value) const {
  const QString number = FromUtf8(text::Format("%d", {value}));
  return listed_.Shows(value) ? number + kListedMark : number;
}

// Undoes textFromValue: "20（一覧）" loses its mark and reads as 20, as does a bare "20". A Fault from
// the parser becomes an empty result, so it does not escape into Qt, which calls validate and
// valueFromText.
std::optional<int> RowSpinBox::Read(const QString& text) const {
  QString number = text.trimmed();
  if (number.endsWith(kListedMark)) number.chop(kListedMark.size());
  try {
    return text::ReadInteger(ToUtf8(number));
  } catch (const Fault&) {
    return std::nullopt;
  }
}

// Text that does not read as a number keeps the value the box already has.
int RowSpinBox::valueFromText(const QString& text) const { return Read(text).value_or(value()); }

// Unreadable or out-of-range text is Intermediate, not Invalid, because Qt refuses a keystroke
// that makes the text Invalid and a half-deleted mark could then not be edited. With rows 0 to 99,
// "120" can be typed but not accepted.
QValidator::State RowSpinBox::validate(QString& text, int&) const {
  const std::optional<int> row = Read(text);
  return row && *row >= minimum() && *row <= maximum() ? QValidator::Acceptable
                                                       : QValidator::Intermediate;
}

StepWorkWindow::StepWorkWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("StepWorkWindow"));
  setWindowTitle(QStringLiteral(u"一歩の内訳"));
  setAccessibleName(QStringLiteral(u"一歩の内訳"));
  setFont(UiFont(Face::kProportionalGothic, kTextPixels));
  Build();
}

void StepWorkWindow::Build() {
  Heading = new QLabel(this);
  Name(Heading, "Heading", QStringLiteral(u"調べている計算"));
  Heading->setFont(UiFont(Face::kProportionalGothic, kTextPixels + 2, true));
  Heading->setTextFormat(Qt::PlainText);

  auto* row_label = new QLabel(QStringLiteral(u"行 &i:"), this);
  RowChooser = new RowSpinBox(this);
  Name(RowChooser, "RowChooser", QStringLiteral(u"一歩を始める行 i"));
  RowChooser->setAccessibleDescription(QStringLiteral(u"（一覧）はメモの一覧に載っている行です"));
  // Without tracking, valueChanged waits until the entry is finished, so typing 25 does not first
  // work out the step from row 2.
  RowChooser->setKeyboardTracking(false);
  row_label->setBuddy(RowChooser);
  Caption = new QLabel(this);
  Name(Caption, "Caption", QStringLiteral(u"どの行からどの行への一歩か"));
  Caption->setTextFormat(Qt::PlainText);
  RoundTrip = new QCheckBox(QStringLiteral(u"倍精度の値をそのまま（読み戻せる最短の桁数で）"), this);
  Name(RoundTrip, "RoundTrip", RoundTrip->text());

  auto* chooser_row = new QHBoxLayout;
  chooser_row->addWidget(row_label);
  chooser_row->addWidget(RowChooser);
  chooser_row->addWidget(Caption);
  chooser_row->addStretch();
  chooser_row->addWidget(RoundTrip);

  methods_row_ = new QHBoxLayout;
  BuildMethodBoxes(MethodSet());

  SaveHandout = new QPushButton(FromUtf8(kHandoutTexts.pdf_entry), this);
  Name(SaveHandout, "SaveHandout", SaveHandout->text());
  SaveHandout->setAutoDefault(false);
  CloseButton = new QPushButton(QStringLiteral(u"閉じる"), this);
  Name(CloseButton, "CloseButton", CloseButton->text());
  CloseButton->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SaveHandout);
  buttons->addStretch();
  buttons->addWidget(CloseButton);

  auto* column = new QVBoxLayout(this);
  column->addWidget(Heading);
  column->addLayout(chooser_row);
  column->addLayout(methods_row_, 1);
  column->addLayout(buttons);

  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  connect(RowChooser, &QSpinBox::valueChanged, this, &StepWorkWindow::ShowRow);
  connect(RoundTrip, &QCheckBox::toggled, this, &StepWorkWindow::ShowRow);
}

// "EulerBox" and "EulerPane" for the method keyed "euler".
void StepWorkWindow::BuildMethodBoxes(const MethodSet& methods) {
  boxes_for_ = methods;
  // Deleting a box also deletes its pane, which is its child, and takes the box out of the layout.
  // Both lists hold dangling pointers until they are cleared.
  for (QGroupBox* box : MethodBoxes) delete box;
  MethodBoxes.clear();
  MethodPanes.clear();
  for (int method = 0; method < methods.size(); ++method) {
    QString key = QLatin1String(methods.at(method).key.data(),
                                static_cast<qsizetype>(methods.at(method).key.size()));
    // The key must have at least one character.
    key[0] = key[0].toUpper();
    const QString title = FromUtf8(analysis::MethodTitle(methods, method));
    auto* box = new QGroupBox(title, this);
    // The temporary byte array lives until the call ends, which is long enough because Name copies
    // the characters into a QString.
    Name(box, (key + QStringLiteral("Box")).toLatin1().constData(), title);
    auto* pane = new QLabel(box);
    Name(pane, (key + QStringLiteral("Pane")).toLatin1().constData(),
         title + QStringLiteral(u"の一歩の値と式"));
    pane->setTextFormat(Qt::PlainText);
    pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    pane->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* inside = new QVBoxLayout(box);
    inside->addWidget(pane, 1);
    methods_row_->addWidget(box);
    MethodBoxes.push_back(box);
    MethodPanes.push_back(pane);
  }
}

void StepWorkWindow::Show(const CalculationInputs& inputs, const ListedRows& listed,
                          int32_t row) {
  // ShowRow indexes the panes by the methods of the stored inputs, so the boxes have to match them
  // before it runs.
  if (!(boxes_for_ == inputs.methods)) BuildMethodBoxes(inputs.methods);
  inputs_ = inputs;
  Heading->setText(FromUtf8(analysis::Heading(inputs)));
  {
    // The range comes first because setValue clamps to it: n = 100 allows rows 0 to 99. Either
    // call can emit valueChanged and run ShowRow with the chooser half set; with signals blocked,
    // it runs once, below.
    const QSignalBlocker quiet(RowChooser);
    RowChooser->setRange(0, inputs.n - 1);
    RowChooser->setValue(row);
    RowChooser->SetListed(listed);
  }
  ShowRow();
}

void StepWorkWindow::ShowRow() {
  if (!inputs_) return;
  const analysis::StepWork work = analysis::WorkOfStep(*inputs_, RowChooser->value());
  const analysis::Digits digits =
      RoundTrip->isChecked() ? analysis::Digits::kRoundTrip : analysis::Digits::kSeven;
  Caption->setText(FromUtf8(analysis::StepCaption(work)));
  for (int method = 0; method < inputs_->methods.size(); ++method) {
    QStringList lines;
    for (const std::string& line : analysis::MethodLines(work, method, digits)) {
      lines << FromUtf8(line);
    }
    MethodPanes[static_cast<size_t>(method)]->setText(lines.join(QLatin1Char('\n')));
  }
}

}  // namespace odestep
