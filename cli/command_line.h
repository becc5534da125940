#pragma once

// odestep on the command line: help, version, and one session of the worksheet run without a
// display, printing what the window would show.

#include <QByteArrayList>
#include <QFile>
#include <QStringList>
#include <optional>
#include <ostream>
#include <string_view>

namespace odestep::cli {

// Exit statuses besides 0.
inline constexpr int kFaultStatus = 1;    // a fault, or something could not be written
inline constexpr int kRefusalStatus = 2;  // the plain box's message went to standard error
inline constexpr int kUsageStatus = 64;   // the arguments themselves are wrong

// What the arguments ask of the window, when they ask for it.
struct WindowChoices {
  int scale = 0;  // 1 … 4 from --scale, else from ODESTEP_SCALE; 0 when neither is given
};

// Runs what the arguments (program name first, each as the shell passed it) ask for and returns
// the exit status, or nothing when they ask for the window; then `window`, if given, receives
// its choices. A file is written only once the whole session has succeeded; `out` receives
// nothing after a failure.
std::optional<int> Run(const QByteArrayList& arguments, std::ostream& out, std::ostream& err,
                       WindowChoices* window = nullptr);

// The same for arguments that Qt holds as texts.
inline std::optional<int> Run(const QStringList& arguments, std::ostream& out, std::ostream& err,
                              WindowChoices* window = nullptr) {
  QByteArrayList bytes;
  for (const QString& argument : arguments) bytes << QFile::encodeName(argument);
  return Run(bytes, out, err, window);
}

// The last step before exit: writes `text` whole to the descriptor `fd` (standard output) and
// closes it, as coreutils' close_stdout does. Returns `status`, or kFaultStatus after saying on
// `err` that standard output could not be written and why (a full disk, a closed descriptor,
// a reader that went away while SIGPIPE is ignored).
int FinishOutput(int status, std::string_view text, int fd, std::ostream& err);

}  // namespace odestep::cli
