// Flow tests of the evaluation menu of the two-band window, for both
// programs, through the scripted modal seam.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "assess/accuracy_dialog.h"
#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "scene/window_fit.h"
#include "twoband/main_form.h"
#include "twoband/save_folder.h"
#include "twoband/statistics_dialog.h"
#include "twoband/testing/test_form.h"

namespace quelvo {
namespace {

using testing::Choose;
using testing::ScriptedModal;
using testing::TestForm;

// Levels of the first test band, computed so that tests can work out a pixel's level without
// reading the file back. The remainder keeps them in 0..255: pixel (200, 100) gives 200 + 200 =
// 400, stored as 400 - 256 = 144.
int FirstLevel(int x, int y) {
  return (x + 2 * y) % 256;
}
// y / 4 is an integer division, so the level shifts by one every four lines. Pixel (200, 100)
// gives 600 + 25 = 625, and 625 - 512 = 113.
int SecondLevel(int x, int y) {
  return (x * 3 + y / 4) % 256;
}
// The feature-space map of the tests: every code 0..6 occurs in the scene.
int CodeOf(int a, int b) {
  // With the levels 144 and 113 of pixel (200, 100) the sum is 257, which leaves 5 when divided by
  // 7: the map puts that pixel in category 5.
  return (a + b) % 7;
}

using testing::Contents;

// The dialog, frame included, within the height of its screen.
void ExpectFitsScreenHeight(const QWidget& window) {
  // The available geometry leaves out areas such as a task bar, so it can be smaller than the
  // screen itself.
  const QRect screen = window.screen()->availableGeometry();
  EXPECT_GE(window.frameGeometry().top(), screen.top()) << window.objectName().toStdString();
  EXPECT_LE(window.frameGeometry().bottom(), screen.bottom());
  // height() leaves the window frame out, so the allowance is added here whatever frame the
  // platform reports above.
  EXPECT_LE(window.height() + kFrameAllowanceHeight, screen.height());
}

// Runs each test once for each program. A test begins with a shown window and both bands open, but
// with no map painted; a test that needs a map calls PaintCategoryMap first. Answers for dialogs
// are queued on the modal before the command that will ask for them.
class EvaluateMenu : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    // The first band's header: every byte its own, so a copy shows.
    HeaderBytes header;
    // The cast wraps at 256, and since 7 is odd no value comes back within 256 bytes: i = 36 gives
    // 255, i = 37 gives 262 - 256 = 6. A shifted or blanked header therefore differs from the
    // original.
    for (int i = 0; i < kHeaderSize; ++i) header[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // Kept for the save test, which expects these bytes at the head of the saved map.
    firstHeader = header;
    BandPlane plane;
    for (int y = 0; y < kBandHeight; ++y)
      for (int x = 0; x < kBandWidth; ++x) plane.line(y)[x] = FirstLevel(x, y);
    // Written from bytes, not with WriteBand as the second band is, because this header has to be
    // the one built above.
    first = testing::WriteBytes(dir.file("first.dat"), testing::BandFileBytes(header, plane));
    second = testing::WriteBand(dir.file("second.dat"), SecondLevel, "B3  ");
    form = std::make_unique<TestForm>(GetParam(), modal);
    // The window must be shown, or the isVisible checks of its pictures could not hold.
    form->show();
    // Two answers for each band, in the order OpenItemClick asks: the file, then the range dialog.
    // The messages in between need no scripted answer.
    modal.open(QString::fromStdString(first)).range("0", "255");
    modal.open(QString::fromStdString(second)).range("0", "255");
    // A fatal failure in SetUp keeps the test body from running on a window without bands.
    ASSERT_TRUE(Choose(form->OpenItem));
  }
  // An answer left over means that a dialog a test expected never came up. The busy cursor and the
  // folder check live outside the form, so they are put back here, or one test's setting would
  // reach the next.
  void TearDown() override {
    EXPECT_TRUE(modal.allAnswered());
    SetBusyCursor(false);
    SetFolderCheckForTests(nullptr);
  }
  // Tells the expected wording apart: Tavisk's messages use full-width kana, Pelundra's
  // half-width.
  bool tavisk() const { return GetParam() == Program::Tavisk; }

  // Stands in for the program's own classification, then paints the map.
  void PaintCategoryMap() {
    // Fills the table for all 256 x 256 pairs of levels, so no pixel of the scene can meet a pair
    // without a defined code.
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b)
        form->data().FeatureSpaceMap.at(a, b) = static_cast<std::uint8_t>(CodeOf(a, b));
    // No classification has run in these tests, so the item and its group are enabled by hand
    // before the item is chosen.
    form->PaintCategoryMapItem->setEnabled(true);
    form->grpCategory->setEnabled(true);
    ASSERT_TRUE(Choose(form->PaintCategoryMapItem));
  }
  // Gives the path only; the file need not exist, which the tests of missing files and folders
  // rely on.
  QString Path(const std::string& name) const { return QString::fromStdString(dir.file(name)); }
  // The expected text for a save into a folder that does not exist. The parentheses matter: arg
  // fills in the path for whichever of the two spellings was picked.
  QString MissingFolderMessage(const QString& path) const {
    return (tavisk()
                ? QStringLiteral("ファイル %1 を保存できません。\n保存先のフォルダーがありません。")
                : QStringLiteral("ﾌｧｲﾙ %1 を保存できません。\n保存先のﾌｫﾙﾀﾞｰがありません。"))
        .arg(path);
  }

  testing::TempDir dir;
  std::string first, second;
  HeaderBytes firstHeader{};
  // Declared before the form, which asks its questions through it: members are destroyed in
  // reverse order, so the form goes first and never outlives its modal.
  ScriptedModal modal;
  std::unique_ptr<TestForm> form;
};

// Saves under a name without extension, reads the file back with the suite's reader, and compares
// it pixel by pixel with codes worked out from the level formulas.
TEST_P(EvaluateMenu, SavesThePaintedMapAsABandFileWithTheFirstBandsHeader) {
  // Opening the bands went through ForgetCategoryMap, and UpdateEvaluateMenu offers the save only
  // once a map is painted.
  EXPECT_FALSE(form->SaveCategoryMapItem->isEnabled());
  PaintCategoryMap();
  modal.save(Path("map"));  // the default extension is added
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  ASSERT_EQ(modal.saveDialogs.size(), 1u);
  EXPECT_EQ(modal.saveDialogs[0].filter, "ﾊﾞﾝﾄﾞﾌｧｲﾙ (*.dat)|*.dat");
  // Nothing was saved before, so the dialog has no name and starts in the folder of the bands.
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
  // Checked apart from the reading: the file has exactly the length of a band file, with nothing
  // after the pixels.
  EXPECT_EQ(Contents(dir.file("map.dat")).size(), static_cast<std::size_t>(kBandFileSize));
  const Bitmap& painted = form->imgCategoryMap->picture();
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) {
      // For pixel (200, 100) the levels 144 and 113 give code 5, so the file must hold 5 there and
      // the picture must show CategoryColors[5].
      const int code = CodeOf(FirstLevel(x, y), SecondLevel(x, y));
      // ASSERT stops at the first wrong pixel; EXPECT could report up to 512 x 400 = 204,800 of
      // them.
      ASSERT_EQ(codes->line(y)[x], code) << x << ", " << y;
      ASSERT_EQ(painted.pixel(x, y), CategoryColors[code]) << x << ", " << y;
    }

  // The next save starts at the file chosen last.
  modal.cancelSave();
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  // The name kept is the completed one, map.dat, not the "map" that was typed. It is in the
  // dialog's state before the student answers, so cancelling does not hide it.
  EXPECT_EQ(modal.saveDialogs[1].fileName, Path("map.dat"));
}

// Three saves onto the same existing file: refused at the question, cancelled in the file dialog,
// then confirmed. The old text must survive the first two.
TEST_P(EvaluateMenu, AnExistingFileIsReplacedOnlyWhenTheStudentSaysSo) {
  PaintCategoryMap();
  // A short text instead of a band, so that both its survival and its replacement show at once in
  // contents or size.
  const std::string old = testing::WriteBytes(dir.file("old.dat"), "the teacher's notes");
  modal.save(Path("old.dat")).no();
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  // The question names the file without its folder.
  EXPECT_EQ(modal.questions, QStringList{"old.dat は既に存在します。\n上書きしますか?"});
  EXPECT_EQ(Contents(old), "the teacher's notes");

  modal.cancelSave();
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  EXPECT_EQ(Contents(old), "the teacher's notes");

  modal.save(Path("old.dat")).yes();
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  EXPECT_EQ(Contents(old).size(), static_cast<std::size_t>(kBandFileSize));
  // One question for the no and one for the yes. The cancelled dialog in between must not have
  // asked.
  EXPECT_EQ(modal.questions.size(), 2);
  // Nothing but the two bands and the map is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            3);
}

// The write fails because the folder "no" was never created. SaveCategoryMapItemClick then puts
// the dialog's state back to what it was before the prompt and throws on, and the error reaches
// the student as a message.
TEST_P(EvaluateMenu, AFailedSaveNamesTheFileAndTheReason) {
  PaintCategoryMap();
  modal.save(Path("no/map.dat"));
  // True although the save fails: the failure ends as a message and does not reach the test.
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  EXPECT_EQ(modal.errors, QStringList{MissingFolderMessage(Path("no/map.dat"))});
  // The handler throws before its own SetBusyCursor(false), so on this path the cursor has to be
  // reset by whatever catches the exception.
  EXPECT_FALSE(BusyCursorShown());
  // The next save starts again in a folder the student can write, not in the
  // one that failed.
  modal.cancelSave();
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  // Empty, not "no/map.dat": the state restored after the failure was copied before the file was
  // chosen.
  EXPECT_EQ(modal.saveDialogs.back().fileName, "");
  EXPECT_EQ(std::filesystem::path(modal.saveDialogs.back().initialDir.toStdString()), dir.path());
}

// The reference of the tests: patches of codes 0..8 (0, 7 and 8 are not
// assessed).
int ReferenceCode(int x, int y) {
  // Patches of 64 x 50 pixels, eight across and eight down. Pixel (100, 60) lies in column 1, row
  // 1 and gets 1 + 3 = 4; pixel (200, 100) gets 3 + 6 = 9, which wraps to 0 and is not assessed.
  return (x / 64 + 3 * (y / 50)) % 9;
}

// Compares the whole accuracy dialog, that is table, labels, headers and error picture, with a
// count made here directly from the level and reference formulas, without the program's own
// counting.
TEST_P(EvaluateMenu, AccuracyOfThePaintedMapAgainstAReference) {
  PaintCategoryMap();
  // Typed after the map was painted: the dialog takes the names from the edit fields when it is
  // opened, so this one must still appear.
  form->Edit3->setText("森林");
  const std::string reference = testing::WriteBand(dir.file("truth.dat"), ReferenceCode);
  // A direct count: reference code r, map code m at each pixel.
  std::array<std::array<int, 7>, 9> count{};
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x)
      ++count[ReferenceCode(x, y)][CodeOf(FirstLevel(x, y), SecondLevel(x, y))];

  // Set inside the callback and checked after the command. Without it, a dialog that never opened
  // would skip all the expectations below unnoticed.
  bool shown = false;
  // The callback runs while the dialog is open inside the menu command, so the locals it captures
  // by reference are still alive. The cast throws if some other dialog comes up.
  modal.open(QString::fromStdString(reference)).then([&](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmAccuracy&>(d);
    shown = true;
    EXPECT_EQ(dialog.windowTitle(), "精度評価");
    // The command has to end the busy cursor before it shows the dialog, not after.
    EXPECT_FALSE(BusyCursorShown());
    // Reference rows 1..6; map columns 1..6, then no category, the total and
    // the producer's accuracy.
    int assessed = 0, correct = 0, notAssessed = 0;
    // Runs over all reference codes 0..8. Those outside 1..6 have no row in the table and go to
    // the count of pixels not assessed.
    for (int r = 0; r <= 8; ++r)
      for (int m = 0; m <= 6; ++m) {
        if (r < 1 || r > 6) {
          notAssessed += count[r][m];
          continue;
        }
        assessed += count[r][m];
        correct += r == m ? count[r][m] : 0;
        // Table indexes start at 0 and code 0 of the map comes after the six categories: reference
        // 3 with map 5 is Cell(2, 4), reference 3 with map 0 is Cell(2, 6).
        EXPECT_EQ(dialog.Cell(r - 1, m == 0 ? 6 : m - 1), QString::number(count[r][m]))
            << r << ", " << m;
      }
    // The two totals differ on purpose. The row runs over map codes 0..6, since pixels the map
    // left without a category count as missed; the column runs over reference codes 1..6, since
    // pixels not assessed must not count against the map.
    int row3 = 0, column3 = 0;
    for (int m = 0; m <= 6; ++m) row3 += count[3][m];
    for (int r = 1; r <= 6; ++r) column3 += count[r][3];
    // Column 7 and row 6 hold the totals. Column 8 divides the agreement by the row total
    // (producer's accuracy), row 7 by the column total (user's accuracy).
    EXPECT_EQ(dialog.Cell(2, 7), QString::number(row3));
    EXPECT_EQ(dialog.Cell(6, 2), QString::number(column3));
    EXPECT_EQ(dialog.Cell(6, 7), QString::number(assessed));
    EXPECT_EQ(dialog.Cell(2, 8), PercentText({count[3][3], row3}));
    EXPECT_EQ(dialog.Cell(7, 2), PercentText({count[3][3], column3}));
    EXPECT_EQ(dialog.Cell(7, 6), "");  // no category has no user's accuracy
    EXPECT_TRUE(
        dialog.lblOverall->text().contains(QStringLiteral("%1 / %2 = ").arg(correct).arg(assessed)))
        << dialog.lblOverall->text().toStdString();
    EXPECT_TRUE(dialog.lblNotAssessed->text().endsWith(": " + QString::number(notAssessed)));
    // Each code not assessed, with the pixels the map left without a category.
    QStringList noCategory;
    // The codes come in rising order, one line each, with the pixels of the code and those among
    // them that the map left at 0.
    for (int r : {0, 7, 8}) {
      int pixels = 0;
      for (int m = 0; m <= 6; ++m) pixels += count[r][m];
      noCategory << (tavisk() ? QStringLiteral("　コード%1: %2 画素、うちカテゴリーなし %3")
                              : QStringLiteral("　ｺｰﾄﾞ%1: %2 画素、うちｶﾃｺﾞﾘｰなし %3"))
                        .arg(r)
                        .arg(pixels)
                        .arg(count[r][0]);
    }
    EXPECT_EQ(dialog.lblNoCategory->text(), noCategory.join('\n'));
    // Headers: the colour chip and the typed name, or the colour in words.
    const QTableWidgetItem* green = dialog.grdMatrix->horizontalHeaderItem(2);
    // Column 2 is category 3: indexes start at 0, categories at 1.
    EXPECT_EQ(green->text(), "3\n森林");
    // Read near the middle of the 12 x 12 icon, away from its edge.
    EXPECT_EQ(green->icon().pixmap(12, 12).toImage().pixel(5, 5), qRgb(0, 255, 0));
    // No name was typed for category 1, so the colour in words stands in for it.
    EXPECT_EQ(dialog.grdMatrix->verticalHeaderItem(0)->text(), "1 青色");
    EXPECT_EQ(dialog.grdMatrix->horizontalHeaderItem(6)->text(),
              tavisk() ? "カテゴリー\nなし" : "ｶﾃｺﾞﾘｰ\nなし");
    EXPECT_EQ(dialog.lblLegend[0]->text(), tavisk() ? "一致：カテゴリーの色" : "一致：ｶﾃｺﾞﾘｰの色");
    EXPECT_TRUE(dialog.lblSource->text().startsWith(tavisk() ? "参照データ（正解）: truth.dat"
                                                             : "参照ﾃﾞｰﾀ（正解）: truth.dat"));
    // The error picture, 1:1: agreement in the colour, errors white, the
    // pixels not assessed dimmed.
    const Bitmap& errors = dialog.imgErrors->picture();
    // Checked with ASSERT before the pixels are read, so that the loop below stays inside the
    // picture.
    ASSERT_EQ(errors.width(), 512);
    ASSERT_EQ(errors.height(), 400);
    EXPECT_EQ(dialog.imgErrors->size(), QSize(512, 400));
    // Steps of 7 and 5 keep the loop short and still reach every 64 x 50 patch of the reference.
    for (int y = 0; y < kBandHeight; y += 7)
      for (int x = 0; x < kBandWidth; x += 5) {
        const int r = ReferenceCode(x, y), m = CodeOf(FirstLevel(x, y), SecondLevel(x, y));
        // The reference is looked at first: outside 1..6 the map's colour is dimmed whatever the
        // map says. Pixel (200, 98) has levels 140 and 112, so map code 0, against reference code
        // 6: a disagreement.
        const Color want = r < 1 || r > 6 ? DimmedColor(CategoryColors[m])
                           : r == m       ? CategoryColors[m]
                                          : kDisagreementColor;
        ASSERT_EQ(errors.pixel(x, y), want) << x << ", " << y;
      }
    // Closes the dialog. The menu command waits for it and cannot return before.
    dialog.btnOk->click();
  });
  ASSERT_TRUE(Choose(form->AccuracyItem));
  EXPECT_TRUE(shown);
  EXPECT_EQ(modal.dialogs.back(), "frmAccuracy");
  // The reference dialog starts in the folder of the bands the first time.
  const FileDialogState& asked = modal.openDialogs.back();
  // The folder has no sample truth file here, so no name is proposed, only the folder.
  EXPECT_EQ(asked.fileName, "");
  EXPECT_EQ(std::filesystem::path(asked.initialDir.toStdString()), dir.path());
  EXPECT_EQ(asked.filter, "すべてのﾌｧｲﾙ (*.*)|*.*");
  EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
}

// The first reference names its codes and has 5 and 6 exchanged against the map; the second has
// neither names nor exchange. The dialog must explain the first case and keep quiet about a mix-up
// in the second.
TEST_P(EvaluateMenu, TheReferenceNamesItsCodesAndAColourMixUpIsSaid) {
  PaintCategoryMap();
  // The student's name for 5 is the one this reference gives to 6, so a header that took its name
  // from the wrong side would show.
  form->Edit5->setText("市街地");
  // The sample truth's header; its codes are the map's with 5 and 6
  // exchanged, and cloud (7) where the map has no category.
  HeaderBytes header;
  header.fill(' ');
  const std::string band = "TRUE", description = "Quelvo sample scene, seed 3, ground truth";
  // The two texts go to offsets 40 and 256 of a header otherwise filled with blanks.
  std::copy(band.begin(), band.end(), header.begin() + 40);
  std::copy(description.begin(), description.end(), header.begin() + 256);
  BandPlane truth;
  int painted = 0, assessed = 0;
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x) {
      const int m = CodeOf(FirstLevel(x, y), SecondLevel(x, y));
      // Map codes 1..4 stay, 5 and 6 change places, and 0 becomes 7. The result is never 0, so
      // code 7 alone is left out of the assessment.
      const int r = m == 0 ? 7 : m == 5 ? 6 : m == 6 ? 5 : m;
      truth.line(y)[x] = static_cast<std::uint8_t>(r);
      // A comparison adds 1 when true. assessed counts all but cloud; painted counts the pixels
      // where both codes agree, which here are those of categories 1..4.
      assessed += r != 7;
      painted += r == m;
    }
  const std::string reference =
      testing::WriteBytes(dir.file("sample_truth.dat"), testing::BandFileBytes(header, truth));
  bool shown = false;
  modal.open(QString::fromStdString(reference)).then([&](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmAccuracy&>(d);
    shown = true;
    // Rows by the reference's covers; the columns keep the student's names.
    EXPECT_EQ(dialog.grdMatrix->verticalHeaderItem(4)->text(), "5 裸地");
    EXPECT_EQ(dialog.grdMatrix->verticalHeaderItem(5)->text(), "6 市街地");
    // The same number 5 is the reference's bare ground in the row and the student's town in the
    // column.
    EXPECT_EQ(dialog.grdMatrix->horizontalHeaderItem(4)->text(), "5\n市街地");
    EXPECT_TRUE(dialog.lblReferenceCodes->text().startsWith(
        tavisk() ? "参照のコード: 1 深い水域、2 浅い水域、3 森林"
                 : "参照のｺｰﾄﾞ: 1 深い水域、2 浅い水域"))
        << dialog.lblReferenceCodes->text().toStdString();
    EXPECT_TRUE(dialog.lblReferenceCodes->text().contains("7 雲、8 雲の影"));
    EXPECT_TRUE(dialog.lblNoCategory->text().contains(tavisk() ? "コード7（雲）" : "ｺｰﾄﾞ7（雲）"));
    // The mix-up said, the score as painted.
    EXPECT_FALSE(dialog.lblMatching->isHidden());
    // Exchanging 5 and 6 gives 100.0 % because categories 1..4 agree everywhere and the pixels
    // without a category lie under cloud, which is not assessed.
    EXPECT_TRUE(dialog.lblMatching->text().startsWith(
        "5 と 6 の色が参照と入れ替わっているようです：入れ替えると 100.0 %\n"
        "参照では 5 が裸地、6 が市街地です。"))
        << dialog.lblMatching->text().toStdString();
    // The overall figure must stay the one of the map as painted; the exchange is a hint and does
    // not alter the score.
    EXPECT_TRUE(dialog.lblOverall->text().contains(
        QStringLiteral("%1 / %2 = ").arg(painted).arg(assessed)));
    dialog.btnOk->click();
  });
  ASSERT_TRUE(Choose(form->AccuracyItem));
  EXPECT_TRUE(shown);

  // Without names and without a mix-up: the rows say whose names they are.
  const std::string plain = testing::WriteBand(dir.file("plain.dat"), [](int x, int y) {
    const int m = CodeOf(FirstLevel(x, y), SecondLevel(x, y));
    // The same codes as the map with nothing exchanged, so every assessed pixel agrees and no
    // exchange could do better.
    return m == 0 ? 7 : m;
  });
  modal.open(QString::fromStdString(plain)).then([&](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmAccuracy&>(d);
    // This reference brings no names, so the row falls back on the name the student typed.
    EXPECT_EQ(dialog.grdMatrix->verticalHeaderItem(4)->text(), "5 市街地");
    EXPECT_TRUE(dialog.lblMatching->isHidden());
    EXPECT_TRUE(dialog.lblReferenceCodes->text().contains(tavisk() ? "が参照のコードの順番です"
                                                                   : "が参照のｺｰﾄﾞの順番です"));
    dialog.btnOk->click();
  });
  ASSERT_TRUE(Choose(form->AccuracyItem));
}

// The sample truth is proposed as long as no reference was chosen. Once one was, the command
// leaves the dialog's file name alone.
TEST_P(EvaluateMenu, TheSampleTruthIsChosenFirstAndTheLastReferenceAfter) {
  PaintCategoryMap();
  testing::WriteBand(dir.file("sample_truth.dat"), ReferenceCode);
  modal.cancelOpen();
  ASSERT_TRUE(Choose(form->AccuracyItem));
  // The name is set before the dialog is shown, so it can be seen in the recorded state although
  // the student cancelled.
  EXPECT_EQ(modal.openDialogs.back().fileName, Path("sample_truth.dat"));
  EXPECT_FALSE(modal.dialogs.contains("frmAccuracy"));

  const std::string other = testing::WriteBand(dir.file("other.dat"), ReferenceCode);
  modal.open(QString::fromStdString(other)).ok();
  ASSERT_TRUE(Choose(form->AccuracyItem));
  modal.cancelOpen();
  ASSERT_TRUE(Choose(form->AccuracyItem));
  // sample_truth.dat is still in the folder, but the file chosen last wins.
  EXPECT_EQ(modal.openDialogs.back().fileName, QString::fromStdString(other));
}

TEST_P(EvaluateMenu, AReferenceThatCannotBeReadIsTheProgramsMessage) {
  PaintCategoryMap();
  // 900 bytes, far fewer than the 204,800 pixels alone, so the reader runs into the end of the
  // file.
  const std::string shortFile = testing::WriteBytes(dir.file("short.dat"), std::string(900, '\1'));
  // No answer is queued for the accuracy dialog, since the command must end before it.
  modal.open(QString::fromStdString(shortFile));
  ASSERT_TRUE(Choose(form->AccuracyItem));
  modal.open(Path("missing.dat"));
  ASSERT_TRUE(Choose(form->AccuracyItem));
  EXPECT_EQ(modal.errors,
            (QStringList{
                tavisk() ? "ファイルの末尾以降を読み込みました" : "ﾌｧｲﾙの末尾以降を読み込みました",
                tavisk() ? "ファイルが見つかりません" : "ﾌｧｲﾙが見つかりません"}));
  EXPECT_FALSE(modal.dialogs.contains("frmAccuracy"));
  // Both failures are thrown after the cursor was set to busy, so it has to be reset on the way
  // out.
  EXPECT_FALSE(BusyCursorShown());
  // A failed reading leaves the painted map and its menu item as they were, so the student can
  // choose another file at once.
  EXPECT_TRUE(form->AccuracyItem->isEnabled());
  EXPECT_TRUE(form->imgCategoryMap->isVisible());
}

TEST_P(EvaluateMenu, AReferenceWithoutACategoryIsRefused) {
  PaintCategoryMap();
  // Cloud alone, or a band of levels that never falls to 1..6.
  const std::string clouds = testing::WriteUniformBand(dir.file("clouds.dat"), 7);
  // (x + y) % 249 is 0..248, so the levels are 7..255: they fit a byte without wrapping and never
  // reach 1..6.
  const std::string levels =
      testing::WriteBand(dir.file("band4.dat"), [](int x, int y) { return 7 + (x + y) % 249; });
  for (const std::string& reference : {clouds, levels}) {
    modal.open(QString::fromStdString(reference));
    ASSERT_TRUE(Choose(form->AccuracyItem));
    const QString path = QString::fromStdString(reference);
    EXPECT_EQ(modal.errors.back(),
              tavisk() ? QStringLiteral("ファイル %1 は参照データではありません。\n"
                                        "コード１～６の画素がありません"
                                        "（レベルのバンドファイルではありませんか？）。")
                             .arg(path)
                       : QStringLiteral("ﾌｧｲﾙ %1 は参照ﾃﾞｰﾀではありません。\n"
                                        "ｺｰﾄﾞ１～６の画素がありません"
                                        "（ﾚﾍﾞﾙのﾊﾞﾝﾄﾞﾌｧｲﾙではありませんか？）。")
                             .arg(path));
  }
  // A band of levels with some pixels of 1..6: more than 16 values.
  const std::string band7 =
      testing::WriteBand(dir.file("band7.dat"), [](int x, int y) { return (x + y) % 204; });
  // (x + y) % 204 takes all values 0..203. Codes 1..6 do occur, so this file passes the first
  // check and is refused for its 204 different values.
  modal.open(QString::fromStdString(band7));
  ASSERT_TRUE(Choose(form->AccuracyItem));
  EXPECT_TRUE(modal.errors.back().contains(
      tavisk() ? "値が 204 種類あります（参照データのコードは 16 種類まで"
               : "値が 204 種類あります（参照ﾃﾞｰﾀのｺｰﾄﾞは 16 種類まで"))
      << modal.errors.back().toStdString();
  EXPECT_EQ(modal.errors.size(), 3);
  EXPECT_FALSE(modal.dialogs.contains("frmAccuracy"));
  EXPECT_FALSE(BusyCursorShown());
  EXPECT_TRUE(form->AccuracyItem->isEnabled());
}

TEST_P(EvaluateMenu, ManyCodesOutsideTheCategoriesAreSummedBeyondEight) {
  PaintCategoryMap();
  // Category 1 in the first line, then the codes 0 and 7..20: 16 values, as
  // many as a reference may hold (more is a band of levels, refused).
  const std::string reference = testing::WriteBand(dir.file("levels.dat"), [](int x, int y) {
    // The first line supplies the one category the reference needs to be accepted at all.
    if (y == 0) return 1;
    // x + 512 * y is the running number of the pixel. Its remainder 0 stays code 0, and 1..14
    // become 7..20. With code 1 from the first line that makes 1 + 1 + 14 = 16 values, still
    // within the limit.
    const int v = (x + 512 * y) % 15;
    return v == 0 ? 0 : v + 6;
  });
  modal.open(QString::fromStdString(reference)).then([&](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmAccuracy&>(d);
    const QStringList lines = dialog.lblNoCategory->text().split('\n');
    // Of the 15 codes outside the categories, 0 and 7..13 get a line of their own; the other
    // seven, 14..20, share the last line. ASSERT, because the lines are indexed next.
    ASSERT_EQ(lines.size(), kListedCodes + 1);
    EXPECT_TRUE(lines[1].startsWith(tavisk() ? "　コード7: " : "　ｺｰﾄﾞ7: "));
    EXPECT_TRUE(lines.back().startsWith(tavisk() ? "　ほかのコード7種: " : "　ほかのｺｰﾄﾞ7種: "))
        << lines.back().toStdString();
    // The longest list the label can show must not push the dialog off the screen.
    ExpectFitsScreenHeight(dialog);
    dialog.btnOk->click();
  });
  ASSERT_TRUE(Choose(form->AccuracyItem));
  EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
}

// With an empty confusion matrix all the totals are 0, and a plain division would show "nan".
// Ratios must appear as a dash, while counts remain numbers.
TEST(AccuracyDialog, NothingToAssessShowsDashesAndSaysWhy) {
  ScriptedModal modal;
  FileDialogState csv;
  AccuracyView view;
  view.errorPicture = Bitmap(kBandWidth, kBandHeight);
  // A matrix of zeros, as if no pixel of the reference had a category.
  view.accuracy = AssessAccuracy(ConfusionMatrix{});
  TfrmAccuracy dialog(modal, KanaWidth::Half, csv);
  dialog.Show(view);
  EXPECT_EQ(dialog.Cell(0, 8), "—");
  EXPECT_EQ(dialog.Cell(7, 0), "—");
  EXPECT_EQ(dialog.Cell(6, 7), "0");
  EXPECT_EQ(dialog.lblOverall->text(), "全体精度 = —（評価した画素がありません）");
  EXPECT_TRUE(dialog.lblKappa->text().endsWith(" = —"));
  EXPECT_EQ(dialog.lblNote->text(), "参照ﾃﾞｰﾀにｺｰﾄﾞ１～６の画素がないため、評価できません。");
  // Goes over the whole table, not just the cells named above.
  for (int r = 0; r < dialog.grdMatrix->rowCount(); ++r)
    for (int c = 0; c < dialog.grdMatrix->columnCount(); ++c)
      EXPECT_FALSE(dialog.Cell(r, c).contains("nan", Qt::CaseInsensitive));
}

// Three saves from the open dialog: a new file, a folder that does not exist, and an existing file
// the student declines to replace. The file read at the end must be the one from the first save.
TEST_P(EvaluateMenu, TheTableIsSavedAsCsvFromTheDialog) {
  PaintCategoryMap();
  // The comma in the name would split the field in two if the CSV did not put it in quotes.
  form->Edit2->setText("浅い水, 川");
  const std::string reference = testing::WriteBand(dir.file("truth.dat"), ReferenceCode);
  const std::string csv = dir.file("table.csv");
  modal.open(QString::fromStdString(reference)).then([&](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmAccuracy&>(d);
    // Queued from inside the callback, just before the click that asks for it, as the dialog is
    // already open.
    modal.save(Path("table"));
    dialog.btnSaveCsv->click();
    // A folder that does not exist: the program's message, the dialog stays.
    modal.save(Path("no/table.csv"));
    dialog.btnSaveCsv->click();
    EXPECT_TRUE(dialog.isVisible());
    // An existing file is kept when the student says no.
    modal.save(Path("table.csv")).no();
    dialog.btnSaveCsv->click();
    dialog.btnOk->click();
  });
  ASSERT_TRUE(Choose(form->AccuracyItem));
  // The map was not saved in this test, so the first save dialog recorded is the one for the
  // table.
  EXPECT_EQ(modal.saveDialogs[0].filter, "CSVﾌｧｲﾙ (*.csv)|*.csv");
  EXPECT_EQ(std::filesystem::path(modal.saveDialogs[0].initialDir.toStdString()), dir.path());
  EXPECT_EQ(modal.errors, QStringList{MissingFolderMessage(Path("no/table.csv"))});
  // Only the third save meets an existing file; the first creates it and the second fails for want
  // of a folder.
  EXPECT_EQ(modal.questions.size(), 1);
  std::ifstream in(csv);
  std::string header, row1, row2;
  std::getline(in, header);
  std::getline(in, row1);
  std::getline(in, row2);
  // The file starts with the UTF-8 byte order mark, and the heading follows it directly.
  EXPECT_EQ(header,
            "\xEF\xBB\xBF"
            "reference,name,map_1,map_2,map_3,map_4,map_5,map_6,map_0,total,producers_accuracy,"
            "omission_error");
  // rfind with position 0 tests the beginning of the line. Category 1 has no typed name, so its
  // field stays empty: the CSV does not fall back on the colour in words as the table does.
  EXPECT_EQ(row1.rfind("1,,", 0), 0u) << row1;
  EXPECT_EQ(row2.rfind("2,\"浅い水, 川\",", 0), 0u) << row2;
}

// The check box swaps between the two views the command prepared: with the codes outside 1..6 left
// out, and with them assessed as a category of their own that is right where the map has none.
TEST_P(EvaluateMenu, CodesOutsideTheCategoriesCanBeAssessedAsNoCategory) {
  PaintCategoryMap();
  const std::string reference = testing::WriteBand(dir.file("truth.dat"), ReferenceCode);
  std::array<std::array<int, 7>, 9> count{};
  for (int y = 0; y < kBandHeight; ++y)
    for (int x = 0; x < kBandWidth; ++x)
      ++count[ReferenceCode(x, y)][CodeOf(FirstLevel(x, y), SecondLevel(x, y))];
  // other counts all pixels of the codes 0, 7 and 8; otherRight counts those among them that the
  // map left at 0.
  int other = 0, otherRight = 0;
  for (int r : {0, 7, 8}) {
    otherRight += count[r][0];
    for (int m = 0; m <= 6; ++m) other += count[r][m];
  }
  modal.open(QString::fromStdString(reference)).then([&](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmAccuracy&>(d);
    // Off at the start: the table as always.
    EXPECT_FALSE(dialog.chkOtherAsNone->isChecked());
    EXPECT_TRUE(dialog.chkOtherAsNone->isEnabled());
    EXPECT_EQ(dialog.chkOtherAsNone->text(),
              tavisk() ? "参照のコード１～６以外は「カテゴリーなし」を正解とする(&N)"
                       : "参照のｺｰﾄﾞ１～６以外は「ｶﾃｺﾞﾘｰなし」を正解とする(&N)");
    EXPECT_EQ(dialog.grdMatrix->rowCount(), 9);
    // The click adds a row at index 6, so the total moves from row 6 to row 7.
    dialog.chkOtherAsNone->click();
    // Their row after the six, right under no category; every pixel assessed.
    ASSERT_EQ(dialog.grdMatrix->rowCount(), 10);
    EXPECT_EQ(dialog.grdMatrix->verticalHeaderItem(6)->text(), "１～６以外");
    EXPECT_EQ(dialog.Cell(6, 6), QString::number(otherRight));
    EXPECT_EQ(dialog.Cell(6, 7), QString::number(other));
    // Nothing is left out any more, so the total is the whole scene, 512 x 400 = 204,800 pixels.
    EXPECT_EQ(dialog.Cell(7, 7), QString::number(kBandWidth * kBandHeight));
    EXPECT_EQ(dialog.Cell(6, 8), PercentText({otherRight, other}));
    EXPECT_TRUE(dialog.lblNotAssessed->text().contains(tavisk() ? "カテゴリーなしを正解として評価"
                                                                : "ｶﾃｺﾞﾘｰなしを正解として評価"));
    // Cloud without a category is right (black), cloud in a category wrong.
    const Bitmap& errors = dialog.imgErrors->picture();
    for (int y = 0; y < kBandHeight; y += 7)
      for (int x = 0; x < kBandWidth; x += 5) {
        const int r = ReferenceCode(x, y), m = CodeOf(FirstLevel(x, y), SecondLevel(x, y));
        // Pixels whose reference is a category look the same in both views and are checked in an
        // earlier test.
        if (r >= 1 && r <= 6) continue;
        // Agreement is shown in the colour of the map's code, which is black for 0. No pixel is
        // dimmed in this view.
        ASSERT_EQ(errors.pixel(x, y), m == 0 ? kBlack : kDisagreementColor) << x << ", " << y;
      }
    modal.save(Path("fair.csv"));
    dialog.btnSaveCsv->click();
    dialog.btnOk->click();
  });
  ASSERT_TRUE(Choose(form->AccuracyItem));
  const std::string csv = Contents(dir.file("fair.csv"));
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBFreference,", 0), 0u);
  // The extra row appears in the CSV as "other" with an empty name.
  EXPECT_NE(csv.find("\nother,,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\nother_codes,,,,,,,,,no_category,,\n"), std::string::npos) << csv;
  // The choice stays for the run.
  modal.open(QString::fromStdString(reference)).then([&](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmAccuracy&>(d);
    // A new dialog object: the choice comes from AccuracyOtherAsNone, which the command stored
    // when the first dialog closed.
    EXPECT_TRUE(dialog.chkOtherAsNone->isChecked());
    EXPECT_EQ(dialog.grdMatrix->rowCount(), 10);
    dialog.chkOtherAsNone->click();
    EXPECT_EQ(dialog.grdMatrix->rowCount(), 9);
    dialog.btnOk->click();
  });
  ASSERT_TRUE(Choose(form->AccuracyItem));
  // Switching the box off is stored in the same way, so the next dialog would start without the
  // extra row.
  EXPECT_FALSE(form->AccuracyOtherAsNone);
  EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
}

TEST_P(EvaluateMenu, SaveDialogsStartWhereTheStudentCanWrite) {
  // The bands' folder is one the student may not write (as the sample scene
  // under /usr/share): the first save starts in their documents folder.
  const QString bands = QString::fromStdString(dir.path().string());
  // Refuses the bands' folder alone. The lambda holds its own copy of the name because the check
  // is used by later commands; TearDown removes it.
  SetFolderCheckForTests([bands](const QString& folder) { return folder != bands; });
  PaintCategoryMap();
  modal.cancelSave();
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Qt may know no documents folder; the home folder is then expected.
  EXPECT_EQ(modal.saveDialogs.back().initialDir,
            documents.isEmpty() ? QDir::homePath() : documents);

  // After a save elsewhere, the table's CSV starts in that folder.
  std::filesystem::create_directory(dir.path() / "mine");
  modal.save(Path("mine/map.dat"));
  // The successful save leaves mine/map.dat in the map dialog's state, and the accuracy command
  // passes that name on when it prepares the CSV dialog.
  ASSERT_TRUE(Choose(form->SaveCategoryMapItem));
  const std::string reference = testing::WriteBand(dir.file("truth.dat"), ReferenceCode);
  modal.open(QString::fromStdString(reference)).then([&](QDialog& d) {
    auto& dialog = dynamic_cast<TfrmAccuracy&>(d);
    modal.cancelSave();
    dialog.btnSaveCsv->click();
    dialog.btnOk->click();
  });
  ASSERT_TRUE(Choose(form->AccuracyItem));
  // The folder of the last save comes before the folder of the bands and before the documents.
  EXPECT_EQ(modal.saveDialogs.back().initialDir, Path("mine"));
  EXPECT_TRUE(modal.errors.isEmpty()) << modal.errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, EvaluateMenu,
                         ::testing::Values(Program::Tavisk, Program::Pelundra),
                         [](const auto& info) {
                           // The text becomes the end of the test's name, so a failure tells which
                           // program it belongs to. googletest accepts only letters, digits and
                           // underscores here.
                           return info.param == Program::Tavisk ? "Tavisk" : "Pelundra";
                         });

}  // namespace
}  // namespace quelvo

namespace quelvo {
namespace {

using testing::ScriptedModal;

// Checks the order of the candidates on their own, without a window. The first folder that may be
// written wins, and home is taken without asking.
TEST(SaveStartFolder, TheLastSaveThenTheBandsThenTheDocumentsThenHome) {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Last saved file, folders that may be written, expected start. In the third case /work/gone is
  // not in the list, so the last save is passed over and /bands is taken.
  const struct {
    QString lastSave;
    QStringList writable;
    QString start;
  } cases[] = {
      {"/work/mine/map.dat", {"/work/mine", "/bands", documents}, "/work/mine"},
      {"", {"/work/mine", "/bands", documents}, "/bands"},
      {"/work/gone/map.dat", {"/bands"}, "/bands"},
      {"", {documents}, documents},
      {"", {}, QDir::homePath()},
  };
  for (const auto& c : cases) {
    // Replaces the look at the disk, so the folders of the table need not exist.
    const auto writable = [&](const QString& folder) { return c.writable.contains(folder); };
    EXPECT_EQ(SaveStartFolder(c.lastSave, "/bands", writable), c.start)
        << c.lastSave.toStdString() << " " << c.writable.join(' ').toStdString();
  }
  // The real check: a folder that exists and may be written.
  testing::TempDir dir;
  EXPECT_TRUE(FolderWritable(QString::fromStdString(dir.path().string())));
  EXPECT_FALSE(FolderWritable(QString::fromStdString(dir.file("missing"))));
  // An empty name is no folder and must not pass as the current one.
  EXPECT_FALSE(FolderWritable(QString()));
}

// A name far longer than a column of numbers, in both scripts.
const QString kLongNames[] = {
    QStringLiteral("北の入り江の深くて暗い水（水深１０ｍ以上）"),
    QStringLiteral("deep water of the northern bay, over 10 m"),
    QStringLiteral("ｱｽﾌｧﾙﾄとｺﾝｸﾘｰﾄの市街地と工業地帯"),
    QStringLiteral("水田"),
    QString(),
    QStringLiteral("雲"),
};

// The window, frame included, within the screen it opens on (the classroom
// screens are run as ctest cases: 1024 x 768, and 1920 x 1080 at 1.5 times,
// which leaves 1280 x 720); its minimum within both; resizable.
void ExpectFitsTheScreen(const QWidget& window) {
  const QRect screen = window.screen()->availableGeometry();
  // Tests position as well as size: a window small enough but partly off the screen fails too.
  EXPECT_TRUE(screen.contains(window.frameGeometry())) << window.objectName().toStdString();
  EXPECT_LE(window.width() + kFrameAllowanceWidth, screen.width());
  EXPECT_LE(window.height() + kFrameAllowanceHeight, screen.height());
  // The least size is held against 1024 x 720, the width of the narrower classroom screen and the
  // height of the lower one, whatever screen the test runs on.
  const QSize least = window.minimumSizeHint();
  EXPECT_LE(least.width() + kFrameAllowanceWidth, 1024);
  EXPECT_LE(least.height() + kFrameAllowanceHeight, 720);
  // A window of fixed size has equal minimum and maximum sizes.
  EXPECT_NE(window.minimumSize(), window.maximumSize());
}

TEST(AdditionDialogs, FitTheScreenAndShowLongNamesWhole) {
  ScriptedModal modal;
  FileDialogState csv;
  AccuracyView view;
  view.errorPicture = Bitmap(kBandWidth, kBandHeight);
  for (int k = 1; k <= kCategoryCount; ++k) {
    view.colors[k] = CategoryColors[k];
    // Categories count from 1 and the names from 0. The fifth name is empty, so CategoryName gives
    // the colour in words there, which the checks for index 4 below expect.
    view.headers[k] = CategoryName(k, kLongNames[k - 1]);
  }
  // Cloud and shadow in the reference, with what the map left of them.
  for (const auto& [code, pixels, none] :
       {std::tuple{0, 1200, 0}, {7, 4523, 4459}, {8, 3050, 2677}}) {
    view.notAssessed.pixels[code] = pixels;
    view.notAssessed.noCategory[code] = none;
  }
  TfrmAccuracy accuracy(modal, KanaWidth::Half, csv);
  accuracy.Show(view);
  accuracy.show();
  // Lets the pending show and layout events run; sizes measured before that could be out of date.
  QCoreApplication::processEvents();
  ExpectFitsTheScreen(accuracy);
  const QHeaderView* columns = accuracy.grdMatrix->horizontalHeader();
  const QHeaderView* rows = accuracy.grdMatrix->verticalHeader();
  EXPECT_EQ(columns->textElideMode(), Qt::ElideNone);
  for (int k = 1; k <= kCategoryCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(accuracy.grdMatrix->horizontalHeaderItem(k - 1)->text(),
              QString::number(k) + "\n" + view.headers[k]);
    // The column must be as wide as the name in the header's own font, with 12 pixels to spare.
    EXPECT_GE(columns->sectionSize(k - 1),
              columns->fontMetrics().horizontalAdvance(view.headers[k]) + 12);
    // In the rows the number stands on the same line as the name, so it is measured with it; in
    // the columns it has a line of its own.
    EXPECT_GE(
        rows->width(),
        rows->fontMetrics().horizontalAdvance(QString::number(k) + " " + view.headers[k]) + 12);
  }
  EXPECT_EQ(accuracy.grdMatrix->horizontalHeaderItem(4)->text(), "5\n赤色");
  EXPECT_EQ(accuracy.imgErrors->size(), QSize(512, 400));

  TfrmCategoryStatistics statistics(KanaWidth::Half);
  // 76 is too narrow a start for the long names; the check of column 1 below makes sure the table
  // widens it.
  statistics.SetColumns({"色", "名前", "画素数", "平均1", "平均2"}, {30, 76, 48, 92, 92});
  for (int k = 1; k <= kCategoryCount; ++k)
    statistics.AddRow(CategoryColors[k], {CategoryName(k, kLongNames[k - 1]), "144", "1", "2"});
  // The pairs of six categories, beside the diagram.
  statistics.SetPairColumns({"色", "色", "ｶﾃｺﾞﾘｰの組", "JM"}, {24, 24, 200, 44});
  // j starts after i, so each pair comes once and none joins a category with itself: 5 + 4 + 3 + 2
  // + 1 = 15 rows.
  for (int i = 1; i <= kCategoryCount; ++i)
    for (int j = i + 1; j <= kCategoryCount; ++j)
      statistics.AddPairRow(
          CategoryColors[i], CategoryColors[j],
          {CategoryName(i, kLongNames[i - 1]) + " と " + CategoryName(j, kLongNames[j - 1]),
           "1.23"});
  Bitmap diagram(512, 512);
  statistics.SetDiagram(diagram, "4   ", "5   ");
  statistics.show();
  QCoreApplication::processEvents();
  ExpectFitsTheScreen(statistics);
  const QTableWidget* table = statistics.grdCategories;
  for (int k = 1; k <= kCategoryCount; ++k) {
    SCOPED_TRACE(k);
    const QString name = CategoryName(k, kLongNames[k - 1]);
    EXPECT_EQ(statistics.Cell(k - 1, 1), name);
    // Measured in the table's font, since the name is in a cell here and not in a header.
    EXPECT_GE(table->columnWidth(1), table->fontMetrics().horizontalAdvance(name) + 12);
  }
  EXPECT_EQ(statistics.Cell(4, 1), "赤色");
  EXPECT_EQ(statistics.imgDiagram->size(), QSize(512, 512));
  EXPECT_EQ(statistics.PairRowCount(), 15);
  EXPECT_TRUE(statistics.grdPairs->isVisible());
  EXPECT_TRUE(accuracy.lblNoCategory->text().contains("ｺｰﾄﾞ7: 4523 画素、うちｶﾃｺﾞﾘｰなし 4459"))
      << accuracy.lblNoCategory->text().toStdString();
}

// The classroom screens (run as ctest cases: 1024 x 768, 1280 x 1024, and
// 1920 x 1080 at 1.5 times): the accuracy table and the error picture each
// whole, the picture 1:1 without scroll bars (side by side from 1280 x 1024 on,
// else on tabs the keyboard reaches), and every statistics column without
// horizontal scrolling from 1280 x 1024 on.
TEST(AdditionDialogs, TheTableAndThePictureShowWholeOnTheScreen) {
  ScriptedModal modal;
  FileDialogState csv;
  AccuracyView view;
  view.errorPicture = Bitmap(kBandWidth, kBandHeight);
  for (int k = 1; k <= kCategoryCount; ++k) {
    view.colors[k] = CategoryColors[k];
    // Without typed names the headers are the short colour words, so the scroll bar checks below
    // measure the ordinary layout.
    view.headers[k] = CategoryName(k, QString());
  }
  view.accuracy = AssessAccuracy(ConfusionMatrix{});
  for (const auto& [code, pixels, none] :
       {std::tuple{0, 1200, 0}, {7, 4523, 4459}, {8, 3050, 2677}}) {
    view.notAssessed.pixels[code] = pixels;
    view.notAssessed.noCategory[code] = none;
  }
  view.reference = QStringLiteral("sample_truth.dat");
  view.map = QStringLiteral("sample_band4.dat / sample_band5.dat");
  TfrmAccuracy accuracy(modal, KanaWidth::Half, csv);
  accuracy.Show(view);
  accuracy.show();
  QCoreApplication::processEvents();
  ExpectFitsTheScreen(accuracy);
  const QSize room = accuracy.screen()->availableGeometry().size();
  // The height asked is 1024 - 40 = 984, because the available area can be lower than the screen.
  // 1280 x 720 counts as a classroom screen but not as large.
  const bool large = room.width() >= 1280 && room.height() >= 1024 - 40;
  // The classroom's screens and larger (not the offscreen platform's own
  // 800 x 600, where only the fit above is asked).
  const bool classroom = room.width() >= 1024 && room.height() >= 720;
  // On a large screen tabs are wrong; on a smaller one both layouts are accepted, and the checks
  // below follow whichever was chosen.
  if (large) {
    EXPECT_FALSE(accuracy.Tabbed());
  }
  if (accuracy.Tabbed()) {
    // Both pages reachable by their access keys.
    EXPECT_EQ(accuracy.tabBody->tabText(0), "表(&T)");
    // The character after & is the access key of the page.
    EXPECT_EQ(accuracy.tabBody->tabText(1), "誤差画像(&E)");
    // A widget on a page that is not in front counts as not visible, so the table's page is
    // brought forward before the table is checked, and the picture's page later.
    accuracy.tabBody->setCurrentIndex(0);
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(accuracy.grdMatrix->isVisible());
  if (classroom) {
    EXPECT_FALSE(accuracy.grdMatrix->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(accuracy.grdMatrix->verticalScrollBar()->isVisible());
  }
  if (accuracy.Tabbed()) {
    accuracy.tabBody->setCurrentIndex(1);
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(accuracy.imgErrors->isVisible());
  if (classroom) {
    // The visible region is what remains after clipping by the surrounding scroll area. If its
    // bounds are the full 512 x 400, no edge of the picture is cut off.
    EXPECT_EQ(accuracy.imgErrors->visibleRegion().boundingRect(), QRect(0, 0, 512, 400));
    EXPECT_FALSE(accuracy.scrErrors->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(accuracy.scrErrors->verticalScrollBar()->isVisible());
  }

  // Pelundra's statistics: twelve columns.
  TfrmCategoryStatistics statistics(KanaWidth::Half);
  // The widths given add up to 928 pixels, which leaves room on a screen 1280 wide for the frame
  // and margins.
  statistics.SetColumns({"色", "名前", "画素数", "平均1", "平均2", "分散1", "分散2", "共分散",
                         "行列式", "相関係数", "判別", "判別に使用"},
                        {30, 76, 48, 92, 92, 92, 92, 92, 92, 62, 40, 120});
  // Eleven texts for twelve columns: the first column is filled by the colour.
  for (int k = 1; k <= kCategoryCount; ++k)
    statistics.AddRow(CategoryColors[k], {CategoryName(k, QString()), "144", "120.5", "80.25",
                                          "12.5", "8.25", "3.5", "91.0", "0.3", "可", "○"});
  statistics.SetDiagram(Bitmap(512, 512), "4   ", "5   ");
  statistics.show();
  QCoreApplication::processEvents();
  ExpectFitsTheScreen(statistics);
  // On smaller screens the table may scroll sideways; there only the fit of the window is
  // required.
  if (large) {
    EXPECT_FALSE(statistics.grdCategories->horizontalScrollBar()->isVisible());
  }
}

}  // namespace
}  // namespace quelvo
