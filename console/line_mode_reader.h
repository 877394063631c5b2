#pragma once

#include <cstdint>
#include <string_view>

#include "console/buffered_output.h"
#include "console/console_messages.h"
#include "console/mode_reader.h"
#include "console/roots_line.h"

namespace quelbrin {

// What both line modes share: each line that holds a number is one equation
// and gets one output line, its answer or kRefusedLine; each refusal is said
// on standard error with its place, and rings the bell of a typed source.
class LineModeReader : public ModeReader {
 public:
  // `terminal` is the descriptor that the user types at, -1 for none.
  LineModeReader(BufferedOutput& out, Messages& messages, bool line_buffered, int terminal)
      : out_(out), messages_(messages), line_buffered_(line_buffered), terminal_(terminal) {}

  void BeginSource(std::string_view name, bool typed) override;
  // An unfinished line that holds a number is answered kRefusedLine; the
  // failed read is the message.
  void BreakLine() override;
  bool Finish() override;

 protected:
  // Whether the line being read holds a number.
  virtual bool LineHasNumbers() = 0;
  // Writes kRefusedLine for the `line`-th line and says why.
  void WriteRefusedLine(std::uint64_t line, const RootsLine::Refusal& refusal);
  // After each line's output.
  void LineWritten() {
    if (line_buffered_) out_.Flush();
  }

  BufferedOutput& out_;
  Messages& messages_;
  // The source's name and whether it is typed, set by BeginSource.
  std::string_view name_;

 private:
  const bool line_buffered_;
  const int terminal_;
  bool typed_ = false;
  // The session's count, which Finish reports.
  Count refused_lines_;
};

}  // namespace quelbrin
