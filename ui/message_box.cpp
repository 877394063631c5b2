#include "ui/message_box.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QWidget>

#include "dialogue/texts.h"
#include "ui/utf8_text.h"

namespace quelbrin {

QString ApplicationTitle(QStringView program_path) {
  QStringView name = program_path.mid(program_path.lastIndexOf(u'/') + 1);
  name = name.left(name.indexOf(u'.'));  // left(-1) keeps the whole name
  return name.left(1).toString() + name.mid(1).toString().toLower();
}

MessageBox::MessageBox(QWidget& window, const QString& text) : QMessageBox(&window) {
  // Parented, the box is transient for the window: window managers keep it
  // above the window, minimise and restore it with the window, and list it
  // with it. Application-modal, it blocks every window of the program until
  // it is dismissed.
  setWindowModality(Qt::ApplicationModal);
  // A dialog's plain decorations, without minimise and maximise buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(ApplicationTitle(QCoreApplication::applicationFilePath()));
  setTextFormat(Qt::PlainText);
  setText(text);
  setStandardButtons(QMessageBox::Ok);
  // The platform's caption "OK", which a translation would change.
  button(QMessageBox::Ok)->setText(FromUtf8(kOkCaption));
}

void MessageBox::showEvent(QShowEvent* event) {
  // A label at least as wide as its line is never wrapped, and the box sizes
  // and centres itself around it.
  if (!text().contains(u'\n')) {
    for (QLabel* label : findChildren<QLabel*>()) {
      if (label->text() != text()) continue;
      // One pixel more than the advance absorbs the rounding of the layout.
      const int line = label->fontMetrics().horizontalAdvance(text()) + 1;
      if (line <= screen()->availableGeometry().width() / 4 * 3) label->setMinimumWidth(line);
    }
  }
  QMessageBox::showEvent(event);
  // A box with a parent would be centred over it; this one belongs in the
  // middle of the screen. Moved before it is mapped, it never jumps.
  setGeometry(
      QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->availableGeometry()));
}

}  // namespace quelbrin
