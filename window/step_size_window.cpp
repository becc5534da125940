/*
 * Shows how the step size ran for each embedded pair: a picture and count lines for all of them,
 * and a table of the accepted steps of the pair chosen. Show copies the runs into runs_ and
 * rebuilds everything from them; ShowSteps points the table's model at one element of that vector.
 * The model owns no data, so it must be detached before runs_ is replaced or destroyed.
 */
#include "window/step_size_window.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QSignalBlocker>
#include <string>

#include "display/png_file.h"
#include "display/step_size_picture.h"
#include "qt/bitmap_image.h"
#include "qt/fonts.h"
#include "qt/text.h"
#include "text/number_text.h"
#include "window/log_chart.h"
#include "window/window_parts.h"

namespace odestep {

// The accepted steps of one pair, each cell's text formed when the view asks for it: a run
// may hold many thousands of steps.
class PairStepModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Changes the pair between beginResetModel and endResetModel, so views drop their old indexes
  // and ask again for sizes and texts. Null empties the table, as the titles are cleared as well.
  void SetPair(const PairRun* pair) {
    beginResetModel();
    pair_ = pair;
    titles_.clear();
    if (pair_) {
      for (const std::string& title : PairStepTitles(*pair_)) titles_ << FromUtf8(title);
    }
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // A valid parent is a cell, and cells of a table have no children, so the answer for it is 0.
    return parent.isValid() || !pair_ ? 0 : static_cast<int>(pair_->run.steps.size());
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!pair_ || !index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    // The fields of the whole row are formed for every cell asked for, which stays cheap because a
    // view asks only for the cells it needs. The titles set the column count, so each row needs at
    // least as many fields; at() throws otherwise.
    const std::vector<std::string> fields =
        PairStepFields(*pair_, static_cast<size_t>(index.row()));
    return FromUtf8(fields.at(static_cast<size_t>(index.column())));
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return titles_.value(section);
    // Rows are numbered from 0, so the first accepted step is headed 0.
    return FromUtf8(text::Format("%d", {section}));
  }

 private:
  // Points into the window's runs_ and is not owned; any change to that vector may leave it
  // dangling.
  const PairRun* pair_ = nullptr;
  QStringList titles_;
};

namespace {

constexpr int kTableWidth = 520;

}  // namespace

StepSizeWindow::StepSizeWindow(const SaveDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs) {
  SetUpSideWindow(this, "StepSizeWindow", QStringLiteral(u"刻み幅"));

  Heading = MakeNote(this, "Heading", QStringLiteral(u"調べている計算"));
  Heading->setFont(UiFont(Face::kProportionalGothic, kTextPixels + 2, true));
  Picture = new QLabel(this);
  Name(Picture, "Picture", QStringLiteral(u"刻み幅 h と x の図"));
  Picture->setFixedSize(kStepSizeWidth, kStepSizeHeight);
  Counts = new QWidget(this);
  Name(Counts, "Counts", QStringLiteral(u"採用、棄却と f の評価の回数"));
  count_lines_ = new QVBoxLayout(Counts);
  count_lines_->setContentsMargins(0, 0, 0, 0);
  Legend = MakeNote(this, "Legend", QStringLiteral(u"図の読み方"));
  Legend->setText(FromUtf8(kStepSizeLegend));
  Legend->setMaximumWidth(kStepSizeWidth);

  PairChooser = new QComboBox(this);
  Name(PairChooser, "PairChooser", QStringLiteral(u"表にする埋め込み対"));
  model_ = new PairStepModel(this);
  StepTable = new QTableView(this);
  Name(StepTable, "StepTable", QStringLiteral(u"採用した歩の表"));
  StepTable->setModel(model_);
  StepTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StepTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  StepTable->setMinimumWidth(kTableWidth);
  SaveCsv = MakeButton(this, "SaveCsv", QStringLiteral(u"表を CSV で保存…"));
  SaveImage = MakeButton(this, "SaveImage", QStringLiteral(u"図を画像で保存…"));
  CloseButton = MakeButton(this, "CloseButton", QStringLiteral(u"閉じる"));

  auto* left = new QVBoxLayout;
  left->addWidget(Picture);
  left->addWidget(Legend);
  left->addWidget(Counts);
  left->addStretch();
  auto* chooser_row = new QHBoxLayout;
  auto* chooser_label = new QLabel(QStringLiteral(u"採用した歩(&P):"), this);
  // With the buddy set, Alt+P from the label's &P moves the keyboard to the chooser.
  chooser_label->setBuddy(PairChooser);
  chooser_row->addWidget(chooser_label);
  chooser_row->addWidget(PairChooser);
  chooser_row->addStretch();
  auto* right = new QVBoxLayout;
  right->addLayout(chooser_row);
  right->addWidget(StepTable, 1);
  auto* row = new QHBoxLayout;
  row->addLayout(left);
  row->addLayout(right, 1);
  auto* column = new QVBoxLayout(this);
  column->addWidget(Heading);
  column->addLayout(row, 1);
  column->addLayout(ButtonRow({SaveCsv, SaveImage}, CloseButton));

  connect(PairChooser, &QComboBox::currentIndexChanged, this, &StepSizeWindow::ShowSteps);
  connect(SaveCsv, &QPushButton::clicked, this, &StepSizeWindow::SaveCsvClick);
  connect(SaveImage, &QPushButton::clicked, this, &StepSizeWindow::SaveImageClick);
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
}

// Members go before the base class deletes the child widgets, so the model and its view outlive
// runs_ for a moment. Detaching the pair keeps them from reading it then.
StepSizeWindow::~StepSizeWindow() { model_->SetPair(nullptr); }

void StepSizeWindow::Show(const std::vector<PairRun>& runs) {
  // Remembered by name, not by index, since the new runs may hold other pairs or another order.
  const QString chosen = PairChooser->currentText();
  model_->SetPair(nullptr);  // it points into the runs about to be replaced
  runs_ = runs;
  Heading->setText(FromUtf8(StepSizeHeading(runs_)));
  picture_ = DrawStepSizePicture(StepSizeRequestOf(runs_));
  Picture->setPixmap(QPixmap::fromImage(ImageView(picture_).copy()));
  // Taking an item out of the layout leaves its label alive in Counts, so the old labels are
  // deleted here along with their items.
  while (QLayoutItem* item = count_lines_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const PairRun& pair : runs_) {
    count_lines_->addWidget(KeyLine(Counts, MethodOf(pair.id).colour, FromUtf8(PairCountsLine(pair))));
  }
  {
    // clear() and the first addItem each change the current index and would run ShowSteps on a
    // half-filled chooser. The signals are held back and ShowSteps is called once afterwards.
    const QSignalBlocker quiet(PairChooser);
    PairChooser->clear();
    for (const PairRun& pair : runs_) PairChooser->addItem(FromUtf8(MethodOf(pair.id).name));
    // findText gives -1 for a pair that is gone, and max turns that into 0, the first pair. With
    // no runs there is no item to select, and the current index stays -1.
    PairChooser->setCurrentIndex(std::max(0, PairChooser->findText(chosen)));
  }
  ShowSteps(PairChooser->currentIndex());
  SaveImage->setEnabled(!runs_.empty());
}

// Also the slot for the chooser's signal. An index of -1 or past the end empties the table and
// disables the CSV button, so no pointer outside runs_ reaches the model.
void StepSizeWindow::ShowSteps(int index) {
  const bool shown = index >= 0 && static_cast<size_t>(index) < runs_.size();
  model_->SetPair(shown ? &runs_[static_cast<size_t>(index)] : nullptr);
  SaveCsv->setEnabled(shown);
}

void StepSizeWindow::SaveCsvClick() {
  const int index = PairChooser->currentIndex();
  if (index < 0 || static_cast<size_t>(index) >= runs_.size()) return;
  // A copy, handed on to the byte maker, so the file holds the pair chosen at the click even if
  // runs_ is replaced while the dialog is open.
  const PairRun pair = runs_[static_cast<size_t>(index)];
  SaveThroughDialog(this, dialogs_,
                    {SaveCsv->text(),
                     FromUtf8(std::string("刻み幅_") + std::string(MethodOf(pair.id).key) + ".csv"),
                     CsvFilter(), [pair] { return BytesOf(PairStepsCsv(pair)); }});
}

// The picture is encoded only once a path is chosen, from picture_ as it stands then. Show
// disables the button while there are no runs.
void StepSizeWindow::SaveImageClick() {
  SaveThroughDialog(this, dialogs_,
                    {SaveImage->text(), QStringLiteral(u"刻み幅.png"), PngFilter(),
                     [this] { return BytesOf(PngBytes(picture_)); }});
}

}  // namespace odestep
