#pragma once

// A row of the line mode's tables: the input, the whole standard output and
// the messages on standard error that it must give; and the check of a row,
// the same in both line modes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/console_run.h"

namespace quelbrin {

struct LineCase {
  const char* name;
  std::string input;
  std::string out;
  // The messages, each without "quelbrin-cli: " and its line feed.
  std::vector<std::string> messages;
};

inline void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Standard error as the console writes `messages`, one line each.
inline std::string Messages(const std::vector<std::string>& messages) {
  std::string text;
  for (const std::string& message : messages) text += "quelbrin-cli: " + message + "\n";
  return text;
}

// A session in `mode` on the row's input gives the row's output and messages,
// and the status 1 exactly when a line was refused.
inline void ExpectLines(const LineCase& c, const ConsoleOptions& mode) {
  const SessionResult run = RunSession(c.input, mode);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, Messages(c.messages));
  EXPECT_EQ(run.status, c.messages.empty() ? 0 : 1);
}

}  // namespace quelbrin
