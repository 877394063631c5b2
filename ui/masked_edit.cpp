#include "ui/masked_edit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <iterator>
#include <utility>

#include "dialogue/texts.h"
#include "ui/bell.h"
#include "ui/clipboard_reader.h"
#include "ui/utf8_text.h"

namespace quelbrin {

namespace {

constexpr QChar kBlank = u' ';
// The characters trimmed from around a pasted text: the blank and every
// control character below it.
constexpr char16_t kLastTrimmed = u' ';

const QKeyCombination kPasteEquation(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_V);

}  // namespace

MaskedEdit::MaskedEdit(QWidget* parent) : QLineEdit(parent) {
  // In Qt's mask language '#' is an optional digit or sign and '0' an optional
  // digit; both also take the blank, which the mask uses for an empty cell.
  setInputMask(QStringLiteral("#0000000000; "));
  // With the input method off every character arrives as a key event and so
  // passes through keyPressEvent's cell check.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // A drop would insert through the mask, past the cell rules.
  setAcceptDrops(false);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // QLineEdit's own 2 px would put the first digit against the frame's inner
  // edge, which some styles draw thick (the GTK 3 theme's focus frame).
  setTextMargins(2, 0, 2, 0);
  // The mask shows an empty cell as a blank, which a proportional font draws
  // at half a digit's width or less: the caret after blank cells would stand
  // left of where the next digit goes. In a fixed-pitch font every cell is
  // as wide as a digit; the size and weight stay the window's. (Word
  // spacing would widen only the last blank of each run.)
  QFont fixed = font();
  fixed.setFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
  fixed.setStyleHint(QFont::Monospace);
  fixed.setFixedPitch(true);
  setFont(fixed);
  // Covers the refusals of the mask itself too, such as a digit typed after
  // the last cell.
  connect(this, &QLineEdit::inputRejected, this, [] { RingBell(); });
  equation_reader_ = new ClipboardReader(this);
  connect(equation_reader_, &ClipboardReader::Arrived, this, [this](const ClipboardText& text) {
    if (text.isEmpty()) {
      emit inputRejected();
    } else {
      emit EquationPasted(text);
    }
  });
  connect(equation_reader_, &ClipboardReader::Failed, this, &QLineEdit::inputRejected);
  menu_reader_ = new ClipboardReader(this);
  connect(menu_reader_, &ClipboardReader::Arrived, this, &MaskedEdit::ShowContextMenu);
  connect(menu_reader_, &ClipboardReader::Failed, this, &QLineEdit::inputRejected);
  cells_reader_ = new ClipboardReader(this);
  connect(cells_reader_, &ClipboardReader::Arrived, this, [this](const ClipboardText& text) {
    PasteCells(text.toString(), std::exchange(paste_cell_, -1));
    ReplayHeldKeys();
  });
  connect(cells_reader_, &ClipboardReader::Failed, this, [this] {
    emit inputRejected();
    ReplayHeldKeys();
  });
  assign(QString());
}

void MaskedEdit::assign(const QString& text) {
  // Through the mask setText takes longer than anything else a submission
  // does to the window; cells that already hold `text` are left alone.
  if (displayText() != text.leftJustified(kCells, kBlank)) setText(text);
  // setText leaves the caret after the last cell, where every key is refused.
  setCursorPosition(0);
  restore_text_ = displayText();
}

QSize MaskedEdit::sizeHint() const {
  ensurePolished();
  const QFontMetrics metrics(font());
  int digit = 0;
  for (char16_t c = u'0'; c <= u'9'; ++c)
    digit = std::max(digit, metrics.horizontalAdvance(QChar(c)));
  const int first =
      std::max({digit, metrics.horizontalAdvance(u'+'), metrics.horizontalAdvance(u'-')});
  const QMargins margins = textMargins();
  // QLineEdit keeps 2 px between frame and text on each side. With a mask
  // the caret is drawn as a block over the cell it stands on, so one more
  // digit's width holds the caret after the last cell without scrolling the
  // first cell against the frame.
  const int text_width = first + kCells * digit + 2 * 2 + margins.left() + margins.right();
  QStyleOptionFrame option;
  initStyleOption(&option);
  const int width =
      style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text_width, 0), this).width();
  return {width, QLineEdit::sizeHint().height()};
}

bool MaskedEdit::CellTakes(int cell, QChar c) {
  // QChar::isDigit would let in every script's digits, which no number reader
  // of ours accepts.
  if (c >= u'0' && c <= u'9') return true;
  return cell == 0 && (c == u'+' || c == u'-' || c == kBlank);
}

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
  focus_click_pending_ = false;
  if (event->key() == Qt::Key_Escape) {
    equation_reader_->Cancel();
    menu_reader_->Cancel();
    if (cells_reader_->reading()) {
      cells_reader_->Cancel();
      ReplayHeldKeys();
    }
    if (displayText() != restore_text_) assign(restore_text_);
    return;
  }
  if (cells_reader_->reading()) {
    // Typed after a paste whose text is still on its way: it follows the
    // text, as it would have if the clipboard had answered at once.
    held_keys_.emplace_back(event->clone());
    return;
  }
  if (event->keyCombination() == kPasteEquation) {
    RequestEquation();
    return;
  }
  const bool to_end = event->matches(QKeySequence::MoveToEndOfLine) ||
                      event->matches(QKeySequence::MoveToEndOfBlock) ||
                      event->matches(QKeySequence::MoveToEndOfDocument);
  const bool select_to_end = event->matches(QKeySequence::SelectEndOfLine) ||
                             event->matches(QKeySequence::SelectEndOfBlock) ||
                             event->matches(QKeySequence::SelectEndOfDocument);
  if (to_end || select_to_end) {
    const int end = TextEnd();
    if (to_end) {
      deselect();
      setCursorPosition(end);
    } else {
      // The selection grows or shrinks from its fixed end.
      int anchor = cursorPosition();
      if (hasSelectedText())
        anchor = anchor == selectionStart() ? selectionEnd() : selectionStart();
      setSelection(anchor, end - anchor);
    }
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    RequestCells(QClipboard::Clipboard);
    return;
  }
  // The same test QLineEdit applies before it inserts a key's text.
  const QString typed = event->text();
  const bool inserts =
      !typed.isEmpty() && typed.front().isPrint() &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (inserts && !isReadOnly()) {
    const int first = hasSelectedText() ? selectionStart() : cursorPosition();
    for (int i = 0; i < typed.size() && first + i < kCells; ++i) {
      if (!CellTakes(first + i, typed[i])) {
        emit inputRejected();
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(event);
}

void MaskedEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  switch (event->reason()) {
    case Qt::PopupFocusReason:
      // A menu gives the focus back: it never left the field.
      return;
    case Qt::ActiveWindowFocusReason:
    case Qt::MouseFocusReason:
      // The press that follows (the click that activated the window, or
      // the one that moved the focus) would put the caret where it landed.
      // A window activated by the keyboard has no such press; a key typed
      // first ends the wait for it.
      focus_click_pending_ = true;
      focus_click_clock_.start();
      SelectCells();
      break;
    default:
      SelectCells();
      break;
  }
  restore_text_ = displayText();
}

void MaskedEdit::focusOutEvent(QFocusEvent* event) {
  focus_click_pending_ = false;
  QLineEdit::focusOutEvent(event);
}

void MaskedEdit::mousePressEvent(QMouseEvent* event) {
  // Only the left button places the caret; a right click opens the menu.
  if (std::exchange(focus_click_pending_, false) && event->button() == Qt::LeftButton &&
      !focus_click_clock_.hasExpired(kFocusClickMs)) {
    event->accept();
    return;
  }
  // A middle click pastes at the cell it lands on (mouseReleaseEvent); the
  // caret and the selection stay as they are until the text is taken, so
  // that a refused paste leaves the field as it was before the click.
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    event->accept();
    return;
  }
  QLineEdit::mousePressEvent(event);
  // Blank cells right of the text hold nothing to edit: a click there puts
  // the caret right after the text, where the next character goes. A
  // shift-click keeps the selection it made.
  if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier)) {
    const int end = TextEnd();
    if (cursorPosition() > end) setCursorPosition(end);
  }
}

int MaskedEdit::TextEnd() const {
  const QString cells = displayText();
  int end = static_cast<int>(cells.size());
  while (end > 0 && cells[end - 1] == kBlank) --end;
  return end;
}

void MaskedEdit::SelectCells() {
  if (TextEnd() == 0) {
    // A selection of blanks is drawn as a bar over part of the field; the
    // next character lands in the first cell either way.
    deselect();
    setCursorPosition(0);
  } else {
    selectAll();
  }
}

void MaskedEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the X11 selection at the cell it was released
  // over; the stock handler would insert it through the mask.
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    RequestCells(QClipboard::Selection, cursorPositionAt(event->position().toPoint()));
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void MaskedEdit::contextMenuEvent(QContextMenuEvent* event) {
  // Qt greys the menu's Paste out by asking the clipboard inside
  // createStandardContextMenu, which would wait there for an owner that has
  // hung. The clipboard is asked here first, without waiting: the menu is
  // made once the owner has answered, which then answers Qt as quickly, and
  // an owner that does not answer in time brings a beep instead of the menu.
  menu_position_ = event->globalPos();
  menu_reader_->Start();
}

void MaskedEdit::ShowContextMenu() {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The stock Paste action has no name, only its text, translated in
  // QLineEdit's context and followed by a tab and the shortcut. It is rewired
  // from QLineEdit::paste to PasteCells.
  // QLineEdit::tr looks the text up in the translations installed now, as the
  // menu did.
  const QString paste_text = QLineEdit::tr("&Paste");
  const QList<QAction*> actions = menu->actions();
  for (qsizetype i = 0; i < actions.size(); ++i) {
    QAction* action = actions[i];
    if (action->text().section(u'\t', 0, 0) != paste_text) continue;
    action->disconnect(this);
    connect(action, &QAction::triggered, this, [this] { RequestCells(QClipboard::Clipboard); });
    auto* paste_equation =
        new QAction(FromUtf8(kPasteEquationCaption) + u'\t' +
                        QKeySequence(kPasteEquation).toString(QKeySequence::NativeText),
                    menu);
    paste_equation->setEnabled(action->isEnabled());
    connect(paste_equation, &QAction::triggered, this, &MaskedEdit::RequestEquation);
    menu->insertAction(i + 1 < actions.size() ? actions[i + 1] : nullptr, paste_equation);
  }
  menu->popup(menu_position_);
}

void MaskedEdit::RequestEquation() {
  // An empty clipboard greys the menu's entry out; the key is refused like
  // any other key the field cannot take.
  if (!equation_reader_->Start()) emit inputRejected();
}

void MaskedEdit::RequestCells(QClipboard::Mode mode, int cell) {
  if (isReadOnly()) return;
  // A second paste while one waits is refused like a key, and leaves the
  // cell of the one that waits alone.
  if (cells_reader_->reading()) {
    emit inputRejected();
    return;
  }
  // Set before the read starts: the text may arrive within Start.
  paste_cell_ = cell;
  cells_reader_->Start(mode);
}

void MaskedEdit::ReplayHeldKeys() {
  std::vector<std::unique_ptr<QKeyEvent>> keys = std::exchange(held_keys_, {});
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (cells_reader_->reading()) {
      // A held Ctrl+V has started another read; the rest follows that one.
      held_keys_.insert(held_keys_.end(), std::make_move_iterator(keys.begin() + i),
                        std::make_move_iterator(keys.end()));
      return;
    }
    QCoreApplication::sendEvent(this, keys[i].get());
  }
}

void MaskedEdit::PasteCells(const QString& text, int cell) {
  if (isReadOnly()) return;
  // Blanks and control characters around the text (a selection's trailing
  // line break, say) are no part of the number.
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin].unicode() <= kLastTrimmed) ++begin;
  while (end > begin && text[end - 1].unicode() <= kLastTrimmed) --end;
  if (begin == end) return;
  const QString pasted = text.sliced(begin, end - begin);
  // From past the text's end the paste would leave blanks inside the
  // number: it goes right after the text, where a click there puts the
  // caret. A selection is replaced from its start.
  const bool into_selection = cell < 0 && hasSelectedText();
  const int first =
      into_selection ? selectionStart() : std::min(cell < 0 ? cursorPosition() : cell, TextEnd());
  // Every character must land in a cell that takes it, or the number would
  // change without a word: one refused character refuses the whole text.
  // A character outside the BMP is a surrogate pair, which no cell takes.
  if (first + pasted.size() > kCells) {
    emit inputRejected();
    return;
  }
  for (qsizetype i = 0; i < pasted.size(); ++i) {
    if (!CellTakes(first + static_cast<int>(i), pasted[i])) {
      emit inputRejected();
      return;
    }
  }
  if (!into_selection) {
    deselect();
    setCursorPosition(first);
  }
  // The mask blanks a selection and then overwrites cells from the caret on;
  // every character is valid where it lands, so none shifts.
  insert(pasted);
}

}  // namespace quelbrin
