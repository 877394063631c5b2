#pragma once

// The pipeline: a front end (the Qt window, the console, a test's recording
// window) hands each submitted text to EntryDialogue::Submit, which acts on
// the front end through WindowOperations and runs FindRationalRoots, whose
// roots it writes into the transcript through AppendLine.

#include <string>

namespace quelbrin {

// Everything the entry dialogue may do to its window. All texts are UTF-8.
class WindowOperations {
 public:
  virtual ~WindowOperations() = default;

  // Replaces the input field's text; "" clears it.
  virtual void SetInput(const std::string& text) = 0;
  virtual void FocusInput() = 0;
  virtual void SetPrompt(const std::string& text) = 0;
  virtual void SetTitle(const std::string& text) = 0;
  // Appends one whole line at the end of the transcript.
  virtual void AppendLine(const std::string& text) = 0;
  virtual void Beep() = 0;
  // Shows a modal message and returns once the user has dismissed it.
  virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace quelbrin
