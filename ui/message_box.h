#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringView>

class QShowEvent;
class QWidget;

namespace quelbrin {

// The title of message boxes: the program file's name without its folder,
// cut before its first full stop, first letter as stored, the rest lower case.
QString ApplicationTitle(QStringView program_path);

// The program's message box: `text` as plain text, an OK button, the title
// ApplicationTitle gives for the running program, a dialog's plain
// decorations. It is transient for `window` and modal to the whole
// application, and stands in the middle of the screen. A one-line text stays
// on one line: QMessageBox wraps every text wider than 500 px or half the
// screen, which would split the bad-coefficient message; only a text too wide
// for the screen still wraps.
class MessageBox : public QMessageBox {
 public:
  MessageBox(QWidget& window, const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace quelbrin
