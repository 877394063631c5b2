/*
 * Feeds each line's tokens into a RootsLine and, at the line's end, writes its rational roots or
 * its refusal before beginning the line anew; BeginSource, Take and EndLine must come in that
 * order for each line.
 */
#include "console/roots_reader.h"

#include <cstddef>
#include <span>
#include <vector>

#include "solver/root_search.h"

namespace quelbrin {

void RootsReader::BeginSource(std::string_view name, bool typed) {
  LineModeReader::BeginSource(name, typed);
  // Also drops a line that a failed read left unfinished in the source before.
  line_.Begin();
}

void RootsReader::Take(Token& token) {
  if (token.cut) ReplaceCutToken(token, name_, messages_);
  line_.Take(token.text, token.column, token.end_column);
}

void RootsReader::EndLine(std::uint64_t line) {
  WriteAnswer(line);
  line_.Begin();
}

void RootsReader::WriteAnswer(std::uint64_t line) {
  switch (line_.End()) {
    case RootsLine::Verdict::kBlank:
      // A blank line writes nothing and is not counted by LineWritten.
      return;
    case RootsLine::Verdict::kEquation: {
      const Equation& equation = line_.equation();
      // Degree 2 gives a span of three coefficients; roots_ is refilled, not appended to.
      FindRationalRoots(
          std::span(equation.Coefficients.data(), static_cast<std::size_t>(equation.Degree) + 1),
          roots_);
      for (std::size_t i = 0; i < roots_.size(); ++i) {
        if (i > 0) out_.Write(" ");
        out_.Write(RootText(roots_[i]));
      }
      // A line without roots still gets its line feed, as an empty output line.
      out_.Write("\n");
      break;
    }
    case RootsLine::Verdict::kRefused:
      WriteRefusedLine(line, line_.refusal());
      break;
  }
  LineWritten();
}

}  // namespace quelbrin
