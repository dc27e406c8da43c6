/*
 * Watches the attached pictures through one event filter and turns mouse moves into calls of a
 * replaceable display function. The text and picture now shown are kept, so that Hide can tell
 * whether there is anything to take away.
 */
#include "scene/hover_readout.h"

#include <QEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>
#include <cmath>

namespace quelvo {

HoverReadout::HoverReadout(QObject* window) : QObject(window), display_(ShowReadoutTip) {
  setObjectName(QStringLiteral("HoverReadout"));
}

void HoverReadout::attach(QWidget* picture, TextOf textOf) {
  pictures_.emplace_back(picture, std::move(textOf));
  // Without tracking, Qt drops the moves of no button before any filter of
  // the picture sees them.
  picture->setMouseTracking(true);
  picture->installEventFilter(this);
}

bool HoverReadout::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove: {
      const auto* move = static_cast<QMouseEvent*>(event);
      // The drag test may be unset, and calling an empty std::function would throw.
      if (move->buttons() != Qt::NoButton || (dragging_ && dragging_())) {
        Hide();
        break;
      }
      for (const auto& [picture, textOf] : pictures_) {
        if (picture != watched) continue;
        // Floored to whole picture pixels, as the picture reports them.
        const QPointF p = move->position();
        // A cast alone would round toward zero: -0.5 must give -1, outside the picture, not 0.
        const QString text =
            textOf(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
        if (text.isEmpty()) {
          Hide();
        } else {
          Show(picture, move->globalPosition().toPoint(), text);
        }
      }
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::Wheel:
      Hide();
      break;
    default:
      break;
  }
  return false;  // every event goes on to the picture as before
}

void HoverReadout::Show(QWidget* picture, QPoint global, const QString& text) {
  text_ = text;
  picture_ = picture;
  display_(picture, global, text);
}

// Does nothing when no text is shown, so repeated events cause no extra display calls. The picture
// is copied first because the state is cleared before display_ runs.
void HoverReadout::Hide() {
  if (text_.isEmpty()) return;
  QWidget* picture = picture_;
  text_.clear();
  picture_ = nullptr;
  display_(picture, QPoint(), QString());
}

void ShowReadoutTip(QWidget* picture, QPoint global, const QString& text) {
  if (text.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  // Escaping must come before the line breaks are inserted, or the <br> tags would show as text.
  QString html = text.toHtmlEscaped();
  html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  QToolTip::showText(global, QStringLiteral("<p style='white-space:pre'>") + html + "</p>",
                     picture);
}

}  // namespace quelvo
