#include <QApplication>

#include "ui/fm_example.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Lets a desktop match the running window to its desktop file and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(QUELBRIN_APP_ID));
  quelbrin::TfmExample fmExample;
  fmExample.show();
  return application.exec();
}
