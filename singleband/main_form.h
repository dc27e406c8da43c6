// Ulvin's main window: one band shown raw, stretched in grey, in three
// pseudo-colour scales or through four filters, beside its colour legend.
#pragma once

#include <QMainWindow>
#include <memory>

#include "scene/band_file.h"
#include "scene/histogram.h"
#include "scene/index_record.h"
#include "scene/modal.h"
#include "scene/stretch.h"
#include "singleband/palettes.h"
#include "singleband/views.h"

class QAction;
class QLabel;
class QMenu;

namespace quelvo {

class MagnifierWindow;
class PictureWidget;
class TAboutBox;
class TfrmIndexBand;
class TfrmInfo;
class TfrmSetRange;

// The program-wide data, zero when the program starts.
struct UlvinData {
  quelvo::BandPlane BandPlane;        // the open band
  quelvo::HeaderBytes HeaderBytes{};  // the header of the file read last
  SceneHeader Header;                 // its text fields, taken after a complete read
  DisplayRange Range;                 // 0 and 0 until the first Open
  BandHistogram Histogram;            // of the open band, for the range dialog's plot
  quelvo::LevelColors LevelColors{};  // the table of the view command in hand
  // The index record of the open band (an index band: its value beside its
  // level in the readouts, its formula in the scene information).
  std::optional<IndexRecord> Index;
};

class TMainForm : public QMainWindow {
  Q_OBJECT
  // First, so that they are destroyed last: the kept dialogs refer into them.
  Modal& modal_;
  std::unique_ptr<UlvinData> data_;

 public:
  explicit TMainForm(Modal& modal, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Menu commands.
  void OpenItemClick();
  // Open with the band file named (the command line): what Open does after
  // its dialog, a failure shown in the error box as Open shows it.
  void OpenBandFileNamed(const QString& path);
  // "指標ﾊﾞﾝﾄﾞの作成(&N)...": an index band (NDVI, a normalised difference, a
  // ratio) made from two band files as quelvo-bands makes it, saved, and
  // opened at once, stretched in grey over its display range.
  void IndexBandItemClick();
  void GrayScaleItemClick();
  void PseudoColorItemClick();
  void PseudoNewItemClick();
  void PseudoNew2ItemClick();
  void LaplacianItemClick();
  void SharpenItemClick();
  void SobelItemClick();
  void RunningMeanItemClick();
  // "拡大鏡(&Z)": the magnifier over the band shown or closed; the item's
  // check mark follows the window (closing the window clears it) and no
  // view command changes it.
  void MagnifierItemClick();
  // The magnifier, made when first shown (nullptr before).
  MagnifierWindow* Magnifier() const { return magnifier_; }

  // Puts the check mark on item and removes it from the other view items.
  void SetViewCheck(QAction* item);

  const UlvinData& data() const { return *data_; }
  QWidget* clientArea() const { return client_; }

  // Controls, in the order they are stacked.
  PictureWidget* imgGrayImage;
  PictureWidget* imgLegend;
  QLabel* lblUpper;
  QLabel* lblLower;
  PictureWidget* imgSavePic;

  QMenu* FileMenu;
  QAction* OpenItem;
  QAction* SavePictureItem;
  QAction* IndexBandItem;  // "指標ﾊﾞﾝﾄﾞの作成(&N)...", an addition
  QAction* N1;
  QAction* ExitItem;
  QMenu* ViewMenu;
  QAction* GrayScaleItem;
  QAction* PseudoColorItem;
  QAction* PseudoNewItem;
  QAction* PseudoNew2Item;
  QAction* N2;
  QAction* LaplacianItem;
  QAction* SharpenItem;
  QAction* SobelItem;
  QAction* N3;
  QAction* RunningMeanItem;
  QAction* N4;             // before the magnifier, an addition
  QAction* MagnifierItem;  // "拡大鏡(&Z)"
  QMenu* Help1;
  QAction* About1;
  QAction* InfoItem;

  FileDialogState OpenDialog;
  FileDialogState SaveDialog;
  FileDialogState IndexSaveDialog;  // where an index band is saved

  // The version, scene-information and range dialogs, made when first
  // needed; the range dialog is then kept for the whole run (it keeps its
  // texts and plot between views).
  TAboutBox& AboutBox();
  TfrmInfo& frmInfo();
  TfrmSetRange& frmSetRange();
  TfrmIndexBand& frmIndexBand();  // kept for the run: it keeps the files chosen

 private:
  // What Open does with the file chosen.
  void OpenBandFile(const QString& path);
  void CreateControls();
  void CreateMenus();
  // The frame every view command runs: the range dialog (for the views that
  // use the range), then RenderView (the table, the picture, the legend), the
  // labels and the mark.
  void ShowView(ViewCommand view, QAction* item);
  // RenderView with the range in hand, the labels and the mark.
  void PaintView(ViewCommand view, QAction* item);
  void ShowRangeDialog();
  void SetLimitLabels(const LegendLabels& labels);
  QAction* AddItem(QMenu* menu, const char* name, const QString& caption,
                   void (TMainForm::*handler)());
  QAction* AddViewItem(const char* name, const QString& caption, void (TMainForm::*handler)());

  QWidget* client_;
  std::unique_ptr<TAboutBox> aboutBox_;
  std::unique_ptr<TfrmInfo> frmInfo_;
  std::unique_ptr<TfrmSetRange> frmSetRange_;
  std::unique_ptr<TfrmIndexBand> frmIndexBand_;
  MagnifierWindow* magnifier_ = nullptr;  // a child top-level window
};

}  // namespace quelvo
