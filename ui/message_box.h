#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringView>

class QEvent;
class QShowEvent;
class QWidget;

namespace quelbrin {

// The title of message boxes: the program file's name without its folder,
// cut before its first full stop, first letter as stored, the rest lower case.
QString ApplicationTitle(QStringView program_path);

// The program's message box: `text` as plain text, an OK button, the title
// ApplicationTitle gives for the running program, a dialog's plain
// decorations. It is transient for `window` and, while Run shows it, modal to
// the whole application, and stands in the middle of the screen. A one-line text stays
// on one line: QMessageBox wraps every text wider than 500 px or half the
// screen, which would split the bad-coefficient message; only a text too wide
// for the screen still wraps.
class MessageBox : public QMessageBox {
 public:
  MessageBox(QWidget& window, const QString& text);

  // Shows the box and returns once it is dismissed. Meanwhile the window
  // takes no input, and a close request to it reaches its closeEvent on
  // every platform whose window manager can send one: on X11 through
  // WindowSystemWatcher, on Wayland directly (see the definition).
  void Run();

 protected:
  void showEvent(QShowEvent* event) override;
};

// While it lives, no widget of `window` takes input (keys, mnemonics, clicks,
// the wheel, touch, drops), as under Qt's modality, and the window's
// activation (a click on it, say) is passed on to `box`.
class InputHold : public QObject {
 public:
  InputHold(const QWidget& window, QWidget& box);
  ~InputHold() override;
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const QWidget& window_;
  QWidget& box_;
};

}  // namespace quelbrin
