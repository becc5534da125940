#pragma once

#include <QAction>
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/handout.h"
#include "window/analysis_window.h"
#include "window/save_file.h"
#include "window/stability_window.h"
#include "window/step_size_window.h"
#include "window/step_work_window.h"

class QMenu;
class QPlainTextEdit;

namespace odestep {

class ImageControl;
class SessionCore;

// What a window offers beyond its controls, on the context menus of the memo and of the image
// area and by Ctrl+E: saving the listing, the table's CSV and the picture, copying the picture,
// the handout for print (both menus), the analysis window and the step work of the row under
// the pointer. The entries are usable
// only when there is something to save or analyse. The main window's menus end with 「自分の式…」
// (Ctrl+K); that window's own menus offer the rest for its worksheet.
class ResultMenus : public QObject {
  Q_OBJECT

 public:
  // Which window the menus serve: the main one's end with 「自分の式…」.
  enum class Window { kMain, kOwnEquation };

  // The embedded pairs' runs of what the window shows, for 刻み幅; 「自分の式」 alone has them.
  using PairRunsShown = std::function<const std::vector<PairRun>&()>;

  ResultMenus(QWidget& window, QPlainTextEdit& memo, ImageControl& image,
              const SessionCore& sheet, Window which, PairRunsShown pair_runs = {});

  SaveDialogs& Dialogs() { return dialogs_; }
  // Enables each entry by what the worksheet now holds.
  void Update();

  // The menus as they pop up: the memo's after Qt's own entries (`position` in the memo's
  // viewport). The caller owns them.
  QMenu* MemoMenu(const QPoint& position);
  QMenu* ImageMenu(const QPoint& position = QPoint());

  // Null until the analysis is first opened.
  AnalysisWindow* Analysis() const { return analysis_window_; }
  // Opens the step work of the last calculation at `row` (0 … N − 1); null until first opened.
  void OpenStepWork(int32_t row);
  StepWorkWindow* StepWork() const { return step_work_window_; }

  QAction* SaveListing;
  QAction* SaveCsv;
  QAction* SaveImage;
  QAction* CopyImage;
  // The session as an A4 PDF (analysis/handout.h), in both menus.
  QAction* SaveHandout;
  QAction* OpenAnalysis;
  // Each opens the step work at the row its menu was popped up over (the action's data).
  QAction* StepWorkAtPoint;
  QAction* StepWorkAtLine;
  // Opens the window 「自分の式」 (Ctrl+K); always usable, the window connects it. Null in the
  // menus of that window.
  QAction* OpenOwnEquation = nullptr;
  // Opens 安定領域 (Ctrl+L) over the last calculation: in the menus of 「自分の式」 alone.
  QAction* OpenStability = nullptr;
  // Null until first opened.
  StabilityWindow* Stability() const { return stability_window_; }
  // Opens 刻み幅 (Ctrl+H) over the embedded pairs of the last calculation: in the menus of
  // 「自分の式」 alone, usable while one of its methods is a pair.
  QAction* OpenStepSizes = nullptr;
  // Null until first opened.
  StepSizeWindow* StepSizes() const { return step_size_window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SaveListingClick();
  void SaveCsvClick();
  void SaveImageClick();
  void CopyImageClick();
  // The handout with `parts`, saved through a dialog over `parent`.
  void SaveHandoutWith(QWidget* parent, const analysis::HandoutParts& parts);
  void OpenAnalysisClick();
  void OpenStabilityClick();
  void OpenStepSizesClick();
  // Both menus end with the side windows of 「自分の式」, where there are.
  void AddSideWindows(QMenu& menu);

  QWidget& window_;
  QPlainTextEdit& memo_;
  ImageControl& image_;
  const SessionCore& sheet_;
  SaveDialogs dialogs_;
  AnalysisWindow* analysis_window_ = nullptr;  // the window owns it
  StepWorkWindow* step_work_window_ = nullptr;  // likewise
  StabilityWindow* stability_window_ = nullptr;  // likewise
  StepSizeWindow* step_size_window_ = nullptr;  // likewise
  PairRunsShown pair_runs_;
};

}  // namespace odestep
