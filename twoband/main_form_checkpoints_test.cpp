// Flow tests of the check points of the evaluation menu, for both programs,
// through the scripted modal seam: the points drawn in the window are the
// tool's, a labelling left part way goes on where it was left, and the
// assessment shows the plain core's numbers.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cstring>
#include <functional>
#include <sstream>

#include "assess/assess_tool.h"
#include "checkpoints/estimates.h"
#include "checkpoints/label_points_dialog.h"
#include "checkpoints/make_points_dialog.h"
#include "checkpoints/point_estimates_dialog.h"
#include "checkpoints/points_file.h"
#include "checkpoints/points_tool.h"
#include "checkpoints/sampling.h"
#include "scene/command.h"
#include "scene/magnifier.h"
#include "scene/picture_widget.h"
#include "scene/pixel_size_record.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "scene/window_fit.h"
#include "twoband/main_form.h"
#include "twoband/save_folder.h"
#include "twoband/testing/test_form.h"

namespace quelvo {
namespace {

using checkpoints::PointsFile;
using testing::Choose;
using testing::ScriptedModal;
using testing::TestForm;

// Each column adds one level and each line two, wrapping at 256 so that the value fits a byte of
// the plane: x = 300, y = 10 gives 320 % 256 = 64. x and y count from 0.
int FirstLevel(int x, int y) {
  return (x + 2 * y) % 256;
}
// Three levels a column and one every four lines (y / 4 is an integer division), so the two bands
// vary differently and the pixels spread over the feature space. x = 100, y = 10 gives (300 + 2) %
// 256 = 46.
int SecondLevel(int x, int y) {
  return (x * 3 + y / 4) % 256;
}
// The map: large patches of every code 0..6.
int CodeOf(int a, int b) {
  // a / 40 runs 0..6 and b / 90 runs 0..2 for byte levels, and the remainder brings sums of 7 and
  // 8 back to codes 0 and 1: a = 250, b = 200 gives (6 + 2) % 7 = 1.
  return (a / 40 + b / 90) % 7;
}
// What a student reads at a pixel: the map's code, but for a band of the
// scene where they read 2 for 3.
int TruthAt(int x, int y) {
  // The code PaintCategoryMap gives this pixel, worked out from the levels without reading the
  // map. x and y count from 0 while a point's column and line count from 1, so callers subtract 1
  // from both.
  const int code = CodeOf(FirstLevel(x, y), SecondLevel(x, y));
  // Makes map and reading disagree on purpose in the first 100 lines, so that an assessment has
  // errors to count; without them the labels would simply repeat the map.
  return code == 3 && y < 100 ? 2 : code;
}

// A header of a real scene's band: satellite, path/row, date and a thinning of 2.
HeaderBytes SceneHeader(const char* satellite) {
  // Blanks first: a field that is not put below, and the rest of a field given a shorter text,
  // stay spaces, as no terminator is copied.
  HeaderBytes h;
  h.fill(' ');
  const auto put = [&h](HeaderField f, const char* text) {
    // Copies at most the field's own length, so a text that is too long cannot run into the next
    // field.
    std::memcpy(h.data() + f.offset, text, std::min<std::size_t>(std::strlen(text), f.length));
  };
  put(kSatelliteField, satellite);
  put(kPathRowField, "218/066  ");
  put(kCaptureDateField, "1990071");
  // The thinning widens a cell's ground size: the estimates test types 30 m and expects 60 m × 60
  // m = 0.36 ha because of this 2.
  put(kWeedField, "   2");
  put(kBandField, "4   ");
  return h;
}

// Each test starts with both bands open and no map painted, and scripts its dialogs ahead: answers
// are queued on modal, the menu item is chosen, and a function given to then() works the dialog
// while it is shown. Tests that need a map call PaintCategoryMap first.
class CheckPoints : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    // Replaces the folder check for the whole process, so that any folder passes; TearDown has to
    // take it out again or it would reach later tests.
    SetFolderCheckForTests([](const QString&) { return true; });
    BandPlane plane;
    for (int y = 0; y < kBandHeight; ++y)
      for (int x = 0; x < kBandWidth; ++x) plane.line(y)[x] = FirstLevel(x, y);
    // Only the first band gets the full scene header. It is the one kept as FirstBandHeader, which
    // the points files are tagged with and compared against.
    first = testing::WriteBytes(dir.file("first.dat"),
                                testing::BandFileBytes(SceneHeader("LANDSAT5"), plane));
    second = testing::WriteBand(dir.file("second.dat"), SecondLevel, "B3  ");
    form = std::make_unique<TestForm>(GetParam(), modal);
    form->show();
    // The prompts are answered while the command runs, so the answers have to be queued before
    // Choose. The range 0 to 255 is the whole span of the levels.
    modal.open(QString::fromStdString(first)).range("0", "255");
    modal.open(QString::fromStdString(second)).range("0", "255");
    // A fatal failure here makes the test framework skip the test's body, but TearDown still runs.
    ASSERT_TRUE(Choose(form->OpenItem));
  }
  void TearDown() override {
    // An answer left in the queue means a dialog the test expected never came up, so this catches
    // missing prompts in every test of the fixture.
    EXPECT_TRUE(modal.allAnswered());
    // The cursor and the folder check belong to the process, not to the form, so they are put back
    // even when a test broke off half way.
    SetBusyCursor(false);
    SetFolderCheckForTests(nullptr);
  }
  // Tells which katakana width to expect in error texts: full width for Tavisk, half width for the
  // other program.
  bool tavisk() const { return GetParam() == Program::Tavisk; }

  // Fills the feature-space map directly, without either program's own classification steps, so
  // the same map serves both programs. After it each pixel should carry CodeOf of its two levels.
  void PaintCategoryMap() {
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b)
        form->data().FeatureSpaceMap.at(a, b) = static_cast<std::uint8_t>(CodeOf(a, b));
    // The item and the group are enabled by hand because the steps that would normally enable them
    // were not taken.
    form->PaintCategoryMapItem->setEnabled(true);
    form->grpCategory->setEnabled(true);
    // A failed ASSERT leaves only this helper; the calling test goes on and would fail at its next
    // expectation.
    ASSERT_TRUE(Choose(form->PaintCategoryMapItem));
  }
  // Points drawn by the core from the painted map, written to name.
  std::string MakePoints(const std::string& name, std::int64_t total) {
    // The seed keeps its default and is passed on to DrawPoints, so the same map and total give
    // the same points on each run.
    checkpoints::SampleSettings settings;
    settings.total = total;
    // Counts the painted codes, so PaintCategoryMap must have run before. The plan may hold more
    // points than the total asked for, which is why callers take the number from the file.
    const auto plan =
        checkpoints::PlanSample(checkpoints::CountStrata(form->data().CategoryMapCodes), settings);
    const std::string path = dir.file(name);
    checkpoints::WritePointsFile(
        path, checkpoints::DrawPoints(form->data().CategoryMapCodes, form->data().FirstBandHeader,
                                      plan, settings.seed));
    return path;
  }
  QString Path(const std::string& name) const { return QString::fromStdString(dir.file(name)); }

  // The order of the members matters: they are destroyed from the last to the first, so the form
  // goes before the modal it refers to, and the folder with the band files goes last.
  testing::TempDir dir;
  std::string first, second;
  ScriptedModal modal;
  std::unique_ptr<TestForm> form;
};

TEST_P(CheckPoints, TheItemsAreOfferedWithTheMapAndTheBands) {
  EXPECT_FALSE(form->MakePointsItem->isEnabled());
  EXPECT_FALSE(form->PointEstimatesItem->isEnabled());
  // Labelling needs only the open bands: UpdateCheckPointItems ties it to the view menu, and the
  // other two items to a painted map.
  EXPECT_TRUE(form->LabelPointsItem->isEnabled());
  PaintCategoryMap();
  EXPECT_TRUE(form->MakePointsItem->isEnabled());
  EXPECT_TRUE(form->PointEstimatesItem->isEnabled());
  // Access keys of the menu: none twice.
  QList<QChar> keys;
  for (QAction* a : form->EvaluateMenu->actions()) {
    const qsizetype amp = a->text().indexOf('&');
    // Separators and captions without an access key have no ampersand and are passed over.
    if (amp < 0) continue;
    // Compared in upper case, since an access key works the same in either case and "&s" would
    // clash with "&S".
    EXPECT_FALSE(keys.contains(a->text()[amp + 1].toUpper())) << a->text().toStdString();
    keys << a->text()[amp + 1].toUpper();
  }
}

// Draws the points twice with the same settings, once by typing them in the dialog and once
// through the command-line tool, and compares the two files byte for byte.
TEST_P(CheckPoints, TheDialogDrawsTheSameFileAsTheTool) {
  PaintCategoryMap();
  // The tool's map: the painted map as the window saves it.
  modal.save(Path("map.dat"));
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  // type and options must state the same settings, one for the dialog and one for the tool.
  // options[1] also goes into the names of the output files, so it has to differ from case to
  // case.
  struct Case {
    const char* name;
    std::function<void(checkpoints::TfrmMakePoints&)> type;
    std::vector<std::string> options;
  };
  // The cases share one form, and MakePointsItemClick restores what was typed last, so the second
  // dialog opens with the entries of the first.
  const Case cases[] = {
      {"a total",
       [](checkpoints::TfrmMakePoints& d) {
         d.edtTotal->setText("60");
         d.edtMinimum->setText("4");
         d.edtSeed->setText("7");
       },
       {"--total", "60", "--min-per-class", "4", "--seed", "7"}},
      {"a target with the expected accuracy per class",
       [](checkpoints::TfrmMakePoints& d) {
         // Switches from a total to a target before the target is typed, and asks for accuracies
         // per class before the cells of column 3 are filled.
         d.rdoTarget->click();
         d.edtTarget->setText("0.03");
         d.chkUsersPerClass->click();
         const char* users[] = {"0.5", "0.9", "0.8", "0.85", "0.7", "0.95", "0.6"};
         // Row and code agree in this grid, 0 first, so the values go in the same order as the
         // list after --users-accuracy.
         for (int code = 0; code < 7; ++code) d.grdPlan->item(code, 3)->setText(users[code]);
         // Larger than 32 bits can hold (4294967295 at most), so a seed cut short on either side
         // would give different points and fail the comparison.
         d.edtSeed->setText("12345678901");
       },
       {"--target-se", "0.03", "--users-accuracy", "0.5,0.9,0.8,0.85,0.7,0.95,0.6", "--seed",
        "12345678901"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string window = dir.file(std::string("window_") + c.options[1] + ".csv");
    // Copies taken while the dialog is shown. The dialog is a local of MakePointsItemClick and is
    // gone once Choose returns, so the checks below cannot read it.
    std::optional<checkpoints::SamplePlan> shown;
    QString words;
    std::array<QString, 7> cells;
    modal.then([&](QDialog& d) {
      auto& dialog = dynamic_cast<checkpoints::TfrmMakePoints&>(d);
      c.type(dialog);
      // The plan is shown before anything is written.
      shown = dialog.plan();
      // Both labels are joined, so the checks on the wording do not depend on which of the two
      // says it.
      words = dialog.lblPlan->text() + dialog.lblTarget->text();
      for (int row = 0; row < 7; ++row) {
        // Column 4 holds the number of points planned for the class.
        cells[static_cast<std::size_t>(row)] = dialog.Cell(row, 4);
        // The codes in the order of the tool's --users-accuracy: 0..6.
        EXPECT_TRUE(dialog.grdPlan->item(row, 0)->text().startsWith(QString::number(row) + ' '))
            << row;
      }
      // Queued before the click, because the save prompt comes up and is answered inside click().
      modal.save(QString::fromStdString(window));
      dialog.btnSave->click();
    });
    ASSERT_TRUE(Choose(form->MakePointsItem));
    EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
    ASSERT_TRUE(shown);
    // The numbers on screen must be those of the plan, class by class, and not merely add up to
    // its total.
    for (int code = 0; code < 7; ++code)
      EXPECT_EQ(cells[static_cast<std::size_t>(code)],
                QString::number(shown->points[static_cast<std::size_t>(code)]));
    EXPECT_TRUE(words.contains(QString::number(shown->total))) << words.toStdString();
    EXPECT_TRUE(words.contains("100 のうちおよそ")) << words.toStdString();

    // args[3] is the tool's output file; appending the options after it leaves that index valid
    // for the comparison below.
    std::vector<std::string> args = {"make", dir.file("map.dat"), "--out",
                                     dir.file(std::string("tool_") + c.options[1] + ".csv")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::ostringstream out, err;
    ASSERT_EQ(checkpoints::RunPoints(args, out, err), 0) << err.str();
    EXPECT_EQ(testing::Contents(window), testing::Contents(args[3]));
    EXPECT_EQ(checkpoints::ReadPointsFile(window).points.size(),
              static_cast<std::size_t>(shown->total));
  }
  // The labelling starts at the file written last.
  EXPECT_EQ(form->PointsOpenDialog.fileName.toStdString(), dir.file("window_0.03.csv"));
}

TEST_P(CheckPoints, TheTargetIsExplainedInHundreds) {
  PaintCategoryMap();
  modal.then([&](QDialog& d) {
    auto& dialog = dynamic_cast<checkpoints::TfrmMakePoints&>(d);
    dialog.rdoTarget->click();
    // The dialog is fresh, so the target is still the 0.02 it starts with; it is put as about 4 in
    // 100, which is 2 × 0.02 × 100.
    EXPECT_TRUE(dialog.lblTarget->text().contains("±0.02 とは"));
    EXPECT_TRUE(dialog.lblTarget->text().contains("100 のうちおよそ 4 ほど"))
        << dialog.lblTarget->text().toStdString();
    // A target has to lie between 0 and 1, both excluded. With 1.5 there is no plan to save, so
    // the button is off and the plan's label gives the range instead.
    dialog.edtTarget->setText("1.5");
    EXPECT_FALSE(dialog.btnSave->isEnabled());
    EXPECT_TRUE(dialog.lblPlan->text().contains("0 より大きく 1 より小さい"));
    dialog.btnCancel->click();
  });
  ASSERT_TRUE(Choose(form->MakePointsItem));
}

// Two sittings over one points file. The file on disk is the only link between them, so it is read
// again after each to see what was really kept.
TEST_P(CheckPoints, LabellingStopsPartWayAndGoesOnWhereItWasLeft) {
  PaintCategoryMap();
  const std::string path = MakePoints("points.csv", 20);
  const PointsFile drawn = checkpoints::ReadPointsFile(path);
  const std::size_t n = drawn.points.size();
  // The later steps label 8 points, skip the ninth and go on from the tenth, so the file must hold
  // clearly more than that.
  ASSERT_GE(n, 20u);
  // The labels given, in the file's order: what the student reads there.
  std::vector<int> given;
  // A point's column and line count from 1 and TruthAt from 0, hence the two subtractions.
  for (const auto& p : drawn.points) given.push_back(TruthAt(p.column - 1, p.line - 1));
  const Bitmap composite = form->imgColorImage->picture();

  // First sitting: the first 8 points, one of them by its key; one is first
  // given wrong and put right after going back.
  modal.open(QString::fromStdString(path));
  modal.then([&](QDialog& d) {
    auto& dialog = dynamic_cast<checkpoints::TfrmLabelPoints&>(d);
    EXPECT_EQ(dialog.current(), 0);
    EXPECT_EQ(dialog.lblProgress->text(), QStringLiteral("0 / %1").arg(n));
    const auto& p = dialog.file().points[0];
    // The zoom starts at 8, so the 248-pixel square shows 248 / 8 = 31 scene pixels across.
    // Magnify takes a position counted from 0, while the overview functions below take the column
    // and line as they are.
    EXPECT_EQ(dialog.imgMagnified->picture(),
              Magnify(composite, {p.column - 1, p.line - 1}, 8, 248, 248));
    // Blind: nothing shown names the stratum the map gives the point.
    EXPECT_FALSE(dialog.lblPoint->text().contains(QStringLiteral("層")));
    // The patch at 4 and 16 times, the overview around the point at twice
    // with the patch framed.
    const Bitmap scene = checkpoints::OverviewPicture(composite, p.column, p.line);
    // Ends on 8, the zoom the dialog started with, so the overview and the zoom checked after the
    // loop can be compared with those of the start.
    for (const int zoom : {4, 16, 8}) {
      SCOPED_TRACE(zoom);
      // The buttons stand in the order 4, 8, 16, which is not the order of this loop.
      dialog.rdoZoom[zoom == 4 ? 0 : zoom == 8 ? 1 : 2]->click();
      EXPECT_EQ(dialog.zoom(), zoom);
      EXPECT_EQ(dialog.imgMagnified->picture(),
                Magnify(composite, {p.column - 1, p.line - 1}, zoom, 248, 248));
      EXPECT_EQ(dialog.imgOverview->picture(),
                checkpoints::OverviewPicture(composite, p.column, p.line, zoom));
      dialog.chkAround->click();
      const Bitmap around = dialog.imgOverview->picture();
      EXPECT_EQ(around, checkpoints::AroundPicture(composite, p.column, p.line, zoom));
      EXPECT_NE(around, scene);
      // The frame holds the patch's pixels: 2 screen pixels each.
      const int across = 2 * 248 / zoom;
      // The first column inside the frame, left of the point's own at 127: at zoom 8, (248 - 8) /
      // 2 = 120, then 2 × 120 / 8 = 30, giving 97. Zoom 4 gives 66 and zoom 16 gives 113.
      const int inner = 127 - 2 * ((248 - zoom) / 2) / zoom;
      // The frame is yellow and lies just outside the patch: at zoom 8 its sides are at 96 and at
      // 97 + 62 = 159.
      EXPECT_EQ(around.pixel(inner - 1, 99), RGB(255, 255, 0));
      EXPECT_EQ(around.pixel(inner + across, 99), RGB(255, 255, 0));
      // Unticked again, so that the next zoom starts from the overview of the whole scene.
      dialog.chkAround->click();
    }
    EXPECT_EQ(dialog.imgOverview->picture(), scene);
    // A digit typed on a zoom button still labels the point.
    QTest::keyClick(dialog.rdoZoom[0], static_cast<Qt::Key>(Qt::Key_0 + given[0]));
    EXPECT_EQ(dialog.file().points[0].reference, given[0]);
    EXPECT_EQ(dialog.zoom(), 8);
    // A label moves on to the next point, so one step back is needed for the loop to start at
    // point 0 again.
    dialog.btnBack->click();
    for (std::size_t i = 0; i < 8; ++i) {
      // Point 3 first gets a neighbouring code, with 6 wrapping to 0, which is sure to be wrong
      // and still one of the seven buttons.
      const int code = i == 3 ? (given[i] + 1) % 7 : given[i];
      if (i == 2)
        QTest::keyClick(&dialog, static_cast<Qt::Key>(Qt::Key_0 + code));
      else
        dialog.btnCodes[static_cast<std::size_t>(code)]->click();
      if (i == 3) {
        // The wrong label has already moved the dialog on to point 4; going back and labelling
        // again must replace it.
        dialog.btnBack->click();
        dialog.btnCodes[static_cast<std::size_t>(given[i])]->click();
      }
    }
    EXPECT_EQ(dialog.current(), 8);
    // Points 0 and 3 were labelled twice, but the progress counts labelled points and not clicks,
    // so it stands at 8.
    EXPECT_EQ(dialog.lblProgress->text(), QStringLiteral("8 / %1").arg(n));
    dialog.btnClose->click();
  });
  ASSERT_TRUE(Choose(form->LabelPointsItem));
  EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
  // Written as each was given: the program may end here.
  const PointsFile half = checkpoints::ReadPointsFile(path);
  EXPECT_EQ(half.Labelled(), 8);

  // Second sitting: opens at the ninth point; one skipped, then the rest,
  // and the skipped one last.
  modal.open(QString::fromStdString(path));
  modal.then([&](QDialog& d) {
    auto& dialog = dynamic_cast<checkpoints::TfrmLabelPoints&>(d);
    EXPECT_EQ(dialog.current(), 8);
    dialog.btnSkip->click();
    EXPECT_EQ(dialog.current(), 9);
    for (std::size_t i = 9; i < n; ++i)
      dialog.btnCodes[static_cast<std::size_t>(given[i])]->click();
    // After the last point the search for an unlabelled one starts over from the front and finds
    // index 8, the only one left.
    EXPECT_EQ(dialog.current(), 8);  // the one skipped comes round again
    dialog.btnCodes[static_cast<std::size_t>(given[8])]->click();
    // Both places are filled by the one arg call, since it replaces every occurrence of the
    // lowest-numbered marker.
    EXPECT_EQ(dialog.lblProgress->text(), QStringLiteral("%1 / %1").arg(n));
    EXPECT_TRUE(dialog.lblLabel->text().contains(QStringLiteral("すべての点を判読しました")));
    dialog.btnClose->click();
  });
  ASSERT_TRUE(Choose(form->LabelPointsItem));
  EXPECT_EQ(modal.openDialogs.back().fileName.toStdString(), path);

  // The file: the labels given, everything else as drawn.
  const PointsFile done = checkpoints::ReadPointsFile(path);
  ASSERT_EQ(done.points.size(), n);
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(done.points[i].reference);
    EXPECT_EQ(*done.points[i].reference, given[i]);
    // With the label taken off a copy, comparing whole points shows that no other field changed
    // over the two sittings.
    auto unlabelled = done.points[i];
    unlabelled.reference.reset();
    EXPECT_EQ(unlabelled, drawn.points[i]);
  }
}

// The create dialog opens again with what was typed in it, for the run.
TEST_P(CheckPoints, TheCreateDialogKeepsItsSettingsForTheRun) {
  PaintCategoryMap();
  modal.then([&](QDialog& d) {
    auto& dialog = dynamic_cast<checkpoints::TfrmMakePoints&>(d);
    dialog.rdoTarget->click();
    dialog.edtTarget->setText("0.04");
    dialog.edtSeed->setText("9");
    // Cancelled on purpose: MakePointsItemClick keeps the entries whatever the dialog's result,
    // not only after a save.
    dialog.btnCancel->click();
  });
  ASSERT_TRUE(Choose(form->MakePointsItem));
  modal.then([&](QDialog& d) {
    auto& dialog = dynamic_cast<checkpoints::TfrmMakePoints&>(d);
    EXPECT_TRUE(dialog.rdoTarget->isChecked());
    EXPECT_EQ(dialog.edtTarget->text(), "0.04");
    EXPECT_EQ(dialog.edtSeed->text(), "9");
    // Nothing has been typed in this second dialog, so the plan must have been worked out from the
    // restored entries alone.
    ASSERT_TRUE(dialog.plan());
    dialog.btnCancel->click();
  });
  ASSERT_TRUE(Choose(form->MakePointsItem));
}

TEST_P(CheckPoints, ATeacherFillsTheLabelsFromAReference) {
  PaintCategoryMap();
  const std::string path = MakePoints("points.csv", 30);
  // Gives 8, which is no category code, in the first 50 lines; the fill is expected to take such
  // values as 0.
  const std::string truth = testing::WriteBand(
      dir.file("truth.dat"), [](int x, int y) { return y < 50 ? 8 : TruthAt(x, y); });
  modal.open(QString::fromStdString(path));
  modal.then([&](QDialog& d) {
    auto& dialog = dynamic_cast<checkpoints::TfrmLabelPoints&>(d);
    // One label by hand, so that the fill has something to replace and must ask.
    dialog.btnCodes[1]->click();
    // Both answers are queued before the click, as the file prompt and the question come up one
    // after the other inside it.
    modal.open(QString::fromStdString(truth));
    modal.yes();  // the label already given is replaced
    dialog.btnFill->click();
    dialog.btnClose->click();
  });
  ASSERT_TRUE(Choose(form->LabelPointsItem));
  EXPECT_EQ(modal.questions.size(), 1);
  const PointsFile done = checkpoints::ReadPointsFile(path);
  for (const auto& p : done.points) {
    const int want = p.line <= 50 ? 0 : TruthAt(p.column - 1, p.line - 1);
    ASSERT_EQ(p.reference, want) << p.number;
  }
}

// The state under the progress takes two lines once every point is
// labelled (three with a long name): the progress stays whole above it.
TEST_P(CheckPoints, TheProgressStaysWholeAboveALongState) {
  PaintCategoryMap();
  // A long name for code 3, the code used for every label below, so that the state text has to
  // wrap.
  form->edits[3]->setText(QStringLiteral("水田と畑の混ざった土地（雲の影を含む）"));
  const std::string path = MakePoints("points.csv", 20);
  PointsFile file = checkpoints::ReadPointsFile(path);
  for (auto& p : file.points) p.reference = 3;
  // One point is left open, so that the state grows to its full length while the dialog is visible
  // and not before it is laid out.
  file.points.back().reference.reset();
  checkpoints::WritePointsFile(path, file);
  modal.open(QString::fromStdString(path));
  modal.then([&](QDialog& d) {
    auto& dialog = dynamic_cast<checkpoints::TfrmLabelPoints&>(d);
    QCoreApplication::processEvents();
    // The last label given while the dialog is shown: the state grows.
    dialog.btnCodes[3]->click();
    // Lets the pending layout run; the sizes measured below would otherwise still be those from
    // before the label.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.lblLabel->text().contains(QStringLiteral("\n")));
    // The two widgets have different parents, so both rectangles are mapped into the dialog's
    // coordinates before they are compared.
    const QRect progress(dialog.lblProgress->mapTo(&dialog, QPoint(0, 0)),
                         dialog.lblProgress->size());
    const QWidget* overview = dialog.imgOverview->parentWidget();
    const QRect picture(overview->mapTo(&dialog, QPoint(0, 0)), overview->size());
    EXPECT_FALSE(progress.intersects(picture));
    // Not overlapping is not enough: a label squeezed below the height of its text would pass that
    // check and still be cut off.
    EXPECT_GE(dialog.lblProgress->height(), dialog.lblProgress->sizeHint().height());
    EXPECT_GE(dialog.lblLabel->height(), dialog.lblLabel->heightForWidth(dialog.lblLabel->width()));
    EXPECT_LE(dialog.height(), 768);
    dialog.btnClose->click();
  });
  ASSERT_TRUE(Choose(form->LabelPointsItem));
}

// The fill takes a reference only as quelvo-points label does: a whole band
// file of the points' scene; anything else is said and nothing is written.
TEST_P(CheckPoints, TheFillRefusesWhatTheToolRefuses) {
  PaintCategoryMap();
  const std::string path = MakePoints("points.csv", 30);
  const std::string before = testing::Contents(path);
  BandPlane plane;
  // A complete band file whose header names another satellite than the points' scene, so only the
  // scene can be the reason to refuse it.
  const std::string spot = testing::WriteBytes(
      dir.file("spot.dat"), testing::BandFileBytes(SceneHeader("SPOT1   "), plane));
  const std::string shortFile = testing::WriteBytes(dir.file("short.dat"), std::string(600, ' '));
  for (const std::string& reference : {spot, shortFile, dir.file("missing.dat")}) {
    SCOPED_TRACE(reference);
    modal.errors.clear();
    std::ostringstream out, err;
    // The tool is run first on the same file; its exit code of 1 and the reason it prints set what
    // the dialog has to say.
    ASSERT_EQ(checkpoints::RunPoints({"label", path, "--from", reference}, out, err), 1);
    modal.open(QString::fromStdString(path));
    modal.then([&](QDialog& d) {
      auto& dialog = dynamic_cast<checkpoints::TfrmLabelPoints&>(d);
      modal.open(QString::fromStdString(reference));
      dialog.btnFill->click();
      EXPECT_EQ(dialog.file().Labelled(), 0);
      dialog.btnClose->click();
    });
    ASSERT_TRUE(Choose(form->LabelPointsItem));
    ASSERT_EQ(modal.errors.size(), 1);
    // The tool's reason, after the file's name.
    const std::string reason = err.str().substr(err.str().find(reference) + reference.size() + 2);
    EXPECT_TRUE(modal.errors[0].startsWith(QString::fromStdString(
        (tavisk() ? "参照データ " : "参照ﾃﾞｰﾀ ") + reference + " は使えません。\n")))
        << modal.errors[0].toStdString();
    // Trimmed because the tool's text ends in a line break, which the message box text does not
    // have.
    EXPECT_TRUE(modal.errors[0].endsWith(QString::fromStdString(reason).trimmed()))
        << modal.errors[0].toStdString() << " / " << reason;
    EXPECT_EQ(testing::Contents(path), before);
  }
  // A reference is refused before any question about replacing labels could come up.
  EXPECT_TRUE(modal.questions.isEmpty());
}

// A "%1" in a file name is shown as it is written, not taken for a place
// holder of the message; a control character is written out.
TEST_P(CheckPoints, PercentSignsInNamesAreShownAsWritten) {
  PaintCategoryMap();
  // The names hold markers QString::arg would fill, among them the localised form %L1, and one
  // holds the control characters 1B and 07.
  for (const char* name : {"p%1x%2.csv", "p%L1%3.csv", "%2%1", "p\x1b]0;x\x07%1.csv"}) {
    SCOPED_TRACE(name);
    modal.errors.clear();
    const std::string bad = testing::WriteBytes(
        dir.file(name), "point,column,line,stratum,stratum_pixels,reference\n1,600,3,1,10,\n");
    modal.open(QString::fromStdString(bad));
    ASSERT_TRUE(Choose(form->LabelPointsItem));
    ASSERT_EQ(modal.errors.size(), 1);
    // Compared as a whole, so a marker in the path that was filled or dropped shows up, and so
    // does a control character that was not escaped.
    EXPECT_EQ(modal.errors[0],
              QString::fromStdString((tavisk() ? "検証点ファイル " : "検証点ﾌｧｲﾙ ") +
                                     ControlsEscaped(bad) +
                                     " の 2 行目が読めません。\ncolumn 600 is outside the scene "
                                     "(columns 1..512)"));

    // The same awkward name on a file that can be read, to follow it into the source line of the
    // estimates dialog.
    const std::string good = dir.file(std::string("ok") + name);
    std::filesystem::copy_file(MakePoints("plain.csv", 10), good,
                               std::filesystem::copy_options::overwrite_existing);
    QString source;
    modal.open(QString::fromStdString(good));
    modal.then([&](QDialog& d) {
      source = dynamic_cast<checkpoints::TfrmPointEstimates&>(d).lblSource->text();
      d.accept();
    });
    ASSERT_TRUE(Choose(form->PointEstimatesItem));
    // PointEstimatesItemClick gives all its texts to one arg call, which fills the markers in a
    // single pass; with one call after another, the %2 in "p%1x%2.csv" would be taken for the
    // number of points.
    EXPECT_TRUE(source.startsWith(QString::fromStdString("検証点: ok" + std::string(name) + "（")))
        << source.toStdString();
  }
}

// The estimates dialog saves the very bytes quelvo-assess --points writes for
// the saved map; before the map is saved the bands name it, the numbers the same.
TEST_P(CheckPoints, TheEstimatesSaveTheToolsCsv) {
  PaintCategoryMap();
  const std::string path = MakePoints("points.csv", 60);
  PointsFile points = checkpoints::ReadPointsFile(path);
  // Written as i + 5 < size because the size is unsigned: size - 5 would wrap to a huge number for
  // a file of fewer than five points.
  for (std::size_t i = 0; i + 5 < points.points.size(); ++i) {
    auto& p = points.points[i];
    p.reference = TruthAt(p.column - 1, p.line - 1);
  }
  // The file now holds all three states of a point: labelled, marked unsure, and, in the last
  // five, not looked at yet.
  points.points[0].reference.reset();
  points.points[0].unsure = true;
  checkpoints::WritePointsFile(path, points);

  // Run once before and once after the map is saved, so that the two CSV files differ only in what
  // names the map.
  const auto saveFromDialog = [&](const std::string& csv) {
    modal.open(QString::fromStdString(path)).then([&](QDialog& d) {
      auto& dialog = dynamic_cast<checkpoints::TfrmPointEstimates&>(d);
      EXPECT_TRUE(dialog.btnSaveCsv->isEnabled());
      EXPECT_EQ(dialog.btnSaveCsv->text(), QStringLiteral("CSV保存(&S)..."));
      // The hectares typed change nothing in the file, as the tool has none.
      dialog.edtPixelSize->setText("30");
      modal.save(QString::fromStdString(csv));
      dialog.btnSaveCsv->click();
      dialog.btnOk->click();
    });
    ASSERT_TRUE(Choose(form->PointEstimatesItem));
    EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
  };

  saveFromDialog(dir.file("unsaved.csv"));
  const std::string unsaved = testing::Contents(dir.file("unsaved.csv"));
  // rfind from position 0 can match only at the very start, so this checks that the file begins
  // with the UTF-8 mark and the header.
  EXPECT_EQ(unsaved.rfind("\xEF\xBB\xBFmap,points,unsure_points,", 0), 0u);
  EXPECT_NE(unsaved.find("\nfirst.dat / second.dat,"), std::string::npos) << unsaved;

  // From here on CategoryMapDialog names a file whose bytes equal the painted map, which is when
  // PointEstimatesItemClick uses that name in place of the bands.
  modal.save(Path("map.dat"));
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  saveFromDialog(dir.file("window.csv"));
  std::ostringstream out, err;
  ASSERT_EQ(
      RunAssess({"--points", path, "--csv", dir.file("tool.csv"), dir.file("map.dat")}, out, err),
      0)
      << err.str();
  const std::string tool = testing::Contents(dir.file("tool.csv"));
  EXPECT_EQ(testing::Contents(dir.file("window.csv")), tool);
  // The same numbers as before the map was saved, under the map's name.
  const std::size_t row = tool.find('\n') + 1, afterName = tool.find(',', row);
  EXPECT_EQ(tool.substr(afterName), unsaved.substr(unsaved.find(',', row)));
}

// "?" is not "none of the six"; a fill keeps the hand labels (and "?")
// unless the teacher answers yes to the question naming their number; a band
// of levels is refused as the reference and nothing is written.
TEST_P(CheckPoints, UnsureIsKeptAndAFillLosesNoHandLabel) {
  PaintCategoryMap();
  const std::string path = MakePoints("points.csv", 30);
  const std::string truth = testing::WriteBand(
      dir.file("truth.dat"), [](int x, int y) { return y < 50 ? 8 : TruthAt(x, y); });
  // Levels 0 to 203, that is 204 different values: far more than a classified map has, and the
  // number the refusal has to mention.
  const std::string levels =
      testing::WriteBand(dir.file("band7.dat"), [](int x, int y) { return (x + y) % 204; });
  modal.open(QString::fromStdString(path));
  modal.then([&](QDialog& d) {
    auto& dialog = dynamic_cast<checkpoints::TfrmLabelPoints&>(d);
    dialog.btnCodes[1]->click();
    dialog.btnUnsure->click();
    EXPECT_EQ(dialog.current(), 2);
    // The progress counts the unsure point as dealt with and adds the number of such points at the
    // end, while Labelled() below counts only the one with a code.
    EXPECT_TRUE(dialog.lblProgress->text().startsWith(QStringLiteral("2 / ")));
    EXPECT_TRUE(dialog.lblProgress->text().endsWith(QStringLiteral("（? 1）")));
    modal.open(QString::fromStdString(levels));
    dialog.btnFill->click();  // refused: nothing filled
    EXPECT_EQ(dialog.file().Labelled(), 1);
    modal.open(QString::fromStdString(truth));
    // The refused file left both hand labels standing, so this is the first time the question
    // comes up.
    modal.no();  // keep the 2 hand labels
    dialog.btnFill->click();
    dialog.btnClose->click();
  });
  ASSERT_TRUE(Choose(form->LabelPointsItem));
  ASSERT_EQ(modal.errors.size(), 1);
  EXPECT_TRUE(modal.errors[0].contains(QStringLiteral("204"))) << modal.errors[0].toStdString();
  ASSERT_EQ(modal.questions.size(), 1);
  // The two are the code given to the first point and the unsure mark of the second; a fill would
  // overwrite either.
  EXPECT_TRUE(modal.questions[0].contains(QStringLiteral("2 点")))
      << modal.questions[0].toStdString();
  const PointsFile done = checkpoints::ReadPointsFile(path);
  EXPECT_EQ(done.points[0].reference, 1);
  EXPECT_TRUE(done.points[1].unsure);
  // The No answer spares only the first two points; all the others must have been filled.
  for (std::size_t i = 2; i < done.points.size(); ++i) {
    const auto& p = done.points[i];
    ASSERT_EQ(p.reference, p.line <= 50 ? 0 : TruthAt(p.column - 1, p.line - 1)) << p.number;
  }
}

TEST_P(CheckPoints, TheEstimatesAreTheCoresNumbers) {
  PaintCategoryMap();
  const std::string path = MakePoints("points.csv", 80);
  PointsFile points = checkpoints::ReadPointsFile(path);
  // All but the last three labelled.
  for (std::size_t i = 0; i + 3 < points.points.size(); ++i) {
    auto& p = points.points[i];
    p.reference = TruthAt(p.column - 1, p.line - 1);
  }
  checkpoints::WritePointsFile(path, points);
  // The expected values come from the same function on the same points and map, so the test covers
  // what the dialog shows and not the arithmetic itself.
  const auto core = checkpoints::EstimateFromPoints(points, form->data().CategoryMapCodes);
  const auto hectares =
      checkpoints::EstimateFromPoints(points, form->data().CategoryMapCodes,
                                      checkpoints::PixelHectares(30, form->data().FirstBandHeader));

  modal.open(QString::fromStdString(path));
  modal.then([&](QDialog& d) {
    auto& dialog = dynamic_cast<checkpoints::TfrmPointEstimates&>(d);
    using checkpoints::EstimateText;
    using checkpoints::IntervalText;
    EXPECT_TRUE(dialog.lblOverall->text().contains(EstimateText(core.overall)))
        << dialog.lblOverall->text().toStdString();
    EXPECT_TRUE(dialog.lblOverall->text().contains(IntervalText(core.overall)));
    const auto cell = checkpoints::TfrmPointEstimates::Cell;
    for (int code = 0; code < 7; ++code) {
      SCOPED_TRACE(code);
      // The tables list codes 1 to 6 in rows 0 to 5 and code 0 last, in row 6. The columns of the
      // counts follow the same order.
      const int row = code == 0 ? 6 : code - 1;
      const auto& c = core.categories[static_cast<std::size_t>(code)];
      EXPECT_EQ(cell(dialog.grdAccuracy, row, 0), EstimateText(c.users));
      EXPECT_EQ(cell(dialog.grdAccuracy, row, 3), IntervalText(c.producers));
      EXPECT_EQ(cell(dialog.grdArea, row, 0), QString::number(c.mappedPixels));
      EXPECT_EQ(cell(dialog.grdArea, row, 1), EstimateText(c.areaShare));
      for (int m = 0; m < 7; ++m)
        EXPECT_EQ(cell(dialog.grdCounts, row, m == 0 ? 6 : m - 1),
                  QString::number(
                      core.count[static_cast<std::size_t>(code)][static_cast<std::size_t>(m)]));
    }
    // Undefined is a dash: no reference point of a code, say.
    EXPECT_TRUE(dialog.lblNotes->text().contains(QStringLiteral("まだ判読していない 3 点")))
        << dialog.lblNotes->text().toStdString();
    // The hectares once a pixel size is typed; the header thins by 2.
    EXPECT_TRUE(dialog.grdArea->isColumnHidden(6));
    dialog.edtPixelSize->setText("30");
    EXPECT_FALSE(dialog.grdArea->isColumnHidden(6));
    EXPECT_TRUE(dialog.lblPixelSize->text().contains("0.36 ha"))
        << dialog.lblPixelSize->text().toStdString();
    // A size no scene has is refused as a negative one is, the hectares hidden.
    for (const char* size : {"1e200", "-30", "inf"}) {
      dialog.edtPixelSize->setText(size);
      EXPECT_TRUE(dialog.grdArea->isColumnHidden(6)) << size;
      EXPECT_TRUE(dialog.lblPixelSize->text().contains("10000 までの正の数")) << size;
    }
    dialog.edtPixelSize->setText("30");
    // Row 2 is code 3, by the order of the rows above.
    EXPECT_EQ(cell(dialog.grdArea, 2, 6), EstimateText(hectares.categories[3].areaHectares, 1));
    EXPECT_EQ(dialog.tabPages->count(), 3);
    dialog.btnOk->click();
  });
  ASSERT_TRUE(Choose(form->PointEstimatesItem));
  EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
}

TEST_P(CheckPoints, AFileThatIsNoPointsFileOrOfAnotherSceneIsSaid) {
  PaintCategoryMap();
  const std::string bad = testing::WriteBytes(
      dir.file("bad.csv"), "point,column,line,stratum,stratum_pixels,reference\n1,600,3,1,10,\n");
  modal.open(QString::fromStdString(bad));
  ASSERT_TRUE(Choose(form->LabelPointsItem));
  ASSERT_EQ(modal.errors.size(), 1);
  EXPECT_TRUE(modal.errors[0].startsWith(tavisk() ? "検証点ファイル " : "検証点ﾌｧｲﾙ "));
  EXPECT_TRUE(modal.errors[0].contains(QString::fromStdString(bad)));
  EXPECT_TRUE(modal.errors[0].contains("2 行目")) << modal.errors[0].toStdString();
  modal.errors.clear();

  // Points of another satellite's scene: asked, and nothing shown on No.
  PointsFile other = checkpoints::ReadPointsFile(MakePoints("other.csv", 10));
  // Only the scene tag is changed; the points themselves still fit the map, so the question can
  // come from nothing else.
  other.scene = checkpoints::SceneTag(SceneHeader("SPOT1   "));
  checkpoints::WritePointsFile(dir.file("other.csv"), other);
  const qsizetype dialogsBefore = modal.dialogs.size();
  modal.open(Path("other.csv")).no();
  ASSERT_TRUE(Choose(form->PointEstimatesItem));
  ASSERT_EQ(modal.questions.size(), 1);
  EXPECT_TRUE(modal.questions[0].contains("別の")) << modal.questions[0].toStdString();
  // OpenPoints returns nothing on No, so the command ends before the estimates dialog is made.
  EXPECT_EQ(modal.dialogs.size(), dialogsBefore);
}

// Runs each test of the fixture once for each program, with a new form each time.
INSTANTIATE_TEST_SUITE_P(BothPrograms, CheckPoints,
                         ::testing::Values(Program::Tavisk, Program::Pelundra));

TEST(CheckPointTexts, HalfWidthKatakanaAsThePrograms) {
  using checkpoints::Kana;
  // The first entry names std::pair so that the loop can deduce the type of the list; the bare
  // braces after it could not settle it alone. Hiragana, digits and full-width brackets have to
  // pass unchanged, while a voiced sound turns into two half-width characters.
  for (const auto& [full, half] : {std::pair{"カテゴリーなし", "ｶﾃｺﾞﾘｰなし"},
                                   {"ファイルのポイント", "ﾌｧｲﾙのﾎﾟｲﾝﾄ"},
                                   {"ヴァ（0～6）", "ｳﾞｧ（0～6）"}}) {
    EXPECT_EQ(Kana(KanaWidth::Half, QString::fromUtf8(full)), QString::fromUtf8(half));
    EXPECT_EQ(Kana(KanaWidth::Full, QString::fromUtf8(full)), QString::fromUtf8(full));
  }
}

void ExpectFits(QWidget& window) {
  // The sizes leave out the title bar and borders, so the allowance is added before comparing with
  // the usable part of the screen.
  const QRect screen = window.screen()->availableGeometry();
  EXPECT_LE(window.width() + kFrameAllowanceWidth, screen.width())
      << window.objectName().toStdString();
  EXPECT_LE(window.height() + kFrameAllowanceHeight, screen.height())
      << window.objectName().toStdString();
  // Fixed limits on top of the real screen: a large test display would let the first checks pass,
  // while this shows that the window can be made small enough for 1024 by 720.
  const QSize least = window.minimumSizeHint();
  EXPECT_LE(least.width() + kFrameAllowanceWidth, 1024);
  EXPECT_LE(least.height() + kFrameAllowanceHeight, 720);
}

// A map whose header records its cells' ground size (14.25 m, thinned by 2)
// shows hectares at once, the field holding the size before the thinning; a
// map without it leaves the field empty, asking, with no number suggested.
TEST(AdditionDialogs, TheEstimatesTakeThePixelSizeFromTheMapsHeader) {
  auto map = std::make_unique<BandPlane>();
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x)
      map->line(y)[x] = static_cast<std::uint8_t>(1 + (x / 73 + y / 57) % 6);
  HeaderBytes plain = SceneHeader("LANDSAT5");
  // The digit stands at the left of the field here and at its right in SceneHeader; the thinning
  // must be read as 2 either way.
  std::memcpy(plain.data() + kWeedField.offset, "2   ", 4);
  // Copied after the thinning is set, so the two headers differ only in the pixel size record.
  HeaderBytes sized = plain;
  WritePixelSizeRecord(14.25, sized);
  checkpoints::CategoryLook look;
  checkpoints::SampleSettings settings;
  settings.total = 60;
  PointsFile points = checkpoints::DrawPoints(
      *map, plain, checkpoints::PlanSample(checkpoints::CountStrata(*map), settings), 1);
  // Every label agrees with the map, so each category drawn has an estimate and its area in
  // hectares is defined.
  for (auto& p : points.points) p.reference = p.stratum;
  for (const KanaWidth width : {KanaWidth::Full, KanaWidth::Half}) {
    checkpoints::TfrmPointEstimates dialog(width);
    dialog.Show(points, *map, sized, look, "points.csv / map");
    // The record holds the size of a thinned cell, and the field shows it before thinning: 14.25 /
    // 2 = 7.125.
    EXPECT_EQ(dialog.edtPixelSize->text(), "7.125");
    EXPECT_FALSE(dialog.grdArea->isColumnHidden(6));
    // 14.25 × 14.25 = 203.0625 square metres, which is 0.020306 ha.
    EXPECT_TRUE(dialog.lblPixelSize->text().contains("0.020306"))
        << dialog.lblPixelSize->text().toStdString();
    ASSERT_TRUE(dialog.estimates().categories[1].areaHectares.value);
    EXPECT_DOUBLE_EQ(*dialog.estimates().categories[1].areaHectares.value,
                     *dialog.estimates().categories[1].areaPixels.value * 14.25 * 14.25 / 10000);
    // Another size typed is the teacher's, thinned as the header says.
    dialog.edtPixelSize->setText("30");
    // A typed size is multiplied by the thinning: 30 × 2 = 60 m, and 60 × 60 = 3600 square metres.
    EXPECT_TRUE(dialog.lblPixelSize->text().contains("0.36 ha"));

    // The same dialog is filled again, so the 30 typed before and the columns it opened must not
    // carry over.
    dialog.Show(points, *map, plain, look, "points.csv / map");
    EXPECT_EQ(dialog.edtPixelSize->text(), "");
    EXPECT_TRUE(dialog.grdArea->isColumnHidden(6));
    EXPECT_FALSE(dialog.lblPixelSize->text().contains("30"));
    EXPECT_FALSE(dialog.lblPixelSize->text().contains(QStringLiteral("例")));
  }
}

TEST(AdditionDialogs, CheckPointDialogsFitTheScreen) {
  ScriptedModal modal;
  FileDialogState state;
  auto map = std::make_unique<BandPlane>();
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x)
      map->line(y)[x] = static_cast<std::uint8_t>((x / 73 + y / 57) % 7);
  HeaderBytes header = SceneHeader("LANDSAT5");
  checkpoints::CategoryLook look;
  // Long names for all six codes, so that the widest texts the dialogs may have to show decide
  // their sizes.
  for (int k = 1; k < 7; ++k) {
    look.colors[static_cast<std::size_t>(k)] = CategoryColors[k];
    look.names[static_cast<std::size_t>(k)] =
        QStringLiteral("ｱｽﾌｧﾙﾄとｺﾝｸﾘｰﾄの市街地と工業地帯 %1").arg(k);
  }
  for (const KanaWidth width : {KanaWidth::Full, KanaWidth::Half}) {
    checkpoints::TfrmMakePoints make(modal, width, state);
    make.Start(*map, header, look);
    // The target together with the accuracies per class shows the most controls, so this is the
    // state to measure.
    make.rdoTarget->click();
    make.chkUsersPerClass->click();
    make.show();
    // A window takes its final size only once it is shown and its events have run, so this comes
    // before each measurement.
    QCoreApplication::processEvents();
    ExpectFits(make);

    checkpoints::SampleSettings settings;
    settings.total = 160;
    PointsFile points = checkpoints::DrawPoints(
        *map, header, checkpoints::PlanSample(checkpoints::CountStrata(*map), settings), 1);
    checkpoints::TfrmLabelPoints label(modal, width, state);
    label.Start(Bitmap(kBandWidth, kBandHeight), look, "points.csv", points);
    label.show();
    QCoreApplication::processEvents();
    ExpectFits(label);
    EXPECT_EQ(label.imgMagnified->size(), QSize(248, 248));

    // Points whose number divides by 3 agree with the map and the others are one or two codes off,
    // wrapping at 7: stratum 6 with number 5 gives 8 % 7 = 1. So the tables hold counts away from
    // the diagonal too.
    for (auto& p : points.points) p.reference = (p.stratum + p.number % 3) % 7;
    checkpoints::TfrmPointEstimates estimates(width);
    estimates.Show(points, *map, header, look, "points.csv / map");
    // A pixel size brings out the hectare columns, which make the area table as wide as it gets.
    estimates.edtPixelSize->setText("28.5");
    estimates.show();
    QCoreApplication::processEvents();
    ExpectFits(estimates);
    // On a classroom screen the area page shows every column, the hectares
    // too, without scrolling sideways.
    estimates.resize(1024 - kFrameAllowanceWidth, 768 - kFrameAllowanceHeight);
    // The table has to be on the visible page, since a scroll bar on a hidden page never counts as
    // visible and the check would prove nothing.
    estimates.tabPages->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(estimates.grdArea->isColumnHidden(7));
    EXPECT_FALSE(estimates.grdArea->horizontalScrollBar()->isVisible())
        << estimates.grdArea->horizontalScrollBar()->maximum();
  }
}

}  // namespace
}  // namespace quelvo
