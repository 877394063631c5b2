/*
 * Shares the line modes' bookkeeping: each refused line writes kRefusedLine and is counted for
 * Finish's closing message. For a typed source, the message is said with its place before the bell
 * rings.
 */
#include "console/line_mode_reader.h"

#include <string>

#include "console/console_session.h"
#include "dialogue/texts.h"

namespace quelbrin {

void LineModeReader::BeginSource(std::string_view name, bool typed) {
  name_ = name;
  typed_ = typed;
}

void LineModeReader::BreakLine() {
  // A line without numbers gets no output line, so nothing is refused.
  if (!LineHasNumbers()) return;
  refused_lines_.Add();
  out_.WriteLine(kRefusedLine);
}

void LineModeReader::WriteRefusedLine(std::uint64_t line, const RootsLine::Refusal& refusal) {
  refused_lines_.Add();
  out_.WriteLine(kRefusedLine);
  messages_.Say(Place(name_, line, refusal.column) + std::string(refusal.message));
  if (typed_) {
    // The bell after the message, as the user reads them.
    messages_.Flush();
    WriteAll(terminal_, "\a");
  }
}

bool LineModeReader::Finish() {
  if (refused_lines_.value() == 0) return false;
  messages_.Say(RefusedLinesMessage(refused_lines_.value()));
  return true;
}

}  // namespace quelbrin
