#include <QApplication>

#include "ui/fm_example.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Lets a desktop match the running window to quelbrin.desktop and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("quelbrin"));
  quelbrin::TfmExample fmExample;
  fmExample.show();
  return application.exec();
}
