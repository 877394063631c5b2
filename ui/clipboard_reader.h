#pragma once

#include <QByteArray>
#include <QClipboard>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

#include "ui/clipboard_text.h"

class QTimer;

namespace quelbrin {

// Reads the clipboard's text without holding up the event loop. Qt's
// QClipboard::text() waits inside the call for the clipboard's owner to
// answer, for seconds on X11 when that program has hung, with nothing
// repainted and no key or close request taken. On X11 this reader asks for
// the text on a connection of its own, watched by the event loop, and takes
// it in as it comes (in pieces, for a large text). Elsewhere, and when this
// program owns the clipboard itself, it asks Qt, which answers at once.
class ClipboardReader : public QObject {
  Q_OBJECT

 public:
  // The owner must start answering within this long, and every further
  // piece of a large text follow within as long again.
  static constexpr int kPatienceMs = 1000;

  explicit ClipboardReader(QObject* parent = nullptr);
  ~ClipboardReader() override;

  // Starts a read of the clipboard, or of the X11 selection with
  // QClipboard::Selection; Arrived or Failed follows, at once or later from
  // the event loop. False, and nothing starts, while a read is under way.
  bool Start(QClipboard::Mode mode = QClipboard::Clipboard);
  bool reading() const { return x11_ != nullptr; }
  // Drops the read under way, if any; neither signal follows.
  void Cancel();

 signals:
  // The clipboard's text, empty when it holds none, as it came: no signal
  // converts a large text inside the event loop's turn that received it.
  void Arrived(const quelbrin::ClipboardText& text);
  // The owner did not answer in time, or the connection failed.
  void Failed();

 private:
  struct X11;

  // Starts the read of `mode`'s selection on a connection of its own; false
  // where there is no X11 display.
  bool StartX11(QClipboard::Mode mode);
  // Takes every event that has come in on the connection.
  void TakeEvents();
  // Asks the owner for the text in the form `target`.
  void Convert(std::uint32_t target);
  // Reads the whole property into data_ and deletes it, so that a piece of
  // a large text makes room for the next. False when the connection failed.
  bool ReadProperty(std::uint32_t* type, QByteArray* data);
  // Closes the connection and reports its result.
  void Finish(bool arrived);

  std::unique_ptr<X11> x11_;
  QTimer* patience_;
};

}  // namespace quelbrin
