/*
 * Titles a modal message box after the running executable and blocks until the user closes it.
 */
#include "window/message_boxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace odestep {

QString ApplicationTitle(const QString& program_path) {
  QString name = QFileInfo(program_path).fileName();
  // Cuts at the first dot, so "a.b.exe" gives "a" and a name that begins with a dot gives an empty
  // title.
  if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) name.truncate(dot);
  return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle() { return ApplicationTitle(QCoreApplication::applicationFilePath()); }

void ShowMessageBox(QWidget* parent, BoxKind kind, const QString& text) {
  const bool error = kind == BoxKind::Error;
  QMessageBox box(error ? QMessageBox::Critical : QMessageBox::NoIcon, ApplicationTitle(),
                  text, QMessageBox::Ok, parent);
  // Without this Qt guesses the format, and text that looks like HTML would be rendered.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
}

}  // namespace odestep
