// The input field under real key, mouse and clipboard events, offscreen.

#include "ui/masked_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "context_menu.h"
#include "ui/application.h"

using quelbrin::ClipboardText;
using quelbrin::MaskedEdit;

namespace {

// `text` padded with blanks to the field's eleven cells.
QString Cells(const QString& text) { return text.leftJustified(MaskedEdit::kCells, u' '); }

// Types each character as a key press that carries it, including characters
// that QTest::keyClicks cannot send, such as non-Latin digits.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    const auto key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
  }
}

enum FocusWay { kTab, kProgram, kMouse, kActivation };

}  // namespace

class MaskedEditTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void typing_data();
  void typing();
  void editingKeys_data();
  void editingKeys();
  void pasting_data();
  void pasting();
  void middleClickPastesSelection_data();
  void middleClickPastesSelection();
  void focusFromElsewhere_data();
  void focusFromElsewhere();
  void blankCellsAreDigitWide();
  void escapeRestoresTextHeldAtFocusIn();
  void clickAfterKeyboardActivationPlacesCaret();
  void contextMenuPasteRefusesWhole();
  void wholeEquationPaste_data();
  void wholeEquationPaste();

 private:
  // Assigns `start`, then places the caret and selects `selection` cells.
  void Prepare(const QString& start, int cursor, int selection);
  // A point of the field that a click puts the caret at `cell` from.
  QPoint CellPoint(int cell) const;

  std::unique_ptr<QWidget> host_;
  MaskedEdit* field_ = nullptr;
  QLineEdit* other_ = nullptr;
};

void MaskedEditTest::initTestCase() {
  // The field's menu as the program shows it, in Russian.
  quelbrin::SetUpApplication(*qApp);
  QVERIFY(QLineEdit::tr("&Paste") != QStringLiteral("&Paste"));
}

void MaskedEditTest::init() {
  host_ = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(host_.get());
  other_ = new QLineEdit(host_.get());
  field_ = new MaskedEdit(host_.get());
  layout->addWidget(other_);
  layout->addWidget(field_);
  host_->show();
  // Without a window manager (Xvfb) nothing else activates the window. On
  // Wayland the compositor activates it as it gives it the keyboard, which
  // QTest::qWaitForWindowActive does not wait for there.
  host_->activateWindow();
  QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
  QTRY_VERIFY(host_->isActiveWindow());
  other_->setFocus();
  field_->setFocus();
  QCOMPARE(QApplication::focusWidget(), field_);
}

void MaskedEditTest::cleanup() { host_.reset(); }

void MaskedEditTest::Prepare(const QString& start, int cursor, int selection) {
  field_->assign(start);
  if (cursor >= 0) field_->setCursorPosition(cursor);
  if (selection > 0) field_->setSelection(field_->cursorPosition(), selection);
}

QPoint MaskedEditTest::CellPoint(int cell) const {
  const int y = field_->height() / 2;
  for (int x = 0; x < field_->width(); ++x) {
    if (field_->cursorPositionAt(QPoint(x, y)) == cell) return {x, y};
  }
  return {-1, y};
}

void MaskedEditTest::typing_data() {
  QTest::addColumn<QString>("start");  // assigned first
  QTest::addColumn<int>("cursor");     // -1: where assign() left the caret
  QTest::addColumn<int>("selection");  // cells selected from the caret on
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<int>("refusals");  // beeps

  // clang-format off
  QTest::newRow("digits fill the cells in order")      << "" << -1 << 0 << "12" << "12" << 0;
  QTest::newRow("sign in the first cell")              << "" << -1 << 0 << "-5" << "-5" << 0;
  QTest::newRow("blank in the first cell")             << "" << -1 << 0 << " 5" << " 5" << 0;
  QTest::newRow("sign refused after the first cell")   << "" << -1 << 0 << "1+" << "1" << 1;
  QTest::newRow("blank refused after the first cell")  << "" << -1 << 0 << "1 2" << "12" << 1;
  QTest::newRow("letter refused")                      << "" << -1 << 0 << "7a" << "7" << 1;
  QTest::newRow("Arabic-Indic digit refused")          << "" << -1 << 0 << "\u0663" << "" << 1;
  QTest::newRow("refused key keeps the selected text") << "123" << 0 << 11 << "x" << "123" << 1;
  QTest::newRow("digit replaces the selected text")    << "123" << 0 << 11 << "4" << "4" << 0;
  QTest::newRow("typing overwrites at the caret")      << "123" << 1 << 0 << "9" << "193" << 0;
  QTest::newRow("assign leaves the caret in cell 1")   << "-2147483647" << -1 << 0 << "5"
                                                       << "52147483647" << 0;
  QTest::newRow("nothing goes past the eleventh cell") << "" << -1 << 0 << "123456789012"
                                                       << "12345678901" << 1;
  // clang-format on
}

void MaskedEditTest::typing() {
  QFETCH(QString, start);
  QFETCH(int, cursor);
  QFETCH(int, selection);
  QFETCH(QString, typed);
  QFETCH(QString, expected);
  QFETCH(int, refusals);

  Prepare(start, cursor, selection);
  const QString selected_before = field_->selectedText();
  QSignalSpy refused(field_, &QLineEdit::inputRejected);
  Type(field_, typed);

  QCOMPARE(field_->displayText(), Cells(expected));
  QCOMPARE(refused.count(), refusals);
  if (refusals > 0) QCOMPARE(field_->selectedText(), selected_before);
}

void MaskedEditTest::editingKeys_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<QTestEventList>("keys");
  QTest::addColumn<QString>("expected");

  QTestEventList backspace;
  backspace.addKeyClick(Qt::Key_Backspace);
  QTest::newRow("Backspace blanks a cell in place") << "123" << 2 << backspace << "1 3";
  QTestEventList del;
  del.addKeyClick(Qt::Key_Delete);
  QTest::newRow("Delete blanks a cell in place") << "123" << 0 << del << " 23";
  QTestEventList skip;
  skip.addKeyClicks("1");
  skip.addKeyClick(Qt::Key_Right);
  skip.addKeyClicks("2");
  QTest::newRow("a skipped cell stays blank") << "" << -1 << skip << "1 2";
  QTestEventList escape;
  escape.addKeyClicks("7");
  escape.addKeyClick(Qt::Key_Escape);
  QTest::newRow("Escape restores the assigned text") << "42" << -1 << escape << "42";
  QTestEventList end;
  end.addKeyClick(Qt::Key_End);
  end.addKeyClicks("3");
  QTest::newRow("End goes after the last filled cell") << "12" << 0 << end << "123";
  QTest::newRow("End goes past an inner blank") << "1 2" << 0 << end << "1 23";
  QTest::newRow("End in an empty field goes to cell 1") << "" << 5 << end << "3";
  QTestEventList select_to_end;
  select_to_end.addKeyClick(Qt::Key_End, Qt::ShiftModifier);
  // Shift+Left gives the last cell back: the selection ends right after it.
  select_to_end.addKeyClick(Qt::Key_Left, Qt::ShiftModifier);
  select_to_end.addKeyClicks("9");
  QTest::newRow("Shift+End selects up to the last filled cell")
      << "5123" << 1 << select_to_end << "59 3";
}

void MaskedEditTest::editingKeys() {
  QFETCH(QString, start);
  QFETCH(int, cursor);
  QFETCH(QTestEventList, keys);
  QFETCH(QString, expected);

  Prepare(start, cursor, 0);
  keys.simulate(field_);
  QCOMPARE(field_->displayText(), Cells(expected));
}

void MaskedEditTest::pasting_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<int>("selection");
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("expected");  // the start itself when refused
  QTest::addColumn<bool>("refused");

  // clang-format off
  QTest::newRow("overwrites from the caret")
      << "123" << 1 << 0 << "9" << "193" << false;
  QTest::newRow("from the text's end, not past it")
      << "12" << 7 << 0 << "34" << "1234" << false;
  QTest::newRow("a sign into an empty field's middle")
      << "" << 5 << 0 << "-5" << "-5" << false;
  QTest::newRow("blanks and line breaks trimmed")
      << "" << -1 << 0 << " \t-5\r\n" << "-5" << false;
  QTest::newRow("eleven characters fill every cell")
      << "" << -1 << 0 << "-2147483647" << "-2147483647" << false;
  QTest::newRow("the selected text is blanked first")
      << "12345" << 0 << 5 << "9" << "9" << false;
  QTest::newRow("a sign after the text refused")
      << "12" << 2 << 0 << "-5" << "12" << true;
  QTest::newRow("a sign into a selection from cell 2 refused")
      << "123" << 1 << 2 << "-4" << "123" << true;
  QTest::newRow("a letter refuses the whole text")
      << "" << -1 << 0 << "12ab34" << "" << true;
  QTest::newRow("an inner blank refused")
      << "7" << 1 << 0 << "1 2" << "7" << true;
  QTest::newRow("a second sign refused")
      << "" << -1 << 0 << "-1-2" << "" << true;
  QTest::newRow("Arabic-Indic digit refused")
      << "" << -1 << 0 << "1\u06632" << "" << true;
  QTest::newRow("a character outside the BMP refused")
      << "" << -1 << 0 << "1\U0001F6002" << "" << true;
  // QString::trimmed() would take it for a blank.
  QTest::newRow("a no-break space is not trimmed")
      << "" << -1 << 0 << "5\u00a0" << "" << true;
  QTest::newRow("twelve digits refused")
      << "" << -1 << 0 << "123456789012" << "" << true;
  QTest::newRow("past the last cell from the text's end refused")
      << "12345678" << 8 << 0 << "9012" << "12345678" << true;
  QTest::newRow("refused into a selection keeps it")
      << "123" << 0 << 11 << "x" << "123" << true;
  // clang-format on
}

void MaskedEditTest::pasting() {
  QFETCH(QString, start);
  QFETCH(int, cursor);
  QFETCH(int, selection);
  QFETCH(QString, clipboard);
  QFETCH(QString, expected);
  QFETCH(bool, refused);

  Prepare(start, cursor, selection);
  const int cursor_before = field_->cursorPosition();
  const int selection_before = field_->selectionStart();
  const QString selected_before = field_->selectedText();
  QGuiApplication::clipboard()->setText(clipboard);
  QSignalSpy refusals(field_, &QLineEdit::inputRejected);
  QTest::keyClick(field_, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(field_->displayText(), Cells(expected));
  QCOMPARE(refusals.count(), refused ? 1 : 0);
  if (refused) {
    QCOMPARE(field_->cursorPosition(), cursor_before);
    QCOMPARE(field_->selectionStart(), selection_before);
    QCOMPARE(field_->selectedText(), selected_before);
  }
}

void MaskedEditTest::middleClickPastesSelection_data() {
  // ui.masked_edit.x11 and ui.masked_edit.wayland run this on platforms
  // with a selection.
  if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
    QSKIP("the offscreen platform has no selection to paste");
  QTest::addColumn<QString>("start");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<int>("selection");
  QTest::addColumn<bool>("focused");  // otherwise the click brings the focus
  QTest::addColumn<int>("clickCell");
  QTest::addColumn<QString>("primary");  // the selection pasted
  QTest::addColumn<QString>("expected");
  QTest::addColumn<bool>("refused");

  // clang-format off
  QTest::newRow("an empty field's middle takes a sign")
      << "" << -1 << 0 << true << 5 << "-5" << "-5" << false;
  QTest::newRow("the click that brings the focus")
      << "" << -1 << 0 << false << 5 << "-5" << "-5" << false;
  QTest::newRow("right of the text pastes after it")
      << "12" << 2 << 0 << true << 8 << "34" << "1234" << false;
  QTest::newRow("inside the text overwrites there")
      << "12345" << 5 << 0 << true << 1 << "9" << "19345" << false;
  QTest::newRow("a selection elsewhere is not replaced")
      << "12" << 0 << 2 << true << 8 << "3" << "123" << false;
  QTest::newRow("the selection's line break trimmed")
      << "" << -1 << 0 << true << 5 << "-5\n" << "-5" << false;
  QTest::newRow("a sign after the text refused")
      << "12" << 2 << 0 << true << 8 << "-5" << "12" << true;
  QTest::newRow("refused, the field's selection kept")
      << "12" << 0 << 2 << true << 8 << "7a" << "12" << true;
  // clang-format on
}

void MaskedEditTest::middleClickPastesSelection() {
  QFETCH(QString, start);
  QFETCH(int, cursor);
  QFETCH(int, selection);
  QFETCH(bool, focused);
  QFETCH(int, clickCell);
  QFETCH(QString, primary);
  QFETCH(QString, expected);
  QFETCH(bool, refused);

  QClipboard* clipboard = QGuiApplication::clipboard();
  QVERIFY(clipboard->supportsSelection());
  Prepare(start, cursor, selection);
  const QPoint at = CellPoint(clickCell);
  QVERIFY(at.x() >= 0);
  if (!focused) other_->setFocus();
  const int cursor_before = field_->cursorPosition();
  const int selection_before = field_->selectionStart();
  const QString selected_before = field_->selectedText();
  clipboard->setText(primary, QClipboard::Selection);
  QSignalSpy refusals(field_, &QLineEdit::inputRejected);
  QTest::mouseClick(field_, Qt::MiddleButton, Qt::NoModifier, at);
  QCOMPARE(QApplication::focusWidget(), field_);
  // The text may come from the event loop.
  if (refused) {
    QTRY_COMPARE(refusals.count(), 1);
    QCOMPARE(field_->displayText(), Cells(expected));
    QCOMPARE(field_->cursorPosition(), cursor_before);
    QCOMPARE(field_->selectionStart(), selection_before);
    QCOMPARE(field_->selectedText(), selected_before);
  } else {
    QTRY_COMPARE(field_->displayText(), Cells(expected));
    QCOMPARE(refusals.count(), 0);
  }
}

void MaskedEditTest::focusFromElsewhere_data() {
  QTest::addColumn<int>("way");
  QTest::addColumn<QString>("start");
  QTest::addColumn<bool>("selectsAll");  // otherwise the caret is in cell 1
  QTest::newRow("Tab selects every cell") << int(kTab) << "123" << true;
  QTest::newRow("focus set by the program selects every cell") << int(kProgram) << "123" << true;
  QTest::newRow("a click selects every cell too") << int(kMouse) << "123" << true;
  // As when the window comes back from another one, by mouse or keyboard.
  QTest::newRow("the window's activation selects every cell") << int(kActivation) << "123" << true;
  QTest::newRow("an empty field shows the caret instead") << int(kTab) << "" << false;
  QTest::newRow("a click into an empty field as well") << int(kMouse) << "" << false;
}

void MaskedEditTest::focusFromElsewhere() {
  QFETCH(int, way);
  QFETCH(QString, start);
  QFETCH(bool, selectsAll);

  field_->assign(start);
  other_->setFocus();
  field_->setCursorPosition(MaskedEdit::kCells);
  switch (way) {
    case kTab:
      QTest::keyClick(other_, Qt::Key_Tab);
      break;
    case kProgram:
      field_->setFocus();
      break;
    case kActivation:
      // Then the press that activated the window, which must not place the
      // caret either.
      field_->setFocus(Qt::ActiveWindowFocusReason);
      QTest::mouseClick(field_, Qt::LeftButton, Qt::NoModifier,
                        QPoint(field_->width() - 4, field_->height() / 2));
      break;
    case kMouse:
      // Right of every blank cell: a caret placed here would refuse every key.
      QTest::mouseClick(field_, Qt::LeftButton, Qt::NoModifier,
                        QPoint(field_->width() - 4, field_->height() / 2));
      break;
  }
  QCOMPARE(QApplication::focusWidget(), field_);
  QCOMPARE(field_->selectedText(), selectsAll ? Cells(start) : QString());
  if (!selectsAll) QCOMPARE(field_->cursorPosition(), 0);
  // A second click, with the focus already there, places the caret.
  QTest::mouseClick(field_, Qt::LeftButton, Qt::NoModifier, QPoint(3, field_->height() / 2));
  QCOMPARE(field_->selectedText(), QString());
}

void MaskedEditTest::clickAfterKeyboardActivationPlacesCaret() {
  // The window activated from the keyboard: no press comes with the
  // activation, and the user's first click, later, places the caret.
  field_->assign(QStringLiteral("123"));
  other_->setFocus();
  field_->setFocus(Qt::ActiveWindowFocusReason);
  QCOMPARE(field_->selectedText(), Cells(QStringLiteral("123")));
  QTest::qWait(MaskedEdit::kFocusClickMs + 100);
  QTest::mouseClick(field_, Qt::LeftButton, Qt::NoModifier, QPoint(3, field_->height() / 2));
  QCOMPARE(field_->selectedText(), QString());
  QCOMPARE(field_->cursorPosition(), 0);
}

void MaskedEditTest::blankCellsAreDigitWide() {
  // The caret stands where it would after as many digits, blank cells
  // before it or not, and after the eleventh cell it is inside the field.
  const auto caret_x = [this](const QString& text, int cell) {
    field_->assign(text);
    field_->setCursorPosition(cell);
    return field_->inputMethodQuery(Qt::ImCursorRectangle).toRectF().left();
  };
  for (int cell = 1; cell <= MaskedEdit::kCells; ++cell) {
    const qreal digits = caret_x(QStringLiteral("8").repeated(MaskedEdit::kCells), cell);
    QVERIFY2(qAbs(caret_x(QString(), cell) - digits) < 1, qPrintable(QString::number(cell)));
    QVERIFY2(qAbs(caret_x(QStringLiteral("8 8"), cell) - digits) < 1,
             qPrintable(QString::number(cell)));
  }
  QVERIFY(caret_x(QString(), MaskedEdit::kCells) < field_->width());
}

void MaskedEditTest::escapeRestoresTextHeldAtFocusIn() {
  field_->assign(QStringLiteral("1"));
  Type(field_, QStringLiteral("5"));
  // Leaving and coming back by keyboard makes "5" the text to restore.
  QTest::keyClick(field_, Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget(), other_);
  QTest::keyClick(other_, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), field_);
  Type(field_, QStringLiteral("67"));
  QCOMPARE(field_->displayText(), Cells("67"));
  QTest::keyClick(field_, Qt::Key_Escape);
  QCOMPARE(field_->displayText(), Cells("5"));
}

void MaskedEditTest::contextMenuPasteRefusesWhole() {
  // QLineEdit's own paste would drop the letter and join the digits.
  QGuiApplication::clipboard()->setText(QStringLiteral("1a2"));
  field_->assign(QString());
  QSignalSpy refusals(field_, &QLineEdit::inputRejected);
  // Found by its translated text, as the field finds it to rewire it.
  const QStringList texts = UseContextMenu(field_, QLineEdit::tr("&Paste"));
  QVERIFY(!texts.isEmpty());
  QCOMPARE(field_->displayText(), Cells(QString()));
  QCOMPARE(refusals.count(), 1);
  // Every stock entry reads in Russian.
  QCOMPARE(EntriesNamedInLatin(texts), QStringList());
}

void MaskedEditTest::wholeEquationPaste_data() {
  QTest::addColumn<bool>("byMenu");
  QTest::newRow("Ctrl+Shift+V") << false;
  QTest::newRow("context menu") << true;
}

void MaskedEditTest::wholeEquationPaste() {
  QFETCH(bool, byMenu);
  const QString equation = QStringLiteral("2x^3 - 3x^2 - 3x + 2");
  QGuiApplication::clipboard()->setText(equation);
  field_->assign(QStringLiteral("5"));
  QSignalSpy pasted(field_, &MaskedEdit::EquationPasted);
  if (byMenu) {
    const QStringList texts = UseContextMenu(field_, QStringLiteral("Вставить урав&нение"));
    QVERIFY(texts.contains(QStringLiteral("Вставить урав&нение\tCtrl+Shift+V")));
  } else {
    QTest::keyClick(field_, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  }
  QCOMPARE(pasted.count(), 1);
  QCOMPARE(pasted.at(0).at(0).value<ClipboardText>().toString(), equation);
  // The cells are the window's to fill, one number at a time.
  QCOMPARE(field_->displayText(), Cells("5"));

  // With nothing to paste the key is refused, as the greyed-out entry is.
  QGuiApplication::clipboard()->clear();
  QSignalSpy rejected(field_, &QLineEdit::inputRejected);
  QTest::keyClick(field_, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(pasted.count(), 1);
  QCOMPARE(rejected.count(), 1);
}

QTEST_MAIN(MaskedEditTest)
#include "masked_edit_test.moc"
