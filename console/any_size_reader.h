#pragma once

#include <cstdint>
#include <string_view>

#include "console/any_size_line.h"
#include "console/line_mode_reader.h"

namespace quelbrin {

// The `--roots --any-size` mode: each line is one equation of any size
// (AnySizeLine), its tokens kept whole, answered by the lifted search's roots
// (FindRationalRootsLifted) in the same format and order as RootsReader's.
//
// Memory that a line needs grows with its numbers and its search, so running
// out of it refuses the line with kOutOfMemoryMessage, at the token being
// read or taken or at the line's first number for its search, and the input
// goes on; what FLINT or GMP fail to allocate ends the process, after the
// answers before it (InstallLibraryAllocators).
class AnySizeReader final : public LineModeReader {
 public:
  using LineModeReader::LineModeReader;

  void BeginSource(std::string_view name, bool typed) override;
  TokenReader::Item Next(TokenReader& tokens, Token& token) override;
  void Take(Token& token) override;
  void EndLine(std::uint64_t line) override;

 private:
  bool LineHasNumbers() override { return line_.End() != AnySizeLine::Verdict::kBlank; }
  // The output line of the `line`-th line, if it holds a number.
  void WriteAnswer(std::uint64_t line);
  // Runs `step`; if it runs out of memory, refuses the line at `column` as
  // it stands then and returns false.
  template <typename Step>
  bool WithinMemory(const std::uint64_t& column, Step&& step);

  // Begun anew at each line's end and at each source's start, which also
  // follows a line that a failed read broke off.
  AnySizeLine line_;
  // A line has ended since the last token was read.
  bool line_ended_ = false;
};

}  // namespace quelbrin
