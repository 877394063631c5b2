#pragma once

#include <QPushButton>

class QPaintEvent;

namespace quelbrin {

// A push button that also draws its focus as a dotted frame inside it, as
// the style lays that frame out. Fusion, the style these windows get on
// Linux, shows a button's focus only as the highlighted outline it gives the
// default button as well, so a focused default button looked like any
// default button.
class FocusFrameButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quelbrin
