#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "console/buffered_output.h"

namespace quelbrin {

// A count that stops at its largest value instead of wrapping, so that no
// number of refusals can make it read as none.
class Count {
 public:
  void Add() {
    if (value_ != std::numeric_limits<std::uint64_t>::max()) ++value_;
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0;
};

// Lines on standard error, "quelbrin-cli: " and the text, each after
// everything that was written to standard output before it. They are
// gathered as the output is and written out after it, so that a refusal per
// line costs no write of its own; when standard error is the same file as
// standard output (one terminal, or 2>&1) they go into the output itself and
// keep their place among its lines.
class Messages {
 public:
  // With `immediate`, each message is written at once.
  Messages(BufferedOutput& out, int err, bool immediate);
  void Say(std::string_view text);
  // Writes out the output, then the messages.
  void Flush();
  // As Flush, the whole lines only and without allocating; then says at
  // once "FILE:LINE: out of memory", or "out of memory" when `file` is
  // empty: for a process about to end for want of memory.
  void SayOutOfMemory(std::string_view file, std::uint64_t line) noexcept;

 private:
  BufferedOutput& out_;
  const bool merged_;
  const bool immediate_;
  BufferedOutput err_;
};

// "FILE:LINE:COLUMN: ", the place that starts a message about what the input
// holds there.
std::string Place(std::string_view file, std::uint64_t line, std::uint64_t column);

// "WHAT: " and the system's text for the errno `error`, for a file, or
// standard output, that could not be read or written.
std::string SystemError(std::string_view what, int error);

// For a token that ends a line the terminal may have cut short
// (Token::cut). Lives as long as the process.
const std::string& CutLineMessage();

// The reasons for a failed exit status, said once the input has ended.
inline constexpr std::string_view kIncompleteEquationMessage =
    "the input ended before the last equation was complete";
std::string RefusedSubmissionsMessage(std::uint64_t count);
std::string RefusedLinesMessage(std::uint64_t count);

}  // namespace quelbrin
