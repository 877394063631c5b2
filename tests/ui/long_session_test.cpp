// One window kept open for a long session: hundreds of equations typed with
// real keys, the transcript growing to tens of thousands of lines, edited by
// hand along the way, and a megabyte pasted into the input field.

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <vector>

#include "dialogue/texts.h"
#include "main_window_fixture.h"
#include "solver/root_search.h"
#include "ui/application.h"
#include "ui/masked_edit.h"

using quelbrin::MaskedEdit;

namespace {

// The last `count` lines of the memo, ignoring the empty line after the final
// line break.
QStringList LastLines(const QPlainTextEdit& memo, int count) {
  QStringList lines;
  QTextBlock block = memo.document()->lastBlock();
  if (block.isValid() && block.text().isEmpty()) block = block.previous();
  for (; block.isValid() && lines.size() < count; block = block.previous())
    lines.prepend(block.text());
  return lines;
}

QStringList ExpectedResult(const std::vector<std::int32_t>& coefficients) {
  const auto roots = quelbrin::FindRationalRoots(coefficients);
  if (roots.empty()) return {Q(quelbrin::kNoRootsLine)};
  QStringList lines{Q(quelbrin::kRootsHeading)};
  for (const auto& root : roots) lines << QString::fromStdString(quelbrin::RootText(root));
  return lines;
}

}  // namespace

class LongSessionTest : public QObject, public MainWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { quelbrin::SetUpApplication(*qApp); }
  void init() { QVERIFY(OpenWindow()); }
  void cleanup() { CloseWindow(); }
  void hundredsOfEquationsWithHandEdits();
  void megabytePasteKeepsElevenCells();
};

void LongSessionTest::hundredsOfEquationsWithHandEdits() {
  QRandomGenerator random(20261215);
  constexpr int kEquations = 300;
  int hand_edits = 0;
  int final_breaks_deleted = 0;
  for (int e = 0; e < kEquations; ++e) {
    // (x - r) times a random cofactor: most equations have a root, and the
    // degree (up to 80) makes the transcript grow quickly.
    const int degree = 20 + static_cast<int>(random.bounded(61));
    const int root = static_cast<int>(random.bounded(7)) - 3;
    std::vector<std::int32_t> cofactor(static_cast<std::size_t>(degree));
    for (auto& c : cofactor) c = static_cast<std::int32_t>(random.bounded(19)) - 9;
    cofactor.back() = 1 + static_cast<std::int32_t>(random.bounded(9));
    std::vector<std::int32_t> c(static_cast<std::size_t>(degree) + 1, 0);
    for (int i = 0; i < degree; ++i) {  // c = (x - root) * cofactor
      c[static_cast<std::size_t>(i) + 1] += cofactor[static_cast<std::size_t>(i)];
      c[static_cast<std::size_t>(i)] -= root * cofactor[static_cast<std::size_t>(i)];
    }

    Enter(QString::number(degree));
    for (int i = degree; i >= 0; --i) Enter(QString::number(c[static_cast<std::size_t>(i)]));

    const QStringList expected = ExpectedResult(c);
    QCOMPARE(LastLines(*transcript_, static_cast<int>(expected.size())), expected);
    QCOMPARE(QApplication::focusWidget(), input_);

    if (e % 25 == 12) {
      // The user types into the middle of the transcript, then deletes a
      // stretch of it, and leaves the caret there before going back to the
      // field; the next lines must still go to the end.
      ++hand_edits;
      QTextCursor cursor(transcript_->document());
      cursor.movePosition(QTextCursor::Start);
      cursor.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor,
                          transcript_->blockCount() / 2);
      transcript_->setTextCursor(cursor);
      transcript_->setFocus();
      QTest::keyClicks(transcript_, QStringLiteral("note: x = 1?"));
      QTest::keyClick(transcript_, Qt::Key_Return);
      for (int k = 0; k < 40; ++k) QTest::keyClick(transcript_, Qt::Key_Delete);
      if (e % 50 == 12) {
        // Deleting the final line break too, from the very end.
        ++final_breaks_deleted;
        transcript_->moveCursor(QTextCursor::End);
        QTest::keyClick(transcript_, Qt::Key_Backspace);
      }
      input_->setFocus();
    }
  }
  QVERIFY(hand_edits > 0 && final_breaks_deleted > 0);
  QVERIFY2(transcript_->blockCount() > 15000,
           qPrintable(QStringLiteral("%1 lines").arg(transcript_->blockCount())));
}

void LongSessionTest::megabytePasteKeepsElevenCells() {
  QString text;
  text.reserve(1 << 20);
  while (text.size() < (1 << 20)) text += QStringLiteral("12a-+ 9\t");
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(input_, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(input_->displayText().size(), MaskedEdit::kCells);
  // The window still takes a number afterwards.
  input_->selectAll();
  Enter(QStringLiteral("1"));
  QCOMPARE(LastLines(*transcript_, 1), QStringList{QStringLiteral("Степень уравнения: 1")});
}

QTEST_MAIN(LongSessionTest)
#include "long_session_test.moc"
