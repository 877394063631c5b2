#include "console/console_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/any_size_line.h"
#include "console/buffered_output.h"
#include "console/byte_source.h"
#include "console/line_editor.h"
#include "console/roots_line.h"
#include "console/token_reader.h"
#include "dialogue/entry_dialogue.h"
#include "dialogue/equation_text.h"
#include "dialogue/window_operations.h"
#include "solver/lifted_roots.h"
#include "solver/root_search.h"

namespace quelbrin {

namespace {

constexpr const char* kIntroLines[] = {"Программа находит рациональные корни",
                                       "уравнения с целыми коэффициентами."};

constexpr std::string_view kStandardInput = "-";

// A count that stops at its largest value instead of wrapping, so that no
// number of refusals can make it read as none.
class Count {
 public:
  void Add() {
    if (value_ != std::numeric_limits<std::uint64_t>::max()) ++value_;
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0;
};

// "FILE:LINE:COLUMN: ", the place that starts a message.
std::string Place(std::string_view file, std::uint64_t line, std::uint64_t column) {
  std::string place(file);
  place += ':';
  place += std::to_string(line);
  place += ':';
  place += std::to_string(column);
  place += ": ";
  return place;
}

// Lines on standard error, "quelbrin-cli: " and the text, each after
// everything that was written to standard output before it.
class Messages {
 public:
  Messages(BufferedOutput& out, int err) : out_(out), err_(err) {}
  void Say(std::string_view text) {
    out_.Flush();
    std::string line = "quelbrin-cli: ";
    line += text;
    line += '\n';
    WriteAll(err_, line);
  }

 private:
  BufferedOutput& out_;
  const int err_;
};

// The terminal as a window: the input field holds the current token, the
// transcript (if it is shown) is standard output, messages are standard error
// and name the place of the token being submitted.
class ConsoleWindow final : public WindowOperations {
 public:
  ConsoleWindow(BufferedOutput& out, Messages& messages, const ConsoleOptions& options)
      : out_(out),
        messages_(messages),
        transcript_(options.output == ConsoleOutput::kTranscript),
        line_buffered_(options.line_buffered),
        prompts_(transcript_ && options.terminal >= 0) {}

  std::string& input() { return input_; }
  const std::string& prompt() const { return prompt_; }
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

  std::string ReadInput() override { return input_; }
  void SetInput(const std::string& text) override { input_ = text; }
  void FocusInput() override {}
  // Kept only where it can be shown.
  void SetPrompt(const std::string& text) override {
    if (prompts_) prompt_ = text;
  }
  void SetTitle(const std::string&) override {}
  void AppendLine(const std::string& text) override {
    if (!transcript_) return;
    out_.Write(text);
    out_.Write("\n");
    if (line_buffered_) out_.Flush();
  }
  void Beep() override {
    if (bell_ >= 0) WriteAll(bell_, "\a");
  }
  void ShowMessage(const std::string& text) override {
    refused_.Add();
    messages_.Say(Place(file_, line_, column_) + text);
  }

 private:
  BufferedOutput& out_;
  Messages& messages_;
  const bool transcript_;
  const bool line_buffered_;
  const bool prompts_;
  std::string input_;
  std::string prompt_{kDegreePrompt};
  std::string_view file_ = kStandardInput;
  std::uint64_t line_ = 0;
  std::uint64_t column_ = 0;
  int bell_ = -1;
  Count refused_;
};

class Session {
 public:
  Session(int in, int out, int err, const ConsoleOptions& options)
      : in_(in),
        options_(options),
        transcript_(options.output == ConsoleOutput::kTranscript),
        any_size_(options.any_size && !transcript_),
        out_(out),
        messages_(out_, err),
        window_(out_, messages_, options),
        dialogue_(window_) {}

  int Run();

 private:
  void ReadFile(const std::string& name);
  void ReadStandardInput();
  void ReadSource(ByteSource& source, std::string_view name, bool typed);
  void EndLine(std::string_view name, std::uint64_t line, bool typed);
  void EndBigLine(std::string_view name, std::uint64_t line, bool typed);
  void WriteRefusedLine(std::string_view name, std::uint64_t line,
                        const RootsLine::Refusal& refusal, bool typed);
  // Whether the line being read holds a number.
  bool LineHasNumbers();
  // Before a line is awaited at the terminal.
  void BeforeTerminalRead();
  std::string Prompt() const { return transcript_ ? window_.prompt() : std::string(); }

  const int in_;
  const ConsoleOptions& options_;
  const bool transcript_;
  const bool any_size_;  // lines are read by big_line_
  BufferedOutput out_;
  Messages messages_;
  ConsoleWindow window_;
  EntryDialogue dialogue_;
  RootsLine line_;
  AnySizeLine big_line_;
  const std::string cut_message_ = "the terminal cut this line after " +
                                   std::to_string(kTerminalLineLimit) +
                                   " bytes; what followed it was lost";
  Count refused_lines_;
  bool intro_shown_ = false;
  bool failed_ = false;  // a file could not be opened or read
};

void Session::EndLine(std::string_view name, std::uint64_t line, bool typed) {
  switch (line_.End()) {
    case RootsLine::Verdict::kBlank:
      return;
    case RootsLine::Verdict::kEquation: {
      const Equation& equation = line_.equation();
      const std::vector<Fraction> roots = FindRationalRoots(
          std::span(equation.Coefficients.data(), static_cast<std::size_t>(equation.Degree) + 1));
      for (std::size_t i = 0; i < roots.size(); ++i) {
        if (i > 0) out_.Write(" ");
        out_.Write(RootText(roots[i]));
      }
      out_.Write("\n");
      break;
    }
    case RootsLine::Verdict::kRefused:
      WriteRefusedLine(name, line, line_.refusal(), typed);
      break;
  }
  if (options_.line_buffered) out_.Flush();
}

void Session::WriteRefusedLine(std::string_view name, std::uint64_t line,
                               const RootsLine::Refusal& refusal, bool typed) {
  refused_lines_.Add();
  out_.Write(kRefusedLine);
  out_.Write("\n");
  messages_.Say(Place(name, line, refusal.column) + std::string(refusal.message));
  if (typed) WriteAll(options_.terminal, "\a");
}

void Session::EndBigLine(std::string_view name, std::uint64_t line, bool typed) {
  if (big_line_.End() == RootsLine::Verdict::kBlank) return;
  if (!big_line_.refused()) {
    // The answer is written only once it is whole, so that a search that runs
    // out of memory leaves no part of a line behind.
    std::string answer;
    try {
      const std::vector<BigFraction> roots = FindRationalRootsLifted(big_line_.polynomial());
      for (const BigFraction& root : roots) {
        if (!answer.empty()) answer += ' ';
        answer += RootText(root);
      }
      answer += '\n';
    } catch (const std::bad_alloc&) {
      big_line_.Refuse(big_line_.first_column(), kOutOfMemoryMessage);
    }
    if (!big_line_.refused()) out_.Write(answer);
  }
  if (big_line_.refused()) WriteRefusedLine(name, line, big_line_.refusal(), typed);
  if (options_.line_buffered) out_.Flush();
}

bool Session::LineHasNumbers() {
  if (any_size_) return big_line_.End() != RootsLine::Verdict::kBlank;
  return line_.End() != RootsLine::Verdict::kBlank;
}

void Session::ReadSource(ByteSource& source, std::string_view name, bool typed) {
  window_.SetBell(typed ? options_.terminal : -1);
  TokenReader reader(source);
  Token token;
  std::uint64_t line = 1;
  const auto begin_line = [&] {
    line_.Begin();
    if (!any_size_) return;
    big_line_.Begin();
    // One huge number does not hold its memory for the rest of the input.
    if (token.text.capacity() > kTokenKeep * 1024) std::string().swap(token.text);
  };
  begin_line();
  for (;;) {
    TokenReader::Item item;
    try {
      // The rest of a refused line is ignored, so its tokens need not be
      // kept whole.
      item = reader.Next(token, any_size_ && !big_line_.refused());
    } catch (const std::bad_alloc&) {
      // Only a token kept whole grows without bound.
      if (!any_size_) throw;
      std::string().swap(token.text);
      big_line_.Refuse(token.column, kOutOfMemoryMessage);
      continue;
    }
    if (out_.error() != 0) return;
    if (item == TokenReader::Item::kToken) {
      if (token.cut && any_size_) {
        // Whatever it was, the number is not the one typed, and no number
        // stands for it in a line of any size.
        big_line_.Refuse(token.column, cut_message_);
      } else if (token.cut) {
        messages_.Say(Place(name, token.line, token.column) + cut_message_);
        // Whatever it was, the number is not the one typed.
        token.text = kOutOfRangeText;
      }
      if (transcript_) {
        window_.SetPlace(name, token.line, token.column);
        window_.input().swap(token.text);
        dialogue_.Submit();
      } else if (any_size_) {
        try {
          big_line_.Take(token.text, token.column, token.end_column);
        } catch (const std::bad_alloc&) {
          big_line_.Refuse(token.column, kOutOfMemoryMessage);
        }
      } else {
        line_.Take(token.text, token.column, token.end_column);
      }
      continue;
    }
    if (item == TokenReader::Item::kEnd && source.error() != 0) {
      if (!transcript_ && LineHasNumbers()) {
        // The line is not known whole.
        refused_lines_.Add();
        out_.Write(kRefusedLine);
        out_.Write("\n");
      }
      messages_.Say(std::string(name) + ": " + std::strerror(source.error()));
      failed_ = true;
      return;
    }
    if (any_size_) {
      EndBigLine(name, line, typed);
      begin_line();
    } else if (!transcript_) {
      EndLine(name, line, typed);
      begin_line();
    }
    if (item == TokenReader::Item::kEnd) return;
    ++line;
  }
}

void Session::BeforeTerminalRead() {
  out_.Flush();
  if (transcript_ && !intro_shown_) {
    intro_shown_ = true;
    std::string intro;
    for (const char* line : kIntroLines) {
      intro += line;
      intro += '\n';
    }
    WriteAll(options_.terminal, intro);
  }
}

void Session::ReadStandardInput() {
  if (options_.terminal < 0) {
    DescriptorSource source(in_, [this] { out_.Flush(); });
    ReadSource(source, kStandardInput, false);
    return;
  }
  if (const std::unique_ptr<LineEditorSource> editor = LineEditorSource::Open(
          in_, options_.terminal, [this] { return Prompt(); }, [this] { BeforeTerminalRead(); })) {
    ReadSource(*editor, kStandardInput, true);
    // Ctrl+D leaves the cursor on the line it was typed at.
    WriteAll(options_.terminal, "\n");
    return;
  }
  // No line editor: the terminal holds each line, and shows the prompt only
  // when no typed line is ready.
  bool prompted = false;
  DescriptorSource source(in_, [&] {
    BeforeTerminalRead();
    const std::string prompt = Prompt();
    if (prompt.empty()) return;
    WriteAll(options_.terminal, prompt + ' ');
    prompted = true;
  });
  ReadSource(source, kStandardInput, true);
  if (prompted) WriteAll(options_.terminal, "\n");
}

void Session::ReadFile(const std::string& name) {
  if (name == kStandardInput) return ReadStandardInput();
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    messages_.Say(name + ": " + std::strerror(errno));
    failed_ = true;
    return;
  }
  DescriptorSource source(fd, [this] { out_.Flush(); });
  ReadSource(source, name, false);
  close(fd);
}

int Session::Run() {
  if (options_.files.empty()) {
    ReadStandardInput();
  } else {
    for (const std::string& name : options_.files) {
      if (out_.error() != 0) break;
      ReadFile(name);
    }
  }
  out_.Flush();

  int status = failed_ ? 1 : 0;
  auto fail = [&](const std::string& why) {
    messages_.Say(why);
    status = 1;
  };
  if (out_.error() != 0) fail(std::string("standard output: ") + std::strerror(out_.error()));
  if (transcript_ && dialogue_.EntryStep() != 0 && out_.error() == 0)
    fail("the input ended before the last equation was complete");
  if (window_.refused().value() > 0)
    fail(std::to_string(window_.refused().value()) + " submission(s) were refused");
  if (refused_lines_.value() > 0)
    fail(std::to_string(refused_lines_.value()) + " line(s) were refused");
  return status;
}

}  // namespace

int RunConsoleSession(int in, int out, int err, const ConsoleOptions& options) {
  return Session(in, out, err, options).Run();
}

}  // namespace quelbrin
