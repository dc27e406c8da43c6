/*
 * Runs the main window: it opens a band, shows it through the view chosen and makes new index
 * bands from two files. The state lies in data_, which OpenBandFile fills and the views read, so
 * the view menu stays disabled until a band has been opened. A view item goes through ShowView,
 * which may ask for the display range, to PaintView, which redraws picture, legend, limits and
 * check mark together. Making an index ends in the same path, as the file just written is opened
 * like any other. The dialogs are created on first use and then kept.
 */
#include "singleband/main_form.h"

#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <cerrno>

#include "scene/about_dialog.h"
#include "scene/command.h"
#include "scene/file_write.h"
#include "scene/guide_dialog.h"
#include "scene/info_dialog.h"
#include "scene/magnifier_window.h"
#include "scene/picture_export.h"
#include "scene/picture_widget.h"
#include "scene/program_icons.h"
#include "scene/sample_scene_dir.h"
#include "scene/set_range_dialog.h"
#include "scene/ui.h"
#include "singleband/band_paint.h"
#include "singleband/index_band_dialog.h"
#include "singleband/readout_window.h"
#include "singleband/ulvin_guide.h"

namespace quelvo {

namespace {
constexpr int kClientWidth = 609;
constexpr int kClientHeight = 416;
// The limit labels end at these x positions, whatever the number of digits.
constexpr int kUpperRightEdge = 600;
constexpr int kLowerRightEdge = 601;
const QString kAllFilesFilter = QStringLiteral("すべてのﾌｧｲﾙ (*.*)|*.*");
constexpr VersionInfo kVersion = {
    "Quelvo - Ulvin", 158, "単バンド画像の表示と強調処理の学習用", 32, 241, GreyPictureIcon};
}  // namespace

TMainForm::TMainForm(Modal& modal, QWidget* parent)
    : QMainWindow(parent), modal_(modal), data_(std::make_unique<UlvinData>()) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Quelvo - Ulvin"));
  setFont(SystemFont());
  // Has to come before CreateControls, which places its widgets inside client_.
  client_ = MakeFixedClientArea(this, kClientWidth, kClientHeight);
  CreateControls();
  CreateMenus();
  OpenDialog.filter = kAllFilesFilter;
  OpenDialog.initialDir = QString::fromStdString(SampleSceneDir());  // the first Open starts there
  SaveDialog.filter = kAllFilesFilter;
  SaveDialog.defaultExt = QStringLiteral("bmp");
  // Kept apart from SaveDialog, so the name and extension of a saved picture are not proposed for
  // a band file.
  IndexSaveDialog.filter = kAllFilesFilter;
  IndexSaveDialog.defaultExt = QStringLiteral("dat");

  InstallReadout(*this);  // the level under the mouse, as a tooltip
}

// Defaulted here because unique_ptr needs the complete type of what it deletes.
TMainForm::~TMainForm() = default;

TAboutBox& TMainForm::AboutBox() {
  if (!aboutBox_) aboutBox_ = std::make_unique<TAboutBox>(kVersion);
  return *aboutBox_;
}

TfrmInfo& TMainForm::frmInfo() {
  if (!frmInfo_) frmInfo_ = std::make_unique<TfrmInfo>();
  return *frmInfo_;
}

// OpenBandFile already calls this to load the histogram, so the dialog exists, unseen, from the
// first band on.
TfrmSetRange& TMainForm::frmSetRange() {
  if (!frmSetRange_) frmSetRange_ = std::make_unique<TfrmSetRange>(modal_);
  return *frmSetRange_;
}

TfrmIndexBand& TMainForm::frmIndexBand() {
  // The dialog has two owners, the unique_ptr and this window as its parent. The members are
  // destroyed before the QMainWindow base, and a dying QObject leaves its parent's list, so it is
  // deleted once.
  if (!frmIndexBand_) frmIndexBand_ = std::make_unique<TfrmIndexBand>(modal_, OpenDialog, this);
  return *frmIndexBand_;
}

void TMainForm::CreateControls() {
  imgGrayImage = new PictureWidget(client_, QStringLiteral("imgGrayImage"), 8, 8, 512, 400);
  imgLegend =
      new PictureWidget(client_, QStringLiteral("imgLegend"), 536, 72, kLegendWidth, kLegendHeight);
  // The legend and its two limits stay hidden until OpenBandFile has something for them to
  // describe.
  imgLegend->hide();
  lblUpper = MakeLabel(client_, QStringLiteral("lblUpper"), 576, 72, QString());
  SetRightAlignedText(lblUpper, QStringLiteral("255"), kUpperRightEdge);
  lblUpper->hide();
  lblLower = MakeLabel(client_, QStringLiteral("lblLower"), 593, 312, QString());
  SetRightAlignedText(lblLower, QStringLiteral("0"), kLowerRightEdge);
  lblLower->hide();
  // Hidden and disabled throughout; it is only handed to SavePictureItemClick.
  imgSavePic = new PictureWidget(client_, QStringLiteral("imgSavePic"), 528, 360, 73, 49);
  imgSavePic->hide();
  imgSavePic->setEnabled(false);
}

QAction* TMainForm::AddItem(QMenu* menu, const char* name, const QString& caption,
                            void (TMainForm::*handler)()) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  // A null handler leaves the item unconnected; the caller then connects it with a lambda, as for
  // items whose action takes arguments.
  if (handler)
    ConnectItem(item, modal_, this, KanaWidth::Half, [this, handler] { (this->*handler)(); });
  return item;
}

// Appends to ViewMenu, which must exist already; the order of the calls is the order in the menu.
QAction* TMainForm::AddViewItem(const char* name, const QString& caption,
                                void (TMainForm::*handler)()) {
  QAction* item = AddItem(ViewMenu, name, caption, handler);
  item->setCheckable(true);
  return item;
}

void TMainForm::CreateMenus() {
  QMenuBar* MainMenu = menuBar();
  MainMenu->setObjectName(QStringLiteral("MainMenu"));

  FileMenu = MainMenu->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  FileMenu->setObjectName(QStringLiteral("FileMenu"));
  OpenItem =
      AddItem(FileMenu, "OpenItem", QStringLiteral("開く(&O)..."), &TMainForm::OpenItemClick);
  OpenItem->setStatusTip(QStringLiteral("ﾌｧｲﾙを開く"));
  SavePictureItem =
      AddItem(FileMenu, "SavePictureItem", QStringLiteral("ﾋﾟｸﾁｬｰ保存(&P)..."), nullptr);
  ConnectItem(SavePictureItem, modal_, this, KanaWidth::Half,
              [this] { SavePictureItemClick(modal_, client_, *imgSavePic, SaveDialog); });
  // Enabled by OpenBandFile, as there is no picture to save before that. The index item below
  // stays enabled from the start, because it takes its bands from files.
  SavePictureItem->setEnabled(false);
  IndexBandItem = AddItem(FileMenu, "IndexBandItem", QStringLiteral("指標ﾊﾞﾝﾄﾞの作成(&N)..."),
                          &TMainForm::IndexBandItemClick);
  N1 = FileMenu->addSeparator();
  N1->setObjectName(QStringLiteral("N1"));
  ExitItem = AddItem(FileMenu, "ExitItem", QStringLiteral("終了(&X)"), nullptr);
  ExitItem->setStatusTip(QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの終了"));
  ExitItem->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
  ConnectItem(ExitItem, modal_, this, KanaWidth::Half, [this] { close(); });

  ViewMenu = MainMenu->addMenu(QStringLiteral("表示(&V)"));
  ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
  GrayScaleItem =
      AddViewItem("GrayScaleItem", QStringLiteral("ｸﾞﾚｲｽｹｰﾙ(&G)"), &TMainForm::GrayScaleItemClick);
  PseudoColorItem = AddViewItem("PseudoColorItem", QStringLiteral("ｼｭｰﾄﾞｶﾗｰ(ｸﾗｼｯｸ)(&P)"),
                                &TMainForm::PseudoColorItemClick);
  PseudoNewItem = AddViewItem("PseudoNewItem", QStringLiteral("ｼｭｰﾄﾞｶﾗｰ(ﾆｭｰｴｲｼﾞ1)(&N)"),
                              &TMainForm::PseudoNewItemClick);
  PseudoNew2Item = AddViewItem("PseudoNew2Item", QStringLiteral("ｼｭｰﾄﾞｶﾗｰ(ﾆｭｰｴｲｼﾞ2)"),
                               &TMainForm::PseudoNew2ItemClick);
  N2 = ViewMenu->addSeparator();
  N2->setObjectName(QStringLiteral("N2"));
  LaplacianItem = AddViewItem("LaplacianItem", QStringLiteral("Lablacian Filter"),
                              &TMainForm::LaplacianItemClick);
  SharpenItem = AddViewItem("SharpenItem", QStringLiteral("Laplacian Filter による鮮鋭化"),
                            &TMainForm::SharpenItemClick);
  SobelItem = AddViewItem("SobelItem", QStringLiteral("Sobel Filter"), &TMainForm::SobelItemClick);
  N3 = ViewMenu->addSeparator();
  N3->setObjectName(QStringLiteral("N3"));
  RunningMeanItem = AddViewItem("RunningMeanItem", QStringLiteral("移動平均による平滑化"),
                                &TMainForm::RunningMeanItemClick);
  // The magnifier, an addition: its check mark is its own (SetViewCheck
  // leaves it).
  N4 = ViewMenu->addSeparator();
  N4->setObjectName(QStringLiteral("N4"));
  MagnifierItem = AddItem(ViewMenu, "MagnifierItem", QStringLiteral("拡大鏡(&Z)"),
                          &TMainForm::MagnifierItemClick);
  MagnifierItem->setCheckable(true);
  // Comes after the items have been added, so the setting covers the whole menu; OpenBandFile
  // lifts it.
  SetMenuEnabled(ViewMenu, false);

  Help1 = MainMenu->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
  Help1->setObjectName(QStringLiteral("Help1"));
  About1 = AddItem(Help1, "About1", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)..."), nullptr);
  ConnectItem(About1, modal_, this, KanaWidth::Half,
              [this] { quelvo::About1Click(modal_, AboutBox()); });
  InfoItem = AddItem(Help1, "InfoItem", QStringLiteral("ｼｰﾝ情報(&S)..."), nullptr);
  // frmInfo() and data_ are looked up at the click, so the dialog is made only when wanted and
  // describes the band open at that moment.
  ConnectItem(InfoItem, modal_, this, KanaWidth::Half, [this] {
    quelvo::InfoItemClick(modal_, frmInfo(), data_->Header, false,
                          IndexInfoLines(data_->Index, "", "ﾚﾍﾞﾙ"));
  });
  AddGuideItem(Help1, modal_, this, KanaWidth::Half,
               [] { return Text(UlvinGuideText(SampleSceneDir())); });
}

void TMainForm::OpenItemClick() {
  if (!modal_.openFile(this, OpenDialog)) return;  // cancelled: nothing changes
  OpenBandFile(OpenDialog.fileName);
}

// The call comes from a timer in main and not from a menu item, so it goes through RunCommand
// itself.
void TMainForm::OpenBandFileNamed(const QString& path) {
  RunCommand(modal_, this, KanaWidth::Half, [&] {
    OpenDialog.fileName = path;  // the next Open starts beside it
    OpenBandFile(path);
  });
}

void TMainForm::OpenBandFile(const QString& path) {
  SetBusyCursor(true);
  // Back to the full range, so that limits chosen for the previous band do not carry over. A
  // caller wanting other limits must set them after this method returns.
  data_->Range = {0, 255};

  // Everything below is derived from these two buffers, so they are read first.
  ReadBandFile(OpenedFileBytes(path), data_->HeaderBytes, data_->BandPlane);
  TakeHeaderFields(data_->HeaderBytes, data_->Header);
  // Replaced at each opening, so the formula of an earlier index band does not stay behind with a
  // plain one.
  data_->Index = ReadIndexRecord(data_->HeaderBytes);

  data_->Histogram = BuildBandHistogram(data_->BandPlane);
  // The range dialog is prepared now, though not shown; ShowRangeDialog then only has to ask.
  frmSetRange().DrawHistogramPlot(data_->Histogram, true);
  frmSetRange().SetFieldTexts(data_->Range);

  // The levels are shown as they are, with no range asked for; the check mark still goes to the
  // grey view.
  PaintRawBand(data_->BandPlane, imgGrayImage->picture());
  imgGrayImage->update();
  SetLimitLabels({std::to_string(data_->Range.lower), std::to_string(data_->Range.upper)});
  PaintRawLegend(imgLegend->picture());
  imgLegend->update();

  lblLower->show();
  lblUpper->show();
  imgLegend->show();
  SavePictureItem->setEnabled(true);
  SetMenuEnabled(ViewMenu, true);
  SetViewCheck(GrayScaleItem);
  SetBusyCursor(false);
}

namespace {

// Why an index cannot be made, in Ulvin's words.
QString IndexFailureText(const bands::BandsError& e) {
  using Fault = bands::BandsError::Fault;
  const QString file = QString::fromStdString(e.file());
  switch (e.fault()) {
    case Fault::NotBandFile:
      // code() holds the system's error number: ENOENT for a missing file, another value when
      // reading failed, and 0 when the file could be read but is not a band. The size quoted is
      // 512 + 512 x 400 = 205312 bytes.
      if (e.code() == ENOENT) return QStringLiteral("ﾌｧｲﾙが見つかりません: ") + file;
      if (e.code() != 0) return QStringLiteral("ﾌｧｲﾙを読めません: ") + file;
      return QStringLiteral("ﾊﾞﾝﾄﾞﾌｧｲﾙではありません: ") + file +
             QStringLiteral("\n(512 ﾊﾞｲﾄのﾍｯﾀﾞｰと 512 x 400 画素、205312 ﾊﾞｲﾄのﾌｧｲﾙ)");
    case Fault::SameFile:
      return QStringLiteral("同じﾌｧｲﾙが2度選ばれています: ") + file;
    case Fault::OtherScene: {
      QString fields;
      for (const auto& f : e.fields()) {
        const QString name = f == "satellite"  ? QStringLiteral("衛星")
                             : f == "sensor"   ? QStringLiteral("ｾﾝｻｰ")
                             : f == "path/row" ? QStringLiteral("ﾊﾟｽ/ﾛｳ")
                             : f == "date"     ? QStringLiteral("観測年月日")
                             : f == "thinning" ? QStringLiteral("間引き率")
                                               : QStringLiteral("切り出し位置");
        // Names not listed above share the last wording, so two fields can give the same word; it
        // is added once. Satellite and path/row together read 衛星、ﾊﾟｽ/ﾛｳ.
        if (!fields.contains(name)) fields += (fields.isEmpty() ? "" : "、") + name;
      }
      return QStringLiteral("2つのﾊﾞﾝﾄﾞは別のｼｰﾝのものです (") + fields +
             QStringLiteral("が違います):\n") + file + "\n" + QString::fromStdString(e.other());
    }
    // These two have no wording of their own and fall through to the text the error carries.
    case Fault::BadName:
    case Fault::BadScale:
      break;
  }
  return QString::fromStdString(e.what());
}

}  // namespace

void TMainForm::IndexBandItemClick() {
  // 1. The kind and the two bands, in the dialog.
  TfrmIndexBand& dialog = frmIndexBand();
  // An empty Band field is taken to mean that no band is open. It is passed at each showing
  // because the dialog is kept between uses.
  dialog.SetOpenBandHeader(data_->Header.Band.empty() ? std::nullopt
                                                      : std::optional(data_->HeaderBytes));
  if (modal_.exec(dialog) != QDialog::Accepted) return;
  // 2. The index, made as quelvo-bands makes it.
  SetBusyCursor(true);
  bands::IndexRequest request;
  request.kind = dialog.kind();
  // Only NDVI is named here; the name used for the file further down is the one in result.record.
  if (dialog.isNdvi()) request.name = "NDVI";
  bands::IndexResult result;
  try {
    // The order matters: a is the near infrared and b the red for NDVI, or A and B of the formula.
    // A fault in reading, in the pair or in the making leaves through the catch below, before
    // anything has been written.
    const bands::InputBand a = bands::ReadInputBand(dialog.firstPath());
    const bands::InputBand b = bands::ReadInputBand(dialog.secondPath());
    bands::CheckPair(a, b);
    result = bands::MakeIndex(a, b, request);
  } catch (const bands::BandsError& e) {
    // Before the message, so that the user does not answer it under a busy cursor.
    SetBusyCursor(false);
    modal_.error(this, IndexFailureText(e));
    return;
  }
  SetBusyCursor(false);
  // 3. Where to keep it: beside the bands at first, named after the index.
  if (IndexSaveDialog.fileName.isEmpty()) {
    // Runs only while no name is held; later the last name used is offered again. A slash would be
    // read as a folder, so an index named R4/3 is offered as r4_3.dat, and NDVI as ndvi.dat.
    QString name = QString::fromStdString(result.record.name).toLower();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    IndexSaveDialog.fileName =
        QFileInfo(QString::fromStdString(dialog.firstPath())).dir().filePath(name + ".dat");
  }
  if (!SaveFileAskingToReplace(modal_, this, IndexSaveDialog)) return;
  const QString path = IndexSaveDialog.fileName;
  const std::string target = OpenedFileBytes(path);
  // Replacing one of the source bands would destroy the data the index came from. Equal path text
  // is caught at once; a link or another spelling of the path is caught by device and inode. A
  // target that does not exist yet fails its stat and passes. This has to stay ahead of the
  // writing.
  for (const std::string& band : {dialog.firstPath(), dialog.secondPath()}) {
    struct stat st {
    }, bt{};
    if (target == band || (::stat(target.c_str(), &st) == 0 && ::stat(band.c_str(), &bt) == 0 &&
                           st.st_dev == bt.st_dev && st.st_ino == bt.st_ino)) {
      modal_.error(this, QStringLiteral("ﾊﾞﾝﾄﾞのﾌｧｲﾙには保存できません: ") + path);
      return;
    }
  }
  // 4. Written carefully: the file is whole or as it was.
  SetBusyCursor(true);
  try {
    WriteSet set(ExistingTarget::Replace);
    set.Add(target, bands::IndexFileBytes(result));
    set.Commit();
  } catch (const FileWriteError& e) {
    // Turned into the program's own error with the target's name. When the failure carries no
    // error number, WhyNotWritable is asked for one.
    throw QuelvoError(ErrorKind::CannotSave, target, e.code() ? e.code() : WhyNotWritable(target));
  }
  // 5. Opened at once, in grey over the range its levels take.
  OpenDialog.fileName = path;
  // The file is read back from disk, so the window shows what was really saved and not the result
  // held in memory.
  OpenBandFile(path);
  // Must follow OpenBandFile, which has just put the range back to 0..255; the dialog's fields are
  // then set again to match.
  data_->Range = bands::IndexDisplayRange(data_->BandPlane);
  frmSetRange().SetFieldTexts(data_->Range);
  // PaintView and not ShowView, which could stop to ask for a range that has just been worked out.
  PaintView(ViewCommand::GrayScale, GrayScaleItem);
}

void TMainForm::ShowView(ViewCommand view, QAction* item) {
  // Asked before painting, since PaintView reads data_->Range; views that do not use the range are
  // painted without a question.
  if (UsesDisplayRange(view)) ShowRangeDialog();
  PaintView(view, item);
}

// Each view is computed from BandPlane and not from the picture on screen, so views never add up:
// Sobel after Sharpen is Sobel of the raw band.
void TMainForm::PaintView(ViewCommand view, QAction* item) {
  SetBusyCursor(true);
  // One call fills the picture, the legend and LevelColors and returns the texts for the limits,
  // so the four always belong to the same view and range.
  const LegendLabels labels =
      RenderView(view, data_->BandPlane, data_->Range, imgGrayImage->picture(),
                 imgLegend->picture(), &data_->LevelColors);
  imgGrayImage->update();
  imgLegend->update();
  SetLimitLabels(labels);
  SetViewCheck(item);
  SetBusyCursor(false);
}

// Like the handlers after it, pairs a view with its own menu item; a wrong pair would put the
// check mark on another view.
void TMainForm::GrayScaleItemClick() {
  ShowView(ViewCommand::GrayScale, GrayScaleItem);
}
void TMainForm::PseudoColorItemClick() {
  ShowView(ViewCommand::PseudoColor, PseudoColorItem);
}
void TMainForm::PseudoNewItemClick() {
  ShowView(ViewCommand::PseudoNew, PseudoNewItem);
}
void TMainForm::PseudoNew2ItemClick() {
  ShowView(ViewCommand::PseudoNew2, PseudoNew2Item);
}
void TMainForm::LaplacianItemClick() {
  ShowView(ViewCommand::Laplacian, LaplacianItem);
}
void TMainForm::SharpenItemClick() {
  ShowView(ViewCommand::Sharpen, SharpenItem);
}
void TMainForm::SobelItemClick() {
  ShowView(ViewCommand::Sobel, SobelItem);
}
void TMainForm::RunningMeanItemClick() {
  ShowView(ViewCommand::RunningMean, RunningMeanItem);
}

void TMainForm::MagnifierItemClick() {
  if (!magnifier_) {
    magnifier_ = MakeMagnifier(*this);
    // Covers closing by the window's own button, which does not pass through this handler.
    magnifier_->onClosed = [this] { MagnifierItem->setChecked(false); };
  }
  // Visibility decides and not the check mark, because Qt has already toggled a checkable item
  // when its handler runs.
  if (magnifier_->isVisible()) {
    magnifier_->close();  // which clears the mark
    return;
  }
  // The window is kept after closing, so it comes back at the same place and zoom.
  magnifier_->show();
  MagnifierItem->setChecked(true);
}

void TMainForm::ShowRangeDialog() {
  // OK stores the limits; the title-bar close leaves them. Either way the
  // command goes on.
  data_->Range = frmSetRange().Ask().Over(data_->Range);
  frmSetRange().hide();
}

void TMainForm::SetLimitLabels(const LegendLabels& labels) {
  SetRightAlignedText(lblLower, Text(labels.lower), kLowerRightEdge);
  SetRightAlignedText(lblUpper, Text(labels.upper), kUpperRightEdge);
}

// Leaves exactly the given item checked. Choosing the view already shown makes Qt clear its mark,
// and this sets it again. A new view must be added to the list, or its mark would stay on beside
// the next one's.
void TMainForm::SetViewCheck(QAction* item) {
  for (QAction* view : {GrayScaleItem, PseudoColorItem, PseudoNewItem, PseudoNew2Item,
                        LaplacianItem, SharpenItem, SobelItem, RunningMeanItem})
    view->setChecked(view == item);
}

}  // namespace quelvo
