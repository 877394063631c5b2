#include "ui/message_box.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>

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
  // it is dismissed (where Run holds the window's input itself, the window).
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

namespace {

// Qt drops a window system's close request to a window that a modal window
// blocks. From Qt 6.7 on its Wayland plugin passes the compositor's request
// through that path (before, it closed the window directly), and nothing
// public sees the request first, so there the box does without Qt's modality
// and holds the window's input back itself: the request then reaches the
// window, which keeps it until the box is dismissed.
bool QtDropsBlockedCloseRequests() {
  return QGuiApplication::platformName().startsWith(u"wayland") &&
         QLibraryInfo::version() >= QVersionNumber(6, 7);
}

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

InputHold::InputHold(const QWidget& window, QWidget& box) : window_(window), box_(box) {
  QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold() { QCoreApplication::instance()->removeEventFilter(this); }

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  // The window system's input reaches the window's QWindow first, which
  // would move the focus on a click before handing the event to a widget;
  // events sent to a widget directly are held there.
  if (watched == window_.windowHandle()) return IsInput(event->type());
  if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &window_)
    return false;
  if (event->type() == QEvent::WindowActivate) {
    box_.activateWindow();
    return false;
  }
  return IsInput(event->type());
}

void MessageBox::Run() {
  if (!QtDropsBlockedCloseRequests()) {
    exec();
    return;
  }
  setWindowModality(Qt::NonModal);
  InputHold hold(*parentWidget(), *this);
  QEventLoop loop;
  connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
  show();
  loop.exec(QEventLoop::DialogExec);
}

}  // namespace quelbrin
