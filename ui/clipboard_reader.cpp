#include "ui/clipboard_reader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <utility>

// Xlib's macros clash with Qt's names, so its headers come after Qt's.
#if QT_CONFIG(xcb)
#include <X11/Xlib.h>
#include <xcb/xcb.h>
#endif

namespace quelbrin {

#if QT_CONFIG(xcb)
struct ClipboardReader::X11 {
  xcb_connection_t* connection = nullptr;
  xcb_window_t window = 0;
  // CLIPBOARD, or PRIMARY for the selection.
  xcb_atom_t selection = 0;
  xcb_atom_t utf8_string = 0;
  xcb_atom_t incr = 0;
  xcb_atom_t property = 0;
  xcb_atom_t target = 0;
  // The owner sends a large text in pieces (ICCCM's INCR protocol).
  bool in_pieces = false;
  QByteArray data;
  std::unique_ptr<QSocketNotifier> notifier;

  ~X11() {
    // The notifier may be the one whose signal runs now.
    if (notifier != nullptr) {
      notifier->setEnabled(false);
      notifier.release()->deleteLater();
    }
    // Destroys the window with the connection.
    if (connection != nullptr) xcb_disconnect(connection);
  }
};

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The name of the display that Qt shows its windows on, or null without X11.
const char* QtDisplayName() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr && x11->display() != nullptr ? DisplayString(x11->display()) : nullptr;
}

}  // namespace
#else
struct ClipboardReader::X11 {};
#endif

ClipboardReader::ClipboardReader(QObject* parent) : QObject(parent), patience_(new QTimer(this)) {
  patience_->setSingleShot(true);
  patience_->setInterval(kPatienceMs);
  connect(patience_, &QTimer::timeout, this, [this] { Finish(false); });
}

ClipboardReader::~ClipboardReader() = default;

bool ClipboardReader::Start(QClipboard::Mode mode) {
  if (reading()) return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  const bool own =
      mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
  if (own) {
    // The text this program put there, shared rather than made UTF-8 and
    // back, as QClipboard::text() would (which takes another text/ format
    // where there is no plain text).
    const QMimeData* data = clipboard->mimeData(mode);
    if (data != nullptr && data->hasFormat(QStringLiteral("text/plain"))) {
      emit Arrived(ClipboardText(data->text()));
    } else {
      emit Arrived(ClipboardText(clipboard->text(mode)));
    }
  } else if (!StartX11(mode)) {
    emit Arrived(ClipboardText(clipboard->text(mode)));
  }
  return true;
}

void ClipboardReader::Cancel() {
  patience_->stop();
  x11_.reset();
}

#if QT_CONFIG(xcb)
bool ClipboardReader::StartX11(QClipboard::Mode mode) {
  const char* display = QtDisplayName();
  if (display == nullptr) return false;
  auto x11 = std::make_unique<X11>();
  int screen_number = 0;
  x11->connection = xcb_connect(display, &screen_number);
  if (xcb_connection_has_error(x11->connection)) return false;
  xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(x11->connection));
  for (int i = 0; i < screen_number && screen.rem > 0; ++i) xcb_screen_next(&screen);
  if (screen.rem == 0) return false;

  x11->selection = mode == QClipboard::Selection ? xcb_atom_t{XCB_ATOM_PRIMARY}
                                                 : Atom(x11->connection, "CLIPBOARD");
  x11->utf8_string = Atom(x11->connection, "UTF8_STRING");
  x11->incr = Atom(x11->connection, "INCR");
  x11->property = Atom(x11->connection, "QUELBRIN_CLIPBOARD");
  // An unmapped window only receives the text; the property changes tell
  // when each piece of a large text has come.
  x11->window = xcb_generate_id(x11->connection);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(x11->connection, XCB_COPY_FROM_PARENT, x11->window, screen.data->root, 0, 0, 1,
                    1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                    &events);
  x11->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(x11->connection),
                                                    QSocketNotifier::Read);
  connect(x11->notifier.get(), &QSocketNotifier::activated, this, &ClipboardReader::TakeEvents);
  x11_ = std::move(x11);
  Convert(x11_->utf8_string);
  patience_->start();
  return true;
}

void ClipboardReader::Convert(std::uint32_t target) {
  x11_->target = target;
  // The time of the request is unknown here; CurrentTime asks for whatever
  // the clipboard holds now.
  xcb_convert_selection(x11_->connection, x11_->window, x11_->selection, target, x11_->property,
                        XCB_CURRENT_TIME);
  xcb_flush(x11_->connection);
}

void ClipboardReader::TakeEvents() {
  while (x11_ != nullptr) {
    if (xcb_connection_has_error(x11_->connection)) {
      Finish(false);
      return;
    }
    xcb_generic_event_t* event = xcb_poll_for_event(x11_->connection);
    if (event == nullptr) return;
    const int kind = event->response_type & 0x7f;
    if (kind == XCB_SELECTION_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
      if (notify->property == XCB_ATOM_NONE) {
        // No UTF-8 form: older programs may still offer Latin-1 text;
        // without either the clipboard holds no text.
        if (x11_->target == x11_->utf8_string) {
          Convert(XCB_ATOM_STRING);
        } else {
          Finish(true);
        }
      } else {
        std::uint32_t type = 0;
        QByteArray data;
        if (!ReadProperty(&type, &data)) {
          Finish(false);
        } else if (type == x11_->incr) {
          // Deleting the property asked for the first piece.
          x11_->in_pieces = true;
          patience_->start();
        } else {
          x11_->data = std::move(data);
          Finish(true);
        }
      }
    } else if (kind == XCB_PROPERTY_NOTIFY && x11_->in_pieces) {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (notify->atom == x11_->property && notify->state == XCB_PROPERTY_NEW_VALUE) {
        std::uint32_t type = 0;
        QByteArray piece;
        if (!ReadProperty(&type, &piece)) {
          Finish(false);
        } else if (piece.isEmpty()) {
          // An empty piece ends the text.
          Finish(true);
        } else {
          x11_->data += piece;
          patience_->start();
        }
      }
    }
    std::free(event);
  }
}

bool ClipboardReader::ReadProperty(std::uint32_t* type, QByteArray* data) {
  // A quarter of a megabyte a request, well under any server's limit.
  constexpr std::uint32_t kWords = 1 << 16;
  std::uint32_t offset = 0;
  for (;;) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(x11_->connection, 0, x11_->window, x11_->property,
                         XCB_GET_PROPERTY_TYPE_ANY, offset, kWords);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(x11_->connection, cookie, nullptr);
    if (reply == nullptr) return false;
    *type = reply->type;
    const int length = xcb_get_property_value_length(reply);
    data->append(static_cast<const char*>(xcb_get_property_value(reply)), length);
    const std::uint32_t after = reply->bytes_after;
    std::free(reply);
    if (after == 0) break;
    offset += static_cast<std::uint32_t>(length) / 4;
  }
  xcb_delete_property(x11_->connection, x11_->window, x11_->property);
  xcb_flush(x11_->connection);
  return true;
}

void ClipboardReader::Finish(bool arrived) {
  patience_->stop();
  if (x11_ == nullptr) return;
  const std::unique_ptr<X11> x11 = std::move(x11_);
  if (!arrived) {
    emit Failed();
    return;
  }
  emit Arrived(ClipboardText(std::move(x11->data), x11->target == x11->utf8_string
                                                       ? ClipboardText::Encoding::kUtf8
                                                       : ClipboardText::Encoding::kLatin1));
}
#else
bool ClipboardReader::StartX11(QClipboard::Mode) { return false; }
void ClipboardReader::TakeEvents() {}
void ClipboardReader::Convert(std::uint32_t) {}
bool ClipboardReader::ReadProperty(std::uint32_t*, QByteArray*) { return false; }
void ClipboardReader::Finish(bool) {}
#endif

}  // namespace quelbrin
