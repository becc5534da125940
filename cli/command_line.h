#pragma once

// odestep on the command line: help, version, and one session of the worksheet run without a
// display, printing what the window would show.

#include <optional>
#include <ostream>
#include <QStringList>

namespace odestep::cli {

// Exit statuses besides 0.
inline constexpr int kFaultStatus = 1;    // the error box's message went to standard error
inline constexpr int kRefusalStatus = 2;  // the plain box's message went to standard error
inline constexpr int kUsageStatus = 64;   // the arguments themselves are wrong

// Runs what the arguments (program name first) ask for and returns the exit status, or nothing
// when they ask for the window.
std::optional<int> Run(const QStringList& arguments, std::ostream& out, std::ostream& err);

}  // namespace odestep::cli
