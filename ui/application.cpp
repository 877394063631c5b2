#include "ui/application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace quelbrin {

void SetUpApplication(QApplication& application) {
  // Freed with the application.
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral("qtbase_ru"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator))
    delete translator;

  // Every PNG rendition in the resource is one size of the icon.
  QIcon icon;
  for (const QFileInfo& file : QDir(QStringLiteral(":/quelbrin/icons")).entryInfoList(QDir::Files))
    icon.addFile(file.filePath());
  QApplication::setWindowIcon(icon);

  // The desktop file, the AppStream component and the running window share
  // this id.
  QGuiApplication::setDesktopFileName(QStringLiteral(QUELBRIN_APP_ID));
  // Qt names the X11 window class after the application, by default the
  // program file's name; the desktop file's StartupWMClass matches it.
  QCoreApplication::setApplicationName(QStringLiteral(QUELBRIN_WM_CLASS));
}

}  // namespace quelbrin
