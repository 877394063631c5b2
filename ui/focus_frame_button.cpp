#include "ui/focus_frame_button.h"

#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyleOptionButton>

namespace quelbrin {

void FocusFrameButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  if (!hasFocus()) return;
  QStyleOptionButton option;
  initStyleOption(&option);
  QPen pen(palette().color(QPalette::ButtonText));
  pen.setStyle(Qt::DotLine);
  pen.setCosmetic(true);
  QPainter painter(this);
  painter.setPen(pen);
  // One pixel off the style's focus area, which Fusion puts against the
  // frame.
  painter.drawRect(style()
                       ->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this)
                       .adjusted(1, 1, -2, -2));
}

}  // namespace quelbrin
