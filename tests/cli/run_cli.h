#pragma once

// The command line run in the test's own process, as the shell would pass the arguments.

#include <gtest/gtest.h>

#include <QByteArrayList>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace odestep {

struct Ran {
  int status = 0;
  std::string out;
  std::string err;
};

inline Ran RunCli(const std::vector<std::string>& arguments) {
  QByteArrayList bytes = {"odestep"};
  for (const std::string& argument : arguments) bytes << QByteArray::fromStdString(argument);
  std::ostringstream out;
  std::ostringstream err;
  const std::optional<int> status = cli::Run(bytes, out, err);
  EXPECT_TRUE(status);
  return {status.value_or(-1), out.str(), err.str()};
}

}  // namespace odestep
