#pragma once

// Saving what the program shows into files the user chooses: each file is written whole or not
// at all, and a failure reaches the user as the error box with the system's reason.

#include <QByteArray>
#include <QString>
#include <functional>

#include "window/message_boxes.h"

class QWidget;

namespace odestep {

// The save dialog's filters of the kinds the windows write.
inline QString CsvFilter() { return QStringLiteral(u"CSV (*.csv)"); }
inline QString PngFilter() { return QStringLiteral(u"PNG 画像 (*.png)"); }

// Asks where to save; an empty text when the user cancels. Tests replace it to answer at once.
using SavePathChooser = std::function<QString(QWidget* parent, const QString& title,
                                              const QString& suggested_name,
                                              const QString& filter)>;

// The platform's save dialog.
QString ChooseSavePathInDialog(QWidget* parent, const QString& title,
                               const QString& suggested_name, const QString& filter);

// What a save needs from the window that offers it.
struct SaveDialogs {
  SavePathChooser choose_path = ChooseSavePathInDialog;
  BoxPresenter present_box = ShowMessageBox;
};

// One file of one kind: where to ask, what to suggest and what it holds.
struct SaveRequest {
  QString title;           // the dialog's title
  QString suggested_name;  // in the dialog at first
  QString filter;          // "CSV (*.csv)"
  std::function<QByteArray()> bytes;
};

// Asks for the path, writes the file, and shows the error box if that fails or if its bytes
// cannot be made (an exception from `bytes`, whose message the box gives).
void SaveThroughDialog(QWidget* parent, const SaveDialogs& dialogs, const SaveRequest& request);

}  // namespace odestep
