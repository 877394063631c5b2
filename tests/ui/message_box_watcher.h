#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

// While it lives, dismisses every QMessageBox with a key press, as a user
// would: it waits until the box is the active window, records what the box
// shows, then sends `key` to the focused button. A modal window that does not
// become active within kPatienceMs is closed anyway and counted in
// forced_closes, so a box nobody expected fails the test instead of hanging
// the suite.
class MessageBoxWatcher : public QObject {
 public:
  struct Seen {
    QString text;
    QString title;
    QMessageBox::Icon icon;
    QStringList buttons;
    // Titles of the other top-level windows still shown behind the box.
    QStringList windows_behind;
    QIcon window_icon;
    Qt::WindowFlags flags;
    // How many lines the text takes on the screen.
    int text_lines = 0;
    // The window the box is transient for, if any.
    const QWidget* parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
  };

  static constexpr int kPatienceMs = 5000;

  explicit MessageBoxWatcher(Qt::Key key = Qt::Key_Return) : key_(key) {
    connect(&poll_, &QTimer::timeout, this, &MessageBoxWatcher::Poll);
    poll_.start(10);
  }

  const QList<Seen>& seen() const { return seen_; }
  // Runs once a box is recorded, before it is dismissed.
  void set_before_dismiss(std::function<void()> action) { before_dismiss_ = std::move(action); }
  int forced_closes() const { return forced_closes_; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      waiting_.invalidate();
      return;
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box != nullptr && box->isActiveWindow()) {
      Record(*box);
      if (before_dismiss_) before_dismiss_();
      QWidget* target = QApplication::focusWidget();
      QTest::keyClick(target != nullptr ? target : box, key_);
      waiting_.invalidate();
      return;
    }
    if (!waiting_.isValid()) waiting_.start();
    if (waiting_.hasExpired(kPatienceMs)) {
      ++forced_closes_;
      modal->close();
      waiting_.invalidate();
    }
  }

  void Record(const QMessageBox& box) {
    Seen seen{box.text(),
              box.windowTitle(),
              box.icon(),
              {},
              {},
              box.windowIcon(),
              box.windowFlags(),
              0,
              box.parentWidget(),
              box.windowModality()};
    for (const QAbstractButton* button : box.buttons()) seen.buttons << button->text();
    for (const QLabel* label : box.findChildren<QLabel*>()) {
      if (label->text() == box.text())
        seen.text_lines = label->height() / label->fontMetrics().lineSpacing();
    }
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget != &box && widget->isVisible()) seen.windows_behind << widget->windowTitle();
    }
    seen_ << seen;
  }

  Qt::Key key_;
  QTimer poll_;
  QElapsedTimer waiting_;
  QList<Seen> seen_;
  int forced_closes_ = 0;
  std::function<void()> before_dismiss_;
};
