/*
 * Builds a window's extra menu entries and shortcuts and carries out what they offer: saving
 * through dialogs, copying to the clipboard and opening side windows. The constructor makes and
 * connects the actions; Update, to be called after the worksheet changes, decides which are usable
 * and redraws the side windows that are visible. The popup builders store the row under the
 * pointer in the step work actions, and OpenStepWork receives it when one is triggered. Side
 * windows are made on first opening, then kept and filled again from the worksheet or from
 * pair_runs_.
 */
#include "window/result_menus.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <algorithm>
#include <memory>
#include <string>

#include "analysis/handout.h"
#include "analysis/step_work.h"
#include "display/png_file.h"
#include "qt/bitmap_image.h"
#include "qt/print_pdf.h"
#include "qt/text.h"
#include "session/handout_texts.h"
#include "session/own_worksheet.h"
#include "session/session_core.h"
#include "session/stiffness.h"
#include "session/system_views.h"
#include "window/image_control.h"

namespace odestep {
namespace {

// Entries start disabled, so none can be triggered before Update has found a result for it.
// `parent` owns the action, which therefore outlives the menus it is put in.
QAction* MakeAction(QObject* parent, const QString& text) {
  auto* action = new QAction(text, parent);
  action->setEnabled(false);
  return action;
}

// A side window shown over the others and given the keyboard.
void BringUp(QWidget& window) {
  window.show();
  // show() does nothing for a window that is already visible behind another, so raising and
  // activating are steps of their own.
  window.raise();
  window.activateWindow();
}

}  // namespace

// The window's line edits must exist before this runs, because findChildren sees only the children
// made so far. own_ is set for kOwnEquation alone, and is null even there if the sheet is not an
// OwnWorksheet; the system branches below rest on it.
ResultMenus::ResultMenus(QWidget& window, QPlainTextEdit& memo, ImageControl& image,
                         const SessionCore& sheet, Window which, PairRunsShown pair_runs)
    : QObject(&window),
      window_(window),
      memo_(memo),
      image_(image),
      sheet_(sheet),
      own_(which == Window::kOwnEquation ? dynamic_cast<const OwnWorksheet*>(&sheet) : nullptr),
      pair_runs_(std::move(pair_runs)) {
  SaveListing = MakeAction(this, QStringLiteral(u"一覧を保存…"));
  SaveCsv = MakeAction(this, QStringLiteral(u"CSV で保存…"));
  SaveImage = MakeAction(this, QStringLiteral(u"画像を保存…"));
  CopyImage = MakeAction(this, QStringLiteral(u"画像をコピー"));
  SaveHandout = MakeAction(this, FromUtf8(kHandoutTexts.pdf_entry));
  OpenAnalysis = MakeAction(this, QStringLiteral(u"誤差と収束…"));
  OpenAnalysis->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  StepWorkAtPoint = MakeAction(this, QStringLiteral(u"この点の内訳"));
  StepWorkAtLine = MakeAction(this, QStringLiteral(u"この行の内訳"));
  // A context menu exists only while it is popped up, so the shortcut needs the action on the
  // window itself.
  window.addAction(OpenAnalysis);  // Ctrl+E anywhere in the window
  // Text boxes take Ctrl+E as the end of the line and Ctrl+K as deleting to it where the
  // platform binds them so (X11); while an entry is usable, the window's shortcut comes first.
  for (QLineEdit* edit : window.findChildren<QLineEdit*>()) edit->installEventFilter(this);
  memo.installEventFilter(this);

  connect(SaveListing, &QAction::triggered, this, &ResultMenus::SaveListingClick);
  connect(SaveCsv, &QAction::triggered, this, &ResultMenus::SaveCsvClick);
  connect(SaveImage, &QAction::triggered, this, &ResultMenus::SaveImageClick);
  connect(CopyImage, &QAction::triggered, this, &ResultMenus::CopyImageClick);
  connect(SaveHandout, &QAction::triggered, this, [this] { SaveHandoutWith(&window_, {}); });
  connect(OpenAnalysis, &QAction::triggered, this, &ResultMenus::OpenAnalysisClick);
  // One handler serves both actions. The row is read from the action's data at the moment of the
  // trigger, so the popup must have stored it by then; unset data would read as 0, the first row.
  for (QAction* action : {StepWorkAtPoint, StepWorkAtLine}) {
    connect(action, &QAction::triggered, this,
            [this, action] { OpenStepWork(action->data().toInt()); });
  }

  memo.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&memo, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    // exec returns once the menu closes, and the unique_ptr then deletes it. The actions belong to
    // this object and remain for the next popup.
    std::unique_ptr<QMenu> menu(MemoMenu(position));
    // A scroll area reports this position in its viewport's coordinates, so the viewport has to
    // map it to the screen.
    menu->exec(memo_.viewport()->mapToGlobal(position));
  });
  image.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&image, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    std::unique_ptr<QMenu> menu(ImageMenu(position));
    menu->exec(image_.mapToGlobal(position));
  });
  if (which == Window::kMain) {
    OpenOwnEquation = MakeAction(this, QStringLiteral(u"自分の式…"));
    OpenOwnEquation->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    // MakeAction leaves entries disabled and Update does not touch this one, so it is enabled here
    // once and for all.
    OpenOwnEquation->setEnabled(true);
    window.addAction(OpenOwnEquation);
  } else {
    OpenStability =
        MakeAction(this, FromUtf8(std::string(kStabilityWindowTexts.title) + "…"));
    OpenStability->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    window.addAction(OpenStability);
    connect(OpenStability, &QAction::triggered, this, &ResultMenus::OpenStabilityClick);
    OpenStepSizes = MakeAction(this, QStringLiteral(u"刻み幅…"));
    OpenStepSizes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    window.addAction(OpenStepSizes);
    connect(OpenStepSizes, &QAction::triggered, this, &ResultMenus::OpenStepSizesClick);
  }
}

// Stops only the ShortcutOverride event, by which a box may claim a key before shortcuts are
// tried. A disabled entry does not match, so with nothing to analyse Ctrl+E is left to the box.
bool ResultMenus::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const QKeyCombination key = static_cast<QKeyEvent*>(event)->keyCombination();
    for (const QAction* action : {OpenAnalysis, OpenOwnEquation, OpenStability, OpenStepSizes}) {
      // Entries that only the other kind of window has are null here. Each of these shortcuts is a
      // single chord, so element 0 is the whole of it.
      if (action && action->isEnabled() && key == action->shortcut()[0]) {
        return true;  // not claimed by the box: the shortcut goes ahead
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

// Hidden side windows are left as they are, since each opener fills its window before bringing it
// up. Comparing inputs avoids a redraw when the calculation is the one already shown.
void ResultMenus::Update() {
  const ResultsAvailable results = sheet_.Results();
  SaveListing->setEnabled(results.listing);
  SaveCsv->setEnabled(results.table);
  SaveImage->setEnabled(results.picture);
  CopyImage->setEnabled(results.picture);
  SaveHandout->setEnabled(results.handout);
  OpenAnalysis->setEnabled(results.analysis || results.system_analysis);
  // An open analysis follows each new calculation.
  if (results.analysis && analysis_window_ && analysis_window_->isVisible() &&
      analysis_window_->Inputs() != sheet_.LastCalculation()) {
    analysis_window_->Show(*analysis::Analyse(sheet_));
  }
  // A window that shows the one equation has no SystemShown(), so it is redrawn for the system;
  // one that already shows an equal system is skipped.
  if (const SystemInputs* system = analysis::SystemCalculation(sheet_);
      system && analysis_window_ && analysis_window_->isVisible() &&
      !(analysis_window_->SystemShown() && *analysis_window_->SystemShown() == *system)) {
    analysis_window_->Show(*analysis::AnalyseSystem(sheet_));
  }
  if (OpenStability) {
    const bool system = SystemCalculated();
    OpenStability->setEnabled(results.analysis || system);
    // An open window follows each new calculation; a system's views change no h·λ, but cost
    // little to draw again.
    if (stability_window_ && stability_window_->isVisible() &&
        (system || (results.analysis && stability_window_->Inputs() != sheet_.LastCalculation()))) {
      ShowStability();
    }
  }
  if (OpenStepSizes) {
    // pair_runs_ is an empty function unless the window passed one, and calling an empty
    // std::function throws, so it is tested first.
    const bool pairs = pair_runs_ && !pair_runs_().empty();
    OpenStepSizes->setEnabled(pairs);
    if (pairs && step_size_window_ && step_size_window_->isVisible() &&
        step_size_window_->Runs() != pair_runs_()) {
      step_size_window_->Show(pair_runs_());
    }
  }
  // A pixel maps back to a row through the frame its picture was drawn in.
  StepWorkAtPoint->setEnabled(results.step_work && results.picture);
  StepWorkAtLine->setEnabled(results.step_work);
  // The row on show is kept but cut to the last one of the new calculation: with row 9 on show and
  // a new n of 5, min(9, 4) opens row 4.
  if (results.step_work && step_work_window_ && step_work_window_->isVisible() &&
      step_work_window_->Inputs() != sheet_.LastCalculation()) {
    OpenStepWork(
        std::min(step_work_window_->RowChooser->value(), sheet_.LastCalculation()->n - 1));
  }
}

QMenu* ResultMenus::MemoMenu(const QPoint& position) {
  QMenu* menu = memo_.createStandardContextMenu(position);
  menu->addSeparator();
  menu->addActions({SaveListing, SaveCsv, SaveHandout});
  menu->addSeparator();
  const int32_t row = analysis::RowOfListingLine(sheet_, memo_.cursorForPosition(position).blockNumber());
  // Set afresh at each popup, as it depends on the line under the pointer. A negative row means
  // the line stands for no step; it is stored too, but the disabled entry cannot pass it on.
  StepWorkAtLine->setData(row);
  StepWorkAtLine->setEnabled(row >= 0);
  menu->addActions({StepWorkAtLine, OpenAnalysis});
  AddSideWindows(*menu);
  if (OpenOwnEquation) {
    menu->addSeparator();
    menu->addAction(OpenOwnEquation);
  }
  return menu;
}

QMenu* ResultMenus::ImageMenu(const QPoint& position) {
  auto* menu = new QMenu(&image_);
  menu->addActions({SaveImage, CopyImage, SaveHandout});
  menu->addSeparator();
  // The row is found from the pixel's horizontal position, which needs both a calculation and its
  // picture. Without them the action keeps its earlier data and is disabled.
  const bool drawn = sheet_.LastCalculation() && sheet_.PictureBitmap() != nullptr;
  if (drawn) StepWorkAtPoint->setData(analysis::RowAtPixel(sheet_, position.x()));
  StepWorkAtPoint->setEnabled(drawn);
  menu->addActions({StepWorkAtPoint, OpenAnalysis});
  AddSideWindows(*menu);
  if (OpenOwnEquation) {
    menu->addSeparator();
    menu->addAction(OpenOwnEquation);
  }
  return menu;
}

// toPlainText puts breaks between lines only, so one more at the end is enough: lines a and b come
// as "a\nb" and are saved as "a\nb\n".
void ResultMenus::SaveListingClick() {
  // A line break ends every line, as on the command line.
  SaveThroughDialog(&window_, dialogs_,
                    {SaveListing->text(), QStringLiteral(u"一覧.txt"),
                     QStringLiteral(u"テキスト (*.txt)"),
                     [this] { return (memo_.toPlainText() + QLatin1Char('\n')).toUtf8(); }});
}

// Update enables the entry only while there is a table; without one, value_or would make an empty
// file and raise no error.
void ResultMenus::SaveCsvClick() {
  SaveThroughDialog(&window_, dialogs_,
                    {SaveCsv->text(), QStringLiteral(u"表.csv"), CsvFilter(),
                     [this] { return BytesOf(sheet_.CalculationCsv().value_or("")); }});
}

// The bitmap is dereferenced unchecked, so this relies on Update having disabled the entry when
// there is no picture.
void ResultMenus::SaveImageClick() {
  SaveThroughDialog(&window_, dialogs_,
                    {SaveImage->text(), QStringLiteral(u"グラフ.png"),
                     PngFilter(),
                     [this] { return BytesOf(PngBytes(*sheet_.PictureBitmap())); }});
}

// `parts` is captured by value because the handout is composed later, after the path has been
// chosen. `parent` is the window the dialogs open over, which may be a side window.
void ResultMenus::SaveHandoutWith(QWidget* parent, const analysis::HandoutParts& parts) {
  SaveThroughDialog(parent, dialogs_,
                    {SaveHandout->text(), FromUtf8(std::string(kHandoutTexts.title) + ".pdf"),
                     QStringLiteral(u"PDF (*.pdf)"),
                     [this, parts] {
                       const std::optional<PrintDocument> handout =
                           analysis::HandoutOf(sheet_, parts);
                       // Throwing from the byte maker keeps a file from being written when there
                       // is no handout, and carries the text that explains why.
                       if (!handout) throw PrintFailure(std::string(kHandoutTexts.no_listing));
                       return PdfBytes(*handout);
                     }});
}

// copy() gives the clipboard pixels of its own, so the sheet may replace its picture afterwards.
void ResultMenus::CopyImageClick() {
  QGuiApplication::clipboard()->setImage(ImageView(*sheet_.PictureBitmap()).copy());
}

void ResultMenus::OpenStepWork(int32_t row) {
  // Without a calculation nothing opens, so callers need not check for one themselves.
  if (!sheet_.LastCalculation()) return;
  if (!step_work_window_) {
    step_work_window_ = new StepWorkWindow(&window_);
    // Connected only when the window is made; connecting at each opening would bring up the dialog
    // several times for one click. The row is read at the click, so the handout follows the
    // chooser and not the row first opened.
    connect(step_work_window_->SaveHandout, &QPushButton::clicked, this, [this] {
      SaveHandoutWith(step_work_window_, {.step_rows = {step_work_window_->RowChooser->value()}});
    });
  }
  step_work_window_->Show(*sheet_.LastCalculation(), sheet_.Listed(), row);
  BringUp(*step_work_window_);
}

// The order matters: own_ is null for the main window, where the answer is then false.
bool ResultMenus::SystemCalculated() const {
  return own_ && own_->SystemOnShow() && own_->Systems().Calculated();
}

// Needs stability_window_ to exist and a calculation to show, both of which its callers check. It
// is kept apart from BringUp so that Update can redraw an open window without taking the keyboard
// from the user.
void ResultMenus::ShowStability() {
  if (SystemCalculated()) {
    const SystemSheet& system = own_->Systems().Sheet();
    stability_window_->Show(own_->SystemHeading(), *system.LastCalculation(), system.Table());
  } else {
    stability_window_->Show(*sheet_.LastCalculation(), sheet_.table());
  }
}

void ResultMenus::OpenStabilityClick() {
  if (!sheet_.LastCalculation() && !SystemCalculated()) return;
  if (!stability_window_) stability_window_ = new StabilityWindow(&window_);
  ShowStability();
  BringUp(*stability_window_);
}

// Both actions are null in the main window's menus, which therefore gain nothing here.
void ResultMenus::AddSideWindows(QMenu& menu) {
  for (QAction* action : {OpenStability, OpenStepSizes}) {
    if (action) menu.addAction(action);
  }
}

void ResultMenus::OpenStepSizesClick() {
  if (!pair_runs_ || pair_runs_().empty()) return;
  if (!step_size_window_) step_size_window_ = new StepSizeWindow(dialogs_, &window_);
  step_size_window_->Show(pair_runs_());
  BringUp(*step_size_window_);
}

// Both analyses are tried before any window is made, so nothing opens when neither has a result.
// If both had one, the single equation's would be shown.
void ResultMenus::OpenAnalysisClick() {
  const std::optional<analysis::Analysis> analysis = analysis::Analyse(sheet_);
  const std::optional<analysis::SystemAnalysis> system = analysis::AnalyseSystem(sheet_);
  if (!analysis && !system) return;
  if (!analysis_window_) {
    analysis_window_ = new AnalysisWindow(dialogs_, &window_);
    connect(analysis_window_->SaveHandout, &QPushButton::clicked, this, [this] {
      SaveHandoutWith(analysis_window_,
                      {.errors = true, .convergence = true, .work_precision = true});
    });
  }
  if (analysis) {
    analysis_window_->Show(*analysis);
  } else {
    analysis_window_->Show(*system);
  }
  BringUp(*analysis_window_);
}

}  // namespace odestep
