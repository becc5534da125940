#pragma once

// The one way the program writes a file: whole or not at all.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <utility>
#include <vector>

namespace odestep {

// Replaces the file named `file_name` (the file system's bytes, as the shell passed them, whatever
// their encoding) with `bytes` through a temporary file beside it, so that it holds either its
// old content or all of the new, and no temporary file stays behind. A symbolic link is followed;
// an existing file keeps its permissions, a new one gets 0666 less the umask; anything but a
// plain file (a device, a pipe) is refused. Returns the reason on failure (the system's, where
// it has one), else an empty text.
QString WriteWholeFile(const QByteArray& file_name, const QByteArray& bytes);

// Which of several files could not be written (its index, -1 when all were), and why.
struct WholeFileFailure {
  int file = -1;
  QString reason;
};

// The same for several files at once (each name with its bytes): every file is written beside
// its target first, and only when all are written does each take its name, so that a failure
// leaves every target as it was (unless renaming itself fails part-way, which the checks before
// make all but impossible).
WholeFileFailure WriteWholeFiles(const std::vector<std::pair<QByteArray, QByteArray>>& files);

// The same for a name that Qt holds, such as a file dialog's.
inline QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
  return WriteWholeFile(QFile::encodeName(path), bytes);
}

}  // namespace odestep
