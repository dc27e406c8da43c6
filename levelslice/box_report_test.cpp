/*
 * Checks the record kept beside a category and the sentences derived from it. The KeepBox tests
 * feed boxes one after another and read the count, setting and scene after each step, so their
 * order matters. The BoxNote test runs a table of bounds and records against one current setting.
 */
#include "levelslice/box_report.h"

#include <gtest/gtest.h>

namespace quelvo::tavisk {
namespace {

TCategory Box(int low1, int high1, int low2, int high2) {
  TCategory c;
  c.Low1 = low1;
  c.High1 = high1;
  c.Low2 = low2;
  c.High2 = high2;
  return c;
}

TEST(KeepBox, CountsTheBoxesOfTheLastSetting) {
  BoxKeep keep;
  EXPECT_FALSE(InSetting(keep, 0));
  KeepBox(keep, 1);
  KeepBox(keep, 1);
  EXPECT_EQ(keep.boxes, 2);
  EXPECT_TRUE(InSetting(keep, 1));
  EXPECT_FALSE(InSetting(keep, 2));
  // Setting 3 differs from the stored 1, so the count goes from 2 back to 1.
  KeepBox(keep, 3);  // a new setting starts the count again
  EXPECT_EQ(keep.boxes, 1);
  EXPECT_EQ(keep.setting, 3);
}

TEST(KeepBox, KnowsTheSceneOfTheLastBox) {
  const SceneSource a{{"a1.dat", "1", true}, {"a2.dat", "2", true}};
  SceneSource b = a;
  b.second.path = "b2.dat";
  BoxKeep keep;
  EXPECT_FALSE(FromOtherScene(keep, a));  // no box yet
  KeepBox(keep, 1);
  EXPECT_FALSE(FromOtherScene(keep, a));  // a scene not known is not called another
  KeepBox(keep, 1, a);
  EXPECT_FALSE(FromOtherScene(keep, a));
  EXPECT_TRUE(FromOtherScene(keep, b));
  KeepBox(keep, 1, b);  // the last box counts
  EXPECT_FALSE(FromOtherScene(keep, b));
  // All three boxes were in setting 1: a change of scene does not restart the count.
  EXPECT_EQ(keep.boxes, 3);
}

TEST(BoxNote, SaysWhereTheBoxIsNotFilledAsItsBoundsRead) {
  const BoxKeep one{true, 2, 1, {}}, three{true, 2, 3, {}};
  struct Case {
    TCategory box;
    BoxKeep keep;
    std::string note;
  };
  // Every case is judged with 2 as the current setting, so the record with setting 1 stands for an
  // earlier one.
  const Case cases[] = {
      {Box(50, 100, 100, 201), one, ""},
      {Box(50, 100, 100, 201), BoxKeep{}, ""},
      {Box(50, 100, 100, 201), BoxKeep{true, 1, 1, {}},
       "前のカテゴリー設定のボックスです。いまのマップには入っていません。"},
      {Box(100, 50, 10, 20), one,
       "右から左か下から上へドラッグしたボックスなので、何も塗っていません。"},
      {Box(10, 20, 256, 256), one, "ボックスが図の外にあるので、何も塗っていません。"},
      {Box(200, 300, -5, 40), one,
       "ボックスが図の外まで伸びているので、0～255 の中だけを塗りました。"},
      {Box(50, 100, 100, 201), three,
       "この設定でボックスを 3 個描きました。表と図は最後のボックスの範囲です。"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BoxNote(c.box, c.keep, 2), c.note)
        << c.box.Low1 << ".." << c.box.High1 << ", " << c.box.Low2 << ".." << c.box.High2;
}

}  // namespace
}  // namespace quelvo::tavisk
