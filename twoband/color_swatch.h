// A colour swatch of the category group: a rectangle filled with its colour
// inside a one-pixel black frame, reporting the release of a mouse button.
#pragma once

#include <QWidget>
#include <functional>

#include "scene/bitmap.h"

namespace quelvo {

class ColorSwatch : public QWidget {
  Q_OBJECT
 public:
  ColorSwatch(QWidget* parent, const QString& name, int left, int top, int width, int height,
              Color color);

  Color color() const { return color_; }
  // Runs when a mouse button is released over the swatch (only while enabled).
  std::function<void()> onMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Color color_;
};

}  // namespace quelvo
