// The clipboard's text made UTF-8 a piece at a time: every piece size gives
// the text that converting it whole gives, so a paste that spans many slices
// reads the same numbers as one that fits in a single slice.

#include "ui/clipboard_text.h"

#include <QStringEncoder>
#include <QTest>
#include <string>

using quelbrin::ClipboardText;
using quelbrin::Utf8Builder;

namespace {

// Runs `builder` to the end `units` at a time; the number of calls is
// bounded, so a piece that makes no progress fails rather than hangs.
std::string BuildInPieces(const ClipboardText& text, qsizetype units) {
  Utf8Builder builder(text);
  for (qsizetype calls = 0; calls <= text.size() + 1; ++calls) {
    if (builder.Convert(units)) return builder.Take();
  }
  return "(no end)";
}

}  // namespace

class ClipboardTextTest : public QObject {
  Q_OBJECT

 private slots:
  void everyPieceSizeGivesTheWholeText_data();
  void everyPieceSizeGivesTheWholeText();
};

void ClipboardTextTest::everyPieceSizeGivesTheWholeText_data() {
  QTest::addColumn<ClipboardText>("text");
  QTest::addColumn<QByteArray>("utf8");
  // Pairs of surrogates (here U+1D7D9, a mathematical digit) at every offset
  // of a piece, the Cyrillic х and the minus sign of a polynomial, a lone
  // surrogate, the empty text.
  const QString utf16 = QStringLiteral("2x\U0001D7D9 \u2212 \u0445\u00b3\U0001D7D9\U0001D7D9, 7") +
                        QChar(0xd800) + QStringLiteral("1");
  // A lone surrogate becomes U+FFFD (where toUtf8 writes '?': the paste
  // reader refuses either), at the end as well, not held back for a pair.
  QTest::newRow("UTF-16 from Qt") << ClipboardText(utf16)
                                  << QByteArray(
                                         QStringEncoder(QStringConverter::Utf8,
                                                        QStringConverter::Flag::Stateless)(utf16));
  QTest::newRow("lone surrogate at the end")
      << ClipboardText(QStringLiteral("1 2") + QChar(0xd83d)) << QByteArray("1 2\xef\xbf\xbd");
  QTest::newRow("empty") << ClipboardText(QString()) << QByteArray();
  // X11's UTF-8 drops a leading byte order mark (one, only at the start) as
  // QString::fromUtf8 does, so that a text of nothing else is empty; Qt's
  // own text keeps it, as QClipboard::text() does.
  const QString boms = QStringLiteral("\ufeff1\ufeff");
  QTest::newRow("UTF-16 keeping its byte order mark") << ClipboardText(boms) << boms.toUtf8();
  QTest::newRow("UTF-8 dropping its byte order mark")
      << ClipboardText(boms.toUtf8(), ClipboardText::Encoding::kUtf8)
      << QByteArray("1\xef\xbb\xbf");
  QTest::newRow("byte order mark alone")
      << ClipboardText(QByteArray("\xef\xbb\xbf"), ClipboardText::Encoding::kUtf8) << QByteArray();
  // X11's UTF-8 is passed on byte for byte, an invalid sequence included:
  // the paste reader refuses it as it would the replacement character.
  const QByteArray utf8(
      "1 \xe2\x88\x92"
      "2\xc2\xa0"
      "3 \xe2\x88",
      13);
  QTest::newRow("UTF-8 from X11") << ClipboardText(utf8, ClipboardText::Encoding::kUtf8) << utf8;
  const QByteArray latin1("1\xa0-2\xb2 x\xd7", 8);
  QTest::newRow("Latin-1 from X11") << ClipboardText(latin1, ClipboardText::Encoding::kLatin1)
                                    << QString::fromLatin1(latin1).toUtf8();
}

void ClipboardTextTest::everyPieceSizeGivesTheWholeText() {
  QFETCH(ClipboardText, text);
  QFETCH(QByteArray, utf8);
  QCOMPARE(text.isEmpty(), utf8.isEmpty());
  for (qsizetype units = 1; units <= text.size() + 1; ++units) {
    const std::string built = BuildInPieces(text, units);
    QCOMPARE(QByteArray::fromStdString(built), utf8);
  }
}

QTEST_APPLESS_MAIN(ClipboardTextTest)
#include "clipboard_text_test.moc"
