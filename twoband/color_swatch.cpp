/*
 * Paints a framed colour rectangle and turns a mouse release into a call of onMouseUp, if one is
 * set.
 */
#include "twoband/color_swatch.h"

#include <QMouseEvent>
#include <QPainter>

namespace quelvo {

ColorSwatch::ColorSwatch(QWidget* parent, const QString& name, int left, int top, int width,
                         int height, Color color)
    : QWidget(parent), color_(color) {
  setObjectName(name);
  setGeometry(left, top, width, height);
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Black stays visible just in the rim that the inset fill leaves uncovered.
  painter.fillRect(rect(), Qt::black);
  painter.fillRect(rect().adjusted(1, 1, -1, -1),
                   QColor(RedOf(color_), GreenOf(color_), BlueOf(color_)));
}

// An ignored press would be passed on to the parent widget.
void ColorSwatch::mousePressEvent(QMouseEvent* event) {
  event->accept();
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
  // Like a shape's mouse-up: the release counts wherever the press began.
  event->accept();
  if (onMouseUp) onMouseUp();
}

}  // namespace quelvo
