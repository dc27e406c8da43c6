#include "scene/picture_widget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "scene/simd.h"

namespace quelvo {

PictureWidget::PictureWidget(QWidget* parent, const QString& name, int left, int top, int width,
                             int height)
    : QWidget(parent) {
  setObjectName(name);
  setGeometry(left, top, width, height);
  setMouseTracking(true);  // moves are reported with or without a button held
}

void PictureWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled()) pressed_ = false;
  QWidget::changeEvent(event);
}

void PictureWidget::hideEvent(QHideEvent* event) {
  pressed_ = false;
  QWidget::hideEvent(event);
}

void PictureWidget::assign(const Bitmap& other) {
  picture_ = other;
  update();
}

void PictureWidget::ensurePicture(int width, int height) {
  if (picture_.width() != width || picture_.height() != height) picture_.resize(width, height);
}

namespace {

// Four at a time in the compilers' portable vectors, so that it stays fast
// at any optimisation.
void ToScreenBaseline(const Color* src, std::uint32_t* dst, int n) {
  using simd::u32x4;
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    const u32x4 c = simd::Load<u32x4>(src + x);
    simd::Store(dst + x, 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
  }
  for (; x < n; ++x) {
    const Color c = src[x];
    dst[x] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same with AVX2, eight pixels to a byte shuffle.
__attribute__((target("avx2"))) void ToScreenAvx2(const Color* src, std::uint32_t* dst, int n) {
  const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1, 2,
                                         1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x),
                        _mm256_or_si256(_mm256_shuffle_epi8(c, order), opaque));
  }
  ToScreenBaseline(src + x, dst + x, n - x);
}
#endif

}  // namespace

void ToScreenPixels(const Color* src, std::uint32_t* dst, int n, VectorWidth width) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (simd::UseAvx2(width)) return ToScreenAvx2(src, dst, n);
#endif
  ToScreenBaseline(src, dst, n);
}

void PictureWidget::paintEvent(QPaintEvent* event) {
  if (picture_.empty()) return;
  // A picture that covers the whole widget paints every pixel of it, so the
  // controls beneath (the pictures stacked at the same place) need not be
  // painted first; the pictures of the programs keep their size once made,
  // so the widget is marked opaque once, at the first such paint (callers
  // draw on picture() in place, so a change of picture has no one place).
  if (!testAttribute(Qt::WA_OpaquePaintEvent) && picture_.width() >= width() &&
      picture_.height() >= height())
    setAttribute(Qt::WA_OpaquePaintEvent);
  const QRect r = event->rect().intersected(QRect(0, 0, picture_.width(), picture_.height()));
  if (r.isEmpty()) return;
  // $00BBGGRR to the screen's 0xffRRGGBB, only for the damaged rectangle.
  QImage image(r.width(), r.height(), QImage::Format_RGB32);
  for (int y = 0; y < r.height(); ++y)
    ToScreenPixels(picture_.row(r.top() + y) + r.left(),
                   reinterpret_cast<std::uint32_t*>(image.scanLine(y)), r.width());
  QPainter painter(this);
  painter.drawImage(r.topLeft(), image);
}

namespace {
// Mouse positions are floored to whole picture pixels.
QPoint PicturePoint(const QMouseEvent* event) {
  const QPointF p = event->position();
  return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}
}  // namespace

void PictureWidget::mousePressEvent(QMouseEvent* event) {
  if (pressed_) return;  // a second button during a drag changes nothing
  pressed_ = true;
  const QPoint p = PicturePoint(event);
  if (onMouseDown) onMouseDown(p.x(), p.y());
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = PicturePoint(event);
  if (onMouseMove) onMouseMove(p.x(), p.y());
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_ || event->buttons() != Qt::NoButton) return;
  pressed_ = false;
  const QPoint p = PicturePoint(event);
  if (onMouseUp) onMouseUp(p.x(), p.y());
}

}  // namespace quelvo
