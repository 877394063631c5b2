#include "console/console_session.h"

#include <istream>
#include <ostream>
#include <string>

#include "dialogue/entry_dialogue.h"
#include "dialogue/window_operations.h"

namespace quelbrin {

namespace {

constexpr const char* kIntroLines[] = {"Программа находит рациональные корни",
                                       "уравнения с целыми коэффициентами."};

// The terminal as a window: the input field holds the current token, the
// transcript is the output stream.
class ConsoleWindow final : public WindowOperations {
 public:
  ConsoleWindow(std::ostream& out, std::ostream& err, bool interactive)
      : out_(out), err_(err), interactive_(interactive) {}

  void Load(std::string token) { input_ = std::move(token); }
  const std::string& prompt() const { return prompt_; }
  int refused() const { return refused_; }

  std::string ReadInput() override { return input_; }
  void SetInput(const std::string& text) override { input_ = text; }
  void FocusInput() override {}
  void SetPrompt(const std::string& text) override { prompt_ = text; }
  void SetTitle(const std::string&) override {}
  void AppendLine(const std::string& text) override { out_ << text << '\n' << std::flush; }
  void Beep() override {
    if (interactive_) err_ << '\a' << std::flush;
  }
  void ShowMessage(const std::string& text) override {
    ++refused_;
    err_ << text << '\n' << std::flush;
  }

 private:
  std::ostream& out_;
  std::ostream& err_;
  const bool interactive_;
  std::string input_;
  std::string prompt_{kDegreePrompt};
  int refused_ = 0;
};

}  // namespace

int RunConsoleSession(std::istream& in, std::ostream& out, std::ostream& err, bool interactive) {
  ConsoleWindow window(out, err, interactive);
  EntryDialogue dialogue(window);
  if (interactive) {
    for (const char* line : kIntroLines) out << line << '\n';
  }
  for (;;) {
    if (interactive) out << window.prompt() << ' ' << std::flush;
    std::string token;
    if (!(in >> token)) break;
    window.Load(std::move(token));
    dialogue.Submit();
  }
  if (interactive) out << '\n' << std::flush;

  int status = 0;
  if (dialogue.EntryStep() != 0) {
    err << "quelbrin-cli: the input ended before the last equation was complete\n";
    status = 1;
  }
  if (window.refused() > 0) {
    err << "quelbrin-cli: " << window.refused() << " submission(s) were refused\n";
    status = 1;
  }
  return status;
}

}  // namespace quelbrin
