#include "console/console_session.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/buffered_output.h"
#include "console/token_reader.h"
#include "dialogue/entry_dialogue.h"
#include "dialogue/window_operations.h"

namespace quelbrin {

namespace {

constexpr const char* kIntroLines[] = {"Программа находит рациональные корни",
                                       "уравнения с целыми коэффициентами."};

// The terminal as a window: the input field holds the current token, the
// transcript (if it is shown) is standard output, messages are standard error.
class ConsoleWindow final : public WindowOperations {
 public:
  ConsoleWindow(BufferedOutput& out, int err, const ConsoleOptions& options)
      : out_(out),
        err_(err),
        transcript_(options.output == ConsoleOutput::kTranscript),
        interactive_(options.interactive),
        prompts_(transcript_ && interactive_) {}

  std::string& input() { return input_; }
  bool prompts() const { return prompts_; }
  const std::string& prompt() const { return prompt_; }
  int refused() const { return refused_; }

  std::string ReadInput() override { return input_; }
  void SetInput(const std::string& text) override { input_ = text; }
  void FocusInput() override {}
  // Kept only where it is shown.
  void SetPrompt(const std::string& text) override {
    if (prompts_) prompt_ = text;
  }
  void SetTitle(const std::string&) override {}
  void AppendLine(const std::string& text) override {
    if (!transcript_) return;
    out_.Write(text);
    out_.Write("\n");
    if (interactive_) out_.Flush();
  }
  void Beep() override {
    if (interactive_) WriteAll(err_, "\a");
  }
  void ShowMessage(const std::string& text) override {
    ++refused_;
    out_.Flush();
    WriteAll(err_, text + '\n');
  }

 private:
  BufferedOutput& out_;
  const int err_;
  const bool transcript_;
  const bool interactive_;
  const bool prompts_;
  std::string input_;
  std::string prompt_{kDegreePrompt};
  int refused_ = 0;
};

void WriteRootsLine(BufferedOutput& out, const std::vector<std::string>& roots) {
  for (std::size_t i = 0; i < roots.size(); ++i) {
    if (i > 0) out.Write(" ");
    out.Write(roots[i]);
  }
  out.Write("\n");
}

}  // namespace

int RunConsoleSession(int in, int out_fd, int err, const ConsoleOptions& options) {
  BufferedOutput out(out_fd);
  ConsoleWindow window(out, err, options);
  EntryDialogue dialogue(window);
  TokenReader reader(in, [&out] { out.Flush(); });

  if (window.prompts()) {
    for (const char* line : kIntroLines) {
      out.Write(line);
      out.Write("\n");
    }
  }
  for (;;) {
    if (window.prompts()) {
      out.Write(window.prompt());
      out.Write(" ");
      out.Flush();
    }
    if (!reader.Next(window.input()) || out.error() != 0) break;
    const std::uint64_t solved = dialogue.equations_solved();
    dialogue.Submit();
    if (options.output == ConsoleOutput::kRoots && dialogue.equations_solved() != solved) {
      WriteRootsLine(out, dialogue.last_roots());
      if (options.interactive) out.Flush();
    }
  }
  if (window.prompts()) out.Write("\n");
  out.Flush();

  int status = 0;
  auto fail = [&](const std::string& why) {
    WriteAll(err, "quelbrin-cli: " + why + "\n");
    status = 1;
  };
  if (reader.error() != 0) fail(std::string("standard input: ") + std::strerror(reader.error()));
  if (out.error() != 0) fail(std::string("standard output: ") + std::strerror(out.error()));
  if (dialogue.EntryStep() != 0 && out.error() == 0)
    fail("the input ended before the last equation was complete");
  if (window.refused() > 0) fail(std::to_string(window.refused()) + " submission(s) were refused");
  return status;
}

}  // namespace quelbrin
