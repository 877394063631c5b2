#include "console/line_editor.h"

#include <dlfcn.h>
#include <histedit.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>

namespace quelbrin {

// libedit's functions, loaded when a terminal is first read rather than
// linked: a run on files and pipes, the common case for a script, then does
// not pay for loading libedit and the libraries it needs at every start. The
// types are those of <histedit.h>, so a mismatch does not compile.
struct Libedit {
  decltype(&el_init) init = nullptr;
  decltype(&el_end) end = nullptr;
  decltype(&el_set) set = nullptr;
  decltype(&el_wset) wide_set = nullptr;
  decltype(&el_get) get = nullptr;
  decltype(&el_source) source = nullptr;
  decltype(&el_gets) gets = nullptr;
  decltype(&el_line) line = nullptr;
  decltype(&el_cursor) cursor = nullptr;
  decltype(&el_deletestr) delete_before = nullptr;
  decltype(&::history_init) history_init = nullptr;
  decltype(&::history_end) history_end = nullptr;
  decltype(&::history) history = nullptr;
};

namespace {

// How many lines the history keeps: enough to recall the equations of a
// session, few enough that pasted degree-1000 lines stay a few megabytes.
constexpr int kHistoryLines = 200;

// libedit decodes the keys and encodes the prompt through the character type
// of the locale; the console's texts are UTF-8, so it needs a UTF-8 one. The
// user's own is taken when it is UTF-8, else C.UTF-8. Nothing else in the
// program depends on the locale.
void UseUtf8CharacterType() {
  if (std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
    return;
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// libedit, or nullptr when it is not installed; loaded once and kept.
const Libedit* LoadLibedit() {
  static const Libedit* const loaded = []() -> const Libedit* {
    // The soname of the library that <histedit.h> describes.
    void* library = dlopen("libedit.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static Libedit libedit;
    if (Resolve(library, "el_init", libedit.init) && Resolve(library, "el_end", libedit.end) &&
        Resolve(library, "el_set", libedit.set) && Resolve(library, "el_wset", libedit.wide_set) &&
        Resolve(library, "el_get", libedit.get) && Resolve(library, "el_source", libedit.source) &&
        Resolve(library, "el_gets", libedit.gets) && Resolve(library, "el_line", libedit.line) &&
        Resolve(library, "el_cursor", libedit.cursor) &&
        Resolve(library, "el_deletestr", libedit.delete_before) &&
        Resolve(library, "history_init", libedit.history_init) &&
        Resolve(library, "history_end", libedit.history_end) &&
        Resolve(library, "history", libedit.history))
      return &libedit;
    dlclose(library);
    return nullptr;
  }();
  return loaded;
}

// Ctrl+D as the terminal's own end of file, which cat shows nothing of: on an
// empty line it ends the input; elsewhere it does what libedit's own binding,
// em-delete-or-list, does without completion: deletes the character under the
// cursor, or refuses at the end of the line. libedit's binding would also show
// "^D" where the input ends.
unsigned char EndOfInputOrDelete(editline* editor, int) {
  const Libedit& libedit = *LoadLibedit();
  const LineInfo* line = libedit.line(editor);
  if (line->buffer == line->lastchar) return CC_EOF;
  if (line->cursor == line->lastchar) return CC_ERROR;
  libedit.cursor(editor, 1);
  libedit.delete_before(editor, 1);
  return CC_REFRESH;
}

// How many bytes the terminal `fd` holds for reading, 0 if it cannot tell.
std::size_t BytesHeld(int fd) {
  int held = 0;
  return ioctl(fd, FIONREAD, &held) == 0 && held > 0 ? static_cast<std::size_t>(held) : 0;
}

FILE* OpenDuplicate(int fd, const char* mode) {
  const int copy = dup(fd);
  if (copy < 0) return nullptr;
  FILE* file = fdopen(copy, mode);
  if (file == nullptr) close(copy);
  return file;
}

}  // namespace

LineEditorSource::LineEditorSource(const Libedit& libedit, std::function<std::string()> prompt,
                                   std::function<void()> before_read)
    : libedit_(libedit), prompt_(std::move(prompt)), before_read_(std::move(before_read)) {}

std::unique_ptr<LineEditorSource> LineEditorSource::Open(int in, int out,
                                                         std::function<std::string()> prompt,
                                                         std::function<void()> before_read) {
  const Libedit* libedit = LoadLibedit();
  if (libedit == nullptr) return nullptr;
  UseUtf8CharacterType();
  std::unique_ptr<LineEditorSource> source(
      new LineEditorSource(*libedit, std::move(prompt), std::move(before_read)));
  source->in_ = OpenDuplicate(in, "r");
  source->out_ = OpenDuplicate(out, "w");
  if (source->in_ == nullptr || source->out_ == nullptr) return nullptr;
  source->editor_ = libedit->init("quelbrin-cli", source->in_, source->out_, source->out_);
  source->history_ = libedit->history_init();
  if (source->editor_ == nullptr || source->history_ == nullptr) return nullptr;
  HistEvent event;
  libedit->history(source->history_, &event, H_SETSIZE, kHistoryLines);
  libedit->history(source->history_, &event, H_SETUNIQUE, 1);
  libedit->set(source->editor_, EL_CLIENTDATA, source.get());
  libedit->set(source->editor_, EL_PROMPT, &LineEditorSource::PromptOf);
  libedit->set(source->editor_, EL_EDITOR, "emacs");
  // Tab, which libedit keeps for completion and else refuses, types a tab,
  // which separates numbers as in a file or a pipe: "1<Tab>2" is not "12".
  libedit->set(source->editor_, EL_BIND, "^I", "ed-insert", nullptr);
  // The wide call keeps the name and help as given, where el_set would keep
  // copies that libedit never frees.
  libedit->wide_set(source->editor_, EL_ADDFN, L"quelbrin-end-of-input",
                    L"End the input on an empty line, else delete the character under the cursor",
                    &EndOfInputOrDelete);
  libedit->set(source->editor_, EL_BIND, "^D", "quelbrin-end-of-input", nullptr);
  libedit->set(source->editor_, EL_HIST, libedit->history, source->history_);
  // libedit puts the terminal back in order before a signal ends the program.
  libedit->set(source->editor_, EL_SIGNAL, 1);
  libedit->source(source->editor_, nullptr);
  source->KeepEditing();
  // Once the editor has the terminal, what the terminal held of the keys
  // typed before (in its own line editing, with its line length limit) comes
  // first; everything after that the editor reads itself.
  source->held_ = BytesHeld(in);
  return source;
}

LineEditorSource::~LineEditorSource() {
  if (editor_ != nullptr) libedit_.end(editor_);
  if (history_ != nullptr) libedit_.history_end(history_);
  if (in_ != nullptr) std::fclose(in_);
  if (out_ != nullptr) std::fclose(out_);
}

void LineEditorSource::KeepEditing() {
  // libedit hands the terminal back to the terminal's own line editing after
  // each line. Keys typed while a line is answered would then be held by the
  // terminal with its line length limit; in libedit's mode they wait whole.
  int edit = 1;
  libedit_.get(editor_, EL_EDITMODE, &edit);
  if (edit != 0) libedit_.set(editor_, EL_PREP_TERM, 1);
}

char* LineEditorSource::PromptOf(editline* editor) {
  void* data = nullptr;
  LoadLibedit()->get(editor, EL_CLIENTDATA, &data);
  return static_cast<LineEditorSource*>(data)->shown_prompt_.data();
}

bool LineEditorSource::Read(std::string_view& bytes) {
  cut_ = false;
  if (ended_) return false;
  before_read_();
  shown_prompt_ = prompt_();
  if (!shown_prompt_.empty()) shown_prompt_ += ' ';
  int edit = 1;
  libedit_.get(editor_, EL_EDITMODE, &edit);
  int count = 0;
  errno = 0;
  const char* line = libedit_.gets(editor_, &count);
  std::fflush(out_);
  if (line == nullptr || count <= 0) {
    if (count < 0) error_ = errno != 0 ? errno : EIO;
    ended_ = true;
    return false;
  }
  KeepEditing();
  bytes = std::string_view(line, static_cast<std::size_t>(count));
  // Without editing, the terminal holds every line. With it, only the bytes
  // typed before the editor started can have been cut, and a line is judged
  // by what of it the terminal held, which is all of a line typed then. The
  // editor reads the keys that the terminal held one by one, so each counts
  // once, as the byte it makes.
  const std::size_t held = std::min(held_, bytes.size());
  held_ -= held;
  cut_ = MayBeCutByTerminal(edit == 0 ? bytes : bytes.substr(0, held));
  if (bytes.find_first_not_of(" \t\r\n") != std::string_view::npos) {
    HistEvent event;
    libedit_.history(history_, &event, H_ENTER, line);
  }
  return true;
}

}  // namespace quelbrin
