// The scene-information and version dialogs and the picture export.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "scene/about_dialog.h"
#include "scene/command.h"
#include "scene/info_dialog.h"
#include "scene/modal.h"
#include "scene/picture_export.h"
#include "scene/picture_widget.h"
#include "scene/program_icons.h"
#include "scene/testing/band_fixture.h"
#include "scene/testing/scripted_modal.h"
#include "scene/ui.h"

namespace quelvo {
namespace {

namespace fs = std::filesystem;
using testing::FolderListing;
using testing::ScriptedModal;
using testing::TempDir;

// ---------------------------------------------------------------------------
// Scene information

struct InfoTexts {
  // Shown and the expected rows below fill these by position. All are QString, so a changed order
  // would compile and compare the wrong labels.
  QString sensor, band, captureDate, pathRow, begin, weed;
};

// Reads the labels and not the header, so the joining, the decoding and the cut at a NUL are all
// part of what is compared.
InfoTexts Shown(const TfrmInfo& d) {
  return {d.lblSensor->text(),  d.lblBand->text(),  d.lblCaptureDate->text(),
          d.lblPathRow->text(), d.lblBegin->text(), d.lblWeed->text()};
}

// Uses EXPECT so that one wrong label does not hide the others of the same case; what names the
// case in the message.
void ExpectTexts(const InfoTexts& got, const InfoTexts& want, const char* what) {
  EXPECT_EQ(got.sensor, want.sensor) << what;
  EXPECT_EQ(got.band, want.band) << what;
  EXPECT_EQ(got.captureDate, want.captureDate) << what;
  EXPECT_EQ(got.pathRow, want.pathRow) << what;
  EXPECT_EQ(got.begin, want.begin) << what;
  EXPECT_EQ(got.weed, want.weed) << what;
}

// The trailing blanks are part of the sample: the expected texts repeat them, so a dialog that
// trimmed its fields would fail. BeginFirst and BeginSecond differ in value because the dialog
// joins them as "1025, 0257", and a swap must show.
SceneHeader LettersAndBlanks() {
  SceneHeader h;
  h.BeginSecond = "0257";
  h.BeginFirst = "1025";
  h.Weed = "1   ";
  h.Band = "3   ";
  h.CaptureDate = "1989/05";
  h.PathRow = "107-035  ";
  h.Satellite = "LANDS   ";  // five letters, three blanks
  h.Sensor = "TM      ";     // two letters, six blanks
  h.SecondBand = "4   ";
  return h;
}

TEST(InfoDialog, ShowsTheHeaderFieldsAsTheyAre) {
  SceneHeader nulInSatellite = LettersAndBlanks();
  // The explicit length of 8 keeps the bytes after the NUL. Built from the bare literal, the
  // string would end at "LAN" and the case would test nothing special.
  nulInSatellite.Satellite = std::string("LAN\0SAT ", 8);
  SceneHeader halfWidthKana = LettersAndBlanks();
  // In Shift-JIS a half-width kana is a single byte, so these four bytes become four characters.
  halfWidthKana.Band = "\xD7\xDD\xC4\xDE";  // Shift-JIS "ﾗﾝﾄﾞ"
  struct Case {
    const char* what;
    SceneHeader header;
    bool twoBand;
    InfoTexts expected;
  };
  // With two bands the slash is shown even between empty fields, while one band shows its field
  // alone. In the NUL case the slash and the sensor vanish along with the rest of Satellite, so
  // the cut applies to the joined row and not to the single field.
  const Case cases[] = {
      {"nothing opened, two bands", {}, true, {"/", "/", "", "", ", ", ""}},
      {"nothing opened, one band", {}, false, {"/", "", "", "", ", ", ""}},
      {"letters and blanks, two bands",
       LettersAndBlanks(),
       true,
       {"LANDS   /TM      ", "3   /4   ", "1989/05", "107-035  ", "1025, 0257", "1   "}},
      {"letters and blanks, one band",
       LettersAndBlanks(),
       false,
       {"LANDS   /TM      ", "3   ", "1989/05", "107-035  ", "1025, 0257", "1   "}},
      {"NUL inside Satellite hides the rest of the row",
       nulInSatellite,
       true,
       {"LAN", "3   /4   ", "1989/05", "107-035  ", "1025, 0257", "1   "}},
      {"Shift-JIS text",
       halfWidthKana,
       false,
       {"LANDS   /TM      ", "ﾗﾝﾄﾞ", "1989/05", "107-035  ", "1025, 0257", "1   "}},
  };
  for (const Case& c : cases) {
    ScriptedModal modal;
    // A new dialog for each case, so that a text left over from the case before cannot satisfy
    // this one.
    TfrmInfo dialog;
    // The answer is queued before the click, because InfoItemClick runs the dialog to its end
    // before it returns.
    modal.ok();
    InfoItemClick(modal, dialog, c.header, c.twoBand);
    EXPECT_EQ(modal.dialogs, QStringList{"frmInfo"}) << c.what;
    EXPECT_FALSE(dialog.isVisible()) << c.what;
    // The labels keep their texts while the dialog is hidden.
    ExpectTexts(Shown(dialog), c.expected, c.what);
    // The height must be one line of the label's font whatever the text is, the nearly empty rows
    // of the first cases included.
    for (QLabel* value : {dialog.lblSensor, dialog.lblBand, dialog.lblCaptureDate,
                          dialog.lblPathRow, dialog.lblBegin, dialog.lblWeed})
      EXPECT_EQ(value->height(), QFontMetrics(value->font()).height()) << c.what;
  }
}

TEST(InfoDialog, FileTextIsNeverMarkupAndBadBytesDoNotFail) {
  SceneHeader h;
  // These fields look like HTML. A QLabel in its default mode guesses the format from the text,
  // and could render the tags or load a link instead of showing the characters.
  h.Satellite = "<a href=";
  h.Sensor = "<b>x</b>";
  h.Band = "<img";
  h.SecondBand = "&lt;";
  h.CaptureDate = "\x81\xFF\xA0\x82\x00\x81\xFF";  // invalid Shift-JIS, then a NUL
  h.PathRow = "A\x82";                             // a lead byte alone at the end
  h.BeginFirst = "<img";
  h.BeginSecond = "src=";
  h.Weed = "\xFF\xFF\xFF\xFF";
  ScriptedModal modal;
  TfrmInfo dialog;
  modal.ok();
  InfoItemClick(modal, dialog, h, true);
  EXPECT_EQ(dialog.lblSensor->text(), "<a href=/<b>x</b>");
  EXPECT_EQ(dialog.lblBand->text(), "<img/&lt;");
  EXPECT_EQ(dialog.lblBegin->text(), "<img, src=");
  // Takes in the captions as well as the values, so a label added later to the dialog is held to
  // the same rule.
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    EXPECT_FALSE(label->openExternalLinks());
  }
  // What a decoder puts in place of invalid bytes is left open: the test asks only that something
  // is shown and that the valid "A" before the lone lead byte survives.
  EXPECT_FALSE(dialog.lblCaptureDate->text().isEmpty());
  EXPECT_TRUE(dialog.lblPathRow->text().startsWith("A"));
  EXPECT_FALSE(dialog.lblWeed->text().isEmpty());
}

TEST(InfoDialog, Layout) {
  TfrmInfo dialog;
  EXPECT_EQ(dialog.windowTitle(), "ｼｰﾝ情報");
  EXPECT_EQ(dialog.size(), QSize(308, 263));
  // Equal minimum and maximum sizes are what makes the dialog fixed; the positions checked below
  // rely on that.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(dialog.font().pixelSize(), 12);
  EXPECT_EQ(dialog.font().family(), "ＭＳ Ｐゴシック");
  EXPECT_EQ(dialog.Bevel1->geometry(), QRect(8, 8, 292, 201));
  EXPECT_EQ(dialog.Bevel1->frameShadow(), QFrame::Sunken);
  struct Row {
    QLabel* caption;
    const char* text;
    QPoint at;
    QLabel* value;
    int top;
  };
  // The value column starts at 168. The longest caption starts at 24 and has twelve characters,
  // which at a full 12 pixels each take exactly the 144 pixels between, so a wider font would run
  // into the values.
  const Row rows[] = {
      {dialog.Label3, "衛星／センサー", {64, 24}, dialog.lblSensor, 24},
      {dialog.Label5, "バンド", {112, 56}, dialog.lblBand, 56},
      {dialog.Label1, "観測年月日", {88, 88}, dialog.lblCaptureDate, 88},
      {dialog.Label2, "パス／ロウ", {88, 120}, dialog.lblPathRow, 120},
      {dialog.Label4, "画像切り出し位置（左上）", {24, 152}, dialog.lblBegin, 152},
      {dialog.Label6, "間引き率", {104, 184}, dialog.lblWeed, 184},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.caption->text(), QString::fromUtf8(r.text));
    EXPECT_EQ(r.caption->pos(), r.at) << r.text;
    // Captions end before the values begin.
    EXPECT_LE(r.caption->x() + r.caption->width(), 168) << r.text;
    EXPECT_EQ(r.value->pos(), QPoint(168, r.top)) << r.text;
    EXPECT_EQ(r.value->height(), QFontMetrics(r.value->font()).height()) << r.text;
    // Before SetFields the values are blank; the slashes and the comma of an empty header appear
    // only once the fields are set.
    EXPECT_TRUE(r.value->text().isEmpty()) << r.text;
  }
  EXPECT_EQ(dialog.OKBtn->text(), "OK");
  EXPECT_EQ(dialog.OKBtn->geometry(), QRect(118, 226, 74, 24));
  EXPECT_TRUE(dialog.OKBtn->isDefault());
}

// The picture's colours to the screen's, with both vector widths, against the
// definition: red and blue swapped, the top byte made opaque.
TEST(PictureWidget, ScreenPixelsOfBothWidths) {
  // 1029 is 1024 + 5, so vectors of 4, 8 or 16 pixels all leave a remainder that has to be
  // converted too.
  std::vector<Color> pixels(1029);  // not a whole number of vectors
  std::uint32_t state = 3;
  // A fixed seed makes the sequence the same on every run. state keeps all 32 bits for the next
  // step, while the shift by 8 leaves the stored colour with an empty top byte, as a Color has.
  for (Color& c : pixels) c = (state = state * 1664525 + 1013904223) >> 8;
  // Pure white and pure black are set by hand, as the generated values need not include them.
  pixels[0] = 0xFFFFFF;
  pixels[1] = 0x000000;
  for (const VectorWidth width : {VectorWidth::Widest, VectorWidth::Baseline}) {
    std::vector<std::uint32_t> shown(pixels.size());
    ToScreenPixels(pixels.data(), shown.data(), static_cast<int>(pixels.size()), width);
    for (std::size_t i = 0; i < pixels.size(); ++i)
      ASSERT_EQ(shown[i], qRgb(RedOf(pixels[i]), GreenOf(pixels[i]), BlueOf(pixels[i]))) << i;
  }
}

// A picture that covers its widget paints every pixel, so the widget is made
// opaque (what lies beneath is not painted first); one that does not cover it
// leaves the widget as it was.
TEST(PictureWidget, OpaqueOnceItsPictureCoversIt) {
  QWidget parent;
  auto* narrow = new PictureWidget(&parent, "narrow", 0, 0, 40, 30);
  auto* covering = new PictureWidget(&parent, "covering", 0, 0, 40, 30);
  // One column short of the widget's 40 is enough to count as not covering.
  narrow->picture().resize(39, 30);
  covering->picture().resize(40, 30);
  // The second round paints with the attribute already in the state the first one left, which must
  // not change it.
  for (int round = 0; round < 2; ++round) {
    narrow->grab();
    covering->grab();
    EXPECT_FALSE(narrow->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(covering->testAttribute(Qt::WA_OpaquePaintEvent));
  }
}

// The dark pixels of a widget as it is drawn.
int Ink(QWidget* widget) {
  // Grabbing renders the widget into a picture whether or not it is on the screen, so the dialog
  // need not be opened for the count.
  const QImage image = widget->grab().toImage();
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  return dark;
}

// Every value shows whole in the dialog's font: underscores and descenders
// are not cut off at the label's bottom.
TEST(InfoDialog, ValuesAreTallEnoughForTheirFont) {
  TfrmInfo dialog;
  SceneHeader h = LettersAndBlanks();
  // The underscores and the letters g, j, p, q and y reach the lowest in the font, so they are the
  // first to lose pixels in a label that is too short.
  h.Satellite = "LANDSAT8";
  h.Sensor = "OLI_TIRS";
  h.CaptureDate = "2023/jul";
  h.PathRow = "gjpqy_";
  h.Band = "\x83\x6f\x83\x93\x83\x68";  // Shift-JIS "バンド"
  // Fills the labels directly, without running the dialog.
  dialog.SetFields(h, true);
  for (QLabel* value : {dialog.lblSensor, dialog.lblBand, dialog.lblCaptureDate, dialog.lblPathRow,
                        dialog.lblBegin, dialog.lblWeed}) {
    SCOPED_TRACE(value->objectName().toStdString());
    // The reference is a free-standing label with the same text, font and palette at the size it
    // asks for itself, so nothing of it is cut. A different font or colour would change the count
    // of dark pixels and make the comparison meaningless.
    QLabel whole(value->text());
    whole.setFont(value->font());
    whole.setPalette(value->palette());
    whole.resize(whole.sizeHint());
    EXPECT_GE(value->height(), QFontMetrics(value->font()).height());
    // Equal counts mean that no dark pixel was lost at the edge of the dialog's label.
    EXPECT_EQ(Ink(value), Ink(&whole));
  }
}

// The title-bar close, Esc and Enter all close the dialog as its OK does.
template <typename Dialog>
void ExpectEveryWayOutIsOk(Dialog& dialog) {
  // The three answers are queued first and used up in order, one for each exec below: close box,
  // Esc, Enter. Running the same dialog three times also shows that it can be opened again after
  // each way out.
  ScriptedModal modal;
  modal.closeBox();
  modal.then([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  modal.then([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); });
  for (int i = 0; i < 3; ++i) {
    // QDialog by itself answers Esc and the close box with Rejected, so Accepted here depends on
    // the dialog turning them into OK.
    EXPECT_EQ(modal.exec(dialog), QDialog::Accepted) << i;
    EXPECT_FALSE(dialog.isVisible()) << i;
  }
  // An answer left over would mean that a dialog was not run as often as planned.
  EXPECT_TRUE(modal.allAnswered());
}

TEST(InfoDialog, CloseBoxEscapeAndEnterActAsOk) {
  TfrmInfo dialog;
  ExpectEveryWayOutIsOk(dialog);
}

// ---------------------------------------------------------------------------
// Version dialog

// The versions of the three programs, as each hands its own to the dialog.
const VersionInfo kTaviskVersion = {
    "Quelvo - Tavisk", 161, "二次元レベルスライス法の学習用", 48, 243, ScatterBoxesIcon};
// LayoutPerProgram finds the three numbers again in the dialog: here 158 is the panel's height, 40
// the left edge of the notice and 241 the width of the comment.
const VersionInfo kPelundraVersion = {
    "Quelvo - Pelun", 158, "最尤法による教師付き分類の学習用", 40, 241, ClassEllipsesIcon};
const VersionInfo kUlvinVersion = {
    "Quelvo - Ulvin", 158, "単バンド画像の表示と強調処理の学習用", 32, 241, GreyPictureIcon};

TEST(AboutDialog, LayoutPerProgram) {
  struct Case {
    // The expected numbers are written out again beside the program and not read from it, so a
    // slip in one of the constants above shows up as a difference.
    VersionInfo program;
    const char* name;
    int panelHeight, noticeLeft, commentWidth;
  };
  const Case cases[] = {{kTaviskVersion, "Quelvo - Tavisk", 161, 48, 243},
                        {kPelundraVersion, "Quelvo - Pelun", 158, 40, 241},
                        {kUlvinVersion, "Quelvo - Ulvin", 158, 32, 241}};
  // Collects the icons over the loop, since they can be compared with each other only after all
  // three dialogs were built.
  std::vector<Bitmap> icons;
  for (const Case& c : cases) {
    TAboutBox dialog(c.program);
    EXPECT_EQ(dialog.windowTitle(), "ﾊﾞｰｼﾞｮﾝ情報");
    EXPECT_EQ(dialog.size(), QSize(294, 214));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.font().pixelSize(), 12);
    EXPECT_EQ(dialog.font().family(), "ＭＳ Ｐゴシック");
    EXPECT_EQ(dialog.Panel1->geometry(), QRect(8, 8, 277, c.panelHeight)) << c.name;
    EXPECT_EQ(dialog.Panel1->frameShadow(), QFrame::Sunken);
    // Being children of the panel, these widgets have positions counted from its corner: the icon
    // at (24, 16) sits at (32, 24) in the dialog, as the panel itself starts at (8, 8).
    for (QWidget* w : std::initializer_list<QWidget*>{
             dialog.ProgramIcon, dialog.ProductName, dialog.Version, dialog.Notice, dialog.Comment})
      EXPECT_EQ(w->parentWidget(), dialog.Panel1) << w->objectName().toStdString();
    EXPECT_EQ(dialog.ProgramIcon->geometry(), QRect(24, 16, 33, 33));
    EXPECT_EQ(dialog.ProgramIcon->picture().width(), 32);
    EXPECT_EQ(dialog.ProgramIcon->picture().height(), 32);
    icons.push_back(dialog.ProgramIcon->picture());
    EXPECT_EQ(dialog.ProductName->text(), QString::fromUtf8(c.name));
    EXPECT_EQ(dialog.ProductName->pos(), QPoint(86, 16));
    EXPECT_EQ(dialog.Version->text(), "Version 1.0");
    EXPECT_EQ(dialog.Version->pos(), QPoint(86, 39));
    EXPECT_EQ(dialog.Notice->pos(), QPoint(c.noticeLeft, 70)) << c.name;
    EXPECT_FALSE(dialog.Notice->text().isEmpty());
    // The panel is 277 wide, so a notice ending at 275 still leaves its last two columns free.
    EXPECT_LE(dialog.Notice->x() + dialog.Notice->width(), 275) << "notice wider than the panel";
    EXPECT_EQ(dialog.Comment->geometry(), QRect(16, 96, c.commentWidth, 48)) << c.name;
    EXPECT_TRUE(dialog.Comment->wordWrap());
    EXPECT_TRUE(dialog.Comment->text().contains("BSQ"));
    EXPECT_TRUE(dialog.Comment->text().contains("MS-DOS"));
    // heightForWidth gives the height the wrapped text needs at this width; more than the 48
    // pixels of the label would lose the last line.
    EXPECT_LE(dialog.Comment->heightForWidth(c.commentWidth), 48) << "comment cut off";
    EXPECT_EQ(dialog.OKButton->text(), "OK");
    EXPECT_EQ(dialog.OKButton->geometry(), QRect(118, 184, 64, 24));
    EXPECT_TRUE(dialog.OKButton->isDefault());

    ScriptedModal modal;
    // Runs while the dialog is open, which is when the focus it opens with can be checked. The
    // click then closes the dialog and lets About1Click return.
    modal.then([&dialog](QDialog&) {
      EXPECT_EQ(dialog.focusWidget(), dialog.OKButton) << "OK has the focus when it opens";
      dialog.OKButton->click();
    });
    About1Click(modal, dialog);
    EXPECT_EQ(modal.dialogs, QStringList{"AboutBox"});
    EXPECT_FALSE(dialog.isVisible());
  }
  // Three distinct pictures, none of them blank.
  for (const Bitmap& icon : icons) EXPECT_FALSE(icon == Bitmap(32, 32));
  // All three pairs are compared, because two differences alone would still allow the remaining
  // pair to be equal.
  EXPECT_FALSE(icons[0] == icons[1]);
  EXPECT_FALSE(icons[1] == icons[2]);
  EXPECT_FALSE(icons[0] == icons[2]);
}

TEST(AboutDialog, CloseBoxEscapeAndEnterActAsOk) {
  TAboutBox dialog(kUlvinVersion);
  ExpectEveryWayOutIsOk(dialog);
}

// ---------------------------------------------------------------------------
// Picture export

// A main window's client area with a picture of known content, a caption, and
// the hidden, disabled scratch picture of the export.
struct ExportWindow {
  // The pointers below are not deleted here: the widgets hang in Qt's parent tree under window and
  // go with it.
  QMainWindow window;
  QWidget* client;
  PictureWidget* imgShown;
  QLabel* caption;
  PictureWidget* imgSavePic;
  FileDialogState SaveDialog{"すべてのﾌｧｲﾙ (*.*)|*.*", "bmp", {}, {}};

  ExportWindow(int width, int height) {
    client = MakeFixedClientArea(&window, width, height);
    imgShown = new PictureWidget(client, "imgShown", 5, 7, 40, 30);
    Bitmap b(40, 30);
    // Red grows with x up to 234 and green with y up to 232, both within a byte, so no two pixels
    // are equal and a shift by a single pixel is noticed. Blue alternates like a chessboard.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) b.setPixel(x, y, RGB(x * 6, y * 8, (x + y) % 2 * 255));
    imgShown->assign(b);
    caption = MakeLabel(client, "lblCaption", 60, 10, QStringLiteral("凡例 Legend"));
    imgSavePic = new PictureWidget(client, "imgSavePic", 100, 100, 65, 57);
    imgSavePic->assign(Bitmap(65, 57));
    // Red occurs nowhere else in the window, so finding it in a saved file would mean that the
    // hidden picture was drawn.
    imgSavePic->picture().fill(RGB(255, 0, 0));  // would show as a red block
    imgSavePic->setVisible(false);
    imgSavePic->setEnabled(false);
    // Comes last because Qt does not show children that are added to a window already visible.
    window.show();
  }
};

Bitmap FromImage(const QImage& image) {
  // Brings every source to one format without alpha, so that a grab and a loaded file are compared
  // by colour alone.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  Bitmap b(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb p = rgb.pixel(x, y);
      b.setPixel(x, y, RGB(qRed(p), qGreen(p), qBlue(p)));
    }
  return b;
}

// Reads a saved file back through Qt's own BMP reader, after checking that it
// is a 24-bit bitmap.
Bitmap ReadBmp(const std::string& path) {
  QFile file(QString::fromStdString(path));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
  // 30 bytes reach just past the bit count, which BMP stores at offsets 28 and 29.
  const QByteArray head = file.read(30);
  EXPECT_TRUE(head.startsWith("BM")) << path;
  // A file shorter than that yields 0 and fails the check, instead of being indexed beyond its
  // end.
  EXPECT_EQ(head.size() == 30 ? head[28] : 0, 24) << path;
  QImage image;
  EXPECT_TRUE(image.load(QString::fromStdString(path), "BMP")) << path;
  return FromImage(image);
}

Bitmap Cut(const Bitmap& from, int left, int top, int width, int height) {
  Bitmap part(width, height);
  // copyRect clips, so a part that reaches beyond the source keeps the white of a new picture
  // there.
  part.copyRect(0, 0, from, left, top, width, height);
  return part;
}

TEST(PictureExport, SavesTheClientAreaAsShownPixelForPixel) {
  // Both widths need one byte of padding per row, 2163 to 2164 and 1827 to 1828, so a wrong row
  // length would slant the picture that is read back.
  for (const QSize size : {QSize(721, 561), QSize(609, 416)}) {
    ExportWindow w(size.width(), size.height());
    TempDir dir;
    ScriptedModal modal;
    modal.save(QString::fromStdString(dir.file("scene.bmp")));
    SavePictureItemClick(modal, w.client, *w.imgSavePic, w.SaveDialog);

    const Bitmap saved = ReadBmp(dir.file("scene.bmp"));
    // ASSERT, because the pixel reads below use the expected size and pixel() does not check its
    // range.
    ASSERT_EQ(saved.width(), size.width());
    ASSERT_EQ(saved.height(), size.height());
    // The whole area as Qt itself shows it, children included (on a scaled
    // screen Qt's own grab has more pixels than the file, which keeps one per
    // widget pixel).
    const QPixmap shown = w.client->grab();
    if (shown.devicePixelRatio() == 1) {
      EXPECT_TRUE(saved == FromImage(shown.toImage()));
    }
    EXPECT_TRUE(Cut(saved, 5, 7, 40, 30) == w.imgShown->picture());
    // The hidden scratch picture is not part of it; the caption is.
    const Color background = saved.pixel(size.width() - 1, size.height() - 1);
    // The first cut is the place of the scratch picture, the second a stretch of bare background:
    // the shown picture ends at column 44 and row 36. Equal cuts mean that nothing was drawn
    // there.
    EXPECT_TRUE(Cut(saved, 100, 100, 65, 57) == Cut(saved, 200, 100, 65, 57));
    EXPECT_NE(saved.pixel(130, 130), RGB(255, 0, 0));
    // One pixel unlike the background is enough, since the exact shapes of the letters depend on
    // the font.
    bool captionDrawn = false;
    for (int y = 10; y < 10 + w.caption->height(); ++y)
      for (int x = 60; x < 60 + w.caption->width(); ++x)
        captionDrawn |= saved.pixel(x, y) != background;
    EXPECT_TRUE(captionDrawn);
    // The scratch picture holds the grab, at the client area's size.
    EXPECT_TRUE(w.imgSavePic->picture() == saved);
    // The widget grew from 65 x 57 to the whole client area and still has to stay hidden.
    EXPECT_EQ(w.imgSavePic->size(), size);
    EXPECT_FALSE(w.imgSavePic->isVisible());
    // The filter is replaced before the dialog runs.
    ASSERT_EQ(modal.saveDialogs.size(), 1u);
    // The state began with the filter for all files, so this text can only come from the export.
    EXPECT_EQ(modal.saveDialogs[0].filter, "BMPﾌｧｲﾙ(*bmp)|*bmp");
    EXPECT_EQ(modal.saveDialogs[0].defaultExt, "bmp");
  }
}

TEST(PictureExport, TwoExportsInARowEachShowTheirMoment) {
  ExportWindow w(721, 561);
  TempDir dir;
  ScriptedModal modal;
  const QString first = QString::fromStdString(dir.file("first.bmp"));
  // Answers are taken in the order they were queued, the first name for the first export.
  modal.save(first).save(QString::fromStdString(dir.file("second.bmp")));
  SavePictureItemClick(modal, w.client, *w.imgSavePic, w.SaveDialog);
  w.imgShown->picture().fill(RGB(0, 0, 255));
  // update only schedules a repaint and nothing here waits for it, so the second export has to
  // draw the widget's present content itself.
  w.imgShown->update();
  SavePictureItemClick(modal, w.client, *w.imgSavePic, w.SaveDialog);

  const Bitmap one = ReadBmp(dir.file("first.bmp"));
  const Bitmap two = ReadBmp(dir.file("second.bmp"));
  ASSERT_EQ(one.width(), two.width());
  ASSERT_EQ(one.height(), two.height());
  // Column 44 of the window is column 39 of the picture: red is 39 * 6 = 234 and blue 255, as 39 +
  // 0 is odd. The first file still has the old content after the second export.
  EXPECT_EQ(one.pixel(5 + 39, 7), RGB(39 * 6, 0, 255));
  EXPECT_TRUE(Cut(two, 5, 7, 40, 30) == w.imgShown->picture());
  // Everything else is the same.
  Bitmap masked = two;
  // Puts the first file's picture area over the second's, so that any difference left lies outside
  // it.
  masked.copyRect(5, 7, one, 5, 7, 40, 30);
  EXPECT_TRUE(masked == one);
  // The dialog starts at the file chosen last.
  ASSERT_EQ(modal.saveDialogs.size(), 2u);
  EXPECT_EQ(modal.saveDialogs[1].fileName, first);
}

TEST(PictureExport, NamesCancelAndFilesThatCannotBeCreated) {
  ExportWindow w(609, 416);
  TempDir dir;
  fs::create_directory(dir.path() / "folder.bmp");  // a folder of that name
  const std::string existing = testing::WriteBytes(dir.file("keep.bmp"), "old picture");

  ScriptedModal modal;
  // Five answers for the five runs below, in this order: no extension, a foreign extension,
  // cancel, a missing folder, a folder in place of the file.
  modal.save(QString::fromStdString(dir.file("noext")))
      .save(QString::fromStdString(dir.file("slide.dat")))
      .cancelSave()
      .save(QString::fromStdString(dir.file("missing/a.bmp")))
      .save(QString::fromStdString(dir.file("folder.bmp")));
  // Goes through RunCommand as a menu item would, so a failure ends up as a text in modal.errors
  // instead of leaving the test as an exception.
  const auto run = [&](KanaWidth width) {
    RunCommand(modal, &w.window, width,
               [&] { SavePictureItemClick(modal, w.client, *w.imgSavePic, w.SaveDialog); });
  };
  run(KanaWidth::Full);
  // The default extension is added only to the name that has none; slide.dat keeps its own.
  EXPECT_EQ(ReadBmp(dir.file("noext.bmp")).width(), 609);
  EXPECT_FALSE(fs::exists(dir.file("noext")));
  run(KanaWidth::Full);
  EXPECT_EQ(ReadBmp(dir.file("slide.dat")).height(), 416);  // still a bitmap
  run(KanaWidth::Full);                                     // cancelled: nothing written, no error
  EXPECT_TRUE(modal.errors.isEmpty());
  run(KanaWidth::Full);
  // The other kana width, so the second message begins with the half-width form of the word for
  // file.
  run(KanaWidth::Half);
  // ASSERT, since the two lines that follow index into the list.
  ASSERT_EQ(modal.errors.size(), 2) << modal.errors.join("\n").toStdString();
  EXPECT_EQ(modal.errors[0], Text("ファイル " + dir.file("missing/a.bmp") + " を作成できません"));
  EXPECT_EQ(modal.errors[1], Text("ﾌｧｲﾙ " + dir.file("folder.bmp") + " を作成できません"));
  EXPECT_TRUE(modal.allAnswered());

  // The full listing also proves that no temporary file stayed behind and that the cancelled run
  // created nothing.
  EXPECT_EQ(FolderListing(dir.path()),
            (std::vector<std::string>{"folder.bmp", "keep.bmp", "noext.bmp", "slide.dat"}));
  EXPECT_TRUE(fs::is_empty(dir.path() / "folder.bmp"));
  // "old picture" has 11 bytes; this file was not chosen in any run and must keep its size.
  EXPECT_EQ(fs::file_size(existing), 11u);
}

TEST(PictureExport, ReplacesAnExistingFile) {
  ExportWindow w(609, 416);
  TempDir dir;
  // The old content is plain text and no bitmap, so ReadBmp can succeed only if it was replaced.
  const std::string path = testing::WriteBytes(dir.file("old.bmp"), "old picture");
  ScriptedModal modal;
  modal.save(QString::fromStdString(path));
  SavePictureItemClick(modal, w.client, *w.imgSavePic, w.SaveDialog);
  EXPECT_EQ(ReadBmp(path).width(), 609);
}

// ---------------------------------------------------------------------------
// The file dialogs

// The names the dialog's file list shows once its folder has been read.
QStringList Listed(QFileDialog& dialog, int expected) {
  // Qt's own file dialog names its list "listView". If there is no such child, the placeholder
  // returned makes the comparison fail with a readable text instead of using a null pointer.
  auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
  if (!view) return {QStringLiteral("no list")};
  // Asks for the root again on each call, because the dialog reads its folder in the background
  // and rows arrive after it was set up.
  const auto listed = [view] {
    QStringList names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
      names << view->model()->index(row, 0, root).data().toString();
    // Sorting makes the result independent of the view's order. Capitals sort before small
    // letters, which is why B.BMP leads the expected lists.
    names.sort();
    return names;
  };
  // Waits up to five seconds for the expected number of names. The short wait afterwards gives
  // surplus names the time to appear, which would otherwise be missed.
  if (QTest::qWaitFor([&] { return listed().size() >= expected; }, 5000))
    QTest::qWait(50);  // nothing more arrives
  return listed();
}

// The open dialog lists every file; the save dialog lists the folders and the
// names ending in "bmp" in any case, so no band file is offered for replacing;
// it never asks before replacing.
TEST(FileDialogs, TheSaveDialogListsFoldersAndBmpNamesTheOpenDialogEveryFile) {
  TempDir dir;
  // slidebmp ends in "bmp" without a dot and must be listed, while bmp.dat only begins with it and
  // must not be.
  for (const char* name : {"a.bmp", "B.BMP", "c.Bmp", "slidebmp", "sample_band1.dat", "README.txt",
                           "noext", "bmp.dat"})
    testing::WriteBytes(dir.file(name), "x");
  fs::create_directory(dir.path() / "folder");
  // A folder whose name does not match the filter: it stays listed in the save dialog, so the user
  // can still go into it.
  fs::create_directory(dir.path() / "scenes.dat");
  // noext is expected too, although the filter is written with a dot.
  const QStringList all = {"B.BMP", "README.txt",       "a.bmp",      "bmp.dat", "c.Bmp", "folder",
                           "noext", "sample_band1.dat", "scenes.dat", "slidebmp"};
  const QStringList bitmaps = {"B.BMP", "a.bmp", "c.Bmp", "folder", "scenes.dat", "slidebmp"};
  struct Case {
    const char* what;
    QString filter;
    bool save;
    // Refers to all or bitmaps above, which must live as long as the cases.
    const QStringList& listed;
  };
  const Case cases[] = {
      {"open", "すべてのﾌｧｲﾙ (*.*)|*.*", false, all},
      {"save with the export's filter", "BMPﾌｧｲﾙ(*bmp)|*bmp", true, bitmaps},
      {"save before the export sets its filter", "すべてのﾌｧｲﾙ (*.*)|*.*", true, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileDialogState state;
    state.filter = c.filter;
    state.defaultExt = c.save ? "bmp" : "";
    state.initialDir = QString::fromStdString(dir.path().string());
    QFileDialog dialog;
    SetUpFileDialog(dialog, state, c.save);
    // The dialog gets the part before the bar, such as "BMPﾌｧｲﾙ(*bmp)"; Qt takes the pattern from
    // the parentheses in it.
    EXPECT_EQ(dialog.nameFilters(), QStringList({c.filter.section('|', 0, 0)}));
    // Joined into one string, a mismatch prints both lists in full.
    EXPECT_EQ(Listed(dialog, c.listed.size()).join(' '), c.listed.join(' '));
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog.acceptMode(), c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  }
}

// ---------------------------------------------------------------------------
// The main window at start

// Records whether the window was moved after it was shown: a move once it is
// on the screen holds its first paint back on X11.
class MoveAfterShow : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) shown = true;
    // Moves before the Show event are allowed, as that is how the window gets centred; only later
    // ones are recorded.
    if (event->type() == QEvent::Move && shown) movedAfterShow = true;
    // Returning false passes the event on, so watching does not change what the window does.
    return false;
  }
  bool shown = false, movedAfterShow = false;
};

TEST(StartWindow, IsCentredBeforeItIsShown) {
  QMainWindow window;
  auto* client = MakeFixedClientArea(&window, 609, 400);
  // The menu bar adds to the window's height, so it has to be there before the centring.
  window.menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  MoveAfterShow watch;
  // Installed before the window is shown, or the Show event would be missed and no later move
  // would count.
  window.installEventFilter(&watch);
  ShowCentredOnScreen(&window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(watch.shown);
  EXPECT_FALSE(watch.movedAfterShow);
  // The menu bar must enlarge the window and not take its height from the client area.
  EXPECT_EQ(client->size(), QSize(609, 400));
  // The frame, as the platform draws it, sits in the middle of the screen.
  const QRect area = window.screen()->availableGeometry();
  const QPoint offset = window.frameGeometry().center() - area.center();
  // Centres are whole pixels, so an even size inside an odd one, or the reverse, can be off by
  // one.
  EXPECT_LE(std::abs(offset.x()), 1) << offset.x();
  EXPECT_LE(std::abs(offset.y()), 1) << offset.y();
}

}  // namespace
}  // namespace quelvo
