// A picture control: shows its bitmap 1:1 at the top-left of the widget and
// reports mouse down, move and up in picture pixels. While a button is held the
// widget keeps the mouse, so positions left of, above, right of or below the
// picture are reported too. An empty bitmap shows nothing.
#pragma once

#include <QWidget>
#include <functional>

#include "scene/bitmap.h"
#include "scene/simd.h"

namespace quelvo {

// n picture pixels ($00BBGGRR) as the screen takes them (0xffRRGGBB).
void ToScreenPixels(const Color* src, std::uint32_t* dst, int n,
                    VectorWidth width = VectorWidth::Widest);

class PictureWidget : public QWidget {
  Q_OBJECT
 public:
  using MouseHandler = std::function<void(int x, int y)>;

  PictureWidget(QWidget* parent, const QString& name, int left, int top, int width, int height);

  // The off-screen picture. After drawing on it call update().
  Bitmap& picture() { return picture_; }
  const Bitmap& picture() const { return picture_; }
  // Picture assignment: an independent copy of another picture.
  void assign(const Bitmap& other);
  // Makes the picture width x height if it is not already (white when new).
  void ensurePicture(int width, int height);

  MouseHandler onMouseDown;
  MouseHandler onMouseMove;
  MouseHandler onMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Bitmap picture_;
  bool pressed_ = false;
};

}  // namespace quelvo
