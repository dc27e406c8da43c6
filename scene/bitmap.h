// The drawing layer every picture of the suite uses: a bitmap of 32-bit pixels
// with the handful of canvas operations the programs draw with, following the
// raster conventions they rely on:
//  - a line paints its start point and not its end point;
//  - a filled rectangle whose top is greater than its bottom fills the rows
//    bottom + 1 through top (likewise for left and right);
//  - the inverting pen complements every pixel it covers;
//  - the gaps of a dotted line leave the pixels under them;
//  - a new picture starts white; everything is clipped to the picture.
// Colours are $00BBGGRR values (red in the low byte) at this interface.
#pragma once

#include <cstdint>
#include <vector>

namespace quelvo {

using Color = std::uint32_t;  // $00BBGGRR

constexpr Color kBlack = 0x000000;
constexpr Color kWhite = 0xFFFFFF;

constexpr Color RGB(int r, int g, int b) {
  return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}
constexpr Color Grey(int level) {
  return RGB(level, level, level);
}
constexpr int RedOf(Color c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(Color c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Color c) {
  return static_cast<int>((c >> 16) & 0xFF);
}

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

enum class PenStyle { Solid, Dot };
enum class PenMode { Copy, Not };

struct Pen {
  Color color = kBlack;
  PenStyle style = PenStyle::Solid;
  PenMode mode = PenMode::Copy;
};

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height);  // white

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  // Resizes; the content becomes white.
  void resize(int width, int height);

  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  Color pixel(int x, int y) const { return pixels_[Index(x, y)]; }
  void setPixel(int x, int y, Color c) {
    if (contains(x, y)) pixels_[Index(x, y)] = c;
  }
  Color* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const Color* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }

  void fill(Color c);
  // Fills x in [left, right) and y in [top, bottom); a reversed pair fills
  // right + 1 .. left (bottom + 1 .. top) instead.
  void fillRect(int left, int top, int right, int bottom, Color c);

  Pen pen;
  void moveTo(int x, int y) { penPos_ = {x, y}; }
  // Draws from the pen position to (x, y), end point excluded, and moves there.
  void lineTo(int x, int y);
  Point penPos() const { return penPos_; }

  // Copies the rectangle [sx, sx + w) x [sy, sy + h) of src to (dx, dy), clipped.
  void copyRect(int dx, int dy, const Bitmap& src, int sx, int sy, int w, int h);

  friend bool operator==(const Bitmap& a, const Bitmap& b) {
    return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
  }

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
  void Plot(int x, int y, bool on);
  void StraightLine(int x, int y);  // lineTo along a row or a column

  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
  Point penPos_;
};

}  // namespace quelvo
