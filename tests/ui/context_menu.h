#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

// Opens `widget`'s context menu as a right click at its centre would, records
// the entries' texts and triggers the entry whose text before the tab equals
// `pick` (none when `pick` is empty), then closes the menu. Works for menus
// shown with popup() as well as with exec(). Returns the texts; empty when no
// menu appeared within five seconds.
inline QStringList UseContextMenu(QWidget* widget, const QString& pick = QString()) {
  QStringList texts;
  bool done = false;
  QElapsedTimer waited;
  waited.start();
  QTimer picker;
  QObject::connect(&picker, &QTimer::timeout, &picker, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
      if (waited.hasExpired(5000)) done = true;
      if (done) picker.stop();
      return;
    }
    picker.stop();
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      texts << action->text();
      if (!pick.isEmpty() && action->text().section(u'\t', 0, 0) == pick) chosen = action;
    }
    menu->close();
    if (chosen != nullptr) chosen->trigger();
    done = true;
  });
  picker.start(10);
  const QPoint centre = widget->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, centre, widget->mapToGlobal(centre));
  QApplication::sendEvent(widget, &event);
  if (!QTest::qWaitFor([&] { return done; }, 6000)) return {};
  return texts;
}

// The entries of `texts` whose names (the text before the tab, where the
// shortcut follows) hold a Latin letter: none when every entry reads in
// Russian.
inline QStringList EntriesNamedInLatin(const QStringList& texts) {
  const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  QStringList named_in_latin;
  for (const QString& text : texts) {
    if (text.section(u'\t', 0, 0).contains(latin)) named_in_latin << text;
  }
  return named_in_latin;
}
