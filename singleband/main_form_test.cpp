/*
 * Drives the main window from its menu and checks what a user would see: pixels of the picture and
 * legend, the limit labels, the check mark and the messages shown. The fixture writes a synthetic
 * band whose levels follow from the pixel position, so expected greys and colours can be worked
 * out by hand. Dialog answers are queued on the scripted modal before a command is chosen, and the
 * command takes them while it runs. Opened files, range, picture, labels and mark all live in the
 * one form, so the steps of a test build on each other. The last test builds its own form because
 * it watches the form being destroyed.
 */
#include "singleband/main_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "scene/about_dialog.h"
#include "scene/command.h"
#include "scene/info_dialog.h"
#include "scene/picture_widget.h"
#include "scene/set_range_dialog.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "singleband/band_paint.h"

namespace quelvo {
namespace {

using testing::Choose;
using testing::ScriptedModal;
using testing::TempDir;

// The end colours of the filter views: yellow for the strongest positive response, cyan for the
// strongest negative one. Their channels reach 254, not 255.
constexpr Color kCyan = RGB(0, 254, 254), kYellow = RGB(254, 254, 0);

// Level x mod 256 in every line but lines 190..210, which hold a bright dot at
// (300, 200) on level 0 for the filters.
int Level(int x, int y) {
  if (y >= 190 && y <= 210) return x == 300 && y == 200 ? 255 : 0;
  // Columns 0..255 are their own level, which lets tests pass a level as x on any line outside the
  // dark strip. Columns 256..511 repeat the ramp.
  return x % 256;
}

// Members are built in declaration order and destroyed in reverse: the form holds a reference to
// the modal, so it must stay declared after it, and the directory with the band file goes last.
class UlvinWindowTest : public ::testing::Test {
 protected:
  UlvinWindowTest() {
    path_ = testing::WriteBand(dir_.file("band.dat"), Level);
    // Without this the isVisible checks on the controls would fail whatever the commands did,
    // since Qt reports a child as visible only when its window is shown.
    form_.show();
  }

  // Also used with files that cannot be read: a true result from Choose means that the item could
  // be chosen, not that the command succeeded. The ASSERT leaves only this helper when it fails;
  // the calling test carries on.
  void Open(const std::string& path) {
    modal_.open(QString::fromStdString(path));
    ASSERT_TRUE(Choose(form_.OpenItem));
  }
  void OpenBand() { Open(path_); }
  // A view command whose range dialog is answered with lower and upper.
  void View(QAction* item, const char* lower, const char* upper) {
    // The answer has to be queued before the item is chosen, because the range dialog is run and
    // closed inside the command.
    modal_.range(QString::fromLatin1(lower), QString::fromLatin1(upper));
    ASSERT_TRUE(Choose(item));
  }

  Color Pixel(int x, int y) const { return form_.imgGrayImage->picture().pixel(x, y); }
  // Column 16 is the middle of the 33 pixel wide legend, and row 0 is its top, the upper end of
  // the range.
  Color LegendRow(int row) const { return form_.imgLegend->picture().pixel(16, row); }
  // Lower limit first, then upper, the reverse of their order on screen, where the upper label
  // stands at the top of the legend.
  std::pair<QString, QString> Labels() const {
    return {form_.lblLower->text(), form_.lblUpper->text()};
  }
  std::vector<QAction*> Checked() const {
    // The magnifier's item is in this menu too and has a check mark of its own, so comparing the
    // result with a single view item also requires the magnifier to be closed.
    std::vector<QAction*> checked;
    for (QAction* a : form_.ViewMenu->actions())
      if (a->isChecked()) checked.push_back(a);
    return checked;
  }
  void ExpectRightEdges() const {
    // The texts vary in length, from "0" to "-128", so a label's left edge moves while its right
    // edge has to stay. The two edges differ by one pixel.
    EXPECT_EQ(form_.lblLower->x() + form_.lblLower->width(), 601);
    EXPECT_EQ(form_.lblUpper->x() + form_.lblUpper->width(), 600);
  }

  TempDir dir_;
  std::string path_;
  ScriptedModal modal_;
  TMainForm form_{modal_};
};

TEST_F(UlvinWindowTest, StartsWithItsControlsAndMenus) {
  EXPECT_EQ(form_.windowTitle(), QStringLiteral("Quelvo - Ulvin"));
  EXPECT_EQ(form_.clientArea()->size(), QSize(609, 416));
  EXPECT_EQ(form_.imgGrayImage->geometry(), QRect(8, 8, 512, 400));
  EXPECT_EQ(form_.imgLegend->geometry(), QRect(536, 72, 33, 256));
  EXPECT_EQ(form_.imgSavePic->geometry(), QRect(528, 360, 73, 49));
  EXPECT_TRUE(form_.imgGrayImage->isVisible());
  EXPECT_TRUE(form_.imgGrayImage->picture().empty());
  EXPECT_FALSE(form_.imgLegend->isVisible());
  EXPECT_FALSE(form_.lblLower->isVisible());
  EXPECT_FALSE(form_.lblUpper->isVisible());
  EXPECT_FALSE(form_.imgSavePic->isVisible());
  EXPECT_FALSE(form_.imgSavePic->isEnabled());
  // The labels hold these texts while still hidden, before any band gives them a meaning.
  EXPECT_EQ(Labels(), std::make_pair(QStringLiteral("0"), QStringLiteral("255")));
  ExpectRightEdges();
  EXPECT_EQ(form_.lblUpper->y(), 72);
  EXPECT_EQ(form_.lblLower->y(), 312);
  // Stacking follows the control table.
  const QObjectList& children = form_.clientArea()->children();
  // Among sibling widgets Qt paints the children list from front to back, so a later index means
  // nearer the viewer.
  const auto at = [&](QObject* o) { return children.indexOf(o); };
  EXPECT_LT(at(form_.imgGrayImage), at(form_.imgLegend));
  EXPECT_LT(at(form_.imgLegend), at(form_.lblUpper));
  EXPECT_LT(at(form_.lblUpper), at(form_.lblLower));
  EXPECT_LT(at(form_.lblLower), at(form_.imgSavePic));

  struct Item {
    QAction* item;
    const char* name;
    QString caption;
  };
  const Item items[] = {
      {form_.FileMenu->menuAction(), "", QStringLiteral("ﾌｧｲﾙ(&F)")},
      {form_.OpenItem, "OpenItem", QStringLiteral("開く(&O)...")},
      {form_.SavePictureItem, "SavePictureItem", QStringLiteral("ﾋﾟｸﾁｬｰ保存(&P)...")},
      {form_.ExitItem, "ExitItem", QStringLiteral("終了(&X)")},
      {form_.ViewMenu->menuAction(), "", QStringLiteral("表示(&V)")},
      {form_.GrayScaleItem, "GrayScaleItem", QStringLiteral("ｸﾞﾚｲｽｹｰﾙ(&G)")},
      {form_.PseudoColorItem, "PseudoColorItem", QStringLiteral("ｼｭｰﾄﾞｶﾗｰ(ｸﾗｼｯｸ)(&P)")},
      {form_.PseudoNewItem, "PseudoNewItem", QStringLiteral("ｼｭｰﾄﾞｶﾗｰ(ﾆｭｰｴｲｼﾞ1)(&N)")},
      {form_.PseudoNew2Item, "PseudoNew2Item", QStringLiteral("ｼｭｰﾄﾞｶﾗｰ(ﾆｭｰｴｲｼﾞ2)")},
      {form_.LaplacianItem, "LaplacianItem", QStringLiteral("Lablacian Filter")},
      {form_.SharpenItem, "SharpenItem", QStringLiteral("Laplacian Filter による鮮鋭化")},
      {form_.SobelItem, "SobelItem", QStringLiteral("Sobel Filter")},
      {form_.RunningMeanItem, "RunningMeanItem", QStringLiteral("移動平均による平滑化")},
      {form_.Help1->menuAction(), "", QStringLiteral("ﾍﾙﾌﾟ(&H)")},
      {form_.About1, "About1", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)...")},
      {form_.InfoItem, "InfoItem", QStringLiteral("ｼｰﾝ情報(&S)...")},
  };
  for (const Item& i : items) {
    EXPECT_EQ(i.item->text(), i.caption);
    // The three menus are listed with an empty name, which skips the object name check for them.
    if (*i.name) {
      EXPECT_EQ(i.item->objectName(), QString::fromLatin1(i.name));
    }
  }
  EXPECT_EQ(form_.menuBar()->actions(),
            (QList<QAction*>{form_.FileMenu->menuAction(), form_.ViewMenu->menuAction(),
                             form_.Help1->menuAction()}));
  EXPECT_EQ(form_.FileMenu->actions(),
            (QList<QAction*>{form_.OpenItem, form_.SavePictureItem, form_.IndexBandItem, form_.N1,
                             form_.ExitItem}));
  EXPECT_EQ(form_.ViewMenu->actions(),
            (QList<QAction*>{form_.GrayScaleItem, form_.PseudoColorItem, form_.PseudoNewItem,
                             form_.PseudoNew2Item, form_.N2, form_.LaplacianItem, form_.SharpenItem,
                             form_.SobelItem, form_.N3, form_.RunningMeanItem, form_.N4,
                             form_.MagnifierItem}));
  EXPECT_TRUE(form_.N1->isSeparator() && form_.N2->isSeparator() && form_.N3->isSeparator());
  EXPECT_EQ(form_.OpenItem->statusTip(), QStringLiteral("ﾌｧｲﾙを開く"));
  EXPECT_EQ(form_.ExitItem->statusTip(), QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの終了"));
  EXPECT_EQ(form_.ExitItem->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));

  EXPECT_TRUE(form_.OpenItem->isEnabled());
  // Saving and the views need a picture, so they stay disabled until an Open succeeds; the two
  // help items work from the start.
  EXPECT_FALSE(form_.SavePictureItem->isEnabled());
  EXPECT_FALSE(form_.ViewMenu->isEnabled());
  EXPECT_TRUE(form_.About1->isEnabled());
  EXPECT_TRUE(form_.InfoItem->isEnabled());
  EXPECT_TRUE(Checked().empty());
  EXPECT_FALSE(Choose(form_.GrayScaleItem));  // the view menu is disabled

  // The accessor makes the dialog on its first call, so this also checks that making it does not
  // show it.
  EXPECT_FALSE(form_.frmSetRange().isVisible());
  EXPECT_EQ(form_.data().Range, (DisplayRange{0, 0}));
}

TEST_F(UlvinWindowTest, OpenShowsTheBandRaw) {
  OpenBand();
  EXPECT_TRUE(modal_.errors.isEmpty());
  EXPECT_TRUE(modal_.dialogs.isEmpty());  // the range dialog is not shown
  for (int y = 0; y < 400; y += 7)
    for (int x = 0; x < 512; ++x) ASSERT_EQ(Pixel(x, y), Grey(Level(x, y))) << x << "," << y;
  // After Open the legend is raw as well: level 0 at the bottom row 255, level 255 at row 0. A
  // stretched legend over 0..255 tops out at 254 instead.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(LegendRow(255 - i), Grey(i));
  EXPECT_TRUE(form_.imgLegend->isVisible());
  EXPECT_TRUE(form_.lblLower->isVisible());
  EXPECT_TRUE(form_.lblUpper->isVisible());
  EXPECT_EQ(Labels(), std::make_pair(QStringLiteral("0"), QStringLiteral("255")));
  ExpectRightEdges();
  EXPECT_EQ(Checked(), std::vector<QAction*>{form_.GrayScaleItem});
  EXPECT_TRUE(form_.SavePictureItem->isEnabled());
  EXPECT_TRUE(form_.ViewMenu->isEnabled());
  EXPECT_EQ(form_.data().Range, (DisplayRange{0, 255}));
  EXPECT_EQ(form_.data().Header.Band, "1   ");
  EXPECT_EQ(form_.frmSetRange().edtLower->text(), QStringLiteral("0"));
  EXPECT_EQ(form_.frmSetRange().edtUpper->text(), QStringLiteral("255"));
  // The plot of the band went into the kept dialog: level 1 has a bar of
  // trunc(758 / 11509 * 200) = 13, visible over rows 188..199.
  const Bitmap& plot = form_.frmSetRange().imgHistogram->picture();
  // The 758 pixels of level 1 are columns 1 and 257 on the 379 lines outside the strip. The 11509
  // are level 0, the tallest bar: another 758 from the ramp plus the strip's 21 * 512 - 1.
  EXPECT_EQ(plot.pixel(1, 199), RGB(255, 0, 0));
  EXPECT_EQ(plot.pixel(1, 188), RGB(255, 0, 0));
  EXPECT_EQ(plot.pixel(1, 187), kWhite);
  EXPECT_FALSE(BusyCursorShown());
}

TEST_F(UlvinWindowTest, GreyScaleStretchesThroughTheRange) {
  OpenBand();
  struct Case {
    const char* lower;
    const char* upper;
    std::vector<std::pair<int, int>> levels;  // level, grey shown
    std::vector<std::pair<int, int>> rows;    // legend row, grey shown
  };
  // The greys agree with (level - lower) / (upper - lower) * 256, cut to a whole number and held
  // to 0..255. For 50..100, level 51 gives 5.12, so 5, and level 100 gives 256, so 255. With
  // 255..0 both differences are negative and the scale runs backwards: level 1 gives 254. For
  // -10..300 no level reaches either end: 0 gives 8 and 255 gives 218, and the legend's rows
  // beyond the real levels repeat these two greys.
  const Case cases[] = {
      {"50",
       "100",
       {{0, 0}, {50, 0}, {51, 5}, {75, 128}, {99, 250}, {100, 255}, {255, 255}},
       {{255, 0}, {0, 250}}},  // the top row stands for level 99
      {"255", "0", {{0, 255}, {1, 254}, {128, 127}, {255, 0}}, {{255, 0}}},
      {"-10", "300", {{0, 8}, {2, 9}, {255, 218}}, {{255, 8}, {246, 8}, {245, 9}, {0, 218}}},
      {"0", "100", {{0, 0}, {99, 253}, {100, 255}}, {{0, 253}, {255, 0}}},
      {"0", "255", {{0, 0}, {128, 128}, {255, 255}}, {{0, 254}, {254, 0}, {253, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lower) + ".." + c.upper);
    View(form_.GrayScaleItem, c.lower, c.upper);
    EXPECT_TRUE(modal_.errors.isEmpty());
    for (auto [level, grey] : c.levels) EXPECT_EQ(Pixel(level, 10), Grey(grey)) << level;
    for (auto [row, grey] : c.rows) EXPECT_EQ(LegendRow(row), Grey(grey)) << "row " << row;
    EXPECT_EQ(Labels(), std::make_pair(QString::fromLatin1(c.lower), QString::fromLatin1(c.upper)));
    ExpectRightEdges();
    EXPECT_EQ(Checked(), std::vector<QAction*>{form_.GrayScaleItem});
  }
  // One range dialog for each case; Open added none.
  EXPECT_EQ(modal_.dialogs.size(), 5);
  EXPECT_FALSE(form_.frmSetRange().isVisible());
  EXPECT_FALSE(BusyCursorShown());

  // The dialog comes first; the hourglass only once it has closed.
  for (QAction* item : {form_.PseudoColorItem, form_.SharpenItem}) {
    // The callback runs while the dialog is up, so it sees the cursor at that moment. Closing
    // without OK keeps 0..255 from the last case, a range the views can still divide by.
    modal_.then([](QDialog& dialog) {
      EXPECT_FALSE(BusyCursorShown());
      dialog.close();
    });
    ASSERT_TRUE(Choose(item));
  }
  // Shows that both callbacks were used up; otherwise the cursor checks inside them might never
  // have run.
  EXPECT_TRUE(modal_.allAnswered());
}

TEST_F(UlvinWindowTest, EqualLimitsLeaveTheWindowAsItWas) {
  OpenBand();
  // A view other than the grey one that Open leaves, so a mark or picture wrongly changed by a
  // failing command can be told apart.
  View(form_.PseudoColorItem, "0", "255");
  const Bitmap picture = form_.imgGrayImage->picture();
  const Bitmap legend = form_.imgLegend->picture();
  // The six views that ask for a range. The Laplacian and Sobel views are left out because they
  // use fixed limits and show no dialog.
  for (QAction* item : {form_.GrayScaleItem, form_.PseudoColorItem, form_.PseudoNewItem,
                        form_.PseudoNew2Item, form_.SharpenItem, form_.RunningMeanItem}) {
    SCOPED_TRACE(item->objectName().toStdString());
    for (const auto& [limit, message] :
         {std::pair{"0", QStringLiteral("不正な浮動小数点数演算命令")},
          std::pair{"7", QStringLiteral("0 による浮動小数点数除算")}}) {
      // Messages pile up in the list, so it is emptied to compare just the one from the next
      // command.
      modal_.errors.clear();
      // The two messages differ by the numerator: for level 0, limits of 0 give 0 / 0, an invalid
      // operation, while limits of 7 give -7 / 0, a division by zero.
      View(item, limit, limit);
      EXPECT_EQ(modal_.errors, QStringList{message});
      EXPECT_EQ(form_.imgGrayImage->picture(), picture);
      EXPECT_EQ(form_.imgLegend->picture(), legend);
      EXPECT_EQ(Labels(), std::make_pair(QStringLiteral("0"), QStringLiteral("255")));
      EXPECT_EQ(Checked(), std::vector<QAction*>{form_.PseudoColorItem});
      // The range is the one thing that does change: the typed limits are stored before the
      // stretch fails, so data and labels disagree until a later view or Open succeeds.
      EXPECT_EQ(form_.data().Range, (DisplayRange{std::atoi(limit), std::atoi(limit)}));
    }
  }
}

TEST_F(UlvinWindowTest, CancelledOpenChangesNothing) {
  modal_.cancelOpen();
  ASSERT_TRUE(Choose(form_.OpenItem));
  EXPECT_TRUE(form_.imgGrayImage->picture().empty());
  EXPECT_FALSE(form_.ViewMenu->isEnabled());
  EXPECT_EQ(form_.data().Range, (DisplayRange{0, 0}));

  OpenBand();
  // Limits, view and mark that differ from what Open sets, so a cancelled Open that reset anything
  // would show up. A failed read, unlike a cancel, does put the range back to 0..255.
  View(form_.PseudoNewItem, "50", "100");
  const Bitmap picture = form_.imgGrayImage->picture();
  modal_.cancelOpen();
  ASSERT_TRUE(Choose(form_.OpenItem));
  EXPECT_EQ(form_.data().Range, (DisplayRange{50, 100}));
  EXPECT_EQ(form_.imgGrayImage->picture(), picture);
  EXPECT_EQ(Labels(), std::make_pair(QStringLiteral("50"), QStringLiteral("100")));
  EXPECT_EQ(Checked(), std::vector<QAction*>{form_.PseudoNewItem});
  EXPECT_EQ(form_.frmSetRange().edtLower->text(), QStringLiteral("50"));
  EXPECT_TRUE(modal_.allAnswered());
}

TEST_F(UlvinWindowTest, SecondOpenResetsRangeFieldsAndMark) {
  OpenBand();
  View(form_.SharpenItem, "-20", "90");
  // This changes the labels and the mark but not the range, so before the second Open the range is
  // -20..90 while the labels read -128 and 127. Open has to reset each of them.
  ASSERT_TRUE(Choose(form_.LaplacianItem));
  const std::string second = testing::WriteUniformBand(dir_.file("second.dat"), 40, "4   ");
  Open(second);
  EXPECT_EQ(form_.data().Range, (DisplayRange{0, 255}));
  EXPECT_EQ(form_.frmSetRange().edtLower->text(), QStringLiteral("0"));
  EXPECT_EQ(form_.frmSetRange().edtUpper->text(), QStringLiteral("255"));
  // The whole band is level 40, so two opposite corners are enough to show that the old picture
  // and its black frame are gone.
  EXPECT_EQ(Pixel(0, 0), Grey(40));
  EXPECT_EQ(Pixel(511, 399), Grey(40));
  EXPECT_EQ(LegendRow(0), Grey(255));
  EXPECT_EQ(Labels(), std::make_pair(QStringLiteral("0"), QStringLiteral("255")));
  ExpectRightEdges();
  EXPECT_EQ(Checked(), std::vector<QAction*>{form_.GrayScaleItem});
  EXPECT_EQ(form_.data().Header.Band, "4   ");
}

TEST_F(UlvinWindowTest, BadRangeTextsAreReportedAndTheViewGoesOn) {
  OpenBand();
  // The lower text fails: neither limit changes.
  View(form_.GrayScaleItem, "12 ", "100");
  // A trailing blank is refused, while the leading blanks of "  50" further down are accepted. The
  // valid "100" is not taken either, since the lower text is read first and its failure ends the
  // reading.
  EXPECT_EQ(modal_.errors, QStringList{QStringLiteral("'12 ' は整数ではありません")});
  EXPECT_EQ(form_.data().Range, (DisplayRange{0, 255}));
  EXPECT_EQ(Pixel(128, 10), Grey(128));
  EXPECT_EQ(Checked(), std::vector<QAction*>{form_.GrayScaleItem});
  // Only the upper one fails: lower has taken its value.
  modal_.errors.clear();
  View(form_.PseudoColorItem, "  50", "1.5");
  EXPECT_EQ(modal_.errors, QStringList{QStringLiteral("'1.5' は整数ではありません")});
  EXPECT_EQ(form_.data().Range, (DisplayRange{50, 255}));
  // The labels come from the range in force, 50 and 255, not from the rejected text in the field.
  EXPECT_EQ(Labels(), std::make_pair(QStringLiteral("50"), QStringLiteral("255")));
  // Level 49 is below the lower limit and still gets the first colour. Level 255 sits exactly on
  // the upper limit, one step past the last of the six classes.
  EXPECT_EQ(Pixel(49, 10), RGB(0, 0, 255));     // class 0
  EXPECT_EQ(Pixel(255, 10), RGB(255, 0, 255));  // class 6 clipped to 5
  // The title-bar close leaves the range and the command goes on.
  modal_.closeBox();
  ASSERT_TRUE(Choose(form_.PseudoNew2Item));
  EXPECT_EQ(form_.data().Range, (DisplayRange{50, 255}));
  EXPECT_EQ(Checked(), std::vector<QAction*>{form_.PseudoNew2Item});
  // The fields keep what was typed last.
  EXPECT_EQ(form_.frmSetRange().edtUpper->text(), QStringLiteral("1.5"));
}

TEST_F(UlvinWindowTest, ReadFailuresLeaveTheWindow) {
  OpenBand();
  // Gives labels, mark and picture that Open would replace, so the checks in the loop can tell an
  // untouched window from a reopened one.
  ASSERT_TRUE(Choose(form_.SobelItem));
  const Bitmap picture = form_.imgGrayImage->picture();
  struct Case {
    std::string path;
    QString message;
  };
  // 600 bytes end long before a band of 512 by 400 pixels does, so this file opens but the read
  // runs out of data, unlike the missing one.
  const std::string shortFile = testing::WriteBytes(dir_.file("short.dat"), std::string(600, 'A'));
  const Case cases[] = {
      {dir_.file("missing.dat"), QStringLiteral("ﾌｧｲﾙが見つかりません")},
      {shortFile, QStringLiteral("ﾌｧｲﾙの末尾以降を読み込みました")},
  };
  // Both cases run on the same form, so the second also shows that a failed Open does not disturb
  // the next one.
  for (const Case& c : cases) {
    modal_.errors.clear();
    Open(c.path);
    EXPECT_EQ(modal_.errors, QStringList{c.message});
    EXPECT_EQ(form_.imgGrayImage->picture(), picture);
    EXPECT_EQ(Labels(), std::make_pair(QStringLiteral("-128"), QStringLiteral("127")));
    EXPECT_EQ(Checked(), std::vector<QAction*>{form_.SobelItem});
    EXPECT_EQ(form_.data().Range, (DisplayRange{0, 255}));  // reset before the read
    EXPECT_EQ(form_.data().Header.Band, "1   ");            // fields of the last full read
  }
}

// A file whose name is not valid UTF-8 (Shift-JIS from an old disk) is listed
// by the open dialog under a name Qt cannot turn back into its bytes: the
// error says that the name cannot be opened and asks for a new one, not that
// the file is missing.
TEST_F(UlvinWindowTest, ANameQtCannotRepresentIsReportedAsSuch) {
  const std::string bytes = dir_.file("\x83\x6f\x83\x93\x83\x68.dat");  // Shift-JIS
  testing::WriteBand(bytes, Level);
  // Stands in for the open dialog, which hands over the name as Qt decoded it, not the bytes on
  // the disk.
  const QString listed = QFile::decodeName(QByteArray::fromStdString(bytes));
  // A precondition of the test: if Qt could represent the name, the file would simply open and the
  // message would never be due.
  ASSERT_TRUE(listed.contains(QChar::ReplacementCharacter));
  modal_.open(listed);
  ASSERT_TRUE(Choose(form_.OpenItem));
  EXPECT_EQ(modal_.errors, QStringList{"このﾌｧｲﾙ名は開けません。名前を変更してください"});
  EXPECT_FALSE(form_.ViewMenu->isEnabled());
}

TEST_F(UlvinWindowTest, FiltersAndTheirLabels) {
  OpenBand();
  const auto dialogs = modal_.dialogs.size();
  ASSERT_TRUE(Choose(form_.LaplacianItem));
  EXPECT_EQ(modal_.dialogs.size(), dialogs);  // no range dialog
  EXPECT_EQ(Labels(), std::make_pair(QStringLiteral("-128"), QStringLiteral("127")));
  ExpectRightEdges();
  // A single dot on level 0 gives back the filter's weights one by one: positive at the centre,
  // negative for the pixel directly above the one looked at, 0 on the diagonal.
  EXPECT_EQ(Pixel(300, 200), kYellow);
  EXPECT_EQ(Pixel(300, 201), kCyan);
  EXPECT_EQ(Pixel(301, 201), kBlack);
  EXPECT_EQ(Pixel(0, 10), kBlack);  // the frame
  EXPECT_EQ(LegendRow(0), kYellow);
  EXPECT_EQ(LegendRow(255), kCyan);
  EXPECT_EQ(Checked(), std::vector<QAction*>{form_.LaplacianItem});

  ASSERT_TRUE(Choose(form_.SobelItem));
  EXPECT_EQ(Checked(), std::vector<QAction*>{form_.SobelItem});
  // The dot has level 255, so a weight of 2 or -2 gives 510 or -510, far outside the labelled
  // -128..127, and the pixel takes the colour at that end of the legend.
  EXPECT_EQ(Pixel(299, 199), kCyan);    // the dot at the lower right: weight -2
  EXPECT_EQ(Pixel(301, 201), kYellow);  // the dot at the upper left: weight 2
  EXPECT_EQ(Pixel(301, 199), kBlack);   // weight 0

  View(form_.RunningMeanItem, "0", "255");
  EXPECT_EQ(Labels(), std::make_pair(QStringLiteral("0"), QStringLiteral("255")));
  // The dot is shared among nine pixels: 255 / 9 is 28 in whole numbers, and stretching over
  // 0..255 leaves 28 as it is.
  EXPECT_EQ(Pixel(300, 200), Grey(255 / 9));
  EXPECT_EQ(Pixel(511, 200), kBlack);
  EXPECT_EQ(LegendRow(0), Grey(254));

  View(form_.SharpenItem, "0", "255");
  // Sharpening raises the dot above 255, where it is held, so it stays white instead of wrapping
  // round to a dark grey.
  EXPECT_EQ(Pixel(300, 200), Grey(255));
  EXPECT_EQ(Checked(), std::vector<QAction*>{form_.SharpenItem});

  // Run again so that labels and black frame of a filter view are present for the grey view to
  // replace.
  ASSERT_TRUE(Choose(form_.LaplacianItem));
  View(form_.GrayScaleItem, "-10", "300");
  EXPECT_EQ(Labels(), std::make_pair(QStringLiteral("-10"), QStringLiteral("300")));
  ExpectRightEdges();
  // The level here is 0, which this range shows as 10 / 310 * 256 = 8, so a leftover frame, grey
  // 0, would be noticed.
  EXPECT_EQ(Pixel(0, 200), Grey(8));  // no frame any more
  EXPECT_TRUE(modal_.errors.isEmpty());
}

TEST_F(UlvinWindowTest, ExportSavesTheClientAreaAsShown) {
  OpenBand();
  ASSERT_TRUE(Choose(form_.LaplacianItem));
  // The name is given without an extension; the saved file is expected to have .bmp added.
  modal_.save(QString::fromStdString(dir_.file("view")));
  ASSERT_TRUE(Choose(form_.SavePictureItem));
  EXPECT_TRUE(modal_.errors.isEmpty());
  const QImage saved(QString::fromStdString(dir_.file("view.bmp")));
  ASSERT_EQ(saved.size(), QSize(609, 416));
  // Offsets are the controls' positions in the client area: the picture starts at (8, 8), the
  // legend at (536, 72).
  EXPECT_EQ(saved.pixel(8 + 300, 8 + 200), qRgb(254, 254, 0));  // the dot, yellow
  EXPECT_EQ(saved.pixel(8, 8), qRgb(0, 0, 0));                  // the frame
  EXPECT_EQ(saved.pixel(536 + 16, 72), qRgb(254, 254, 0));      // the legend's top row
  EXPECT_EQ(saved.pixel(536 + 16, 72 + 255), qRgb(0, 254, 254));
}

TEST_F(UlvinWindowTest, HelpDialogsShowWithoutABand) {
  // Each answer is queued just before its command, since both dialogs are modal and would
  // otherwise have nothing to close them.
  modal_.ok();
  ASSERT_TRUE(Choose(form_.InfoItem));
  modal_.ok();
  ASSERT_TRUE(Choose(form_.About1));
  EXPECT_EQ(modal_.dialogs.size(), 2);
  EXPECT_TRUE(modal_.errors.isEmpty());
}

// The kept range dialog goes before the program's data, also while the
// window is being destroyed.
TEST(UlvinWindow, TheDataOutlivesTheRangeDialogThatRefersToIt) {
  ScriptedModal modal;
  TempDir dir;
  // Held by a plain pointer so that the test chooses the moment of destruction; the modal and the
  // directory are declared earlier and outlive it.
  auto* form = new TMainForm(modal);
  modal.open(QString::fromStdString(testing::WriteBand(dir.file("band.dat"), Level)));
  ASSERT_TRUE(Choose(form->OpenItem));
  // A value the range does not have after Open, so the last check fails if the signal never
  // arrives.
  DisplayRange whenTheDialogWent{-1, -1};
  // The signal is sent while the form's members are being destroyed, and the lambda reads the data
  // through the form at that moment. This works because data_ is declared before the dialog's
  // pointer in TMainForm, and members go in reverse order. Moving data_ below the dialogs would
  // make this a read of freed memory.
  QObject::connect(&form->frmSetRange(), &QObject::destroyed,
                   [&] { whenTheDialogWent = form->data().Range; });
  delete form;
  EXPECT_EQ(whenTheDialogWent, (DisplayRange{0, 255}));
}

}  // namespace
}  // namespace quelvo
