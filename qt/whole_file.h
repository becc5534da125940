#pragma once

// The one way the program writes a file: whole or not at all.

#include <QByteArray>
#include <QString>

namespace odestep {

// Replaces the file at `path` with `bytes` through a temporary file beside it, so that it holds
// either its old content or all of the new, and no temporary file stays behind. Returns the
// system's reason on failure, else an empty text.
QString WriteWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace odestep
