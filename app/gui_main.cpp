/*
 * Builds the Qt application, applies the program's set-up to it, shows one window and returns the
 * event loop's exit status.
 */
#include <QApplication>

#include "ui/application.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  quelbrin::SetUpApplication(application);
  // The QApplication above must exist before any widget is created.
  quelbrin::TfmExample fmExample;
  fmExample.show();
  return application.exec();
}
