#pragma once

#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <memory>
#include <vector>

#include "ui/clipboard_text.h"

namespace quelbrin {

class ClipboardReader;

// A fixed field of kCells cells: the first takes an ASCII digit, "+", "-" or a
// blank, the others ASCII digits only. No cell is mandatory, so the field
// never complains about what it holds. It rests on QLineEdit's input mask,
// which already overwrites cells as they are typed and blanks them in place on
// Delete and Backspace; this class adds what the mask does not do:
// - a refused key beeps (inputRejected, then RingBell) and changes
//   nothing, not even a selection;
// - pasted text goes where the next character would: Ctrl+V and the menu's
//   Paste replace a selection from its start; otherwise the text goes from
//   the caret, or from the cell a middle click lands on, but never from past
//   the text's end, as a click into the blank cells does (below). Blanks
//   and control characters around it are trimmed. A text with a character
//   that its cell would not take (a sign after the first cell, a letter, a
//   blank inside it), or one that would go past the last cell, is refused
//   whole like a key, leaving text, caret and selection as they were: the
//   mask would drop or shift such a character, and the number would change
//   without a word;
// - focus that arrives from elsewhere, by keyboard, by the program, by a
//   click or with its window's activation, selects all cells, and the click
//   that brought it leaves them selected instead of placing the caret; a
//   field whose cells are all blank gets the caret in the first cell rather
//   than a selection of blanks; a press that comes more than kFocusClickMs
//   after an activation did not bring it (the window was activated from
//   the keyboard) and places the caret as usual;
// - a click into the blank cells right of the text, and End, put the caret
//   right after the text, and Shift+End selects up to there: past it every
//   key would be refused;
// - a blank cell is drawn as wide as a digit (the field's font is the
//   system's fixed-pitch one), so the caret stands where the next digit
//   will go;
// - Escape restores the text held at focus-in or at the last assign();
// - Ctrl+Shift+V and the context menu's kPasteEquationCaption hand the whole
//   clipboard to EquationPasted, for the window to submit, and leave the cells
//   alone. The clipboard is read without holding up the event loop
//   (ClipboardReader); a clipboard without text, an owner that does not
//   answer in time and a second request while one waits are refused like a
//   key, and Escape drops the wait. With the clipboard empty the menu's
//   entry is greyed out; the menu's stock Paste fills the cells as above.
// - Ctrl+V, the menu's Paste and the middle button (the X11 selection) read
//   their text the same way, and the keys typed while it is on its way wait
//   and follow it. The context menu itself opens once the clipboard has
//   answered (Qt asks it whether to grey Paste out). For each, an owner that
//   does not answer in time is refused like a key, and Escape drops the wait.
// displayText() reads the eleven cells with blanks left in place; text()
// would squeeze out inner blanks and change the number.
class MaskedEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kCells = 11;
  // The press that activates a window by a click reaches it within a few
  // milliseconds of the activation, replayed by the window manager.
  static constexpr int kFocusClickMs = 500;

  explicit MaskedEdit(QWidget* parent = nullptr);

  // Replaces the cells with `text` from the first cell on, padded with blanks,
  // puts the caret into the first cell and makes `text` what Escape restores.
  void assign(const QString& text);

  // Wide enough for kCells of the widest character each cell may take.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  void EquationPasted(const quelbrin::ClipboardText& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  static bool CellTakes(int cell, QChar c);
  // Asks for the clipboard's text for EquationPasted.
  void RequestEquation();
  // The stock context menu with the equation's entry, at menu_position_.
  void ShowContextMenu();
  // Asks for the text of `mode`'s clipboard for PasteCells, to go to
  // `cell` (see PasteCells).
  void RequestCells(QClipboard::Mode mode, int cell = -1);
  // Sends the keys held while a read for the cells was on its way, up to a
  // held paste that starts another.
  void ReplayHeldKeys();
  // Writes `text`, trimmed, over the cells from `cell` on, or with `cell`
  // -1 from the selection's start or else from the caret; neither `cell`
  // nor the caret counts past TextEnd(). Refuses the text whole, changing
  // nothing, when a cell would not take its character or the text would go
  // past the last cell.
  void PasteCells(const QString& text, int cell);
  // Selects every cell, or puts the caret into the first when all are blank.
  void SelectCells();
  // The position right after the last cell that is not blank.
  int TextEnd() const;

  QString restore_text_;
  bool focus_click_pending_ = false;
  QElapsedTimer focus_click_clock_;
  ClipboardReader* equation_reader_;
  ClipboardReader* cells_reader_;
  ClipboardReader* menu_reader_;
  QPoint menu_position_;
  // The cell a middle click pastes at, for the read under way; -1 for the
  // caret or selection. Set by each RequestCells, reset when the text comes.
  int paste_cell_ = -1;
  std::vector<std::unique_ptr<QKeyEvent>> held_keys_;
};

}  // namespace quelbrin
