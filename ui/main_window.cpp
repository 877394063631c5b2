#include "ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>

#include "ui/bell.h"
#include "ui/focus_frame_button.h"
#include "ui/masked_edit.h"
#include "ui/message_box.h"
#include "ui/utf8_text.h"
#include "ui/window_system.h"

namespace quelbrin {

namespace {

// The designed client size; layouts may only make it larger.
constexpr QSize kClientSize(432, 293);

bool IsEnter(const QKeyEvent& event) {
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool ModifierHeld(const QKeyEvent& event) {
  return event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

// Counts a handler of the window while it runs.
class Handling {
 public:
  explicit Handling(int& depth) : depth_(depth) { ++depth_; }
  ~Handling() { --depth_; }
  Handling(const Handling&) = delete;
  Handling& operator=(const Handling&) = delete;

 private:
  int& depth_;
};

}  // namespace

TfmExample::TfmExample(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("fmExample"));
  setWindowTitle(FromUtf8(kWindowTitle));

  Label1 = new QLabel(FromUtf8(kBanner), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont banner_font = Label1->font();
  banner_font.setPixelSize(24);
  Label1->setFont(banner_font);
  QPalette banner_palette = Label1->palette();
  banner_palette.setColor(QPalette::WindowText, Qt::red);
  Label1->setPalette(banner_palette);

  mmOutput = new QPlainTextEdit(this);
  mmOutput->setObjectName(QStringLiteral("mmOutput"));
  mmOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmOutput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmOutput->setTabChangesFocus(true);
  mmOutput->setAccessibleName(FromUtf8(kTranscriptName));
  // Every line ends with a line break, those AppendLine adds as well.
  QString introduction;
  for (std::string_view line : kIntroduction) introduction += FromUtf8(line) + u'\n';
  mmOutput->setPlainText(introduction);

  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  lbOutput = new QLabel(FromUtf8(kDegreePrompt), Panel2);
  lbOutput->setObjectName(QStringLiteral("lbOutput"));
  // The degree prompt is the longest; sizing for it keeps the field in place
  // while the shorter coefficient prompts come and go.
  lbOutput->setMinimumWidth(lbOutput->sizeHint().width());
  meInput = new MaskedEdit(Panel2);
  meInput->setObjectName(QStringLiteral("meInput"));
  // A screen reader then names the field by the current prompt.
  lbOutput->setBuddy(meInput);
  auto* prompt_row = new QHBoxLayout(Panel2);
  prompt_row->setContentsMargins(0, 12, 0, 8);
  prompt_row->setSpacing(24);
  prompt_row->addWidget(lbOutput);
  prompt_row->addWidget(meInput);
  prompt_row->addStretch();

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  bbRun = new FocusFrameButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                               FromUtf8(kOkCaption), Panel1);
  bbRun->setObjectName(QStringLiteral("bbRun"));
  // Drawn as the default button, except while Close has the focus: then
  // Enter presses Close, which is drawn as the default instead, as push
  // buttons do on every platform. Enter is still handled by keyPressEvent
  // and, on the default button itself, by the button; the filter keeps a
  // default button from clicking itself on Enter with a modifier held.
  bbRun->setDefault(true);
  bbRun->installEventFilter(this);
  bbClose = new FocusFrameButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                 FromUtf8(kCloseCaption), Panel1);
  bbClose->setObjectName(QStringLiteral("bbClose"));
  auto* button_row = new QHBoxLayout(Panel1);
  button_row->setContentsMargins(8, 8, 8, 8);
  button_row->setSpacing(17);
  button_row->addStretch();
  for (QPushButton* button : {bbRun, bbClose}) {
    button->setMinimumSize(75, 25);
    button_row->addWidget(button);
  }
  button_row->addStretch();

  // The style's own margins keep every control off the window's edges.
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->addWidget(Label1);
  column->addWidget(mmOutput, 1);
  column->addWidget(Panel2);
  column->addWidget(Panel1);

  setTabOrder(bbRun, bbClose);
  setTabOrder(bbClose, meInput);
  setTabOrder(meInput, mmOutput);

  connect(bbRun, &QPushButton::clicked, this, &TfmExample::bbRunClick);
  connect(bbClose, &QPushButton::clicked, this, &TfmExample::close);
  connect(meInput, &MaskedEdit::EquationPasted, this, &TfmExample::PasteEquation);

  paste_timer_ = new QTimer(this);
  paste_timer_->setSingleShot(true);
  // Not 0: a zero-time timer that restarts itself runs before every other
  // timer that is due, which would then wait for the whole paste.
  paste_timer_->setInterval(1);
  paste_timer_->setTimerType(Qt::PreciseTimer);
  connect(paste_timer_, &QTimer::timeout, this, &TfmExample::PasteSlice);
  // Escape stops a paste wherever the focus is; the field would otherwise
  // take it for its own restore. The filter on bbClose also moves the
  // default look with the focus.
  for (QWidget* control : std::initializer_list<QWidget*>{meInput, mmOutput, bbClose})
    control->installEventFilter(this);

  // Qt leaves positioning to the window manager, and without one a window
  // opens in the screen's corner.
  const QRect screen_area = screen()->availableGeometry();
  setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                  kClientSize.expandedTo(sizeHint()), screen_area));
}

std::string TfmExample::FieldText() const {
  if (held_input_) return *held_input_;
  return meInput->displayText().toStdString();
}

void TfmExample::SetInput(const std::string& text) {
  if (holding_controls_) {
    // The cells as assign() would leave them; a slice's texts are numbers
    // of at most kCells characters, each valid in the cell it lands in.
    held_input_ = text;
    if (held_input_->size() < MaskedEdit::kCells) held_input_->resize(MaskedEdit::kCells, ' ');
    return;
  }
  meInput->assign(FromUtf8(text));
}

void TfmExample::FocusInput() {
  // A paste leaves the focus where the user puts it meanwhile: it starts in
  // the field, and Tab to the transcript or to Close holds while it runs.
  if (holding_controls_) return;
  meInput->setFocus();
}

void TfmExample::SetPrompt(const std::string& text) {
  if (holding_controls_) {
    held_prompt_ = text;
    return;
  }
  lbOutput->setText(FromUtf8(text));
}

void TfmExample::WriteControls() {
  holding_controls_ = false;
  if (held_input_) {
    meInput->assign(FromUtf8(*held_input_));
    held_input_.reset();
  }
  if (held_prompt_) {
    lbOutput->setText(FromUtf8(*held_prompt_));
    held_prompt_.reset();
  }
  WriteTranscript();
}

void TfmExample::SetTitle(const std::string& text) {
  if (dialogue_.pasting()) {
    // Only the first "Thinking..." of a paste shows; EndPaste puts the title
    // back once.
    if (paste_title_busy_ || text != kBusyTitle) return;
    paste_title_busy_ = true;
  }
  setWindowTitle(FromUtf8(text));
  // A search keeps the event loop away, and with it the flush that would
  // otherwise send the new title to the window manager.
  FlushWindowSystem();
}

void TfmExample::AppendLine(const std::string& text) {
  pending_lines_ += FromUtf8(text);
  pending_lines_ += u'\n';
  ++pending_line_count_;
  if (!collecting_lines_) WriteTranscript();
}

void TfmExample::WriteTranscript() {
  if (pending_lines_.isEmpty()) return;
  QTextCursor end(mmOutput->document());
  end.movePosition(QTextCursor::End);
  // The view shows the end when the last line lies within the viewport.
  const bool showed_end = mmOutput->cursorRect(end).bottom() < mmOutput->viewport()->height();
  QScrollBar* vertical = mmOutput->verticalScrollBar();
  QScrollBar* horizontal = mmOutput->horizontalScrollBar();
  const int top = vertical->value();
  const int left = horizontal->value();
  const QTextCursor user = mmOutput->textCursor();
  const int anchor = user.anchor();
  const int position = user.position();
  // The user may have left the text without its final line break; the new
  // lines must still start a line of their own.
  const QString separator = end.atBlockStart() ? QString() : QStringLiteral("\n");
  // With undo off the lines go in as no edit of the user's, and the undo
  // and redo stacks are emptied, so neither can ever take a program line
  // away, nor an earlier edit come back around one.
  QTextDocument* document = mmOutput->document();
  document->setUndoRedoEnabled(false);
  end.insertText(separator + pending_lines_);
  document->setUndoRedoEnabled(true);
  pending_lines_.clear();
  pending_line_count_ = 0;
  // A paste's lines leave the user's caret, selection and view alone, so
  // that the transcript can be read, scrolled and selected while the paste
  // runs; the view follows the new end when it showed the old one.
  if (!in_paste_slice_ || (showed_end && anchor == position)) {
    mmOutput->setTextCursor(end);
    return;
  }
  // A cursor at the old end has moved along with the insertion.
  QTextCursor kept = mmOutput->textCursor();
  if (kept.anchor() != anchor || kept.position() != position) {
    kept.setPosition(anchor);
    kept.setPosition(position, QTextCursor::KeepAnchor);
    mmOutput->setTextCursor(kept);
  }
  horizontal->setValue(left);
  vertical->setValue(showed_end ? vertical->maximum() : top);
}

void TfmExample::Beep() { RingBell(); }

void TfmExample::ShowMessage(const std::string& text) {
  if (window_gone_) return;
  Handling handling(handling_);
  // The controls repaint while the box is up, showing the number refused.
  const bool held = holding_controls_;
  WriteControls();
  // A close request that waits in the queue (made while a search ran, say)
  // is taken now: once the box is up Qt would drop it. Typing and clicks stay queued for
  // after the box.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  MessageBox box(*this, FromUtf8(text));
  box.Run();
  holding_controls_ = held;
  if (window_gone_) return;
  // The window the box came from takes the keyboard again. Window managers
  // usually do that for us, but without one (or offscreen) nothing would be
  // active and the next key would be lost.
  activateWindow();
}

void TfmExample::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Without a window manager nothing else makes the new window active, and
  // keys typed after start-up would go nowhere; Qt asks once the window is
  // mapped. A window manager would activate it anyway.
  if (!shown_) {
    shown_ = true;
    activateWindow();
  }
}

void TfmExample::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
    activated_ = true;
    FormActivate();
  }
}

void TfmExample::keyPressEvent(QKeyEvent* event) {
  // Enter reaches the window from the input field only, which ignores it:
  // the transcript keeps it as a line break, and a focused button is the
  // default one then and clicks itself. A plain QWidget has no default
  // button of its own, so OK is clicked here.
  if (IsEnter(*event) && !ModifierHeld(*event)) {
    bbRun->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TfmExample::eventFilter(QObject* watched, QEvent* event) {
  if (watched == bbClose &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    const bool close_focused = event->type() == QEvent::FocusIn;
    bbRun->setDefault(!close_focused);
    bbClose->setDefault(close_focused);
  }
  if (event->type() == QEvent::KeyPress) {
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if ((watched == bbRun || watched == bbClose) && IsEnter(key) && ModifierHeld(key)) return true;
    if (pasting() && key.key() == Qt::Key_Escape) {
      EndPaste();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TfmExample::closeEvent(QCloseEvent* event) {
  if (window_gone_) {
    event->accept();
    return;
  }
  if (closing_) {
    // The closing notice is up already; the window goes once it is
    // dismissed.
    event->ignore();
    return;
  }
  if (handling_ > 0) {
    close_pending_ = true;
    event->ignore();
    return;
  }
  if (pasting()) EndPaste();
  closing_ = true;
  FormClose();
  closing_ = false;
  close_pending_ = false;
  event->accept();
}

void TfmExample::HonourPendingClose() {
  if (handling_ == 0 && std::exchange(close_pending_, false)) close();
}

void TfmExample::FormActivate() { meInput->setFocus(); }

void TfmExample::bbRunClick() {
  {
    Handling handling(handling_);
    collecting_lines_ = true;
    dialogue_.Submit(FieldText());
    collecting_lines_ = false;
    WriteTranscript();
  }
  HonourPendingClose();
}

void TfmExample::PasteEquation(const ClipboardText& text) {
  // The text may arrive while the closing notice is up.
  if (closing_ || window_gone_) return;
  if (pasting()) {
    // One paste at a time: the second is refused like a refused key.
    Beep();
    return;
  }
  // Nothing of the text is converted here; the slices do it a piece at a
  // time.
  paste_text_.emplace(text);
  PasteSlice();
}

void TfmExample::PasteStep() {
  if (!paste_text_) {
    dialogue_.PasteNext();
    return;
  }
  if (!paste_text_->Convert(kPasteConvertUnits)) return;
  // StartPaste calls nothing of the window. The field and OK wait for the
  // paste's end, so the step the text starts from is still the one it was
  // pasted at.
  dialogue_.StartPaste(paste_text_->Take());
  paste_text_.reset();
}

void TfmExample::PasteSlice() {
  QElapsedTimer slice;
  slice.start();
  {
    Handling handling(handling_);
    collecting_lines_ = true;
    holding_controls_ = true;
    in_paste_slice_ = true;
    // Checked after every number, so a slice overruns its bounds by at most
    // one number's submission and its lines.
    do {
      PasteStep();
    } while (pasting() && !slice.hasExpired(kPasteSliceMs) &&
             pending_line_count_ < kPasteSliceLines);
    collecting_lines_ = false;
    WriteControls();
    in_paste_slice_ = false;
  }
  if (!pasting() || close_pending_) {
    EndPaste();
  } else {
    // A paste longer than one slice: typing and OK wait for its end.
    meInput->setReadOnly(true);
    bbRun->setEnabled(false);
    // The next slice runs after the events already queued, repaints
    // included.
    paste_timer_->start();
  }
  HonourPendingClose();
}

void TfmExample::EndPaste() {
  paste_timer_->stop();
  paste_text_.reset();
  dialogue_.StopPaste();
  meInput->setReadOnly(false);
  bbRun->setEnabled(true);
  if (std::exchange(paste_title_busy_, false)) SetTitle(std::string(kWindowTitle));
}

void TfmExample::FormClose() {
  Beep();
  ShowMessage(std::string(kClosingNotice));
}

void TfmExample::WindowDestroyed() {
  window_gone_ = true;
  paste_timer_->stop();
  paste_text_.reset();
  dialogue_.StopPaste();
  // Ends every event loop, a message box's as well.
  QCoreApplication::exit(0);
}

}  // namespace quelbrin
