// Flow tests of the evaluation menu of the two-band window, for both
// programs, through the scripted modal seam.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <filesystem>
#include <fstream>

#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/main_form.h"
#include "twoband/testing/test_form.h"

namespace quelvo {
namespace {

using testing::Choose;
using testing::ScriptedModal;
using testing::TestForm;

int FirstLevel(int x, int y) {
  return (x + 2 * y) % 256;
}
int SecondLevel(int x, int y) {
  return (x * 3 + y / 4) % 256;
}
// The feature-space map of the tests: every code 0..6 occurs in the scene.
int CodeOf(int a, int b) {
  return (a + b) % 7;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class EvaluateMenu : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    // The first band's header: every byte its own, so a copy shows.
    HeaderBytes header;
    for (int i = 0; i < kHeaderSize; ++i) header[i] = static_cast<std::uint8_t>(i * 7 + 3);
    firstHeader = header;
    BandPlane plane;
    for (int y = 0; y < kBandHeight; ++y)
      for (int x = 0; x < kBandWidth; ++x) plane.line(y)[x] = FirstLevel(x, y);
    first = testing::WriteBytes(dir.file("first.dat"), testing::BandFileBytes(header, plane));
    second = testing::WriteBand(dir.file("second.dat"), SecondLevel, "B3  ");
    form = std::make_unique<TestForm>(GetParam(), modal);
    form->show();
    modal.open(QString::fromStdString(first)).range("0", "255");
    modal.open(QString::fromStdString(second)).range("0", "255");
    ASSERT_TRUE(Choose(form->OpenItem));
  }
  void TearDown() override {
    EXPECT_TRUE(modal.allAnswered());
    SetBusyCursor(false);
  }
  bool tavisk() const { return GetParam() == Program::Tavisk; }

  // Stands in for the program's own classification, then paints the map.
  void PaintCategoryMap() {
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b)
        form->data().FeatureSpaceMap.at(a, b) = static_cast<std::uint8_t>(CodeOf(a, b));
    form->PaintCategoryMapItem->setEnabled(true);
    form->grpCategory->setEnabled(true);
    ASSERT_TRUE(Choose(form->PaintCategoryMapItem));
  }
  QString Path(const std::string& name) const { return QString::fromStdString(dir.file(name)); }

  testing::TempDir dir;
  std::string first, second;
  HeaderBytes firstHeader{};
  ScriptedModal modal;
  std::unique_ptr<TestForm> form;
};

TEST_P(EvaluateMenu, SavesThePaintedMapAsABandFileWithTheFirstBandsHeader) {
  EXPECT_FALSE(form->SaveCategoryMapItem->isEnabled());
  PaintCategoryMap();
  modal.save(Path("map"));  // the default extension is added
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  ASSERT_EQ(modal.saveDialogs.size(), 1u);
  EXPECT_EQ(modal.saveDialogs[0].filter, "ﾊﾞﾝﾄﾞﾌｧｲﾙ (*.dat)|*.dat");
  EXPECT_EQ(modal.saveDialogs[0].fileName, "");
  EXPECT_EQ(std::filesystem::path(modal.saveDialogs[0].initialDir.toStdString()), dir.path());
  EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
  EXPECT_FALSE(BusyCursorShown());

  // The suite's reader opens it like any band: the first band's header, then
  // each pixel's code, the one its colour was painted from.
  HeaderBytes header{};
  auto codes = std::make_unique<BandPlane>();
  ReadBandFile(dir.file("map.dat"), header, *codes);
  EXPECT_EQ(header, firstHeader);
  EXPECT_EQ(Contents(dir.file("map.dat")).size(), static_cast<std::size_t>(kBandFileSize));
  const Bitmap& painted = form->imgCategoryMap->picture();
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) {
      const int code = CodeOf(FirstLevel(x, y), SecondLevel(x, y));
      ASSERT_EQ(codes->line(y)[x], code) << x << ", " << y;
      ASSERT_EQ(painted.pixel(x, y), CategoryColors[code]) << x << ", " << y;
    }

  // The next save starts at the file chosen last.
  modal.cancelSave();
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  EXPECT_EQ(modal.saveDialogs[1].fileName, Path("map.dat"));
}

TEST_P(EvaluateMenu, AnExistingFileIsReplacedOnlyWhenTheStudentSaysSo) {
  PaintCategoryMap();
  const std::string old = testing::WriteBytes(dir.file("old.dat"), "the teacher's notes");
  modal.save(Path("old.dat")).no();
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  EXPECT_EQ(modal.questions, QStringList{"old.dat は既に存在します。\n上書きしますか?"});
  EXPECT_EQ(Contents(old), "the teacher's notes");

  modal.cancelSave();
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  EXPECT_EQ(Contents(old), "the teacher's notes");

  modal.save(Path("old.dat")).yes();
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  EXPECT_EQ(Contents(old).size(), static_cast<std::size_t>(kBandFileSize));
  EXPECT_EQ(modal.questions.size(), 2);
  // Nothing but the two bands and the map is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            3);
}

TEST_P(EvaluateMenu, AFileThatCannotBeCreatedIsTheProgramsError) {
  PaintCategoryMap();
  modal.save(Path("no/map.dat"));
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  const QString name = Path("no/map.dat");
  EXPECT_EQ(modal.errors, QStringList{(tavisk() ? QStringLiteral("ファイル %1 を作成できません")
                                                : QStringLiteral("ﾌｧｲﾙ %1 を作成できません"))
                                          .arg(name)});
  EXPECT_FALSE(BusyCursorShown());
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, EvaluateMenu,
                         ::testing::Values(Program::Tavisk, Program::Pelundra),
                         [](const auto& info) {
                           return info.param == Program::Tavisk ? "Tavisk" : "Pelundra";
                         });

}  // namespace
}  // namespace quelvo
