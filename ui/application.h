#pragma once

class QApplication;

namespace quelbrin {

// Sets up what every window of the application shares, once, before the
// first window is made; main calls it, and so do the window's tests, which
// then meet the window as the program shows it:
// - Qt's own texts (context menus, standard dialogs) in Russian, from Qt's
//   translations folder, whatever the system's language; without them
//   installed Qt's texts stay English and nothing else changes;
// - the window icon, which the message boxes carry as well, from the PNG
//   renditions in the resource;
// - the desktop file name (the Wayland app_id) and the application name
//   (the X11 window class, StartupWMClass in the desktop file), by which a
//   desktop matches the running window to its desktop file and icon;
// - under glibc, a fixed threshold above which memory is mapped on its own,
//   so that the transcript's growing arrays never grow by copying.
void SetUpApplication(QApplication& application);

}  // namespace quelbrin
