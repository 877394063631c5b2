#pragma once

#include <cstdint>
#include <vector>

#include "console/line_mode_reader.h"
#include "console/roots_line.h"
#include "solver/listing.h"

namespace quelbrin {

// The `--roots` mode: each line is one equation within the window's limits
// (RootsLine), answered by its roots in listing order as the search finds
// them (FindRationalRoots), their texts (RootText) separated by single
// blanks, or by an empty line when it has none.
class RootsReader final : public LineModeReader {
 public:
  using LineModeReader::LineModeReader;

  void BeginSource(std::string_view name, bool typed) override;
  void Take(Token& token) override;
  void EndLine(std::uint64_t line) override;

 private:
  bool LineHasNumbers() override { return line_.End() != RootsLine::Verdict::kBlank; }
  // The output line of the `line`-th line, if it holds a number.
  void WriteAnswer(std::uint64_t line);

  // Begun anew at each line's end and at each source's start, which also
  // follows a line that a failed read broke off.
  RootsLine line_;
  // Kept from line to line, so that its storage is reused: the search's
  // filling FindRationalRoots replaces what it held.
  std::vector<Fraction> roots_;
};

}  // namespace quelbrin
