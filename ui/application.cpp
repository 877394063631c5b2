#include "ui/application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quelbrin {

void SetUpApplication(QApplication& application) {
#ifdef __GLIBC__
  // QTextDocument keeps the transcript's text and its tables of blocks and
  // fragments in arrays that double as the transcript grows: a few hundred
  // megabytes after a long paste. glibc raises the size from which it maps a
  // block on its own to that of the largest mapped block freed, up to
  // 32 MiB, and below it realloc copies the block inside the heap, touching
  // fresh pages all at once: after a paste has freed its text, a doubling
  // would hold the event loop for up to a tenth of a second. A fixed
  // threshold (which also ends the raising) keeps every large block mapped,
  // and realloc then grows it by remapping, without copying.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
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
