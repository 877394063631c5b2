#pragma once

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <memory>
#include <string_view>

#include "ui/main_window.h"
#include "ui/masked_edit.h"

inline QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The program's window as a user meets it, for a test class to derive from
// next to QObject: made, shown and active, its controls found by the names
// they have in the window. The application is set up first
// (quelbrin::SetUpApplication in the test's initTestCase), as main does.
class MainWindowFixture {
 protected:
  // Makes the window, shows it and waits until it is active. False when a
  // control is missing or the window did not become active.
  [[nodiscard]] bool OpenWindow() {
    window_ = std::make_unique<quelbrin::TfmExample>();
    input_ = Control<quelbrin::MaskedEdit>("meInput");
    prompt_ = Control<QLabel>("lbOutput");
    transcript_ = Control<QPlainTextEdit>("mmOutput");
    ok_ = Control<QPushButton>("bbRun");
    close_ = Control<QPushButton>("bbClose");
    if (!(input_ && prompt_ && transcript_ && ok_ && close_)) return false;
    window_->show();
    return QTest::qWaitForWindowActive(window_.get());
  }

  void CloseWindow() {
    input_ = nullptr;
    prompt_ = nullptr;
    transcript_ = nullptr;
    ok_ = nullptr;
    close_ = nullptr;
    window_.reset();
  }

  template <typename T>
  T* Control(const char* name) const {
    return window_->findChild<T*>(QLatin1String(name));
  }

  static QWidget* Focus() { return QApplication::focusWidget(); }

  // Types `number` into the focused control and presses Enter, as a user
  // would.
  static void Enter(const QString& number) {
    QTest::keyClicks(Focus(), number);
    QTest::keyClick(Focus(), Qt::Key_Return);
  }

  std::unique_ptr<quelbrin::TfmExample> window_;
  quelbrin::MaskedEdit* input_ = nullptr;
  QLabel* prompt_ = nullptr;
  QPlainTextEdit* transcript_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* close_ = nullptr;
};
