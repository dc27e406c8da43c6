#include "singleband/readout.h"

#include <gtest/gtest.h>

#include <memory>

namespace quelvo {
namespace {

// Around picture pixel (10, 10): centre 100, N 90, S 80, W 70, E 60, NW 10,
// NE 20, SW 30, SE 40. A dot of 255 at (300, 200) on level 0.
std::unique_ptr<BandPlane> Plane() {
  auto plane = std::make_unique<BandPlane>();
  const auto set = [&](int x, int y, int v) {
    plane->at(x + 1, y + 1) = static_cast<std::uint8_t>(v);
  };
  set(10, 10, 100);
  set(10, 9, 90);
  set(10, 11, 80);
  set(9, 10, 70);
  set(11, 10, 60);
  set(9, 9, 10);
  set(11, 9, 20);
  set(9, 11, 30);
  set(11, 11, 40);
  set(300, 200, 255);
  set(0, 5, 77);
  return plane;
}

TEST(UlvinReadout, WhatEachViewShowsForThePixel) {
  const auto plane = Plane();
  const std::string centre = "列 11  行 11\nﾚﾍﾞﾙ 100";
  struct Case {
    std::optional<ViewCommand> view;
    DisplayRange range;
    int x, y;
    std::string text;
  };
  // Worked by hand: Laplacian 400 - 300 = 100; sharpening 500 - 300 = 200;
  // Sobel Gx = 180 - 180, Gy = 210 - 230, so -20; running mean 500 / 9 = 55.
  // Through 0..200: 100 shows 128, 200 shows 255 (256 clipped), 55 shows 70;
  // the classic class of 100 is 100 * 6 / 200 = 3, yellow.
  const Case cases[] = {
      {std::nullopt, {0, 200}, 10, 10, centre},
      {ViewCommand::GrayScale, {0, 255}, 10, 10, centre + "\n表示ﾚﾍﾞﾙ 100"},
      {ViewCommand::GrayScale, {0, 200}, 10, 10, centre + "\n表示ﾚﾍﾞﾙ 128"},
      {ViewCommand::GrayScale, {255, 0}, 10, 10, centre + "\n表示ﾚﾍﾞﾙ 155"},
      {ViewCommand::PseudoColor, {0, 200}, 10, 10, centre + "\n表示 黄色 (6段階の4)"},
      {ViewCommand::PseudoColor,
       {0, 255},
       300,
       200,
       "列 301  行 201\nﾚﾍﾞﾙ 255\n表示 紫色 (6段階の6)"},
      {ViewCommand::PseudoNew, {0, 200}, 10, 10, centre + "\n表示ﾚﾍﾞﾙ 128"},
      {ViewCommand::PseudoNew2, {50, 100}, 10, 10, centre + "\n表示ﾚﾍﾞﾙ 255"},
      {ViewCommand::Laplacian, {0, 200}, 10, 10, centre + "\nﾌｨﾙﾀｰ値 100"},
      {ViewCommand::Sharpen, {0, 200}, 10, 10, centre + "\nﾌｨﾙﾀｰ値 200\n表示ﾚﾍﾞﾙ 255"},
      {ViewCommand::Sobel, {0, 200}, 10, 10, centre + "\nﾌｨﾙﾀｰ値 -20"},
      {ViewCommand::RunningMean, {0, 200}, 10, 10, centre + "\nﾌｨﾙﾀｰ値 55\n表示ﾚﾍﾞﾙ 70"},
      // The signed scale stops at -128 and 127.
      {ViewCommand::Laplacian,
       {0, 255},
       300,
       200,
       "列 301  行 201\nﾚﾍﾞﾙ 255\nﾌｨﾙﾀｰ値 1020 (表示は 127)"},
      {ViewCommand::Laplacian,
       {0, 255},
       301,
       200,
       "列 302  行 201\nﾚﾍﾞﾙ 0\nﾌｨﾙﾀｰ値 -255 (表示は -128)"},
      // Sharpening clips before the stretch: 5 * 0 - 255 is 0.
      {ViewCommand::Sharpen,
       {0, 255},
       301,
       200,
       "列 302  行 201\nﾚﾍﾞﾙ 0\nﾌｨﾙﾀｰ値 -255\n表示ﾚﾍﾞﾙ 0"},
      // The frame is filtered by no filter.
      {ViewCommand::Sobel, {0, 255}, 0, 5, "列 1  行 6\nﾚﾍﾞﾙ 77\nﾌｨﾙﾀｰ値 なし (画像の縁)"},
      // Equal limits stopped the view before it painted: what the picture
      // shows is not known from them, so it is left out; the signed filters
      // do not use the range.
      {ViewCommand::GrayScale, {7, 7}, 10, 10, centre},
      {ViewCommand::PseudoColor, {0, 0}, 10, 10, centre},
      {ViewCommand::RunningMean, {7, 7}, 10, 10, centre + "\nﾌｨﾙﾀｰ値 55"},
      {ViewCommand::Laplacian, {7, 7}, 10, 10, centre + "\nﾌｨﾙﾀｰ値 100"},
      {ViewCommand::GrayScale, {0, 255}, 512, 0, ""},
      {ViewCommand::GrayScale, {0, 255}, 0, -1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UlvinReadout(*plane, c.view, c.range, c.x, c.y), c.text)
        << c.x << "," << c.y << " view " << (c.view ? static_cast<int>(*c.view) : -1);
}

}  // namespace
}  // namespace quelvo
