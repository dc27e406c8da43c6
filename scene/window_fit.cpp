/*
 * Sizes and centres dialogs, and lets a picture too big for the screen scroll at its own size.
 * FitOnScreen starts from the window's size hint, which a PictureScrollArea laid out inside can
 * raise to its content's full size, then limits it to the screen.
 */
#include "scene/window_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include "scene/ui.h"

namespace quelvo {

PictureScrollArea::PictureScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(false);
  setWidget(content);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize PictureScrollArea::sizeHint() const {
  const int frame = 2 * frameWidth();
  return widget() ? widget()->size() + QSize(frame, frame) : QScrollArea::sizeHint();
}

QSize PictureScrollArea::minimumSizeHint() const {
  // Room for both scroll bars and a part of the picture.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Bounded by sizeHint so that a small picture does not demand more than its own size.
  return QSize(4 * bar + 64, 4 * bar + 64).boundedTo(sizeHint());
}

void FitOnScreen(QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  QSize size = window->sizeHint();
  if (screen) {
    const QSize room =
        screen->availableGeometry().size() - QSize(kFrameAllowanceWidth, kFrameAllowanceHeight);
    size = size.boundedTo(room);
  }
  // The minimum is applied last, so it wins over the screen's room.
  window->resize(size.expandedTo(window->minimumSizeHint()));
  CentreOnScreen(window);
}

}  // namespace quelvo
