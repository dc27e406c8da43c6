// quelvo-classify against the windows: the worked examples of the sample
// scene done by hand in Tavisk and Pelundra (bands opened, the boxes dragged
// or the areas trained in the file's order, the map painted and saved with
// "ｶﾃｺﾞﾘｰﾏｯﾌﾟ保存(&M)...") give the very bytes the tool writes.
#include <gtest/gtest.h>

#include <QAction>
#include <sstream>

#include "classfile/reader.h"
#include "classfile/writer.h"
#include "classify/classify_tool.h"
#include "levelslice/tavisk_main_form.h"
#include "mlclass/pelundra_main_form.h"
#include "samplescene/worked_examples.h"
#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/classification_drag.h"
#include "twoband/color_swatch.h"
#include "twoband/testing/sample_scene.h"

namespace quelvo {
namespace {

using testing::Choose;
using testing::Drag;
using testing::MouseUpOn;

using testing::Contents;

class ClassifyAsTheWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    sample::WriteSampleScene(*sample::MakeSampleScene(1), sampleDir);
    std::ostringstream out, err;
    ASSERT_EQ(
        classify::RunClassify({sampleDir + "/sample_tavisk.qcls",
                               sampleDir + "/sample_pelundra.qcls", "--out", dir.file("maps")},
                              out, err),
        0)
        << err.str();
  }
  // Paints the map in the window and saves it; returns the saved bytes.
  std::string PaintAndSave(TwoBandMainForm& form, testing::ScriptedModal& modal) {
    EXPECT_TRUE(Choose(form.PaintCategoryMapItem));
    modal.save(QString::fromStdString(dir.file("window.dat")));
    EXPECT_TRUE(Choose(form.SaveCategoryMapItem));
    EXPECT_TRUE(modal.allAnswered());
    EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
    SetBusyCursor(false);
    return Contents(dir.file("window.dat"));
  }
  testing::TempDir dir;
  std::string sampleDir = dir.file("sample");
};

TEST_F(ClassifyAsTheWindows, Tavisk) {
  const classfile::Classification c =
      classfile::ReadClassificationFile(sampleDir + "/sample_tavisk.qcls").classification;
  testing::ScriptedModal modal;
  tavisk::TMainForm form(modal);
  form.show();
  ASSERT_TRUE(testing::OpenSampleBands(form, modal, sampleDir, 4, 5));
  ASSERT_TRUE(Choose(form.WholeScatterItem));
  ASSERT_TRUE(Choose(form.MakeCategoryItem));
  for (const classfile::Box& box : c.boxes) {
    // The drag whose cells are the box's levels.
    ASSERT_TRUE(MouseUpOn(form.swatches[static_cast<std::size_t>(box.code)]));
    const classfile::DragPoints drag = classfile::DragOfBox(box);
    const QPoint from(drag.start.x, drag.start.y), to(drag.end.x, drag.end.y);
    ASSERT_EQ(Drag(form.imgSetCategory, from, {(from + to) / 2}, to), form.imgSetCategory);
  }
  EXPECT_EQ(PaintAndSave(form, modal), Contents(dir.file("maps/sample_tavisk.dat")));
}

// With and without a reject threshold: the file's "reject = 0.99" gives the
// map of the window's "棄却しきい値(&R)..." at 99 %.
class ClassifyAsPelundra : public ClassifyAsTheWindows,
                           public ::testing::WithParamInterface<pelundra::RejectLevel> {};

TEST_P(ClassifyAsPelundra, SameMapBytes) {
  const pelundra::RejectLevel reject = GetParam();
  classfile::Classification c =
      classfile::ReadClassificationFile(sampleDir + "/sample_pelundra.qcls").classification;
  std::string expected = dir.file("maps/sample_pelundra.dat");
  if (reject != pelundra::RejectLevel::None) {
    c.reject = pelundra::RejectProbability(reject);
    const std::string file = sampleDir + "/sample_pelundra_reject.qcls";
    classfile::WriteClassificationFile(file, c);
    std::ostringstream out, err;
    ASSERT_EQ(classify::RunClassify({file, "--out", dir.file("maps")}, out, err), 0) << err.str();
    expected = dir.file("maps/sample_pelundra_reject.dat");
  }
  testing::ScriptedModal modal;
  pelundra::TMainForm form(modal);
  form.show();
  form.RejectThreshold = reject;
  ASSERT_TRUE(testing::OpenSampleBands(form, modal, sampleDir, 4, 5));
  ASSERT_TRUE(Choose(form.TrainingAreaItem));
  for (const classfile::TrainedCategory& t : c.categories) {
    ASSERT_TRUE(t.area);
    ASSERT_TRUE(MouseUpOn(form.swatches[static_cast<std::size_t>(t.code)]));
    const classfile::DragPoints drag = classfile::DragOfArea(*t.area);
    const QPoint from(drag.start.x, drag.start.y), to(drag.end.x, drag.end.y);
    ASSERT_EQ(Drag(form.imgMapOverlay, from, {(from + to) / 2}, to), form.imgMapOverlay);
  }
  ASSERT_TRUE(Choose(form.DiscriminantItem));
  EXPECT_EQ(PaintAndSave(form, modal), Contents(expected));
}

INSTANTIATE_TEST_SUITE_P(Thresholds, ClassifyAsPelundra,
                         ::testing::Values(pelundra::RejectLevel::None,
                                           pelundra::RejectLevel::P99));

}  // namespace
}  // namespace quelvo
