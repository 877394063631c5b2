#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/buffered_output.h"
#include "console/console_messages.h"
#include "console/console_window.h"
#include "console/mode_reader.h"
#include "dialogue/entry_dialogue.h"

namespace quelbrin {

// The transcript mode: every token is one submission to the entry dialogue,
// on a ConsoleWindow whose transcript is standard output; an equation goes
// on from one source into the next, and line ends mean nothing.
class TranscriptReader final : public ModeReader {
 public:
  // `terminal` is the descriptor that the user types at, -1 for none: it
  // rings the bell of a typed source, and with it the prompts are kept.
  TranscriptReader(BufferedOutput& out, Messages& messages, bool line_buffered, int terminal);

  void BeginSource(std::string_view name, bool typed) override;
  void Take(Token& token) override;
  void EndLine(std::uint64_t) override {}
  void BreakLine() override {}
  std::string Prompt() const override { return window_.prompt(); }
  bool Finish() override;

 private:
  BufferedOutput& out_;
  Messages& messages_;
  const int terminal_;
  ConsoleWindow window_;
  // One dialogue for the session: an equation goes on from one source into
  // the next, as in the window, and the dialogue starts each equation anew
  // after the search of the one before.
  EntryDialogue dialogue_;
  // The source's name, set by BeginSource.
  std::string_view name_;
};

}  // namespace quelbrin
