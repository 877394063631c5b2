// What the smoke test needs of an X11 session besides the program itself:
//   x11_probe bells                 prints "ready", then "bell" for every bell
//                                   rung on the display (XKB bell events)
//   x11_probe hang-clipboard        takes the clipboard, prints "ready" and
//                                   never answers a request for its text, as
//                                   a program that has hung after copying
//   x11_probe serve-clipboard FILE  puts FILE's text on the clipboard through
//                                   Qt, prints "ready" and serves it, large
//                                   texts in pieces as Qt does
//   x11_probe serve-clipboard-slowly FILE
//                                   the same, answering each request only
//                                   after 300 ms, as a busy program would
// Each runs until it is killed.

#include <unistd.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

// Xlib's macros clash with Qt's names, so its headers come after Qt's.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace {

void Ready() {
  std::puts("ready");
  std::fflush(stdout);
}

int Bells(Display* display) {
  int opcode = 0, event_base = 0, error_base = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &event_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "x11_probe: no XKB extension\n");
    return 1;
  }
  XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(display, False);
  Ready();
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == event_base &&
        reinterpret_cast<XkbAnyEvent&>(event).xkb_type == XkbBellNotify) {
      std::puts("bell");
      std::fflush(stdout);
    }
  }
}

int HangClipboard(Display* display) {
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  XSync(display, False);
  if (XGetSelectionOwner(display, clipboard) != window) {
    std::fprintf(stderr, "x11_probe: could not take the clipboard\n");
    return 1;
  }
  Ready();
  // Requests queue up unread.
  for (;;) pause();
}

// Holds up every request for the clipboard's text before Qt answers it.
class SlowAnswers : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type == "xcb_generic_event_t" &&
        (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) ==
            XCB_SELECTION_REQUEST)
      usleep(300000);
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc >= 2 ? argv[1] : "";
  const bool slowly = std::strcmp(mode, "serve-clipboard-slowly") == 0;
  if ((slowly || std::strcmp(mode, "serve-clipboard") == 0) && argc == 3) {
    QGuiApplication application(argc, argv);
    SlowAnswers slow_answers;
    if (slowly) application.installNativeEventFilter(&slow_answers);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    QGuiApplication::clipboard()->setText(QString::fromUtf8(file.readAll()));
    Ready();
    return application.exec();
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x11_probe: cannot open the display\n");
    return 1;
  }
  if (std::strcmp(mode, "bells") == 0) return Bells(display);
  if (std::strcmp(mode, "hang-clipboard") == 0) return HangClipboard(display);
  std::fprintf(stderr, "usage: x11_probe bells | hang-clipboard | serve-clipboard[-slowly] FILE\n");
  return 2;
}
