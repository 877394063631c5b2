#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/byte_source.h"

// libedit's handles, kept out of the console's other files.
struct editline;
struct history;

namespace quelbrin {

struct Libedit;

// Lines typed at a terminal, read with libedit (the BSD line editor): the
// line can be edited before Enter, earlier lines of the session come back
// with the arrow keys, and a line may be of any length, since the editor
// reads the keys one by one instead of leaving the line to the terminal. The
// user's ~/.editrc (or $EDITRC) is read, so key bindings can be changed, and
// editing turned off ("edit off"): the terminal then holds the line itself,
// with its line length limit, and a line that may have been cut is marked as
// DescriptorSource marks one. So is a line typed before the editor started,
// which the terminal held; any other line is the editor's own, never cut.
// Tab types a tab, as in a file, and Ctrl+D on an empty line ends the input
// without showing itself, as the terminal's own end of file does.
class LineEditorSource final : public ByteSource {
 public:
  // `in` is the terminal; the prompt and the line being edited are shown on
  // `out`, which is the same terminal. `prompt` is the text shown before each
  // line ("" for none), `before_read` runs before each line is awaited.
  // Returns nullptr when libedit is not installed or cannot be set up on them.
  static std::unique_ptr<LineEditorSource> Open(int in, int out,
                                                std::function<std::string()> prompt,
                                                std::function<void()> before_read);
  ~LineEditorSource() override;
  LineEditorSource(const LineEditorSource&) = delete;
  LineEditorSource& operator=(const LineEditorSource&) = delete;

  bool Read(std::string_view& bytes) override;
  int error() const override { return error_; }
  bool cut() const override { return cut_; }

 private:
  LineEditorSource(const Libedit& libedit, std::function<std::string()> prompt,
                   std::function<void()> before_read);
  static char* PromptOf(editline* editor);
  void KeepEditing();

  const Libedit& libedit_;
  std::function<std::string()> prompt_;
  std::function<void()> before_read_;
  std::string shown_prompt_;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  editline* editor_ = nullptr;
  // The session's typed lines, for the arrow keys; one comes back into the
  // input only when the user recalls it and presses Enter.
  history* history_ = nullptr;
  // How many bytes of the input the terminal still held when the editor
  // started, less those of the lines read since.
  std::size_t held_ = 0;
  bool ended_ = false;
  bool cut_ = false;
  int error_ = 0;
};

}  // namespace quelbrin
