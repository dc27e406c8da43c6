// Classification files in Pelundra's window: opening one replays a training
// phase on its bands and sets the statistics as stored, also where a category
// was trained on another scene; the map computed and painted next is the
// student's; saving again gives the same file; an area that no replayed drag
// can take is refused before the window changes.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <bit>
#include <fstream>
#include <regex>

#include "mlclass/pelundra_main_form.h"
#include "mlclass/reject_dialog.h"
#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"
#include "twoband/testing/window_look.h"

namespace quelvo::pelundra {
namespace {

using testing::Choose;
using testing::Drag;
using testing::ExpectSameWindow;
using testing::MouseUpOn;
using testing::ScriptedModal;

using testing::Contents;

QString Q(const std::string& path) {
  return QString::fromStdString(path);
}

// Three clusters side by side, a little spread; scene B is scene A brighter.
int Cluster(int x) {
  return x < 170 ? 0 : x < 340 ? 1 : 2;
}
int FirstLevel(int x, int y, int shift) {
  constexpr int kCentre[] = {60, 150, 210};
  return kCentre[Cluster(x)] + (x * 7 + y * 13) % 9 - 4 + shift;
}
int SecondLevel(int x, int y, int shift) {
  constexpr int kCentre[] = {180, 90, 200};
  return kCentre[Cluster(x)] + (x * 11 + y * 5 + x * y) % 7 - 3 + shift;
}

struct Area {
  ColorSwatch* TMainForm::*swatch;
  QPoint from, to;
};

class PelundraClassificationFile : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int s = 0; s < 2; ++s) {
      const std::string scene = s == 0 ? "a" : "b";
      bands[s][0] = testing::WriteBand(
          dir.file(scene + "4.dat"), [s](int x, int y) { return FirstLevel(x, y, 6 * s); }, "B4  ");
      bands[s][1] = testing::WriteBand(
          dir.file(scene + "5.dat"), [s](int x, int y) { return SecondLevel(x, y, 4 * s); },
          "B5  ");
    }
  }
  void TearDown() override { SetBusyCursor(false); }

  void Open(TMainForm& f, ScriptedModal& m, int scene) {
    m.open(Q(bands[scene][0])).range("0", "255");
    m.open(Q(bands[scene][1])).range("5", "250");
    ASSERT_TRUE(Choose(f.OpenItem));
  }
  void Train(TMainForm& f, const Area& area) {
    ASSERT_TRUE(MouseUpOn(f.*area.swatch));
    ASSERT_EQ(Drag(f.imgMapOverlay, area.from, {(area.from + area.to) / 2, area.to}, area.to),
              f.imgMapOverlay);
  }
  // The student: red trained on scene A and painted; then on scene B red
  // clicked without a drag (its statistics stay scene A's), blue trained,
  // yellow trained twice (the last area counts), names typed, a reject
  // threshold chosen.
  void Student(TMainForm& f, ScriptedModal& m) {
    Open(f, m, 0);
    ASSERT_TRUE(Choose(f.TrainingAreaItem));
    Train(f, kRed);
    ASSERT_TRUE(Choose(f.DiscriminantItem));
    ASSERT_TRUE(Choose(f.PaintCategoryMapItem));
    Open(f, m, 1);
    ASSERT_TRUE(Choose(f.TrainingAreaItem));
    f.Edit1->setText(QStringLiteral("水"));
    f.Edit5->setText(QStringLiteral("市街地"));
    ASSERT_TRUE(MouseUpOn(f.shpRed));
    Train(f, kBlue);
    Train(f, {&TMainForm::shpYellow, {200, 100}, {300, 300}});
    Train(f, kYellow);
    f.RejectThreshold = RejectLevel::P95;
  }
  std::string ComputePaintAndSave(TMainForm& f, ScriptedModal& m, const std::string& path) {
    EXPECT_TRUE(Choose(f.DiscriminantItem));
    EXPECT_TRUE(Choose(f.PaintCategoryMapItem));
    m.save(Q(path));
    EXPECT_TRUE(Choose(f.SaveClassificationItem));
    EXPECT_TRUE(m.allAnswered());
    EXPECT_TRUE(m.errors.isEmpty()) << m.errors.join('\n').toStdString();
    return Contents(path);
  }

  const Area kRed{&TMainForm::shpRed, {350, 100}, {500, 390}};
  const Area kBlue{&TMainForm::shpBlue, {20, 30}, {150, 370}};
  const Area kYellow{&TMainForm::shpYellow, {210, 120}, {320, 310}};
  testing::TempDir dir;
  std::string bands[2][2];
  std::string file = dir.file("mine.qcls");
};

TEST_F(PelundraClassificationFile, OpeningReplaysTheTrainingAndKeepsTheStatisticsAsStored) {
  ScriptedModal ms, mc, mo;
  TMainForm student(ms), steps(mc), opened(mo);
  for (TMainForm* f : {&student, &steps, &opened}) f->show();
  Student(student, ms);
  const CategoryTable trained = student.Categories;
  const std::string text = ComputePaintAndSave(student, ms, file);
  EXPECT_NE(text.find("reject = 0.95"), std::string::npos);

  // The steps a replay makes: scene B opened, a training phase, the names,
  // each category taking part in ascending codes with its last area (red's
  // dragged on scene B this time), then the statistics set as stored.
  Open(steps, mc, 1);
  ASSERT_TRUE(Choose(steps.TrainingAreaItem));
  steps.Edit1->setText(QStringLiteral("水"));
  steps.Edit5->setText(QStringLiteral("市街地"));
  for (const Area& area : {kBlue, kYellow, kRed}) Train(steps, area);
  steps.Categories[5] = trained[5];

  mo.open(Q(file));
  ASSERT_TRUE(Choose(opened.OpenClassificationItem));
  ExpectSameWindow(opened, steps);
  EXPECT_EQ(opened.CategoryUsed, student.CategoryUsed);
  EXPECT_EQ(opened.RejectThreshold, RejectLevel::P95);
  EXPECT_TRUE(opened.DiscriminantItem->isEnabled());
  // Bit for bit, red's from scene A too.
  const auto bits = [](const TCategory& r) {
    return std::bit_cast<std::array<std::uint32_t, 5>>(
        std::array<float, 5>{r.Mean1, r.Mean2, r.Var1, r.Var2, r.Cov12});
  };
  for (int k = 0; k <= 6; ++k) EXPECT_EQ(bits(opened.Categories[k]), bits(trained[k])) << k;
  EXPECT_TRUE(mo.errors.isEmpty() && mo.messages.isEmpty());

  // The map computed and painted next is the student's; saving again gives
  // the same file.
  const std::string again = ComputePaintAndSave(opened, mo, dir.file("again.qcls"));
  EXPECT_TRUE(opened.data().FeatureSpaceMap.codes == student.data().FeatureSpaceMap.codes);
  EXPECT_TRUE(opened.imgCategoryMap->picture() == student.imgCategoryMap->picture());
  EXPECT_EQ(again, text);
}

// The file menu offers the save only with a category taking part that has
// statistics of a training area or a file.
// Closing: nothing asked while the work is saved as it is; a threshold
// chosen since is unsaved work.
TEST_F(PelundraClassificationFile, ClosingAsksOnlyForWorkNotSavedAsItIs) {
  ScriptedModal m;
  TMainForm f(m);
  f.show();
  Student(f, m);
  ComputePaintAndSave(f, m, file);
  EXPECT_TRUE(f.close());
  f.show();
  m.then([](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmRejectThreshold&>(d);
    dialog.rbLevels[static_cast<std::size_t>(RejectLevel::P99)]->click();
    dialog.btnOk->click();
  });
  ASSERT_TRUE(Choose(f.RejectThresholdItem));
  m.answerCancel();
  EXPECT_FALSE(f.close());
  m.answerDontSave();
  EXPECT_TRUE(f.close());
  EXPECT_EQ(m.saveQuestions, QStringList({"分類を保存しますか？", "分類を保存しますか？"}));
  EXPECT_TRUE(m.allAnswered());
}

TEST_F(PelundraClassificationFile, SaveIsOfferedWithATrainedCategoryTakingPart) {
  ScriptedModal m;
  TMainForm f(m);
  f.show();
  EXPECT_FALSE(f.SaveClassificationItem->isEnabled());
  Open(f, m, 0);
  ASSERT_TRUE(Choose(f.TrainingAreaItem));
  ASSERT_TRUE(MouseUpOn(f.shpGreen));
  EXPECT_FALSE(f.SaveClassificationItem->isEnabled()) << "never trained";
  Train(f, kBlue);
  EXPECT_TRUE(f.SaveClassificationItem->isEnabled());
  SetBusyCursor(false);
}

// An area whose replayed drag would take no pixel (its end one column left
// of its start) is refused with one message before anything changes.
TEST_F(PelundraClassificationFile, AnAreaOfNoPixelIsRefusedBeforeTheWindowChanges) {
  ScriptedModal mw, mr;
  TMainForm window(mw), reference(mr);
  for (TMainForm* f : {&window, &reference}) f->show();
  Student(window, mw);
  const std::string text = ComputePaintAndSave(window, mw, file);
  Student(reference, mr);
  ASSERT_TRUE(Choose(reference.DiscriminantItem));
  ASSERT_TRUE(Choose(reference.PaintCategoryMapItem));
  std::smatch x1;
  ASSERT_TRUE(std::regex_search(text, x1, std::regex("x1 = ([0-9]+)")));
  const std::string bad = std::regex_replace(text, std::regex("x2 = -?[0-9]+"),
                                             "x2 = " + std::to_string(std::stoi(x1[1]) - 1),
                                             std::regex_constants::format_first_only);
  testing::WriteBytes(dir.file("bad.qcls"), bad);
  mw.open(Q(dir.file("bad.qcls")));
  ASSERT_TRUE(Choose(window.OpenClassificationItem));
  ASSERT_EQ(mw.errors.size(), 1);
  EXPECT_TRUE(mw.errors[0].startsWith(Q("分類ﾌｧｲﾙ " + dir.file("bad.qcls") + " を開けません。")))
      << mw.errors[0].toStdString();
  EXPECT_TRUE(mw.errors[0].contains(QStringLiteral("training[1].area")));
  ExpectSameWindow(window, reference);
}

}  // namespace
}  // namespace quelvo::pelundra
