#include "window/save_file.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImageWriter>
#include <QSaveFile>

#include "window/qt_text.h"

namespace odestep {

QString ChooseSavePathInDialog(QWidget* parent, const QString& title,
                               const QString& suggested_name, const QString& filter) {
  return QFileDialog::getSaveFileName(parent, title, suggested_name, filter);
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  if (file.write(bytes) != bytes.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return reason;
  }
  if (!file.commit()) return file.errorString();
  return QString();
}

QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.write(image);
  return bytes;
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
