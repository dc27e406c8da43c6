/*
 * Drives the readout under the mouse by synthetic move events and returns the text it holds
 * afterwards. Hover looks up the topmost child under the point and MoveHeld goes straight to the
 * picture; both end in Move, which silences the readout's display before it sends the event.
 */
#include "scene/testing/hover.h"

#include <QApplication>
#include <QMouseEvent>

#include "scene/hover_readout.h"
#include "scene/picture_widget.h"

namespace quelvo::testing {

namespace {

HoverReadout* ReadoutOf(QWidget* picture) {
  auto* readout = picture->window()->findChild<HoverReadout*>(QStringLiteral("HoverReadout"));
  // Set again on each call; the replacement drops the text, so tests read it through text()
  // instead.
  if (readout) readout->setDisplay([](QWidget*, QPoint, const QString&) {});
  return readout;
}

QString Move(QWidget* target, QPoint local, Qt::MouseButtons buttons, QWidget* picture) {
  HoverReadout* readout = ReadoutOf(picture);
  QMouseEvent event(QEvent::MouseMove, QPointF(local), target->mapToGlobal(QPointF(local)),
                    Qt::NoButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
  return readout ? readout->text() : QString();
}

}  // namespace

QString Hover(PictureWidget* picture, QPoint at) {
  QWidget* client = picture->parentWidget();
  // childAt takes client coordinates: with the picture at (10, 20), point (5, 5) is looked up at
  // (15, 25).
  QWidget* target = client->childAt(picture->pos() + at);
  if (!target) return QString();
  return Move(target, target->mapFrom(client, picture->pos() + at), Qt::NoButton, picture);
}

QString MoveHeld(PictureWidget* picture, QPoint at) {
  return Move(picture, at, Qt::LeftButton, picture);
}

}  // namespace quelvo::testing
