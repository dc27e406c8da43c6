// Flow tests of Tavisk's category statistics on the sample scene: boxes
// dragged and the map painted as a student would, the dialog read through the
// scripted modal and checked against the records and a direct count.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "levelslice/box_overlap.h"
#include "levelslice/tavisk_main_form.h"
#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"
#include "twoband/statistics_dialog.h"
#include "twoband/testing/sample_scene.h"

namespace quelvo::tavisk {
namespace {

using testing::Choose;
using testing::Drag;
using testing::MouseUpOn;

class TaviskStatistics : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing::SampleSceneWithTruth();
    if (dir.empty()) GTEST_SKIP() << "no sample scene";
    form.show();
  }
  void TearDown() override {
    EXPECT_TRUE(modal.allAnswered());
    EXPECT_TRUE(modal.errors.isEmpty());
    SetBusyCursor(false);
  }
  void Open(int first, int second) {
    ASSERT_TRUE(testing::OpenSampleBands(form, modal, dir, first, second));
  }
  void StartSetting() {
    ASSERT_TRUE(Choose(form.WholeScatterItem));
    ASSERT_TRUE(Choose(form.MakeCategoryItem));
  }
  // A box of levels low1..high1 by low2..high2, dragged from its top left.
  void DragBox(ColorSwatch* swatch, int low1, int high1, int low2, int high2) {
    ASSERT_TRUE(MouseUpOn(swatch));
    const QPoint from(2 * low1, 512 - 2 * high2), to(2 * high1 + 1, 511 - 2 * low2);
    ASSERT_EQ(Drag(form.imgSetCategory, from, {(from + to) / 2}, to), form.imgSetCategory);
  }
  void ShowStatistics(const std::function<void(TfrmCategoryStatistics&)>& check) {
    testing::ShowCategoryStatistics(form, modal, check);
  }
  // The pixels of the scene whose level pair the map gives the code.
  CategoryCounts DirectCount() const {
    CategoryCounts counts{};
    const TwoBandData& d = form.data();
    for (int y = 1; y <= kBandHeight; ++y)
      for (int x = 1; x <= kBandWidth; ++x)
        ++counts[d.FeatureSpaceMap.at(d.FirstBandPlane.at(x, y), d.SecondBandPlane.at(x, y))];
    return counts;
  }
  static QString Share(std::int32_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %%", 100.0 * n / 204800);
    return QString::fromLatin1(text);
  }

  std::string dir;
  testing::ScriptedModal modal;
  TMainForm form{modal};
};

TEST_F(TaviskStatistics, BoundsOutlinesAndThePaintedPixelsOfEachCategory) {
  Open(4, 5);
  StartSetting();
  form.Edit1->setText("水");
  DragBox(form.shpBlue, 0, 25, 0, 20);
  DragBox(form.shpGreen, 60, 85, 30, 55);
  DragBox(form.shpGreen, 86, 90, 30, 55);  // a second box: the record keeps this one
  ASSERT_TRUE(MouseUpOn(form.shpRed));
  ASSERT_EQ(Drag(form.imgSetCategory, {300, 300}, {}, {200, 200}), form.imgSetCategory);
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  const CategoryCounts direct = DirectCount();
  ASSERT_GT(direct[1], 0);
  ASSERT_GT(direct[3], 0);

  ShowStatistics([&](TfrmCategoryStatistics& d) {
    EXPECT_EQ(d.windowTitle(), "カテゴリー統計");
    ASSERT_EQ(d.RowCount(), 4);  // blue, green, red and no category
    const struct {
      int code;
      QString name, band1, band2, boxes;
    } rows[] = {{1, "水", "0～25", "0～20", "1"},
                {3, "緑色", "86～90", "30～55", "2"},
                {5, "赤色", "150～100", "156～106", "1"},
                {0, "カテゴリーなし", "", "", ""}};
    int total = 0;
    for (int r = 0; r < 4; ++r) {
      SCOPED_TRACE(r);
      const int k = rows[r].code;
      EXPECT_EQ(d.Cell(r, 1), rows[r].name);
      EXPECT_EQ(d.Cell(r, 2), rows[r].band1);
      EXPECT_EQ(d.Cell(r, 3), rows[r].band2);
      EXPECT_EQ(d.Cell(r, 4), rows[r].boxes);
      EXPECT_EQ(d.Cell(r, 5), QString::number(direct[k]));
      EXPECT_EQ(d.Cell(r, 6), Share(direct[k]));
      total += d.Cell(r, 5).toInt();
    }
    EXPECT_EQ(total, 204800);
    const QString notes = d.memNotes->toPlainText();
    EXPECT_TRUE(notes.contains(
        "緑色: この設定でボックスを 2 個描きました。表と図は最後のボックスの範囲です。"));
    EXPECT_TRUE(notes.contains(
        "赤色: 右から左か下から上へドラッグしたボックスなので、何も塗っていません。"));
    EXPECT_FALSE(notes.contains("前のシーン"));

    // Each box of the map outlined in its colour over the whole-scene diagram.
    const Bitmap& picture = d.imgDiagram->picture();
    EXPECT_EQ(picture.pixel(0, 511), CategoryColors[1]);    // (0, 0), bottom left
    EXPECT_EQ(picture.pixel(51, 471), CategoryColors[1]);   // (25, 20), top right
    EXPECT_EQ(picture.pixel(172, 401), CategoryColors[3]);  // (86, 55)
    EXPECT_EQ(picture.pixel(181, 452), CategoryColors[3]);  // (90, 30)
    EXPECT_EQ(picture.pixel(20, 490), form.imgWholeScatter->picture().pixel(20, 490));
    EXPECT_EQ(d.lblAxes[0]->text(), "4   ");
  });

  // A new setting forgets the boxes; a new Open changes the scene.
  StartSetting();
  DragBox(form.shpYellow, 100, 140, 60, 90);
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  const SceneSource boxScene = form.data().Scene;
  Open(3, 4);
  ShowStatistics([&](TfrmCategoryStatistics& d) {
    ASSERT_EQ(d.RowCount(), 5);
    EXPECT_EQ(d.Cell(0, 4), "-");
    EXPECT_EQ(d.Cell(0, 5), "0");
    const QString notes = d.memNotes->toPlainText();
    EXPECT_TRUE(
        notes.contains("青色: 前のカテゴリー設定のボックスです。いまのマップには入っていません。"));
    EXPECT_TRUE(
        notes.contains("画素数は前のシーン（sample_band4.dat / sample_band5.dat）で描いた"
                       "カテゴリーマップのものです。"));
    // Only the yellow box is in the map, and only it is outlined.
    EXPECT_EQ(d.imgDiagram->picture().pixel(200, 331), CategoryColors[4]);
    EXPECT_NE(d.imgDiagram->picture().pixel(0, 511), CategoryColors[1]);
    // The window keeps the scene each box was dragged on: this one is of
    // the earlier scene.
    EXPECT_TRUE(d.memNotes->toPlainText().contains("点線"));
  });

  // A box of another scene is named so and outlined dotted; the same box as
  // if dragged on this scene is outlined solid.
  const auto topEdge = [](const Bitmap& picture) {
    int n = 0;
    for (int x = 200; x <= 281; ++x) n += picture.pixel(x, 331) == CategoryColors[4];
    return n;
  };
  form.Boxes[4].scene = form.data().Scene;
  int solid = 0;
  ShowStatistics([&](TfrmCategoryStatistics& d) { solid = topEdge(d.imgDiagram->picture()); });
  form.Boxes[4].scene = boxScene;
  ShowStatistics([&](TfrmCategoryStatistics& d) {
    const QString notes = d.memNotes->toPlainText();
    EXPECT_TRUE(
        notes.contains("黄色: このボックスは別のシーン（sample_band4.dat / "
                       "sample_band5.dat）の図で描いたものです。"));
    EXPECT_TRUE(notes.contains("点線の枠は別のシーンの図で描いたボックスです。"));
    const int dotted = topEdge(d.imgDiagram->picture());
    EXPECT_GT(dotted, 0);
    EXPECT_LT(dotted, solid * 3 / 4);
  });
  // The same files read again are the same scene.
  Open(4, 5);
  ShowStatistics([&](TfrmCategoryStatistics& d) {
    EXPECT_FALSE(d.memNotes->toPlainText().contains("別のシーン"));
  });
}

TEST_F(TaviskStatistics, SaysWhichBoxesOfTheSettingOverlapAndWhichWins) {
  Open(4, 5);
  StartSetting();
  form.Edit4->setText("畑");
  DragBox(form.shpGreen, 60, 85, 30, 55);
  DragBox(form.shpYellow, 80, 120, 50, 80);  // over green's corner: 6 x 6 pairs
  DragBox(form.shpBlue, 0, 25, 0, 20);       // apart from both
  ASSERT_EQ(form.SettingBoxes.size(), 3u);
  const std::vector<BoxOverlap> overlaps = FindBoxOverlaps(form.SettingBoxes);
  ASSERT_EQ(overlaps.size(), 1u);
  EXPECT_EQ(overlaps[0].pairs, 36);
  EXPECT_EQ(overlaps[0].laterCode, 4);
  std::array<std::string, kCategoryCount + 1> names;
  for (int k = 1; k <= kCategoryCount; ++k)
    names[k] = CategoryName(k, form.edits[k]->text()).toStdString();
  const QString text = QString::fromStdString(BoxOverlapsText(form.SettingBoxes, names));
  ASSERT_TRUE(text.contains("畑")) << text.toStdString();
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  ShowStatistics([&](TfrmCategoryStatistics& d) {
    EXPECT_TRUE(d.memNotes->toPlainText().contains(text))
        << d.memNotes->toPlainText().toStdString();
  });
  // A new setting starts with no box: nothing overlaps any more.
  StartSetting();
  EXPECT_TRUE(form.SettingBoxes.empty());
  DragBox(form.shpRed, 80, 120, 50, 80);
  ASSERT_TRUE(Choose(form.PaintCategoryMapItem));
  ShowStatistics(
      [&](TfrmCategoryStatistics& d) { EXPECT_FALSE(d.memNotes->toPlainText().contains(text)); });
}

}  // namespace
}  // namespace quelvo::tavisk
