#pragma once

// The tools a reader of a PDF file has (poppler-utils, qpdf; make deps installs them), run on a
// file the program wrote.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace odestep {

struct ToolRun {
  bool succeeded = false;  // ran, and ended with status 0
  QByteArray out;
  QByteArray err;
};

inline ToolRun RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  const bool finished = process.waitForFinished(60000);
  ToolRun run{finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
              process.readAllStandardOutput(), process.readAllStandardError()};
  if (!finished) run.err = program.toUtf8() + " did not run (make deps installs it)";
  return run;
}

// pdftotext's text of the file, with its `options`.
inline ToolRun PdfText(const QString& path, const QStringList& options = {}) {
  return RunTool(QStringLiteral("pdftotext"), options + QStringList{path, QStringLiteral("-")});
}

}  // namespace odestep
