/*
 * Saves one file at a path the user picks. The path is asked for first, so cancelling ends the
 * work before any bytes are made; a failure to make the bytes and a failure to write them then
 * meet in one error box.
 */
#include "window/save_file.h"

#include <QFileDialog>
#include <exception>

#include "qt/text.h"
#include "qt/whole_file.h"

namespace odestep {

QString ChooseSavePathInDialog(QWidget* parent, const QString& title,
                               const QString& suggested_name, const QString& filter) {
  return QFileDialog::getSaveFileName(parent, title, suggested_name, filter);
}

void SaveThroughDialog(QWidget* parent, const SaveDialogs& dialogs, const SaveRequest& request) {
  const QString path =
      dialogs.choose_path(parent, request.title, request.suggested_name, request.filter);
  if (path.isEmpty()) return;
  // Stays empty on success; any text in it leads to the box.
  QString reason;
  try {
    reason = WriteWholeFile(path, request.bytes());
  } catch (const std::exception& failure) {
    reason = FromUtf8(failure.what());  // what could not be made: nothing is written
  }
  if (reason.isEmpty()) return;
  const std::string message = ToUtf8(QStringLiteral(u"'%1' に保存できません: %2").arg(path, reason));
  dialogs.present_box(parent, BoxKind::Error, FromUtf8(ErrorBoxText(message)));
}

}  // namespace odestep
