#pragma once

// What the harnesses that run whole console sessions share: their check, a
// session run in memory and read back line by line, and the model's split of
// a line into numbers.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_session.h"
#include "tests/fuzz/reference_number.h"
#include "tests/support/console_run.h"

namespace quelbrin::fuzz {

// A failed check ends the run as a finding.
inline void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// The bytes that separate the console's tokens.
inline bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Whether a line mode skips `line`: it holds nothing but separators.
inline bool IsBlank(std::string_view line) {
  for (char c : line) {
    if (!IsSeparator(c)) return false;
  }
  return true;
}

// The input as the console reads it, without the UTF-8 byte-order mark that it
// may start with.
inline std::string_view WithoutByteOrderMark(std::string_view input) {
  if (input.starts_with("\xEF\xBB\xBF")) input.remove_prefix(3);
  return input;
}

// The lines of `text`, every one of which must be ended.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  Require(start == text.size());
  return lines;
}

// What a console session wrote, line by line.
struct SessionLines {
  std::vector<std::string> answers;   // standard output
  std::vector<std::string> messages;  // standard error
  int status = -1;
};

// Runs a console session with `options` on `input`, all in memory.
inline SessionLines RunInMemory(std::string_view input, const ConsoleOptions& options) {
  const SessionResult run = RunSession(input, options);
  return {Lines(run.out), Lines(run.err), run.status};
}

// A line's numbers after Trim, as a naive model splits them.
inline std::vector<std::string_view> Numbers(std::string_view line) {
  std::vector<std::string_view> numbers;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && !IsSeparator(line[i])) continue;
    const std::string_view text = ReferenceTrim(line.substr(start, i - start));
    if (!text.empty()) numbers.push_back(text);
    start = i + 1;
  }
  return numbers;
}

}  // namespace quelbrin::fuzz
