#pragma once

// A row of the line mode's tables: the input, the whole standard output and
// the messages on standard error that it must give.

#include <ostream>
#include <string>
#include <vector>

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

}  // namespace quelbrin
