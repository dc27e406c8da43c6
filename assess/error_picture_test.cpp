#include "assess/error_picture.h"

#include <gtest/gtest.h>

#include <memory>

namespace quelvo {
namespace {

constexpr MapColorTable kColors = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00,
                                   0x00FFFF, 0x0000FF, 0xFF00FF};

TEST(ErrorPicture, AgreementInTheCategoryColourErrorsStandOutTheRestDimmed) {
  struct Case {
    int reference, map;
    Color shown;
  };
  const Case cases[] = {
      {1, 1, 0xFF0000},   {3, 3, 0x00FF00}, {6, 6, 0xFF00FF},  // agreement
      {1, 2, 0xFFFFFF},   {4, 0, 0xFFFFFF}, {6, 5, 0xFFFFFF},  // wrong or no category
      {5, 99, 0xFFFFFF},                                       // a code no map holds
      {0, 2, 0x555500},   {7, 4, 0x005555}, {8, 0, 0x000000},  // not assessed: dimmed
      {200, 5, 0x000055},
  };
  auto reference = std::make_unique<BandPlane>();
  auto map = std::make_unique<BandPlane>();
  // Case i fills line i; the first and the last pixel of each line are checked.
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    for (int x = 0; x < kBandWidth; ++x) {
      reference->line(i)[x] = static_cast<std::uint8_t>(cases[i].reference);
      map->line(i)[x] = static_cast<std::uint8_t>(cases[i].map);
    }
  Bitmap picture(3, 3);
  DrawErrorPicture(*reference, *map, kColors, picture);
  ASSERT_EQ(picture.width(), 512);
  ASSERT_EQ(picture.height(), 400);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(testing::Message()
                 << "reference " << cases[i].reference << ", map " << cases[i].map);
    EXPECT_EQ(picture.pixel(0, i), cases[i].shown);
    EXPECT_EQ(picture.pixel(511, i), cases[i].shown);
  }
  // The rest of the scene: reference 0 and map 0, dimmed black.
  EXPECT_EQ(picture.pixel(200, 399), kBlack);
}

TEST(ErrorPicture, CodesOutsideTheCategoriesAssessedAsNoCategory) {
  // Reference / map per line: cloud left without a category is right (black,
  // the colour of no category), cloud called a category is wrong; the six
  // as before.
  const int cases[][3] = {{7, 0, 0x000000},   {0, 0, 0x000000}, {7, 1, 0xFFFFFF},
                          {200, 6, 0xFFFFFF}, {2, 2, 0xFFFF00}, {2, 0, 0xFFFFFF}};
  auto reference = std::make_unique<BandPlane>();
  auto map = std::make_unique<BandPlane>();
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    for (int x = 0; x < kBandWidth; ++x) {
      reference->line(i)[x] = static_cast<std::uint8_t>(cases[i][0]);
      map->line(i)[x] = static_cast<std::uint8_t>(cases[i][1]);
    }
  Bitmap picture(kBandWidth, kBandHeight);
  DrawErrorPicture(*reference, *map, kColors, picture, true);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    EXPECT_EQ(picture.pixel(7, i), static_cast<Color>(cases[i][2])) << i;
}

TEST(ErrorPicture, TheDisagreementColourIsNoCategoryColourNorADimmedOne) {
  for (Color c : kColors) {
    EXPECT_NE(kDisagreementColor, c);
    EXPECT_NE(kDisagreementColor, DimmedColor(c));
  }
}

}  // namespace
}  // namespace quelvo
