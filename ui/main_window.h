#pragma once

// The window: keys and clicks -> bbRunClick, which hands the field's text to
// EntryDialogue::Submit, which writes the controls through the
// WindowOperations below; the search appends its lines to mmOutput the same
// way.

#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

#include "dialogue/entry_dialogue.h"
#include "dialogue/texts.h"
#include "dialogue/window_operations.h"
#include "ui/clipboard_text.h"
#include "ui/window_system.h"

class QCloseEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class QShowEvent;
class QTimer;
class QPlainTextEdit;
class QPushButton;

namespace quelbrin {

class MaskedEdit;

// The program's only window. It owns the controls and the entry dialogue;
// the dialogue's state is all the program keeps. From top to bottom: the
// banner, the transcript, the prompt with the input field, the OK and Close
// buttons. Enter (not in the transcript) is OK, Escape closes nothing, and
// closing beeps and shows kClosingNotice before the window goes. Ctrl+Shift+V
// in the input field pastes a whole equation (EntryDialogue::Paste), in slices
// of at most kPasteSliceMs with the event loop running between them: while a
// paste runs the field takes no typing, OK is disabled, a second paste is
// refused with a beep, and Escape or any close path stops it; the focus and
// the transcript's caret, selection and view stay where the user puts them,
// the view following the new lines only while it shows the end. The
// program's transcript lines are never on the transcript's undo stack.
// The window sets nothing application-wide: its icon and Qt's own texts come
// from SetUpApplication, called before it is made.
class TfmExample : public QWidget, public WindowOperations {
  Q_OBJECT

 public:
  explicit TfmExample(QWidget* parent = nullptr);

  void SetInput(const std::string& text) override;
  void FocusInput() override;
  void SetPrompt(const std::string& text) override;
  void SetTitle(const std::string& text) override;
  void AppendLine(const std::string& text) override;
  void Beep() override;
  void ShowMessage(const std::string& text) override;

  // Whether a paste is under way; it ends by itself, by Escape or by closing.
  bool pasting() const { return paste_text_.has_value() || dialogue_.pasting(); }

  // The text is converted and read and numbers are submitted for at most
  // this long before their lines are written and the window returns to its
  // event loop; one number's own search, or one step of converting
  // (kPasteConvertUnits) or reading (EntryDialogue::kPasteReadBytes), can
  // take longer.
  static constexpr int kPasteSliceMs = 10;
  // Nor more numbers than write this many lines: appending to the transcript
  // costs several microseconds a line, more than submitting a small
  // equation does.
  static constexpr int kPasteSliceLines = 3000;
  // The pasted text is made UTF-8 for the dialogue this many code units a
  // step, a fraction of a millisecond, before the dialogue reads it.
  static constexpr qsizetype kPasteConvertUnits = 1 << 18;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Puts the focus into the input field; runs once, on the first activation.
  void FormActivate();
  // One press of OK.
  void bbRunClick();
  // The field's eleven cells as the dialogue judges them, blanks in place,
  // or the text a paste slice holds back for them.
  std::string FieldText() const;
  // Ctrl+Shift+V or the field's menu: the whole clipboard to the dialogue.
  // Takes the text and runs the first slice, which converts and reads the
  // text and submits its numbers as far as it gets; the rest follows from
  // the event loop.
  void PasteEquation(const ClipboardText& text);
  // Converts, reads or submits the pasted text's numbers for up to
  // kPasteSliceMs, and writes their lines.
  void PasteSlice();
  // One step of a paste: a piece of the text made UTF-8 until the whole
  // text is, which then goes to the dialogue; after that the dialogue's
  // PasteNext.
  void PasteStep();
  // Ends the running paste, whether it is done or not, and gives the field,
  // OK and the title back.
  void EndPaste();
  // A close request that came while a handler ran, made once it returned.
  void HonourPendingClose();
  // Appends the lines that AppendLine collected to mmOutput, in one edit,
  // and moves the caret after them.
  void WriteTranscript();
  // Shows what a paste slice held back: the field, the prompt and the lines.
  void WriteControls();
  // Beeps and shows the closing notice while the window is still up.
  void FormClose();
  // The window was destroyed by another program: nothing can be shown any
  // more, the closing notice included, so the program ends at once, with
  // status 0, as when the session ends.
  void WindowDestroyed();

  QFrame* Panel1;
  QFrame* Panel2;
  QPushButton* bbRun;
  QPushButton* bbClose;
  QLabel* lbOutput;
  QLabel* Label1;
  QPlainTextEdit* mmOutput;
  MaskedEdit* meInput;

  EntryDialogue dialogue_{*this};
  // While OK or a paste is handled, AppendLine only collects its lines in
  // pending_lines_ (each ending with a line break); the handler writes them
  // when it ends, and ShowMessage before its box. An edit of its own for
  // each line, laid out at once for the scroll bars, would cost more than
  // the rest of a 1000-line paste; nothing repaints the memo in between, so
  // nobody sees the difference.
  QString pending_lines_;
  int pending_line_count_ = 0;
  bool collecting_lines_ = false;
  // During a paste slice the field and the prompt are kept here as well and
  // shown when the slice ends: through the input mask each assignment costs
  // more than the rest of a small equation's submission, and nothing
  // repaints them in between.
  bool holding_controls_ = false;
  // Inside a paste slice, whose lines leave the transcript's caret and view
  // to the user (WriteTranscript).
  bool in_paste_slice_ = false;
  std::optional<std::string> held_input_;
  std::optional<std::string> held_prompt_;
  // How deep the window is inside its own handlers (OK, a paste slice, a
  // message box). A close request there would pull the dialogue out from
  // under the handler, so it waits in close_pending_ until the handler ends.
  int handling_ = 0;
  bool close_pending_ = false;
  bool closing_ = false;
  // A close request from the window manager while a message box is up
  // would be dropped by Qt; this makes it one of those kept above. A window
  // destroyed from outside ends the program.
  WindowSystemWatcher window_watcher_{*this, [this] { close(); }, [this] { WindowDestroyed(); }};
  bool window_gone_ = false;
  // A paste holds the title: "Thinking..." from its first search to its end,
  // instead of a change before and after every equation.
  bool paste_title_busy_ = false;
  QTimer* paste_timer_;
  // The pasted text while it is made UTF-8, before the dialogue has it.
  std::optional<Utf8Builder> paste_text_;
  bool shown_ = false;
  bool activated_ = false;
};

}  // namespace quelbrin
