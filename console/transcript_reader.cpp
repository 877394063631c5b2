#include "console/transcript_reader.h"

namespace quelbrin {

TranscriptReader::TranscriptReader(BufferedOutput& out, Messages& messages, bool line_buffered,
                                   int terminal)
    : out_(out),
      messages_(messages),
      terminal_(terminal),
      window_(out, messages, line_buffered, terminal >= 0),
      dialogue_(window_) {}

void TranscriptReader::BeginSource(std::string_view name, bool typed) {
  name_ = name;
  window_.SetBell(typed ? terminal_ : -1);
}

void TranscriptReader::Take(Token& token) {
  if (token.cut) ReplaceCutToken(token, name_, messages_);
  window_.SetPlace(name_, token.line, token.column);
  dialogue_.Submit(token.text);
}

bool TranscriptReader::Finish() {
  bool failed = false;
  // Output that could not be written stopped the reading wherever it was,
  // and is the reason given for that.
  if (dialogue_.EntryStep() != 0 && out_.error() == 0) {
    messages_.Say(kIncompleteEquationMessage);
    failed = true;
  }
  if (window_.refused().value() > 0) {
    messages_.Say(RefusedSubmissionsMessage(window_.refused().value()));
    failed = true;
  }
  return failed;
}

}  // namespace quelbrin
