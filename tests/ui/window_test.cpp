// The main window driven by real key and mouse events, offscreen.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include "context_menu.h"
#include "dialogue/texts.h"
#include "main_window_fixture.h"
#include "message_box_watcher.h"
#include "solver/root_search.h"
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/masked_edit.h"
#include "ui/message_box.h"

using quelbrin::MaskedEdit;
using quelbrin::TfmExample;

namespace {

const QString kIntroduction = QStringLiteral(
    "Программа находит рациональные корни\n"
    "уравнения с целыми коэффициентами.\n");
const QString kEmptyField(MaskedEdit::kCells, u' ');

// How a test hands a number to the window.
enum Action { kKey, kClickOk, kClickClose, kCloseWindow };

// What a test does while a long paste runs.
enum PasteInterruption { kNone, kEscape, kCloseButton, kWindowSystemClose };

// Counts the title changes of the widget it watches.
class TitleChangeCounter : public QObject {
 public:
  explicit TitleChangeCounter(QWidget& widget) { widget.installEventFilter(this); }
  int changes() const { return changes_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowTitleChange) ++changes_;
    return QObject::eventFilter(watched, event);
  }

 private:
  int changes_ = 0;
};

}  // namespace

class WindowTest : public QObject, public MainWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { quelbrin::SetUpApplication(*qApp); }
  void init() { QVERIFY(OpenWindow()); }
  void cleanup() { CloseWindow(); }

  void startsWithPromptAndFocusInField();
  void tabCyclesThroughControls();
  void defaultLookFollowsFocus();
  void layoutShowsPromptsAndNumbersWhole();
  void controlsKeepOffTheEdges();
  void screenReadersGetNames();
  void stockTextsAreRussian();
  void clickIntoFieldThenTyping_data();
  void clickIntoFieldThenTyping();
  void undoNeverRemovesProgramLines_data();
  void undoNeverRemovesProgramLines();
  void pastingMatchesTyping();
  void pasteStopsAtRefusal_data();
  void pasteStopsAtRefusal();
  void longPasteLeavesLoopRunning_data();
  void longPasteLeavesLoopRunning();
  void pasteLeavesFocusSelectionAndView_data();
  void pasteLeavesFocusSelectionAndView();
  void closeQueuedBeforeRefusalIsHonoured();
  void closeWhileBoxIsUpIsHonoured();
  void heldWindowTakesNoInput();
  void focusFromAnotherWindowSelectsAll();
  void clickRightOfTextPutsCaretAfterIt_data();
  void clickRightOfTextPutsCaretAfterIt();
  void pasteIntoCellsNeverChangesNumber_data();
  void pasteIntoCellsNeverChangesNumber();
  void submitting_data();
  void submitting();
  void rejectedInputIsReported_data();
  void rejectedInputIsReported();
  void solvesWholeEquation();
  void appendsBelowUserEdits_data();
  void appendsBelowUserEdits();
  void reactivationKeepsFocus();
  void closing_data();
  void closing();
  void applicationTitle_data();
  void applicationTitle();
};

void WindowTest::startsWithPromptAndFocusInField() {
  QCOMPARE(window_->objectName(), QStringLiteral("fmExample"));
  QCOMPARE(window_->windowTitle(), QStringLiteral("Dorvath's Quelbrin"));
  // Drawn from the PNG renditions, which need no image plugin: exact at the
  // small size of a title bar and the large one of a switcher.
  const QIcon icon = window_->windowIcon();
  QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
  QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
  QCOMPARE(icon.pixmap(32).size(), QSize(32, 32));
  // The name a desktop finds the installed desktop file by.
  QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(QUELBRIN_APP_ID));
  for (const char* name : {"Panel1", "Panel2"}) QVERIFY2(Control<QFrame>(name), name);
  QVERIFY(Control<QLabel>("Label1"));
  QCOMPARE(ok_->text(), QStringLiteral("OK"));
  QVERIFY(ok_->isDefault());
  QCOMPARE(close_->text(), QStringLiteral("&Close"));
  QCOMPARE(prompt_->text(), QStringLiteral("Введите степень уравнения (не более 1000):"));
  QCOMPARE(transcript_->toPlainText(), kIntroduction);
  QCOMPARE(input_->displayText(), kEmptyField);
  QCOMPARE(Focus(), input_);
  // The first key goes straight into the field.
  QTest::keyClicks(Focus(), QStringLiteral("7"));
  QCOMPARE(input_->displayText(), QStringLiteral("7").leftJustified(MaskedEdit::kCells));
}

void WindowTest::tabCyclesThroughControls() {
  ok_->setFocus();
  const QList<QWidget*> expected{close_, input_, transcript_, ok_};
  for (QWidget* next : expected) {
    QTest::keyClick(Focus(), Qt::Key_Tab);
    QCOMPARE(Focus(), next);
  }
}

void WindowTest::defaultLookFollowsFocus() {
  const QImage default_ok = ok_->grab().toImage();
  // From the field: the transcript, then OK.
  QTest::keyClick(Focus(), Qt::Key_Tab);
  QTest::keyClick(Focus(), Qt::Key_Tab);
  QCOMPARE(Focus(), ok_);
  QVERIFY(ok_->isDefault());
  // A focused default button is told from one that only is the default.
  QVERIFY(ok_->grab().toImage() != default_ok);
  // With Close focused Enter presses Close, the only button drawn as the
  // default then.
  QTest::keyClick(Focus(), Qt::Key_Tab);
  QCOMPARE(Focus(), close_);
  QVERIFY(close_->isDefault());
  QVERIFY(!ok_->isDefault());
  QTest::keyClick(Focus(), Qt::Key_Tab);
  QCOMPARE(Focus(), input_);
  QVERIFY(ok_->isDefault());
  QVERIFY(!close_->isDefault());
  QCOMPARE(ok_->grab().toImage(), default_ok);
}

void WindowTest::layoutShowsPromptsAndNumbersWhole() {
  const auto* banner = Control<QLabel>("Label1");
  const auto* prompt_row = Control<QFrame>("Panel2");
  const auto* button_row = Control<QFrame>("Panel1");
  QVERIFY(banner->width() >= banner->sizeHint().width());
  QVERIFY(banner->geometry().bottom() < transcript_->geometry().top());
  QVERIFY(transcript_->geometry().bottom() < prompt_row->geometry().top());
  QVERIFY(prompt_row->geometry().bottom() < button_row->geometry().top());
  QCOMPARE(ok_->y(), close_->y());
  QVERIFY(ok_->geometry().right() < close_->geometry().left());

  for (const char* text :
       {"Введите степень уравнения (не более 1000):", "Введите 1000 коэффициент уравнения:"}) {
    window_->SetPrompt(text);
    prompt_row->layout()->activate();
    QVERIFY2(prompt_->width() >= prompt_->sizeHint().width(), text);
    QVERIFY2(prompt_->geometry().right() < input_->geometry().left(), text);
  }
  // With the caret after the last cell the field has scrolled as far as it
  // will; the first cell still being under its left edge means nothing was cut.
  for (const char* number : {"-2147483647", "+8888888888", "00000000000"}) {
    window_->SetInput(number);
    input_->setCursorPosition(MaskedEdit::kCells);
    input_->grab();  // lays out and scrolls the text as painting does
    QVERIFY2(input_->cursorPositionAt(QPoint(3, input_->height() / 2)) == 0, number);
  }
  const QPoint screen_centre = window_->screen()->availableGeometry().center();
  QVERIFY((window_->geometry().center() - screen_centre).manhattanLength() <= 2);
}

void WindowTest::controlsKeepOffTheEdges() {
  // At its smallest the window still leaves every control a margin.
  window_->resize(window_->minimumSizeHint());
  window_->layout()->activate();
  const QRect inner = window_->rect().marginsRemoved(QMargins(4, 4, 4, 4));
  const QList<QWidget*> controls{
      Control<QLabel>("Label1"), transcript_, prompt_, input_, ok_, close_};
  for (QWidget* control : controls) {
    const QRect area(control->mapTo(window_.get(), QPoint(0, 0)), control->size());
    QVERIFY2(inner.contains(area), qPrintable(control->objectName()));
  }
}

void WindowTest::screenReadersGetNames() {
  QAccessibleInterface* field = QAccessible::queryAccessibleInterface(input_);
  QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(transcript_);
  QVERIFY(field && memo);
  QCOMPARE(field->text(QAccessible::Name), Q(quelbrin::kDegreePrompt));
  Enter(QStringLiteral("5"));
  QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Введите 5 коэффициент уравнения:"));
  QCOMPARE(memo->text(QAccessible::Name), QStringLiteral("Протокол"));
}

void WindowTest::stockTextsAreRussian() {
  // The memo takes mouse events on its viewport.
  for (QWidget* widget : {static_cast<QWidget*>(input_), transcript_->viewport()}) {
    const QStringList texts = UseContextMenu(widget);
    QVERIFY2(texts.size() >= 5, qPrintable(texts.join(u'|')));
    QCOMPARE(EntriesNamedInLatin(texts), QStringList());
  }
}

void WindowTest::clickIntoFieldThenTyping_data() {
  QTest::addColumn<double>("where");  // fraction of the field's width
  QTest::newRow("near the left edge") << 0.05;
  QTest::newRow("near cell 3") << 0.2;
  QTest::newRow("centre") << 0.5;
  QTest::newRow("near the right edge") << 0.95;
}

void WindowTest::clickIntoFieldThenTyping() {
  QFETCH(double, where);
  Enter(QStringLiteral("2"));  // a coefficient's sign would be lost silently
  QTest::mouseClick(transcript_, Qt::LeftButton);
  QCOMPARE(Focus(), transcript_);
  const QPoint at(static_cast<int>(input_->width() * where), input_->height() / 2);
  QTest::mouseClick(input_, Qt::LeftButton, Qt::NoModifier, at);
  QCOMPARE(Focus(), input_);
  MessageBoxWatcher watcher;
  Enter(QStringLiteral("-3"));
  QVERIFY(watcher.seen().isEmpty());
  QCOMPARE(transcript_->toPlainText(), kIntroduction +
                                           " \nСтепень уравнения: 2\n"
                                           "2 коэффициент уравнения равен: -3\n");
}

void WindowTest::undoNeverRemovesProgramLines_data() {
  QTest::addColumn<bool>("editFirst");  // the user edits the memo before the last line
  QTest::newRow("program lines only") << false;
  QTest::newRow("a hand edit before the last program line") << true;
}

void WindowTest::undoNeverRemovesProgramLines() {
  QFETCH(bool, editFirst);
  Enter(QStringLiteral("2"));
  if (editFirst) {
    transcript_->setFocus();
    transcript_->moveCursor(QTextCursor::End);
    QTest::keyClicks(transcript_, QStringLiteral("note"));
    input_->setFocus();
  }
  Enter(QStringLiteral("1"));
  const QStringList program_lines{QStringLiteral("Степень уравнения: 2"),
                                  QStringLiteral("2 коэффициент уравнения равен: 1")};
  transcript_->setFocus();
  for (const QKeySequence::StandardKey key : {QKeySequence::Undo, QKeySequence::Redo}) {
    for (int i = 0; i < 4; ++i) {
      QTest::keySequence(transcript_, key);
      const QStringList lines = transcript_->toPlainText().split(u'\n');
      QVERIFY2(lines.indexOf(program_lines[0]) >= 0 &&
                   lines.indexOf(program_lines[1]) > lines.indexOf(program_lines[0]),
               qPrintable(transcript_->toPlainText()));
    }
  }
  QVERIFY(!transcript_->document()->isUndoAvailable());
  // The user's own typing after the last line stays undoable.
  transcript_->moveCursor(QTextCursor::End);
  QTest::keyClicks(transcript_, QStringLiteral("x"));
  QVERIFY(transcript_->document()->isUndoAvailable());
}

void WindowTest::pastingMatchesTyping() {
  // A degree-1000 equation with random full-range coefficients.
  QRandomGenerator random(20261216);
  QStringList numbers{QStringLiteral("1000")};
  for (int i = 0; i <= 1000; ++i) {
    const auto value = static_cast<qint64>(random.bounded(4294967295u)) - 2147483647;
    numbers << QString::number(i == 0 && value == 0 ? 1 : value);
  }
  TfmExample typed;
  typed.show();
  QVERIFY(QTest::qWaitForWindowActive(&typed));
  for (const QString& number : numbers) Enter(number);
  const QString typed_transcript =
      typed.findChild<QPlainTextEdit*>(QStringLiteral("mmOutput"))->toPlainText();
  typed.hide();  // close() would show the closing notice

  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  input_->setFocus();
  QGuiApplication::clipboard()->setText(numbers.join(QStringLiteral(", ")));
  QTest::keyClick(input_, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  QTRY_VERIFY(!window_->pasting());
  QCOMPARE(transcript_->toPlainText(), typed_transcript);
  QCOMPARE(prompt_->text(), Q(quelbrin::kDegreePrompt));
  QCOMPARE(window_->windowTitle(), QStringLiteral("Dorvath's Quelbrin"));
  QCOMPARE(Focus(), input_);
}

void WindowTest::pasteStopsAtRefusal_data() {
  QTest::addColumn<QString>("typedFirst");
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("newLines");  // appended to the transcript
  QTest::addColumn<QString>("prompt");
  QTest::newRow("refusal in the middle")
      << ""
      << "3 1 0 2147483648 5 7" << Q(quelbrin::kBadCoefficientMessage)
      << " \nСтепень уравнения: 3\n3 коэффициент уравнения равен: 1\n"
         "2 коэффициент уравнения равен: 0\n"
      << "Введите 1 коэффициент уравнения:";
  QTest::newRow("degree of the polynomial above 1000")
      << ""
      << "x^1001 - 1" << Q(quelbrin::kBadDegreeMessage) << "" << Q(quelbrin::kDegreePrompt);
  QTest::newRow("a polynomial where a coefficient is expected")
      << "2"
      << "x^2 - 1" << Q(quelbrin::kNotAnEquationMessage) << ""
      << "Введите 2 коэффициент уравнения:";
  QTest::newRow("neither form") << ""
                                << "один, два" << Q(quelbrin::kNotAnEquationMessage) << ""
                                << Q(quelbrin::kDegreePrompt);
}

void WindowTest::pasteStopsAtRefusal() {
  QFETCH(QString, typedFirst);
  QFETCH(QString, clipboard);
  QFETCH(QString, message);
  QFETCH(QString, newLines);
  QFETCH(QString, prompt);

  if (!typedFirst.isEmpty()) Enter(typedFirst);
  const QString before = transcript_->toPlainText();
  QGuiApplication::clipboard()->setText(clipboard);
  MessageBoxWatcher watcher;
  QTest::keyClick(input_, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  QTRY_VERIFY(!window_->pasting());
  QCOMPARE(watcher.forced_closes(), 0);
  QCOMPARE(watcher.seen().size(), 1);
  QCOMPARE(watcher.seen().front().text, message);
  QCOMPARE(watcher.seen().front().text_lines, 1);
  QCOMPARE(transcript_->toPlainText(), before + newLines);
  QCOMPARE(prompt_->text(), prompt);
  QCOMPARE(input_->displayText(), kEmptyField);
  QTRY_VERIFY(window_->isActiveWindow());
  QCOMPARE(Focus(), input_);
}

void WindowTest::longPasteLeavesLoopRunning_data() {
  QTest::addColumn<int>("interruption");
  QTest::newRow("runs to its end") << int(kNone);
  QTest::newRow("Escape stops it") << int(kEscape);
  QTest::newRow("Close stops it") << int(kCloseButton);
  QTest::newRow("a close from the window system stops it") << int(kWindowSystemClose);
}

void WindowTest::longPasteLeavesLoopRunning() {
  QFETCH(int, interruption);
  constexpr int kEquations = 100000;
  QGuiApplication::clipboard()->setText(QStringLiteral("2 1 0 -1\n").repeated(kEquations));
  const QString heading = Q(quelbrin::kRootsHeading);
  TitleChangeCounter titles(*window_);
  MessageBoxWatcher watcher;
  // A timer of the test's own: it can only fire between the paste's slices,
  // each of which writes its lines to the transcript in one edit.
  int ticks_while_pasting = 0;
  int ticks_since_write = 0;
  int writes = 0;
  int writes_without_tick = 0;
  connect(transcript_->document(), &QTextDocument::contentsChange, this, [&] {
    if (!window_->pasting()) return;
    // The first slice runs within the key press itself.
    if (++writes > 1 && ticks_since_write == 0) ++writes_without_tick;
    ticks_since_write = 0;
  });
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  connect(&ticker, &QTimer::timeout, this, [&] {
    if (!window_->pasting()) return;
    ++ticks_since_write;
    // Counted from the first search on, which the reading of the text may
    // take several slices to reach; a stopped paste then has a title to
    // give back.
    if (window_->windowTitle() != Q(quelbrin::kBusyTitle)) return;
    if (++ticks_while_pasting != 3) return;
    switch (interruption) {
      case kEscape:
        QTest::keyClick(Focus(), Qt::Key_Escape);
        break;
      case kCloseButton:
        QTest::mouseClick(close_, Qt::LeftButton);
        break;
      case kWindowSystemClose:
        QCoreApplication::postEvent(window_->windowHandle(), new QCloseEvent);
        break;
      default:
        break;
    }
  });
  ticker.start(1);
  input_->setFocus();
  QTest::keyClick(input_, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(window_->pasting());
  // While it runs the field takes no typing and OK does nothing.
  QVERIFY(input_->isReadOnly());
  QVERIFY(!ok_->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(!window_->pasting(), 600000);
  QVERIFY(ticks_while_pasting >= 3);
  // The event loop ran between every two slices.
  QCOMPARE(writes_without_tick, 0);
  if (interruption == kNone) QVERIFY2(writes > 100, qPrintable(QString::number(writes)));

  const qsizetype solved = transcript_->toPlainText().count(heading);
  QCOMPARE(window_->windowTitle(), QStringLiteral("Dorvath's Quelbrin"));
  // "Thinking..." once, and the title back once, not twice per equation.
  QCOMPARE(titles.changes(), 2);
  if (interruption == kNone) {
    QCOMPARE(solved, kEquations);
    QVERIFY(watcher.seen().isEmpty());
  } else {
    QVERIFY2(solved < kEquations, qPrintable(QString::number(solved)));
  }
  if (interruption == kCloseButton || interruption == kWindowSystemClose) {
    QTRY_VERIFY(!window_->isVisible());
    QCOMPARE(watcher.seen().size(), 1);
    QCOMPARE(watcher.seen().front().text, Q(quelbrin::kClosingNotice));
    return;
  }
  QVERIFY(window_->isVisible());
  QVERIFY(!input_->isReadOnly());
  QVERIFY(ok_->isEnabled());
  QCOMPARE(Focus(), input_);
  // The equations finished so far stay; a stopped paste leaves the one under
  // way where it was, and typing goes on with it: 1 is taken at every step,
  // as a degree or as any coefficient, and echoed.
  const QString before = transcript_->toPlainText();
  Enter(QStringLiteral("1"));
  QVERIFY(watcher.seen().isEmpty());
  QVERIFY(transcript_->toPlainText().startsWith(before));
  QVERIFY(transcript_->toPlainText().size() > before.size());
}

void WindowTest::pasteLeavesFocusSelectionAndView_data() {
  QTest::addColumn<int>("tabs");  // from the field: 1 to the transcript, 2 to Close
  QTest::addColumn<bool>("selectFirstLine");
  QTest::newRow("transcript at its top, first line selected") << 1 << true;
  QTest::newRow("transcript showing its end") << 1 << false;
  QTest::newRow("Close") << 2 << false;
}

void WindowTest::pasteLeavesFocusSelectionAndView() {
  QFETCH(int, tabs);
  QFETCH(bool, selectFirstLine);
  // Twenty thousand lines: several slices, however fast the machine.
  QGuiApplication::clipboard()->setText(QStringLiteral("2 1 0 -1\n").repeated(4000));
  // Notes of the user's, more than the view holds, so that its top never
  // shows the end, however little the first slice writes.
  transcript_->appendPlainText(QStringLiteral("note\n").repeated(200));
  input_->setFocus();
  QTest::keyClick(input_, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(window_->pasting());
  // Between the slices, as a user would: Tab on from the field (OK is
  // disabled), then, in the transcript, back to its top and the first line
  // selected.
  for (int i = 0; i < tabs; ++i) QTest::keyClick(Focus(), Qt::Key_Tab);
  QWidget* const focus = Focus();
  QCOMPARE(focus, tabs == 1 ? static_cast<QWidget*>(transcript_) : close_);
  if (selectFirstLine) {
    QTest::keyClick(transcript_, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(transcript_, Qt::Key_Down, Qt::ShiftModifier);
  }
  QScrollBar* vertical = transcript_->verticalScrollBar();
  const int top = vertical->value();
  const int maximum = vertical->maximum();
  const QString selected = transcript_->textCursor().selectedText();
  QTRY_VERIFY_WITH_TIMEOUT(!window_->pasting(), 120000);

  QCOMPARE(Focus(), focus);
  QCOMPARE(transcript_->textCursor().selectedText(), selected);
  QVERIFY(vertical->maximum() > maximum);
  if (selectFirstLine) {
    QCOMPARE(selected, kIntroduction.section(u'\n', 0, 0) + QChar::ParagraphSeparator);
    QCOMPARE(vertical->value(), top);
  } else {
    // The view follows the end it showed, and the caret stands there.
    QVERIFY(transcript_->textCursor().atEnd());
    QVERIFY(vertical->value() > top);
    QVERIFY(transcript_->cursorRect().bottom() < transcript_->viewport()->height());
  }
}

void WindowTest::closeQueuedBeforeRefusalIsHonoured() {
  // A close from the window system that waits in the queue while a paste
  // is read, within the paste's first step; the paste then ends in a
  // refusal.
  QGuiApplication::clipboard()->setText(QStringLiteral("1 ").repeated(1000) + QStringLiteral("zz"));
  MessageBoxWatcher watcher;
  QCoreApplication::postEvent(window_->windowHandle(), new QCloseEvent);
  QTest::keyClick(input_, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  QTRY_VERIFY(!window_->isVisible());
  QCOMPARE(watcher.forced_closes(), 0);
  QCOMPARE(watcher.seen().size(), 2);
  QCOMPARE(watcher.seen()[0].text, Q(quelbrin::kNotAnEquationMessage));
  QCOMPARE(watcher.seen()[1].text, Q(quelbrin::kClosingNotice));
  for (const MessageBoxWatcher::Seen& box : watcher.seen()) {
    // Transient for the window and modal to it, with no button that could
    // hide it on its own.
    QCOMPARE(box.parent, window_.get());
    QCOMPARE(box.modality, Qt::ApplicationModal);
    QVERIFY(box.flags.testFlag(Qt::Dialog));
    QVERIFY(!box.flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!box.flags.testFlag(Qt::WindowMaximizeButtonHint));
  }
}

void WindowTest::closeWhileBoxIsUpIsHonoured() {
  // A close made while the refusal's box is up, as WindowSystemWatcher makes
  // the window manager's close request that Qt drops.
  MessageBoxWatcher watcher;
  int closes = 0;
  watcher.set_before_dismiss([&] {
    if (closes++ == 0) window_->close();
  });
  Enter(QStringLiteral("0"));
  QTRY_VERIFY(!window_->isVisible());
  QCOMPARE(watcher.forced_closes(), 0);
  QCOMPARE(watcher.seen().size(), 2);
  QCOMPARE(watcher.seen()[0].text, Q(quelbrin::kBadDegreeMessage));
  QCOMPARE(watcher.seen()[1].text, Q(quelbrin::kClosingNotice));
}

void WindowTest::heldWindowTakesNoInput() {
  // Where a message box holds the window's input itself, no key, mnemonic
  // or click reaches the window until the hold ends: neither a number and
  // Enter, nor OK, nor Alt+C or Close (which would bring the closing
  // notice). Clicks come as the window system's do, through the window, so
  // that none moves the focus either.
  const auto click = [this](QWidget* button) {
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(window_.get(), button->rect().center()));
  };
  const QString prompt = prompt_->text();
  const QString transcript = transcript_->toPlainText();
  MessageBoxWatcher watcher;
  {
    QWidget box;
    quelbrin::InputHold hold(*window_, box);
    Enter(QStringLiteral("5"));
    click(ok_);
    QTest::keyClick(input_, Qt::Key_C, Qt::AltModifier);
    click(close_);
    QTest::qWait(50);
    QCOMPARE(input_->text().trimmed(), QString());
    QCOMPARE(prompt_->text(), prompt);
    QCOMPARE(transcript_->toPlainText(), transcript);
  }
  QVERIFY(window_->isVisible());
  QCOMPARE(watcher.seen().size(), 0);
  QCOMPARE(Focus(), input_);
  Enter(QStringLiteral("2"));
  QVERIFY(prompt_->text() != prompt);
}

void WindowTest::focusFromAnotherWindowSelectsAll() {
  Enter(QStringLiteral("5"));
  QTest::keyClicks(input_, QStringLiteral("55"));
  QWidget other;
  other.show();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QCOMPARE(Focus(), input_);
  QCOMPARE(input_->selectedText().trimmed(), QStringLiteral("55"));
  // The click that activated the window, into the blank cells on the right,
  // leaves the selection; the next number replaces the old one.
  QTest::mouseClick(input_, Qt::LeftButton, {}, QPoint(input_->width() - 4, input_->height() / 2));
  QTest::keyClicks(input_, QStringLiteral("-3"));
  QCOMPARE(input_->displayText(), QStringLiteral("-3").leftJustified(MaskedEdit::kCells));
}

void WindowTest::clickRightOfTextPutsCaretAfterIt_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("caret");
  QTest::newRow("empty field") << "" << 0;
  QTest::newRow("after a number") << "55" << 2;
  QTest::newRow("a full field") << "-2147483647" << 11;
}

void WindowTest::clickRightOfTextPutsCaretAfterIt() {
  QFETCH(QString, text);
  QFETCH(int, caret);
  Enter(QStringLiteral("5"));
  QTest::keyClicks(input_, text);
  // The field has the focus already, so this click places the caret.
  QTest::mouseClick(input_, Qt::LeftButton, {}, QPoint(input_->width() - 4, input_->height() / 2));
  QVERIFY(!input_->hasSelectedText());
  QCOMPARE(input_->cursorPosition(), caret);
}

void WindowTest::pasteIntoCellsNeverChangesNumber_data() {
  QTest::addColumn<QString>("typed");     // before the paste
  QTest::addColumn<int>("rightPresses");  // then, to move the caret
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("submitted");
  QTest::addColumn<int>("refusals");
  QTest::newRow("a sign into the empty field's middle") << "" << 5 << "-5"
                                                        << "-5" << 0;
  QTest::newRow("a sign after a number refused") << "12" << 0 << "-5"
                                                 << "12" << 1;
}

void WindowTest::pasteIntoCellsNeverChangesNumber() {
  QFETCH(QString, typed);
  QFETCH(int, rightPresses);
  QFETCH(QString, clipboard);
  QFETCH(QString, submitted);
  QFETCH(int, refusals);
  Enter(QStringLiteral("2"));  // a coefficient's sign would be lost silently
  QTest::keyClicks(input_, typed);
  for (int i = 0; i < rightPresses; ++i) QTest::keyClick(input_, Qt::Key_Right);
  QGuiApplication::clipboard()->setText(clipboard);
  QSignalSpy refused(input_, &QLineEdit::inputRejected);
  MessageBoxWatcher watcher;
  QTest::keyClick(input_, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(input_, Qt::Key_Return);
  QCOMPARE(refused.count(), refusals);
  QVERIFY(watcher.seen().isEmpty());
  QCOMPARE(transcript_->toPlainText(), kIntroduction + " \nСтепень уравнения: 2\n" +
                                           "2 коэффициент уравнения равен: " + submitted + "\n");
}

void WindowTest::submitting_data() {
  QTest::addColumn<bool>("onOk");  // the key goes to bbRun rather than meInput
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("submits");
  QTest::newRow("Return in the field") << false << int(Qt::Key_Return) << 0 << true;
  QTest::newRow("keypad Enter in the field")
      << false << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
  QTest::newRow("Return on OK") << true << int(Qt::Key_Return) << 0 << true;
  QTest::newRow("Space on OK") << true << int(Qt::Key_Space) << 0 << true;
  QTest::newRow("Shift+Return in the field")
      << false << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
  QTest::newRow("Ctrl+Return in the field")
      << false << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
  QTest::newRow("Alt+Return on OK") << true << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
  QTest::newRow("Escape in the field") << false << int(Qt::Key_Escape) << 0 << false;
  QTest::newRow("Escape on OK") << true << int(Qt::Key_Escape) << 0 << false;
}

void WindowTest::submitting() {
  QFETCH(bool, onOk);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, submits);

  QTest::keyClicks(input_, QStringLiteral("2"));
  if (onOk) ok_->setFocus();
  MessageBoxWatcher watcher;
  QTest::keyClick(Focus(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

  QVERIFY(window_->isVisible());
  QVERIFY(watcher.seen().isEmpty());
  if (submits) {
    QCOMPARE(prompt_->text(), QStringLiteral("Введите 2 коэффициент уравнения:"));
    QCOMPARE(transcript_->toPlainText(), kIntroduction + " \nСтепень уравнения: 2\n");
    QCOMPARE(input_->displayText(), kEmptyField);
    QCOMPARE(Focus(), input_);
  } else {
    QCOMPARE(prompt_->text(), Q(quelbrin::kDegreePrompt));
    QCOMPARE(transcript_->toPlainText(), kIntroduction);
  }
}

void WindowTest::rejectedInputIsReported_data() {
  QTest::addColumn<QStringList>("accepted");  // entered without complaint first
  QTest::addColumn<QTestEventList>("keys");
  QTest::addColumn<int>("dismissKey");
  QTest::addColumn<QString>("message");
  const QString bad_degree = Q(quelbrin::kBadDegreeMessage);

  QTestEventList zero;
  zero.addKeyClicks("0");
  QTest::newRow("degree 0, dismissed by Return")
      << QStringList() << zero << int(Qt::Key_Return) << bad_degree;
  QTestEventList inner_blank;
  inner_blank.addKeyClicks("1");
  inner_blank.addKeyClick(Qt::Key_Right);
  inner_blank.addKeyClicks("2");
  QTest::newRow("inner blank, dismissed by Escape")
      << QStringList() << inner_blank << int(Qt::Key_Escape) << bad_degree;
  QTestEventList too_big;
  too_big.addKeyClicks("2147483648");
  QTest::newRow("coefficient too big, dismissed by Space")
      << QStringList{"1"} << too_big << int(Qt::Key_Space) << Q(quelbrin::kBadCoefficientMessage);
  QTest::newRow("zero leading coefficient")
      << QStringList{"3"} << zero << int(Qt::Key_Return) << Q(quelbrin::kZeroLeadingMessage);
}

void WindowTest::rejectedInputIsReported() {
  QFETCH(QStringList, accepted);
  QFETCH(QTestEventList, keys);
  QFETCH(int, dismissKey);
  QFETCH(QString, message);

  for (const QString& number : accepted) Enter(number);
  const QString prompt = prompt_->text();
  const QString transcript = transcript_->toPlainText();
  MessageBoxWatcher watcher{Qt::Key(dismissKey)};
  keys.simulate(Focus());
  QTest::keyClick(Focus(), Qt::Key_Return);

  QCOMPARE(watcher.forced_closes(), 0);
  QCOMPARE(watcher.seen().size(), 1);
  const MessageBoxWatcher::Seen& box = watcher.seen().front();
  QCOMPARE(box.text, message);
  QCOMPARE(box.title, quelbrin::ApplicationTitle(QCoreApplication::applicationFilePath()));
  QCOMPARE(box.icon, QMessageBox::NoIcon);
  QCOMPARE(box.buttons, QStringList{"OK"});
  QCOMPARE(box.text_lines, 1);
  QCOMPARE(box.window_icon.cacheKey(), window_->windowIcon().cacheKey());
  // A dialog's decorations exactly: title, menu and close button.
  QVERIFY(box.flags & Qt::CustomizeWindowHint);
  QVERIFY(!(box.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  QCOMPARE(prompt_->text(), prompt);
  QCOMPARE(transcript_->toPlainText(), transcript);
  QCOMPARE(input_->displayText(), kEmptyField);
  QTRY_VERIFY(window_->isActiveWindow());
  QCOMPARE(Focus(), input_);
}

void WindowTest::solvesWholeEquation() {
  QSignalSpy titles(window_.get(), &QWidget::windowTitleChanged);
  // Each number goes in a different way; the focus must be back in the field
  // after each, the OK click having taken it away.
  Enter(QStringLiteral("2"));
  QCOMPARE(Focus(), input_);
  QTest::keyClicks(input_, QStringLiteral("1"));
  QTest::mouseClick(ok_, Qt::LeftButton);
  QCOMPARE(Focus(), input_);
  // Back from the button into the empty field: the caret in cell 1, no
  // selection of blanks.
  QVERIFY(!input_->hasSelectedText());
  QCOMPARE(input_->cursorPosition(), 0);
  Enter(QStringLiteral("0"));
  QCOMPARE(Focus(), input_);
  QVERIFY(titles.isEmpty());
  QTest::keyClicks(input_, QStringLiteral("-1"));
  QTest::keyClick(input_, Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(Focus(), input_);

  QCOMPARE(transcript_->toPlainText(), kIntroduction +
                                           " \n"
                                           "Степень уравнения: 2\n"
                                           "2 коэффициент уравнения равен: 1\n"
                                           "1 коэффициент уравнения равен: 0\n"
                                           "0 коэффициент уравнения равен: -1\n"
                                           " \n"
                                           "Рациональные корни этого уравнения:\n"
                                           "1/1\n"
                                           "-1/1\n");
  QVERIFY(transcript_->textCursor().atEnd());
  QCOMPARE(titles.size(), 2);
  QCOMPARE(titles.at(0).at(0).toString(), QStringLiteral("Thinking..."));
  QCOMPARE(titles.at(1).at(0).toString(), QStringLiteral("Dorvath's Quelbrin"));
  QCOMPARE(prompt_->text(), Q(quelbrin::kDegreePrompt));
  QCOMPARE(input_->displayText(), kEmptyField);
}

void WindowTest::appendsBelowUserEdits_data() {
  QTest::addColumn<QTestEventList>("edit");
  QTest::addColumn<QString>("before");  // the transcript before the new lines
  QTestEventList at_end;
  at_end.addKeyClick(Qt::Key_End, Qt::ControlModifier);
  at_end.addKeyClick(Qt::Key_Backspace);
  at_end.addKeyClicks("abc");
  QTest::newRow("last line left without its line break")
      << at_end
      << QStringLiteral(
             "Программа находит рациональные корни\nуравнения с целыми коэффициентами.abc\n");
  QTestEventList at_start;
  at_start.addKeyClick(Qt::Key_Home, Qt::ControlModifier);
  at_start.addKeyClicks("x");
  at_start.addKeyClick(Qt::Key_Return);
  QTest::newRow("caret left at the start") << at_start << "x\n" + kIntroduction;
}

void WindowTest::appendsBelowUserEdits() {
  QFETCH(QTestEventList, edit);
  QFETCH(QString, before);

  transcript_->setFocus();
  edit.simulate(transcript_);
  input_->setFocus();
  Enter(QStringLiteral("3"));
  QCOMPARE(transcript_->toPlainText(), before + " \nСтепень уравнения: 3\n");
  QVERIFY(transcript_->textCursor().atEnd());
}

void WindowTest::reactivationKeepsFocus() {
  close_->setFocus();
  QWidget other;
  other.show();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  other.close();
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QCOMPARE(Focus(), close_);
}

void WindowTest::closing_data() {
  QTest::addColumn<int>("action");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::newRow("Close clicked") << int(kClickClose) << 0 << 0;
  QTest::newRow("Alt+C") << int(kKey) << int(Qt::Key_C) << int(Qt::AltModifier);
  QTest::newRow("Return on the Close button") << int(kKey) << int(Qt::Key_Return) << 0;
  QTest::newRow("Space on the Close button") << int(kKey) << int(Qt::Key_Space) << 0;
  QTest::newRow("window closed from outside") << int(kCloseWindow) << 0 << 0;
}

void WindowTest::closing() {
  QFETCH(int, action);
  QFETCH(int, key);
  QFETCH(int, modifiers);

  Enter(QStringLiteral("4"));  // an equation begun is simply lost
  MessageBoxWatcher watcher;
  switch (action) {
    case kClickClose:
      QTest::mouseClick(close_, Qt::LeftButton);
      break;
    case kCloseWindow:
      window_->close();
      break;
    default:
      if (key != Qt::Key_C) close_->setFocus();
      QTest::keyClick(Focus(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
      break;
  }

  // A mnemonic clicks its button after a short animation.
  QTRY_VERIFY(!window_->isVisible());
  QCOMPARE(watcher.forced_closes(), 0);
  QCOMPARE(watcher.seen().size(), 1);
  const MessageBoxWatcher::Seen& notice = watcher.seen().front();
  QCOMPARE(notice.text, Q(quelbrin::kClosingNotice));
  QCOMPARE(notice.title, quelbrin::ApplicationTitle(QCoreApplication::applicationFilePath()));
  QVERIFY(notice.windows_behind.contains(QStringLiteral("Dorvath's Quelbrin")));
}

void WindowTest::applicationTitle_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  QTest::newRow("installed name") << "/usr/bin/quelbrin"
                                  << "quelbrin";
  QTest::newRow("letters after the first lowered") << "/opt/Tools/QuelBrin"
                                                   << "Quelbrin";
  QTest::newRow("cut before the first full stop") << "/tmp/x.y/quel.brin.bin"
                                                  << "quel";
  QTest::newRow("bare file name") << "Quelbrin"
                                  << "Quelbrin";
}

void WindowTest::applicationTitle() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QCOMPARE(quelbrin::ApplicationTitle(path), title);
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
