#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/buffered_output.h"
#include "console/console_messages.h"
#include "dialogue/window_operations.h"

namespace quelbrin {

// The terminal as the transcript mode's window: the input field holds the
// current token, the transcript is standard output, messages go to standard
// error and name the place of the token being submitted, and the bell rings
// at the terminal that the user types at.
class ConsoleWindow final : public WindowOperations {
 public:
  // With `line_buffered` every transcript line is written at once; with
  // `prompts` the prompts are kept for the terminal to show.
  ConsoleWindow(BufferedOutput& out, Messages& messages, bool line_buffered, bool prompts);

  const std::string& prompt() const { return prompt_; }
  // The messages shown, each a refused submission.
  const Count& refused() const { return refused_; }
  // Where the token being submitted stands; `file` must outlive the
  // submission.
  void SetPlace(std::string_view file, std::uint64_t line, std::uint64_t column) {
    file_ = file;
    line_ = line;
    column_ = column;
  }
  // Where the bell rings, -1 for nowhere.
  void SetBell(int fd) { bell_ = fd; }

  // A terminal has no input field: what the dialogue would put there is
  // what the user just typed, or nothing.
  void SetInput(const std::string&) override {}
  void FocusInput() override {}
  // Kept only where it can be shown.
  void SetPrompt(const std::string& text) override {
    if (prompts_) prompt_ = text;
  }
  void SetTitle(const std::string&) override {}
  void AppendLine(const std::string& text) override;
  void Beep() override;
  void ShowMessage(const std::string& text) override;

 private:
  BufferedOutput& out_;
  Messages& messages_;
  const bool line_buffered_;
  const bool prompts_;
  // The dialogue's latest prompt, kept only with `prompts`.
  std::string prompt_;
  // Set for each token (SetPlace) and each source (SetBell).
  std::string_view file_;
  std::uint64_t line_ = 0;
  std::uint64_t column_ = 0;
  int bell_ = -1;
  // The session's count, which TranscriptReader::Finish reports.
  Count refused_;
};

}  // namespace quelbrin
