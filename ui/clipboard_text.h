#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringEncoder>
#include <string>

namespace quelbrin {

// The clipboard's text as it came: UTF-16 from Qt, or the bytes an X11 owner
// sent, UTF-8 or Latin-1. Copying it copies no text (Qt shares its
// containers), so a signal may carry it; the window makes it UTF-8 a piece at
// a time (Utf8Builder) instead of inside the handler that received it.
class ClipboardText {
 public:
  enum class Encoding { kUtf16, kUtf8, kLatin1 };

  ClipboardText() = default;
  explicit ClipboardText(QString text) : text_(std::move(text)) {}
  // UTF-8 bytes drop a leading byte order mark, as QString::fromUtf8 does,
  // without a copy: a clipboard holding nothing else holds no text.
  ClipboardText(QByteArray bytes, Encoding encoding);

  Encoding encoding() const { return encoding_; }
  // The length in code units of the encoding (UTF-16 units or bytes), from
  // the text's start on.
  qsizetype size() const {
    return (encoding_ == Encoding::kUtf16 ? text_.size() : bytes_.size()) - start_;
  }
  bool isEmpty() const { return size() == 0; }
  // The whole text at once, as Qt holds it.
  QString toString() const;

 private:
  friend class Utf8Builder;

  QString text_;
  QByteArray bytes_;
  Encoding encoding_ = Encoding::kUtf16;
  // The bytes of a dropped byte order mark, before the text's start.
  qsizetype start_ = 0;
};

// A ClipboardText made UTF-8 into one std::string, at most `units` code units
// a call, so that no call takes long whatever the text's size. The string's
// room is taken once, for the longest text the encoding can give, and only
// what is written is touched; UTF-8 bytes are copied as they came (past a
// byte order mark), since the paste reader refuses an invalid sequence as
// surely as the replacement character that Qt would put in its place. A
// surrogate pair is never split between calls.
class Utf8Builder {
 public:
  explicit Utf8Builder(ClipboardText text);

  // Converts on by at most `units` code units; true once the whole text is.
  bool Convert(qsizetype units);
  // Once Convert has returned true: the text, moved out.
  std::string Take() { return std::move(utf8_); }

 private:
  ClipboardText text_;
  qsizetype done_ = 0;
  std::string utf8_;
  // Stateless: a stateful encoder would keep a lone high surrogate at the
  // end back for a next piece that never comes, and drop it.
  QStringEncoder encoder_{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
  // A piece of Latin-1 text as UTF-16, reused from call to call.
  QString latin1_piece_;
};

}  // namespace quelbrin

Q_DECLARE_METATYPE(quelbrin::ClipboardText)
