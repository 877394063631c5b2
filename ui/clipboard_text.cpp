#include "ui/clipboard_text.h"

#include <QByteArrayView>
#include <QStringView>
#include <algorithm>
#include <utility>

namespace quelbrin {

namespace {

constexpr QByteArrayView kUtf8Bom = "\xef\xbb\xbf";

}  // namespace

ClipboardText::ClipboardText(QByteArray bytes, Encoding encoding)
    : bytes_(std::move(bytes)), encoding_(encoding) {
  // Latin-1 has no byte order mark.
  if (encoding_ == Encoding::kUtf8 && bytes_.startsWith(kUtf8Bom)) start_ = kUtf8Bom.size();
}

QString ClipboardText::toString() const {
  switch (encoding_) {
    case Encoding::kUtf16:
      return text_;
    case Encoding::kUtf8:
      return QString::fromUtf8(QByteArrayView(bytes_).sliced(start_));
    case Encoding::kLatin1:
      return QString::fromLatin1(bytes_);
  }
  return {};
}

Utf8Builder::Utf8Builder(ClipboardText text) : text_(std::move(text)) {
  // At most three bytes a UTF-16 unit (a pair of them makes four) and two a
  // Latin-1 byte. The room is address space only until it is written.
  const auto size = static_cast<std::size_t>(text_.size());
  switch (text_.encoding()) {
    case ClipboardText::Encoding::kUtf16:
      utf8_.reserve(3 * size);
      break;
    case ClipboardText::Encoding::kUtf8:
      utf8_.reserve(size);
      break;
    case ClipboardText::Encoding::kLatin1:
      utf8_.reserve(2 * size);
      break;
  }
}

bool Utf8Builder::Convert(qsizetype units) {
  // done_ and size count from the container's start, a dropped byte order
  // mark included.
  const qsizetype size = text_.start_ + text_.size();
  done_ = std::max(done_, text_.start_);
  qsizetype count = std::min(units, size - done_);
  if (text_.encoding() == ClipboardText::Encoding::kUtf8) {
    utf8_.append(text_.bytes_.constData() + done_, static_cast<std::size_t>(count));
    done_ += count;
    return done_ == size;
  }
  QStringView piece;
  if (text_.encoding() == ClipboardText::Encoding::kUtf16) {
    // Through a view: the text is shared with the clipboard, and a QString's
    // own operator[] would copy all of it first.
    const QStringView all(text_.text_);
    // A pair's two halves go in the same piece.
    if (count > 0 && done_ + count < size && all[done_ + count - 1].isHighSurrogate())
      count += count > 1 ? -1 : 1;
    piece = all.sliced(done_, count);
  } else {
    latin1_piece_ =
        QString::fromLatin1(QByteArrayView(std::as_const(text_.bytes_)).sliced(done_, count));
    piece = latin1_piece_;
  }
  // Written in place: the room reserved holds the longest result, so the
  // string never moves, and resize touches only this piece's share.
  const std::size_t start = utf8_.size();
  utf8_.resize(start + static_cast<std::size_t>(encoder_.requiredSpace(piece.size())));
  char* end = encoder_.appendToBuffer(utf8_.data() + start, piece);
  utf8_.resize(static_cast<std::size_t>(end - utf8_.data()));
  done_ += count;
  return done_ == size;
}

}  // namespace quelbrin
