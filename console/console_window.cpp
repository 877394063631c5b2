/*
 * Carries the dialogue's window calls to the console: lines go to the buffered output, each
 * message is counted as a refusal and placed, and the bell rings at SetBell's descriptor.
 */
#include "console/console_window.h"

#include "dialogue/entry_dialogue.h"

namespace quelbrin {

ConsoleWindow::ConsoleWindow(BufferedOutput& out, Messages& messages, bool line_buffered,
                             bool prompts)
    : out_(out),
      messages_(messages),
      line_buffered_(line_buffered),
      prompts_(prompts),
      prompt_(kDegreePrompt) {}

void ConsoleWindow::AppendLine(const std::string& text) {
  out_.WriteLine(text);
  if (line_buffered_) out_.Flush();
}

void ConsoleWindow::Beep() {
  if (bell_ < 0) return;
  // The bell after the messages before it, as the user reads them.
  messages_.Flush();
  WriteAll(bell_, "\a");
}

void ConsoleWindow::ShowMessage(const std::string& text) {
  refused_.Add();
  // The place comes from the last SetPlace call.
  messages_.Say(Place(file_, line_, column_) + text);
}

}  // namespace quelbrin
