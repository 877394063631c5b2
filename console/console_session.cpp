#include "console/console_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "console/any_size_reader.h"
#include "console/buffered_output.h"
#include "console/byte_source.h"
#include "console/console_messages.h"
#include "console/library_memory.h"
#include "console/line_editor.h"
#include "console/mode_reader.h"
#include "console/roots_reader.h"
#include "console/token_reader.h"
#include "console/transcript_reader.h"
#include "dialogue/texts.h"

namespace quelbrin {

namespace {

constexpr std::string_view kStandardInput = "-";

// The reader of the mode that `options` choose.
std::unique_ptr<ModeReader> MakeReader(BufferedOutput& out, Messages& messages,
                                       const ConsoleOptions& options) {
  if (options.output == ConsoleOutput::kTranscript)
    return std::make_unique<TranscriptReader>(out, messages, options.line_buffered,
                                              options.terminal);
  if (options.any_size)
    return std::make_unique<AnySizeReader>(out, messages, options.line_buffered, options.terminal);
  return std::make_unique<RootsReader>(out, messages, options.line_buffered, options.terminal);
}

class Session final : public OutOfMemoryHandler {
 public:
  Session(int in, int out, int err, const ConsoleOptions& options)
      : in_(in),
        options_(options),
        out_(out),
        messages_(out_, err, options.line_buffered),
        reader_(MakeReader(out_, messages_, options)),
        previous_handler_(SetOutOfMemoryHandler(this)) {}
  ~Session() { SetOutOfMemoryHandler(previous_handler_); }

  // Run, and when it runs out of memory what BeforeOutOfMemoryExit does.
  int RunWithinMemory();
  // Writes out what was answered and says where the input stood.
  void BeforeOutOfMemoryExit() noexcept override { messages_.SayOutOfMemory(source_, line_); }

 private:
  int Run();
  void ReadFile(const std::string& name);
  void ReadStandardInput();
  void ReadSource(ByteSource& source, std::string_view name, bool typed);
  // Before a line is awaited at the terminal.
  void BeforeTerminalRead();

  const int in_;
  const ConsoleOptions& options_;
  BufferedOutput out_;
  Messages messages_;
  const std::unique_ptr<ModeReader> reader_;
  OutOfMemoryHandler* const previous_handler_;
  // Once for the whole session, as the window shows it once.
  bool intro_shown_ = false;
  bool failed_ = false;  // a file could not be opened or read
  // The source being read ("" before the first) and its line at hand, set
  // by ReadSource for each source and each line; only the message of a
  // session ended for want of memory reads them.
  std::string_view source_;
  std::uint64_t line_ = 0;
};

void Session::ReadSource(ByteSource& source, std::string_view name, bool typed) {
  ModeReader& reader = *reader_;
  reader.BeginSource(name, typed);
  // Each source has its own reader of tokens and its own token: what goes on
  // from one source to the next is the mode reader's to say.
  TokenReader tokens(source);
  Token token;
  source_ = name;
  line_ = 1;
  for (;;) {
    const TokenReader::Item item = reader.Next(tokens, token);
    if (out_.error() != 0) return;
    if (item == TokenReader::Item::kToken) {
      reader.Take(token);
      continue;
    }
    if (item == TokenReader::Item::kEnd && source.error() != 0) {
      reader.BreakLine();
      messages_.Say(SystemError(name, source.error()));
      failed_ = true;
      return;
    }
    reader.EndLine(line_);
    if (item == TokenReader::Item::kEnd) return;
    ++line_;
  }
}

void Session::BeforeTerminalRead() {
  messages_.Flush();
  if (options_.output == ConsoleOutput::kTranscript && !intro_shown_) {
    intro_shown_ = true;
    std::string intro;
    for (std::string_view line : kIntroduction) {
      intro += line;
      intro += '\n';
    }
    WriteAll(options_.terminal, intro);
  }
}

void Session::ReadStandardInput() {
  if (options_.terminal < 0) {
    DescriptorSource source(in_, [this] { messages_.Flush(); });
    ReadSource(source, kStandardInput, false);
    return;
  }
  if (const std::unique_ptr<LineEditorSource> editor = LineEditorSource::Open(
          in_, options_.terminal, [this] { return reader_->Prompt(); },
          [this] { BeforeTerminalRead(); })) {
    ReadSource(*editor, kStandardInput, true);
    // Ctrl+D, which ends only an empty line, leaves the cursor after the
    // prompt, if there is one.
    if (!reader_->Prompt().empty()) WriteAll(options_.terminal, "\n");
    return;
  }
  // No line editor: the terminal holds each line, and shows the prompt only
  // when no typed line is ready.
  bool prompted = false;
  DescriptorSource source(in_, [&] {
    BeforeTerminalRead();
    const std::string prompt = reader_->Prompt();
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
    messages_.Say(SystemError(name, errno));
    failed_ = true;
    return;
  }
  DescriptorSource source(fd, [this] { messages_.Flush(); });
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

  int status = failed_ ? kExitTrouble : 0;
  if (out_.error() != 0) {
    messages_.Say(SystemError("standard output", out_.error()));
    status = kExitTrouble;
  }
  if (reader_->Finish() && status == 0) status = kExitRefused;
  messages_.Flush();
  return status;
}

int Session::RunWithinMemory() {
  try {
    return Run();
  } catch (const std::bad_alloc&) {
    // Memory that the mode could not turn into a refused line.
    BeforeOutOfMemoryExit();
    return kExitTrouble;
  }
}

}  // namespace

int RunConsoleSession(int in, int out, int err, const ConsoleOptions& options) {
  return Session(in, out, err, options).RunWithinMemory();
}

}  // namespace quelbrin
