// Flow tests of the shared two-band window, for both programs: menu items are
// chosen and the mouse is dragged as a student would, through the scripted
// modal seam.
#include "twoband/main_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <numeric>

#include "scene/command.h"
#include "scene/picture_widget.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "twoband/color_swatch.h"
#include "twoband/composite.h"
#include "twoband/testing/state_table.h"
#include "twoband/testing/test_form.h"

namespace quelvo {
namespace {

using namespace std::string_literals;
using testing::Choose;
using testing::Click;
using testing::Drag;
using testing::ScriptedModal;
using testing::Snapshot;
using testing::StateOrder;
using testing::TestForm;
using testing::WindowState;

// Levels are a plain function of the 0-based pixel position, so a test can work out the expected
// value of any cell. For example, x = 300, y = 200 gives 700 % 256 = 188. A row of 512 pixels
// passes through the 256 levels exactly twice.
int FirstLevel(int x, int y) {
  return (x + 2 * y) % 256;
}
// The integer division keeps four neighbouring lines alike, while the factor 3 makes this band
// differ from the first, so swapped bands or swapped axes show up as wrong values. At x = 7, y = 9
// it gives 21 + 2 = 23, where FirstLevel gives 25.
int SecondLevel(int x, int y) {
  return (x * 3 + y / 4) % 256;
}

// Gives each test its own two band files, scripted answers and shown window, once for every
// program named at the end. A test queues the answers a command will ask for, chooses the menu
// item, then looks at the form's data, pictures and controls. What varies between the programs is
// picked through tavisk() or FullOrHalf.
class TwoBandWindow : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    first = testing::WriteBand(dir.file("first.dat"), FirstLevel, "B4  ");
    // The s suffix matters: it makes a std::string of four characters that keeps the trailing NUL.
    // A plain literal converted to std::string would stop at it and the band name would be three
    // characters long.
    second = testing::WriteBand(dir.file("second.dat"), SecondLevel, "B3 \0"s);
    form = std::make_unique<TestForm>(GetParam(), modal);
    // isVisible() is true only when the parents are shown too, so without this call every
    // visibility check would read false.
    form->show();
  }
  void TearDown() override {
    // A leftover answer means that the command asked for less than the test had scripted, so it
    // counts as a failure even if the other checks passed.
    EXPECT_TRUE(modal.allAnswered());
    // The busy cursor is not held by the form, so a test that ends with it on would pass it to the
    // next test.
    SetBusyCursor(false);
  }
  bool tavisk() const { return GetParam() == Program::Tavisk; }
  // Tavisk words its messages in full-width katakana and Pelundra in half-width, so the expected
  // text depends on the program under test.
  QString FullOrHalf(const char* full, const char* half) const {
    return QString::fromUtf8(tavisk() ? full : half);
  }
  // A complete Open of both bands with the given ranges.
  void Open(const QString& lower2 = "0", const QString& upper2 = "255") {
    // The answers must be queued in the order the command asks for them: file, range, file, range.
    modal.open(QString::fromStdString(first)).range("0", "255");
    modal.open(QString::fromStdString(second)).range(lower2, upper2);
    // An ASSERT in a helper leaves only the helper. The calling test goes on, so its later checks
    // may fail as well when the command could not be chosen.
    ASSERT_TRUE(Choose(form->OpenItem));
  }
  // Adds up the counts of the latest diagram, which is the number of pixels it covers: 512 * 400 =
  // 204800 for a whole scene.
  int Sum() const {
    const auto& c = form->data().ScatterHistogram.counts;
    return std::accumulate(c.begin(), c.end(), 0);
  }

  testing::TempDir dir;
  std::string first, second;
  ScriptedModal modal;
  // Declared last so that it is destroyed first, while the modal it was built with in SetUp still
  // exists.
  std::unique_ptr<TestForm> form;
};

TEST_P(TwoBandWindow, StartsWithItsControlsAndMenus) {
  TestForm& f = *form;
  EXPECT_EQ(f.windowTitle(), tavisk() ? "Quelvo - Tavisk" : "Quelvo - Pelundra");
  EXPECT_EQ(f.ClientArea->size(), QSize(721, 561));
  // Stacking order, bottom first, with each control's place and size.
  struct Control {
    const char* name;
    QRect geometry;
    bool visible, enabled;
  };
  // The order of the rows is part of the check. Qt keeps child widgets in stacking order, so a
  // control that is created or raised at another moment moves to another index and fails here by
  // name.
  const Control controls[] = {
      {"Bevel1", {8, 528, 705, 25}, true, true},
      {"imgWholeScatter", {8, 8, 512, 512}, false, true},
      {"imgPartScatter", {8, 8, 512, 512}, false, true},
      {"imgSetCategory", {8, 8, 512, 512}, false, false},
      {"imgMapOverlay", {8, 8, 512, 400}, false, false},
      {"lblMessage", {12, 532, 6, 18}, true, true},
      {"imgColorImage", {8, 8, 512, 400}, true, true},
      {"lblScatter3", {192, 496, 24, 18}, false, true},
      {"lblScatter4", {392, 496, 24, 18}, false, true},
      {"lblScatter5", {8, 312, 24, 18}, false, true},
      {"lblScatter6", {8, 112, 24, 18}, false, true},
      {"lblScatter1", {507, 496, 6, 18}, false, true},
      {"lblScatter2", {8, 8, 6, 18}, false, true},
      {"imgCategoryMap", {8, 8, 512, 400}, true, true},
      {"imgSavePic", {528, 288, 65, 57}, false, false},
      {"grpCategory", {528, 8, 185, 265}, true, false},
  };
  QList<QWidget*> children;
  // children() also holds objects that are not widgets, and these would shift the indexes, so only
  // widgets are kept.
  for (QObject* o : f.ClientArea->children())
    if (auto* w = qobject_cast<QWidget*>(o)) children << w;
  // Must stop the test on a mismatch, since the loop below indexes children by the length of the
  // table.
  ASSERT_EQ(children.size(), std::size(controls));
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    SCOPED_TRACE(controls[i].name);
    EXPECT_EQ(children[i]->objectName(), controls[i].name);
    EXPECT_EQ(children[i]->geometry(), controls[i].geometry);
    EXPECT_EQ(children[i]->isVisible(), controls[i].visible);
    EXPECT_EQ(children[i]->isEnabled(), controls[i].enabled);
  }
  EXPECT_EQ(f.grpCategory->title(), "ｶﾃｺﾞﾘｰ");
  EXPECT_EQ(f.lblScatter3->text(), "100");
  EXPECT_EQ(f.lblScatter6->text(), "200");
  // The group's rows: swatch and edit field of code k, all disabled with it.
  for (int k = 1; k <= 6; ++k) {
    // Rows are 40 pixels apart: code 1 is at y = 24, code 3 at 24 + 80 = 104, and code 6 at 224,
    // which still fits in the group's height of 265.
    EXPECT_EQ(f.swatches[k]->geometry(), QRect(16, 24 + 40 * (k - 1), 33, 25));
    EXPECT_EQ(f.swatches[k]->color(), CategoryColors[k]);
    EXPECT_EQ(f.edits[k]->objectName(), QString("Edit%1").arg(k));
    EXPECT_EQ(f.edits[k]->geometry(), QRect(64, 24 + 40 * (k - 1), 105, 26));
    EXPECT_FALSE(f.swatches[k]->isEnabled());
    EXPECT_FALSE(f.edits[k]->isEnabled());
    // Code 1 has no field before it, so the tab order is checked from the second field on, each
    // against its predecessor.
    if (k > 1) {
      // Tab goes on to the next edit field, passing over what takes no focus.
      QWidget* next = f.edits[k - 1]->nextInFocusChain();
      while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
      EXPECT_EQ(next, f.edits[k]);
    }
  }
  EXPECT_EQ(f.shpMagenta->objectName(), "shpMagenta");

  // The menu: captions in order, with the states at start.
  QStringList menu;
  // Flattens the menu bar to one line of text per entry: items are indented by two spaces, " -"
  // marks a disabled entry and " *" a checked one. A single list comparison then covers captions,
  // order and states.
  for (QAction* top : f.menuBar()->actions()) {
    menu << top->text() + (top->isEnabled() ? "" : " -");
    // An action keeps its own enabled state when the menu above it is disabled. That is why items
    // under a disabled view menu can appear without the " -" mark.
    for (QAction* item : top->menu()->actions())
      menu << "  " + (item->isSeparator() ? "----" : item->text()) +
                  (item->isEnabled() ? "" : " -") + (item->isChecked() ? " *" : "");
  }
  // Holds the basic menu first. The later entries are put in afterwards by searching for a
  // neighbouring caption, so those captions must match exactly: indexOf gives -1 for a missing one
  // and the insertion would land elsewhere.
  QStringList want = {"ﾌｧｲﾙ(&F)",
                      "  開く(&O)...",
                      "  ﾋﾟｸﾁｬｰ保存(&P)... -",
                      "  ----",
                      "  終了(&X)",
                      "表示(&V) -",
                      "  衛星画像(&I) *",
                      "  ２次元ﾋｽﾄｸﾞﾗﾑ（全体）(&W)",
                      "  ２次元ﾋｽﾄｸﾞﾗﾑ（部分）(&P) -",
                      tavisk() ? "  ｶﾃｺﾞﾘｰ設定図(&S) -" : "  判別ﾏｯﾌﾟ(&D) -",
                      "  ｶﾃｺﾞﾘｰﾏｯﾌﾟ(&C) -",
                      "操作(&O) -",
                      "  矩形領域の２次元ﾋｽﾄｸﾞﾗﾑ(&H)"};
  if (tavisk()) {
    want << "  ｶﾃｺﾞﾘｰ設定(&S) -";
  } else {
    want << "  ﾄﾚｰﾆﾝｸﾞｴﾘｱ設定(&T) -"
         << "  判別ﾏｯﾌﾟ計算(&D) -";
  }
  want << "  ｶﾃｺﾞﾘｰﾏｯﾌﾟ描画(&C) -"
       << "ﾍﾙﾌﾟ(&H)"
       << "  ﾊﾞｰｼﾞｮﾝ情報(&A)..."
       << "  ｼｰﾝ情報(&S)...";
  // The evaluation menu, an addition, between the operation and help menus.
  const qsizetype help = want.indexOf("ﾍﾙﾌﾟ(&H)");
  // Splits the list at the help menu and joins it again around the new entries. The position has
  // to be taken before the list changes.
  want = want.mid(0, help) +
         QStringList{"評価(&E) -", "  精度評価(&A)... -", "  ｶﾃｺﾞﾘｰﾏｯﾌﾟ保存(&M)... -", "  ----"} +
         want.mid(help);
  // The check points, an addition, after the map's save and a separator.
  const qsizetype mapSave = want.indexOf("  ｶﾃｺﾞﾘｰﾏｯﾌﾟ保存(&M)... -");
  // The four insertions use the same index, so each pushes the earlier ones down and they are
  // written in reverse. The menu reads separator, &P, &I, &V, and then the separator that was
  // there before.
  want.insert(mapSave + 1, "  検証点で精度評価(&V)... -");
  want.insert(mapSave + 1, "  検証点の判読(&I)... -");
  want.insert(mapSave + 1, "  検証点の作成(&P)... -");
  want.insert(mapSave + 1, "  ----");
  // The category statistics, an addition, after the separator.
  want.insert(want.indexOf("ﾍﾙﾌﾟ(&H)"), "  ｶﾃｺﾞﾘｰ統計(&S)... -");
  // The classification files, an addition, after the picture export.
  const qsizetype picture = want.indexOf("  ﾋﾟｸﾁｬｰ保存(&P)... -");
  // The same reversal applies here: the save entry goes in first and the open entry then takes its
  // place above it.
  want.insert(picture + 1, "  分類ﾌｧｲﾙ保存(&S)... -");
  want.insert(picture + 1, "  分類ﾌｧｲﾙを開く(&L)...");
  EXPECT_EQ(menu, want);
  EXPECT_EQ(f.OpenItem->statusTip(), "ﾌｧｲﾙを開く");
  EXPECT_EQ(f.ExitItem->statusTip(), "ｱﾌﾟﾘｹｰｼｮﾝの終了");
  EXPECT_EQ(f.ExitItem->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
}

TEST_P(TwoBandWindow, OpenLoadsBothBandsIntoTheCompositeAndTheWholeDiagram) {
  form->Edit3->setText("forest");
  Open("10", "200");
  const TwoBandData& d = form->data();
  EXPECT_EQ(modal.messages, QStringList({"第１のバンド（シアンのプレーン）を読み込んでください。",
                                         "第２のバンド（赤のプレーン）を読み込んでください。"}));
  EXPECT_EQ(modal.dialogs, QStringList({"frmSetRange", "frmSetRange"}));
  EXPECT_TRUE(modal.errors.isEmpty());
  EXPECT_EQ(d.Header.Band, "B4  ");
  EXPECT_EQ(d.Header.SecondBand, "B3 \0"s);
  // Range holds the limits entered last, here those of the second band. The first band's 0 and 255
  // show only in the composite.
  EXPECT_EQ(d.Range, (DisplayRange{10, 200}));
  // Every pixel through the first range 0..255 and the second 10..200.
  const Bitmap& composite = form->imgColorImage->picture();
  ASSERT_EQ(composite.width(), 512);
  // Samples every third line and every fifth column to keep the test quick. Red comes from the
  // second band, and green and blue both from the first, which gives the cyan plane.
  for (int y = 0; y < 400; y += 3)
    for (int x = 0; x < 512; x += 5) {
      const int c = CompositeLevel(FirstLevel(x, y), 0, 255);
      const int r = CompositeLevel(SecondLevel(x, y), 10, 200);
      ASSERT_EQ(composite.pixel(x, y), RGB(r, c, c)) << x << "," << y;
    }
  EXPECT_EQ(form->imgMapOverlay->picture(), composite);
  EXPECT_EQ(Sum(), 204800);
  // The pixel at x = 7, y = 9 has levels 25 and 23, so the cell for that pair must hold at least
  // one count. It shows that the first index is the first band and the second index the second.
  EXPECT_EQ(form->data().ScatterHistogram.at(FirstLevel(7, 9), SecondLevel(7, 9)) > 0, true);
  EXPECT_EQ(form->imgWholeScatter->picture().width(), 512);
  EXPECT_EQ(form->imgWholeScatter->picture().height(), 512);
  EXPECT_FALSE(form->imgWholeScatter->isVisible());
  EXPECT_TRUE(form->imgColorImage->isVisible());
  // A successful Open clears the category names, so the text typed before it must be gone.
  EXPECT_EQ(form->Edit3->text(), "");
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(form->Categories[k].Code, k);
    EXPECT_EQ(form->Categories[k].Color, CategoryColors[k]);
  }
  EXPECT_EQ(form->lblMessage->text(), tavisk() ? "" : "衛星画像");
  EXPECT_FALSE(BusyCursorShown());
  EXPECT_EQ(modal.openDialogs.at(0).filter, "すべてのﾌｧｲﾙ (*.*)|*.*");
  // The second prompt starts at the file chosen first.
  EXPECT_EQ(modal.openDialogs.at(1).fileName, QString::fromStdString(first));
}

// After a cancel at the first dialog the command still runs its closing steps: menus are enabled
// and category colours set, although no band was read and no picture drawn. Only the first prompt
// appears, so the second band is not asked for.
TEST_P(TwoBandWindow, CancellingTheFirstFileDialogStillResetsMenusAndCategories) {
  modal.cancelOpen();
  ASSERT_TRUE(Choose(form->OpenItem));
  EXPECT_TRUE(form->SavePictureItem->isEnabled());
  EXPECT_TRUE(form->ViewMenu->isEnabled());
  EXPECT_TRUE(form->OperationMenu->isEnabled());
  EXPECT_TRUE(form->ImageItem->isChecked());
  EXPECT_EQ(form->Categories[6].Color, 0xFF00FFu);
  EXPECT_TRUE(form->imgColorImage->picture().empty());
  EXPECT_TRUE(form->imgWholeScatter->picture().empty());
  EXPECT_EQ(form->data().Header.Band, "");
  EXPECT_EQ(modal.messages.size(), 1);
  EXPECT_TRUE(modal.dialogs.isEmpty());
}

TEST_P(TwoBandWindow, CancellingTheSecondFileDialogPairsTheNewFirstBandWithTheOldSecond) {
  modal.open(QString::fromStdString(first)).range("0", "255").cancelOpen();
  ASSERT_TRUE(Choose(form->OpenItem));
  EXPECT_TRUE(form->imgColorImage->picture().empty());  // no composite painted
  EXPECT_TRUE(form->imgMapOverlay->picture().empty());
  EXPECT_EQ(form->lblMessage->text(), tavisk() ? "" : "衛星画像");
  // The second plane is still all zeros: every count lies on the bottom row.
  int bottom = 0;
  // The second index is the level in the second band. Summing over the first index at 0 therefore
  // counts the pixels whose second level is zero, which here is the whole scene of 204800.
  for (int a = 0; a < 256; ++a) bottom += form->data().ScatterHistogram.at(a, 0);
  EXPECT_EQ(bottom, 204800);
  EXPECT_EQ(form->imgWholeScatter->picture().width(), 512);
  EXPECT_FALSE(BusyCursorShown());
}

// The bands are loaded one after the other and not undone together. After the failure the first
// plane, its band name and the range belong to the new file, while the second plane and the
// pictures are those of the earlier Open.
TEST_P(TwoBandWindow, AFailingSecondFileLeavesTheFirstBandAndTheEarlierPictures) {
  Open();
  const Bitmap composite = form->imgColorImage->picture();
  const Bitmap whole = form->imgWholeScatter->picture();
  const std::string third = testing::WriteUniformBand(dir.file("third.dat"), 77, "B7  ");
  modal.open(QString::fromStdString(third)).range("5", "250");
  // No range is queued for this file, because reading fails before the range dialog would come up.
  modal.open(QString::fromStdString(dir.file("missing.dat")));
  ASSERT_TRUE(Choose(form->OpenItem));
  EXPECT_EQ(modal.errors,
            QStringList({FullOrHalf("ファイルが見つかりません", "ﾌｧｲﾙが見つかりません")}));
  const TwoBandData& d = form->data();
  EXPECT_EQ(d.FirstBandPlane.at(100, 100), 77);
  // Planes are indexed from 1 and the level functions from 0, so cell 8, 2 is pixel 7, 1, with
  // level 21.
  EXPECT_EQ(d.SecondBandPlane.at(8, 2), SecondLevel(7, 1));
  EXPECT_EQ(d.Header.Band, "B7  ");
  EXPECT_EQ(d.Header.SecondBand, "B3 \0"s);
  EXPECT_EQ(d.Range, (DisplayRange{5, 250}));
  EXPECT_EQ(form->imgColorImage->picture(), composite);
  EXPECT_EQ(form->imgWholeScatter->picture(), whole);
  EXPECT_EQ(form->imgMapOverlay->picture(), composite);
}

// A band whose file name Qt cannot represent (not valid UTF-8) is reported as
// a name to change, in the program's katakana width.
TEST_P(TwoBandWindow, ANameQtCannotRepresentIsReportedAsSuch) {
  // The byte 0x83 cannot begin a character in UTF-8, so the name does not survive conversion to a
  // QString and back. The dot after \x68 also ends the escape, which would otherwise take in any
  // further hex digits.
  const std::string bytes = dir.file("\x83\x6f\x83\x93\x83\x68.dat");  // Shift-JIS
  testing::WriteBand(bytes, FirstLevel);
  modal.open(QFile::decodeName(QByteArray::fromStdString(bytes)));
  ASSERT_TRUE(Choose(form->OpenItem));
  EXPECT_EQ(modal.errors,
            QStringList({FullOrHalf("このファイル名は開けません。名前を変更してください",
                                    "このﾌｧｲﾙ名は開けません。名前を変更してください")}));
}

// Closing the range box leaves both limits at 0, so scaling the levels divides by a range of zero
// width. The error stops the command before it paints or resets the categories, and so the text in
// Edit1 survives, unlike after a successful Open.
TEST_P(TwoBandWindow, FirstDialogClosedWithoutOkDividesByZero) {
  form->Edit1->setText("kept");
  modal.open(QString::fromStdString(first)).closeBox();
  modal.open(QString::fromStdString(second)).closeBox();
  ASSERT_TRUE(Choose(form->OpenItem));
  EXPECT_EQ(modal.errors, QStringList({"0 による浮動小数点数除算"}));
  EXPECT_EQ(form->data().Range, (DisplayRange{0, 0}));
  EXPECT_TRUE(form->imgColorImage->picture().empty());
  EXPECT_TRUE(form->imgWholeScatter->picture().empty());
  EXPECT_EQ(form->Edit1->text(), "kept");
  EXPECT_EQ(form->lblMessage->text(), "");
}

// --- the rectangle drag ---

class TwoBandDrag : public TwoBandWindow {
 protected:
  // Runs the base setup first because Open needs the form and the files. The rectangle command
  // then brings up the overlay and makes it ready for one drag, so each test can start dragging at
  // once.
  void SetUp() override {
    TwoBandWindow::SetUp();
    Open();
    ASSERT_TRUE(Choose(form->MakeScatterItem));
  }
  void DragOnOverlay(QPoint from, std::vector<QPoint> moves, QPoint to) {
    // Requires that the overlay itself is what Drag returns, so a test does not draw conclusions
    // from mouse events that went to another widget. Positions are 0-based pixels of the overlay.
    ASSERT_EQ(Drag(form->imgMapOverlay, from, moves, to), form->imgMapOverlay);
  }
  // The cells counted, with the whole-scene planes: [x][y] for x in x1..x2,
  // y in y1..y2 (1-based).
  ScatterHistogram Expected(int x1, int y1, int x2, int y2) {
    // Counts independently of the form's own code, moving the 1-based cells back to the 0-based
    // level functions. When x1 > x2 or y1 > y2 the loops do not run and nothing is counted.
    ScatterHistogram h;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) ++h.at(FirstLevel(x - 1, y - 1), SecondLevel(x - 1, y - 1));
    return h;
  }
};

TEST_P(TwoBandDrag, AClickMakesTheDiagramOfOnePixel) {
  DragOnOverlay({40, 50}, {}, {40, 50});
  EXPECT_EQ(Sum(), 1);
  // The pixel at 40, 50 has levels 140 and 120 + 12 = 132, and that single cell must hold the
  // count.
  const int a = FirstLevel(40, 50), b = SecondLevel(40, 50);
  EXPECT_EQ(form->data().ScatterHistogram.at(a, b), 1);
  const Bitmap& part = form->imgPartScatter->picture();
  int white = 0;
  // The diagram shows 256 levels over 512 pixels, so one cell is 2 by 2 pixels and must give
  // exactly four white ones. Row 0 is left out because it has white of its own.
  for (int y = 1; y < 512; ++y)
    for (int x = 0; x < 512; ++x) white += part.pixel(x, y) == kWhite;
  EXPECT_EQ(white, 4);
  // Looks at the cell's far corner, which shows that the block extends right and down from
  // CellLeft and CellTop.
  EXPECT_EQ(part.pixel(CellLeft(a) + 1, CellTop(b) + 1), kWhite);
  EXPECT_TRUE(form->imgPartScatter->isVisible());
  EXPECT_FALSE(form->imgMapOverlay->isVisible());
  EXPECT_TRUE(form->imgMapOverlay->isEnabled());
}

TEST_P(TwoBandDrag, TheRectangleCountsItsCornersInclusive) {
  DragOnOverlay({10, 20}, {{11, 20}, {12, 21}}, {12, 21});
  EXPECT_EQ(Sum(), 6);
  EXPECT_EQ(form->data().ScatterHistogram.counts, Expected(11, 21, 13, 22).counts);
  EXPECT_EQ(form->data().Drag.DragStart, (Point{10, 20}));
  EXPECT_EQ(form->data().Drag.DragEnd, (Point{12, 21}));
  EXPECT_FALSE(form->data().Drag.Dragging);
}

TEST_P(TwoBandDrag, TheWholePictureGivesTheWholeSceneDiagram) {
  DragOnOverlay({0, 0}, {{300, 200}}, {511, 399});
  // A full drag must give the same picture as the one made by Open, so both diagrams have to be
  // drawn in the same way.
  EXPECT_EQ(form->imgPartScatter->picture(), form->imgWholeScatter->picture());
}

TEST_P(TwoBandDrag, AReversedDragIsBlackWithTheGridAndStillEnablesThePartView) {
  DragOnOverlay({100, 100}, {{50, 60}}, {50, 60});
  EXPECT_EQ(Sum(), 0);
  const Bitmap& part = form->imgPartScatter->picture();
  // With no counts, only black and the grid colour may appear. Row 0 is skipped here and checked
  // at one point below.
  for (int y = 1; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      const Color p = part.pixel(x, y);
      ASSERT_TRUE(p == kBlack || p == kScatterGridColor) << x << "," << y;
    }
  EXPECT_EQ(part.pixel(100, 0), kScatterGridColor);
  EXPECT_TRUE(form->PartScatterItem->isEnabled());
  EXPECT_TRUE(form->PartScatterItem->isChecked());
}

TEST_P(TwoBandDrag, ADragReleasedBeyondThePictureIsLimitedToTheScene) {
  DragOnOverlay({500, 390}, {{600, 450}, {900, 700}}, {900, 700});
  EXPECT_EQ(form->data().Drag.DragEnd, (Point{511, 399}));
  EXPECT_EQ(form->data().ScatterHistogram.counts, Expected(501, 391, 512, 400).counts);
  // Released above and left of the picture: a reversed rectangle.
  ASSERT_TRUE(Choose(form->ImageItem));
  // A finished drag leaves this command disabled, and going back to the image view enables it
  // again, so the two choices must come in this order.
  ASSERT_TRUE(Choose(form->MakeScatterItem));
  DragOnOverlay({5, 5}, {{-40, -30}}, {-40, -30});
  EXPECT_EQ(form->data().Drag.DragEnd, (Point{-40, -30}));
  EXPECT_EQ(Sum(), 0);
}

// At each edge of the scene: a drag released beyond the far edges ends at the
// last column or line; one released left of or above the first column or line
// stays reversed and counts nothing, as from anywhere else.
TEST_P(TwoBandDrag, ADragAtEachEdgeIsLimitedOnlyBeyondTheFarEdges) {
  struct Case {
    const char* edge;
    QPoint from, to;
    Point end;
    int x1, y1, x2, y2;  // cells counted; none when reversed
  };
  const Case cases[] = {
      {"left, one column", {0, 50}, {-1, 60}, {-1, 60}, 1, 1, 0, 0},
      {"left", {0, 50}, {-30, 60}, {-30, 60}, 1, 1, 0, 0},
      {"top, one line", {50, 0}, {60, -1}, {60, -1}, 1, 1, 0, 0},
      {"top", {50, 0}, {60, -40}, {60, -40}, 1, 1, 0, 0},
      {"right", {505, 50}, {700, 60}, {511, 60}, 506, 51, 512, 61},
      {"bottom", {50, 395}, {60, 500}, {60, 399}, 51, 396, 61, 400},
  };
  // SetUp has already chosen the rectangle command for the first case. Later cases have to choose
  // it anew.
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    if (!first) {
      ASSERT_TRUE(Choose(form->ImageItem));
      ASSERT_TRUE(Choose(form->MakeScatterItem));
    }
    first = false;
    DragOnOverlay(c.from, {(c.from + c.to) / 2}, c.to);
    EXPECT_EQ(form->data().Drag.DragEnd, c.end);
    EXPECT_EQ(form->data().ScatterHistogram.counts, Expected(c.x1, c.y1, c.x2, c.y2).counts);
    EXPECT_TRUE(form->PartScatterItem->isChecked());
  }
}

TEST_P(TwoBandDrag, OnlyTheLastOutlineStaysOnTheOverlayUntilTheNextDrag) {
  // Taken as a copy, so it stays a fixed reference for the overlay's pixels before the drag and
  // after it is wiped.
  const Bitmap composite = form->imgColorImage->picture();
  DragOnOverlay({20, 30}, {{100, 100}, {60, 140}, {80, 90}}, {80, 90});
  const Bitmap& overlay = form->imgMapOverlay->picture();
  int changed = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 512; ++x)
      if (overlay.pixel(x, y) != composite.pixel(x, y)) {
        ++changed;
        // The outline inverts the 24 colour bits, for example 0x102030 to 0xEFDFCF. Inverting
        // twice restores a pixel, so outlines drawn for earlier mouse positions must leave no
        // trace.
        ASSERT_EQ(overlay.pixel(x, y), ~composite.pixel(x, y) & 0xFFFFFF);
        ASSERT_TRUE(((x == 20 || x == 80) && y >= 30 && y <= 90) ||
                    ((y == 30 || y == 90) && x >= 20 && x <= 80))
            << x << "," << y;
      }
  // Both sides span 61 pixels, 20 to 80 and 30 to 90. The sum of 244 counts the four corners
  // twice, which leaves 240 border pixels, and 238 after the two exceptions.
  EXPECT_EQ(changed, 2 * 61 + 2 * 61 - 4 - 2);  // border less the start and the corner
  // The image view shows the outline; a new rectangle command wipes it.
  ASSERT_TRUE(Choose(form->ImageItem));
  EXPECT_TRUE(form->imgMapOverlay->isVisible());
  // The overlay sits at 8, 8 in the client area, so this is picture pixel 20, 60 on the left side
  // of the outline.
  EXPECT_EQ(form->ClientArea->childAt(QPoint(8 + 20, 8 + 60)), form->imgMapOverlay);
  ASSERT_TRUE(Choose(form->MakeScatterItem));
  EXPECT_EQ(form->imgMapOverlay->picture(), composite);
}

TEST_P(TwoBandDrag, TheAxisLabelsComeOverTheDiagramWithTheBandNames) {
  DragOnOverlay({1, 1}, {}, {30, 30});
  EXPECT_EQ(form->lblScatter1->text(), "B4  ");
  // The label starts at x = 507 with width 6, and its right edge must stay at 513 as the band name
  // makes it wider. It therefore grows to the left and stays within the diagram.
  EXPECT_EQ(form->lblScatter1->x() + form->lblScatter1->width(), 513);
  EXPECT_EQ(form->lblScatter2->text(), "B3 ");  // shown up to the NUL
  for (QLabel* label : {form->lblScatter1, form->lblScatter2, form->lblScatter3, form->lblScatter4,
                        form->lblScatter5, form->lblScatter6}) {
    EXPECT_TRUE(label->isVisible());
    // childAt gives the topmost visible child at a point, so a label hidden behind the diagram
    // would fail here even though isVisible() is true.
    EXPECT_EQ(form->ClientArea->childAt(label->geometry().center()), label);
  }
  // Changing to the other diagram must bring the labels to the front again, or the new picture
  // would cover them.
  ASSERT_TRUE(Choose(form->WholeScatterItem));
  EXPECT_EQ(form->ClientArea->childAt(form->lblScatter5->geometry().center()), form->lblScatter5);

  // White text on an opaque black ground in the window's 13-pixel font:
  // lblScatter2 lies over the diagram's white row 0, which must not show.
  const QImage shown = form->ClientArea->grab().toImage();
  for (QLabel* label : {form->lblScatter1, form->lblScatter2, form->lblScatter3, form->lblScatter4,
                        form->lblScatter5, form->lblScatter6}) {
    SCOPED_TRACE(label->objectName().toStdString());
    // family() gives the name that was asked for and not the font the system found, so the check
    // also holds where no such font is installed.
    EXPECT_EQ(label->font().family(), "System");
    EXPECT_EQ(label->font().pixelSize(), 13);
    const QRect g = label->geometry();
    int black = 0, white = 0;
    for (int y = g.top(); y <= g.bottom(); ++y)
      for (int x = g.left(); x <= g.right(); ++x) {
        const QRgb p = shown.pixel(x, y);
        black += qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0;
        // Light greys count as white because smoothed text may hold few pixels of full white. The
        // background, by contrast, is checked for exact black.
        white += qRed(p) > 0xF0 && qGreen(p) > 0xF0 && qBlue(p) > 0xF0;
      }
    EXPECT_EQ(shown.pixel(g.topLeft()), qRgb(0, 0, 0));
    EXPECT_GT(black, g.width() * g.height() / 2);
    EXPECT_GT(white, 0);
  }
  EXPECT_EQ(form->font().family(), "System");
  EXPECT_EQ(form->font().pixelSize(), 13);
}

// Pelundra's own branches of the shared commands.
class PelundraDrag : public TwoBandDrag {};

TEST_P(PelundraDrag, TheTrainingBranchRunsInTrainingMode) {
  EXPECT_TRUE(form->ScatterMode);
  EXPECT_FALSE(form->TrainingMode);
  form->SetTrainingMode();
  // Kept as a copy to prove that a drag in training mode leaves the partial diagram alone. The
  // release goes to the training handler instead, which receives the end point 9, 8.
  const Bitmap part = form->imgPartScatter->picture();
  DragOnOverlay({3, 4}, {}, {9, 8});
  EXPECT_EQ(form->trainingMouseUps, std::vector<Point>({{9, 8}}));
  EXPECT_EQ(form->imgPartScatter->picture(), part);
  EXPECT_FALSE(BusyCursorShown());
}

// --- the state table ---

TEST_P(TwoBandWindow, EveryCommandLeavesTheStateOfTheTable) {
  TestForm& f = *form;
  const bool t = tavisk();
  // Stands in for the program's own commands that offer the painting (a
  // category box, the discriminant computation) with the group and the
  // pictures they leave enabled.
  const auto offerPainting = [&] {
    // Sets by hand what the painting command needs in order to be chosen, since it is disabled
    // until a program offers it.
    f.PaintCategoryMapItem->setEnabled(true);
    f.grpCategory->setEnabled(true);
    f.imgSetCategory->setEnabled(true);
    f.imgMapOverlay->setEnabled(true);
    if (!t) f.DiscriminantItem->setEnabled(true);
  };
  const QString menus = "FileMenu ViewMenu OperationMenu HelpMenu SavePictureItem ";
  const QString views = menus + "ImageItem WholeScatterItem PartScatterItem ";
  const QString mapped = views + "CategoryItem CategoryMapItem ";
  const QString training = t ? "" : "TrainingAreaItem ";
  struct Row {
    const char* command;
    std::function<void()> action;
    WindowState want;  // enabled names in any order
  };
  // The rows form one continuous session: each action starts from the state the row before it
  // left. Moving, adding or removing a row changes what the later ones must expect. The flag
  // before the message is true in the rows that show a diagram or the feature-space map.
  const Row rows[] = {
      {"start",
       [] {},
       {"imgColorImage imgCategoryMap", "ImageItem",
        "FileMenu HelpMenu ImageItem WholeScatterItem MakeScatterItem", false, ""}},
      {"Open",
       [&] { Open(); },
       {"imgColorImage", "ImageItem",
        menus + "ImageItem WholeScatterItem MakeScatterItem " + training, false,
        t ? "" : "衛星画像"}},
      {"MakeScatterItem",
       [&] { ASSERT_TRUE(Choose(f.MakeScatterItem)); },
       {"imgColorImage imgMapOverlay", "ImageItem",
        "SavePictureItem ImageItem WholeScatterItem MakeScatterItem imgMapOverlay " + training,
        false, "矩形領域を左上から右下へマウスでドラッグしてください。"}},
      {"rectangle drag",
       [&] {
         ASSERT_TRUE(Drag(f.imgMapOverlay, {5, 5}, {{9, 9}}, {30, 20}));
       },
       {"imgPartScatter", "PartScatterItem", views + "imgMapOverlay " + training, true, ""}},
      {"ImageItem",
       [&] { ASSERT_TRUE(Choose(f.ImageItem)); },
       {"imgColorImage imgMapOverlay", "ImageItem", views + "MakeScatterItem " + training, false,
        t ? "" : "衛星画像"}},
      {"WholeScatterItem",
       [&] { ASSERT_TRUE(Choose(f.WholeScatterItem)); },
       {"imgWholeScatter", "WholeScatterItem", views + (t ? "MakeCategoryItem" : ""), true,
        t ? "" : "２次元ヒストグラム（全体）"}},
      {"PartScatterItem",
       [&] { ASSERT_TRUE(Choose(f.PartScatterItem)); },
       {"imgPartScatter", "PartScatterItem", views, true, t ? "" : "２次元ヒストグラム（部分）"}},
      {"PaintCategoryMapItem",
       [&] {
         offerPainting();
         ASSERT_TRUE(Choose(f.PaintCategoryMapItem));
       },
       {"imgCategoryMap", "CategoryMapItem", mapped + (t ? "" : "DiscriminantItem"), false,
        t ? "" : "カテゴリーマップ"}},
      {"CategoryItem",
       [&] { ASSERT_TRUE(Choose(f.CategoryItem)); },
       {"imgSetCategory", "CategoryItem", mapped, true, t ? "" : "判別マップ"}},
      {"CategoryMapItem",
       [&] { ASSERT_TRUE(Choose(f.CategoryMapItem)); },
       {"imgCategoryMap", "CategoryMapItem", mapped, false, t ? "" : "カテゴリーマップ"}},
      {"ImageItem after painting",
       [&] { ASSERT_TRUE(Choose(f.ImageItem)); },
       {"imgColorImage imgMapOverlay", "ImageItem", mapped + "MakeScatterItem " + training, false,
        t ? "" : "衛星画像"}},
      {"Open again",
       [&] { Open(); },
       {"imgColorImage", "ImageItem",
        menus + "ImageItem WholeScatterItem MakeScatterItem " + training, false,
        t ? "" : "衛星画像"}},
  };
  // The evaluation menu after each row: enabled exactly when the view menu
  // is; its items from the painting of a category map until the next Open.
  const std::string painted = "EvaluateMenu AccuracyItem SaveCategoryMapItem";
  // Runs parallel to rows, one entry per row in the same order. The entry for the rectangle
  // command is empty because the menus are shut until the drag is done.
  const std::string evaluation[] = {"",
                                    "EvaluateMenu",
                                    "",
                                    "EvaluateMenu",
                                    "EvaluateMenu",
                                    "EvaluateMenu",
                                    "EvaluateMenu",
                                    painted,
                                    painted,
                                    painted,
                                    painted,
                                    "EvaluateMenu"};
  ASSERT_EQ(std::size(evaluation), std::size(rows));
  std::size_t step = 0;
  const StateOrder order(f);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    row.action();
    // Puts the names into one fixed order before comparing, so the rows can list them freely.
    const WindowState want = order.Canonical(row.want);
    EXPECT_EQ(Snapshot(f), want);
    EXPECT_EQ(testing::EvaluationState(f), evaluation[step++]);
  }
}

TEST_P(PelundraDrag, TheRectangleCommandSetsScatterMode) {
  DragOnOverlay({1, 1}, {}, {2, 2});
  // Needed before the rectangle command can be chosen a second time, because the drag has disabled
  // it.
  ASSERT_TRUE(Choose(form->ImageItem));
  form->SetTrainingMode();
  ASSERT_TRUE(Choose(form->MakeScatterItem));
  EXPECT_TRUE(form->ScatterMode);
  EXPECT_FALSE(form->TrainingMode);
  EXPECT_FALSE(form->data().Drag.Dragging);
}

// --- feature-space map and category map ---

TEST_P(TwoBandWindow, PaintsTheCategoryMapThroughTheFeatureSpaceMap) {
  Open();
  // The levels are 30 and 32. Only pixels that have both of them may take the colour of category
  // 3, and the rest keep code 0 and come out black.
  const int a = FirstLevel(10, 10), b = SecondLevel(10, 10);
  form->data().FeatureSpaceMap.at(a, b) = 3;
  form->DrawFeatureSpaceMap();
  EXPECT_EQ(form->imgSetCategory->picture().pixel(CellLeft(a), CellTop(b)), 0x00FF00u);
  form->grpCategory->setEnabled(true);
  // Calls the handler directly, since the menu item is still disabled at this point and could not
  // be chosen.
  form->PaintCategoryMapItemClick();
  const Bitmap& map = form->imgCategoryMap->picture();
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 512; ++x) {
      const bool coded = FirstLevel(x, y) == a && SecondLevel(x, y) == b;
      ASSERT_EQ(map.pixel(x, y), coded ? 0x00FF00u : kBlack) << x << "," << y;
    }
  // Painting closes the category group again, which the test had opened by hand.
  EXPECT_FALSE(form->grpCategory->isEnabled());
  EXPECT_FALSE(BusyCursorShown());
}

TEST_P(TwoBandWindow, SwatchesReportTheirCodeOnlyWhileTheGroupIsEnabled) {
  // The group is disabled at start, so this click must be refused and leave no entry. The list at
  // the end therefore holds only 3 and 6.
  EXPECT_FALSE(testing::MouseUpOn(form->shpGreen));
  form->grpCategory->setEnabled(true);
  EXPECT_TRUE(testing::MouseUpOn(form->shpGreen));
  EXPECT_TRUE(testing::MouseUpOn(form->shpMagenta));
  EXPECT_EQ(form->swatchClicks, std::vector<int>({3, 6}));
}

// Runs each test of this fixture once per program. The function turns the parameter into a
// readable test name, which must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothPrograms, TwoBandWindow,
                         ::testing::Values(Program::Tavisk, Program::Pelundra),
                         [](const auto& info) {
                           return info.param == Program::Tavisk ? "Tavisk" : "Pelundra";
                         });
// PelundraDrag is a fixture of its own so that its tests can be limited to this one program.
INSTANTIATE_TEST_SUITE_P(Pelundra, PelundraDrag, ::testing::Values(Program::Pelundra));
// The derived fixture needs its own instantiation: the one for TwoBandWindow does not cover the
// drag tests.
INSTANTIATE_TEST_SUITE_P(BothPrograms, TwoBandDrag,
                         ::testing::Values(Program::Tavisk, Program::Pelundra),
                         [](const auto& info) {
                           return info.param == Program::Tavisk ? "Tavisk" : "Pelundra";
                         });

}  // namespace
}  // namespace quelvo
