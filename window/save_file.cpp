#include "window/save_file.h"

#include <QFileDialog>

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
  const QString reason = WriteWholeFile(path, request.bytes());
  if (reason.isEmpty()) return;
  const std::string message = ToUtf8(QStringLiteral(u"'%1' に保存できません: %2").arg(path, reason));
  dialogs.present_box(parent, BoxKind::Error, FromUtf8(ErrorBoxText(message)));
}

}  // namespace odestep
