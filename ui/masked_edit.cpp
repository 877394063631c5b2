#include "ui/masked_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace quelbrin {

namespace {

constexpr QChar kBlank = u' ';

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
  // Covers the refusals of the mask itself too, such as a digit typed after
  // the last cell.
  connect(this, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
  assign(QString());
}

void MaskedEdit::assign(const QString& text) {
  setText(text);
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
  // QLineEdit keeps 2 px between frame and text on each side; one pixel more
  // holds the caret after the last cell.
  const int text_width =
      first + (kCells - 1) * digit + 2 * 2 + 1 + margins.left() + margins.right();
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
  if (event->key() == Qt::Key_Escape) {
    if (displayText() != restore_text_) assign(restore_text_);
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    pasteCells(QGuiApplication::clipboard()->text());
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
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
      // The window or a menu gives the focus back: it never left the field.
      return;
    case Qt::MouseFocusReason:
      // The click itself places the caret.
      break;
    default:
      selectAll();
      break;
  }
  restore_text_ = displayText();
}

void MaskedEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the X11 selection; the stock handler would
  // insert it through the mask.
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
    deselect();
    pasteCells(clipboard->text(QClipboard::Selection));
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void MaskedEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The stock Paste action has no name, only its text, translated in
  // QLineEdit's context and followed by a tab and the shortcut. It is rewired
  // from QLineEdit::paste to pasteCells.
  const QString paste_text = QLineEdit::tr("&Paste");
  for (QAction* action : menu->actions()) {
    if (action->text().section(u'\t', 0, 0) != paste_text) continue;
    action->disconnect(this);
    connect(action, &QAction::triggered, this,
            [this] { pasteCells(QGuiApplication::clipboard()->text()); });
  }
  menu->popup(event->globalPos());
}

void MaskedEdit::pasteCells(const QString& text) {
  if (isReadOnly()) return;
  const int first = hasSelectedText() ? selectionStart() : cursorPosition();
  QString cells;
  for (int i = 0; i < text.size() && first + cells.size() < kCells; ++i) {
    const QChar c = text[i];
    // A character outside the BMP is one refused character, not two.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    cells += CellTakes(first + static_cast<int>(cells.size()), c) ? c : kBlank;
  }
  if (cells.isEmpty()) return;
  // The mask blanks a selection and then overwrites cells from the caret on;
  // every character of `cells` is valid where it lands, so none shifts.
  insert(cells);
}

}  // namespace quelbrin
