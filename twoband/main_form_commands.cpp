// The commands of the two-band main window: Open, the five views, the
// rectangle drag on the composite and the painting of the category map.
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include "scene/command.h"
#include "scene/histogram.h"
#include "scene/picture_widget.h"
#include "scene/set_range_dialog.h"
#include "scene/ui.h"
#include "twoband/composite.h"
#include "twoband/main_form.h"
#include "twoband/rubber_band.h"

namespace quelvo {

void TwoBandMainForm::OpenItemClick() {
  TwoBandData& d = *data_;
  // The image view, with the menus of a fresh scene, before the first prompt:
  // even a cancelled Open leaves them so.
  imgColorImage->show();
  for (PictureWidget* p :
       {imgPartScatter, imgWholeScatter, imgMapOverlay, imgSetCategory, imgCategoryMap})
    p->hide();
  SavePictureItem->setEnabled(true);
  SetMenuEnabled(ViewMenu, true);
  SetMenuEnabled(OperationMenu, true);
  SetViewCheck(ImageItem);
  PartScatterItem->setEnabled(false);
  CategoryItem->setEnabled(false);
  CategoryMapItem->setEnabled(false);
  MakeScatterItem->setEnabled(true);
  PaintCategoryMapItem->setEnabled(false);
  if (tavisk()) {
    MakeCategoryItem->setEnabled(false);
  } else {
    TrainingAreaItem->setEnabled(true);
  }
  ForgetCategoryMap();
  ResetCategoryCodesAndColors();
  d.Drag.Dragging = false;
  ShowScatterLabels(false);
  // The first band, read and shown in its range dialog.
  modal_.message(this, QStringLiteral("第１のバンド（シアンのプレーン）を読み込んでください。"));
  if (!modal_.openFile(this, OpenDialog)) return;
  const DisplayRange firstRange = ReadBandAndRange(OpenDialog.fileName, d.FirstBandPlane, true);
  // The second band and the composite; without a second band the composite
  // keeps what it showed.
  modal_.message(this, QStringLiteral("第２のバンド（赤のプレーン）を読み込んでください。"));
  if (modal_.openFile(this, OpenDialog)) {
    const DisplayRange secondRange =
        ReadBandAndRange(OpenDialog.fileName, d.SecondBandPlane, false);
    SetBusyCursor(true);
    PaintComposite(d.FirstBandPlane, d.SecondBandPlane, firstRange, secondRange,
                   imgColorImage->picture());
    imgColorImage->update();
  }
  if (pelundra()) SetMessage(QStringLiteral("衛星画像"));
  // The whole-scene diagram, drawn but not shown.
  DrawScatter({1, 1}, {kBandWidth, kBandHeight}, d.FirstBandPlane, d.SecondBandPlane,
              d.ScatterHistogram, imgWholeScatter->picture());
  imgWholeScatter->update();
  // The notes are emptied, and the overlay starts from the new composite
  // without the outlines of earlier drags.
  EmptyEditFields();
  SetMenuEnabled(OperationMenu, true);
  imgMapOverlay->assign(imgColorImage->picture());
  SetBusyCursor(false);
}

DisplayRange TwoBandMainForm::ReadBandAndRange(const QString& path, BandPlane& plane, bool first) {
  TwoBandData& d = *data_;
  SetBusyCursor(true);
  // A read that fails may have stored part of the file: the plane then holds
  // no whole scene.
  PlaneSource& source = first ? d.Scene.first : d.Scene.second;
  source = {path.toStdString(), {}, false};
  ReadBandFile(OpenedFileBytes(path), d.HeaderBytes, plane);
  if (first) {
    TakeHeaderFields(d.HeaderBytes, d.Header);
    d.FirstBandHeader = d.HeaderBytes;
  } else {
    TakeSecondBand(d.HeaderBytes, d.Header);
  }
  source.band = first ? d.Header.Band : d.Header.SecondBand;
  source.whole = true;
  const BandHistogram histogram = BuildBandHistogram(plane);
  // A new dialog for every band: its fields start at "0" and "255".
  TfrmSetRange dialog(modal_, d.Range, this);
  dialog.DrawHistogramPlot(histogram, false);
  SetBusyCursor(false);
  modal_.exec(dialog);
  return d.Range;
}

void TwoBandMainForm::ImageItemClick() {
  ShowPictures({imgColorImage, imgMapOverlay});
  imgMapOverlay->setEnabled(false);
  imgSetCategory->setEnabled(false);
  SetViewCheck(ImageItem);
  MakeScatterItem->setEnabled(true);
  PaintCategoryMapItem->setEnabled(false);
  if (tavisk()) {
    MakeCategoryItem->setEnabled(false);
  } else {
    TrainingAreaItem->setEnabled(true);
    DiscriminantItem->setEnabled(false);
  }
  ShowScatterLabels(false);
  if (pelundra()) SetMessage(QStringLiteral("衛星画像"));
  repaint();
}

void TwoBandMainForm::WholeScatterItemClick() {
  ShowPictures({imgWholeScatter});
  imgMapOverlay->setEnabled(false);
  SetViewCheck(WholeScatterItem);
  MakeScatterItem->setEnabled(false);
  PaintCategoryMapItem->setEnabled(false);
  if (tavisk()) {
    MakeCategoryItem->setEnabled(true);
  } else {
    TrainingAreaItem->setEnabled(false);
    DiscriminantItem->setEnabled(false);
  }
  SetScatterLabelTexts();
  ShowScatterLabels(true);
  if (pelundra()) SetMessage(QStringLiteral("２次元ヒストグラム（全体）"));
}

namespace {
// The operation items every view but the image and whole-scene ones disables.
void DisableOperationItems(std::initializer_list<QAction*> items) {
  for (QAction* item : items)
    if (item) item->setEnabled(false);
}
}  // namespace

void TwoBandMainForm::PartScatterItemClick() {
  ShowPictures({imgPartScatter});
  imgMapOverlay->setEnabled(false);
  SetViewCheck(PartScatterItem);
  DisableOperationItems({MakeScatterItem, PaintCategoryMapItem, MakeCategoryItem, TrainingAreaItem,
                         DiscriminantItem});
  SetScatterLabelTexts();
  ShowScatterLabels(true);
  if (pelundra()) SetMessage(QStringLiteral("２次元ヒストグラム（部分）"));
}

void TwoBandMainForm::CategoryItemClick() {
  ShowPictures({imgSetCategory});
  imgMapOverlay->setEnabled(false);
  imgSetCategory->setEnabled(false);
  SetViewCheck(CategoryItem);
  DisableOperationItems({MakeScatterItem, PaintCategoryMapItem, MakeCategoryItem, TrainingAreaItem,
                         DiscriminantItem});
  SetScatterLabelTexts();
  ShowScatterLabels(true);
  if (pelundra()) SetMessage(QStringLiteral("判別マップ"));
}

void TwoBandMainForm::CategoryMapItemClick() {
  ShowPictures({imgCategoryMap});
  imgMapOverlay->setEnabled(false);
  imgSetCategory->setEnabled(false);
  SetViewCheck(CategoryMapItem);
  DisableOperationItems({MakeScatterItem, PaintCategoryMapItem, MakeCategoryItem, TrainingAreaItem,
                         DiscriminantItem});
  ShowScatterLabels(false);
  if (pelundra()) SetMessage(QStringLiteral("カテゴリーマップ"));
  repaint();
}

void TwoBandMainForm::MakeScatterItemClick() {
  imgPartScatter->hide();
  // A fresh copy of the composite wipes the outline of an earlier drag.
  imgMapOverlay->assign(imgColorImage->picture());
  imgMapOverlay->raise();
  imgMapOverlay->setEnabled(true);
  imgMapOverlay->show();
  for (QMenu* menu : {FileMenu, ViewMenu, OperationMenu, HelpMenu}) SetMenuEnabled(menu, false);
  if (pelundra()) {
    data_->ScatterMode = true;
    data_->TrainingMode = false;
  }
  SetMessage(QStringLiteral("矩形領域を左上から右下へマウスでドラッグしてください。"));
  data_->Drag.Dragging = false;
}

void TwoBandMainForm::imgMapOverlayMouseDown(int X, int Y) {
  DragMouseDown(X, Y);
}

void TwoBandMainForm::imgMapOverlayMouseMove(int X, int Y) {
  DragMouseMove(imgMapOverlay, X, Y);
}

void TwoBandMainForm::imgMapOverlayMouseUp(int X, int Y) {
  SetBusyCursor(true);
  if (tavisk() || data_->ScatterMode) RectangleScatter(X, Y);
  if (pelundra() && data_->TrainingMode) TrainingAreaMouseUp(X, Y);
  SetBusyCursor(false);
}

void TwoBandMainForm::RectangleScatter(int X, int Y) {
  TwoBandData& d = *data_;
  SetMessage(QString());
  d.Drag.DragEnd = LimitToScene({X, Y});
  d.Drag.Dragging = false;
  DrawScatter({d.Drag.DragStart.x + 1, d.Drag.DragStart.y + 1},
              {d.Drag.DragEnd.x + 1, d.Drag.DragEnd.y + 1}, d.FirstBandPlane, d.SecondBandPlane,
              d.ScatterHistogram, imgPartScatter->picture());
  imgPartScatter->update();
  imgColorImage->hide();
  imgMapOverlay->hide();
  imgPartScatter->show();
  imgWholeScatter->hide();
  SetScatterLabelTexts();
  ShowScatterLabels(true);
  for (QMenu* menu : {FileMenu, ViewMenu, OperationMenu, HelpMenu}) SetMenuEnabled(menu, true);
  MakeScatterItem->setEnabled(false);
  ImageItem->setChecked(false);
  PartScatterItem->setEnabled(true);
  PartScatterItem->setChecked(true);
  WholeScatterItem->setChecked(false);
}

void TwoBandMainForm::PaintCategoryMapItemClick() {
  TwoBandData& d = *data_;
  SetBusyCursor(true);
  PaintCategoryMap(d.FirstBandPlane, d.SecondBandPlane, d.FeatureSpaceMap, CategoryColorsOfTable(),
                   imgCategoryMap->picture(), d.CategoryMapCodes);
  imgCategoryMap->update();
  d.MapEverPainted = true;
  d.PaintedScene = d.Scene;
  KeepCategoryMap();
  SetBusyCursor(false);
  grpCategory->setEnabled(false);
  ShowPictures({imgCategoryMap});
  imgMapOverlay->setEnabled(false);
  imgSetCategory->setEnabled(false);
  for (QMenu* menu : {FileMenu, ViewMenu, OperationMenu, HelpMenu}) SetMenuEnabled(menu, true);
  SetViewCheck(CategoryMapItem);
  CategoryItem->setEnabled(true);
  CategoryMapItem->setEnabled(true);
  MakeScatterItem->setEnabled(false);
  PaintCategoryMapItem->setEnabled(false);
  if (tavisk()) {
    MakeCategoryItem->setEnabled(false);
  } else {
    TrainingAreaItem->setEnabled(false);
  }
  ShowScatterLabels(false);
  if (pelundra()) SetMessage(QStringLiteral("カテゴリーマップ"));
  repaint();
}

}  // namespace quelvo
